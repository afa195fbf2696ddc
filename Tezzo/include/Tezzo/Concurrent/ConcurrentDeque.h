#pragma once

#include <Tezzo/Concurrent/ConcurrentContainer.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>

namespace Tezzo
{
namespace Detail
{

/// A deque or list that any thread may use. Polling it while it is empty takes no lock.
template <class Container, class MutexT = Mutex>
class ConcurrentSequence : public ConcurrentContainer<Container, MutexT, typename Container::value_type>
{
public:
    using Element = typename Container::value_type;

    /// Direct access to the container, which stays locked for the view's life.
    class UniqueLockedContainer
    {
    public:
        explicit UniqueLockedContainer(ConcurrentSequence& sequence) : m_lock(sequence.m_mutex), m_sequence(sequence) {}
        ~UniqueLockedContainer() { m_sequence.OnChanged(); }

        Container& operator*() const { return m_sequence.m_container; }
        Container* operator->() const { return &m_sequence.m_container; }

    private:
        std::lock_guard<MutexT> m_lock;
        ConcurrentSequence& m_sequence;
    };

    void PushBack(Element value)
    {
        const std::lock_guard lock(this->m_mutex);
        this->m_container.push_back(std::move(value));
        this->OnChanged();
    }

    /// Makes room first, by dropping the oldest element, when `limit` are held.
    void PushBackBounded(Element value, std::size_t limit)
    {
        const std::lock_guard lock(this->m_mutex);
        if (!this->m_container.empty() && this->m_container.size() >= limit)
            this->m_container.pop_front();
        PushBack(std::move(value));
    }

    /// Takes the oldest element. False, with `out` untouched, when there is none.
    bool TryPopFront(Element& out)
    {
        return TryPop(out, [](Container& elements) { return elements.begin(); });
    }

    /// Takes the newest element. False, with `out` untouched, when there is none.
    bool TryPopBack(Element& out)
    {
        return TryPop(out, [](Container& elements) { return std::prev(elements.end()); });
    }

    /// Removes the first element that equals `value`, and tells whether there was one.
    bool EraseFirst(const Element& value)
    {
        const std::lock_guard lock(this->m_mutex);
        const auto found = std::find(this->m_container.begin(), this->m_container.end(), value);
        if (found == this->m_container.end())
            return false;

        Remove(found);
        return true;
    }

    /// All elements, front to back, as of one moment.
    ConstSharedArray<Element> GetSnapshot() const { return this->TakeSnapshot(); }

private:
    template <class Choose>
    bool TryPop(Element& out, Choose choose)
    {
        if (this->IsEmpty())
            return false;

        const std::lock_guard lock(this->m_mutex);
        if (this->m_container.empty())
            return false;

        const auto chosen = choose(this->m_container);
        out = std::move(*chosen);
        Remove(chosen);
        return true;
    }

    void Remove(typename Container::iterator position)
    {
        this->m_container.erase(position);
        this->OnChanged();
    }
};

} // namespace Detail

/// The ordinary queue between threads.
template <class T, class MutexT = Mutex>
using ConcurrentDeque = Detail::ConcurrentSequence<std::deque<T>, MutexT>;

} // namespace Tezzo
