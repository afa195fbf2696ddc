#pragma once

#include <Tezzo/Concurrent/SnapshotBuilder.h>

#include <atomic>
#include <cstddef>
#include <mutex>

namespace Tezzo::Detail
{

/// What the concurrent sequences, maps and sets share: a container, its lock, and a snapshot of its `Element`s.
template <class Container, class MutexT, class Element>
class ConcurrentContainer
{
public:
    /// A momentary value, read without the lock.
    std::size_t Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }

    void Clear()
    {
        Container removed; // Destroyed last: the elements' destructors find the container whole and unlocked.
        const std::lock_guard lock(m_mutex);
        m_container.swap(removed);
        OnChanged();
    }

    /// Held around several operations that must be one step.
    MutexT& GetMutex() const { return m_mutex; }

protected:
    /// Every change calls this before it unlocks.
    void OnChanged()
    {
        m_size.store(m_container.size(), std::memory_order_release);
        m_snapshot.Clear();
    }

    /// `Iterator` adapts the container's iterators so that they yield the elements.
    template <class Iterator = typename Container::const_iterator>
    ConstSharedArray<Element> TakeSnapshot() const
    {
        if (const auto snapshot = m_snapshot.TryGet())
            return *snapshot;

        const std::lock_guard lock(m_mutex);
        m_snapshot.BuildSnapshot(Iterator(m_container.begin()), Iterator(m_container.end()), m_container.size());
        return *m_snapshot.TryGet();
    }

    Container m_container;
    mutable MutexT m_mutex;

private:
    std::atomic<std::size_t> m_size = 0;
    mutable SnapshotBuilder<Element> m_snapshot;
};

} // namespace Tezzo::Detail
