#pragma once

#include <Tezzo/Exception.h>
#include <Tezzo/Mutex.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace Tezzo
{

/// A first-in first-out queue whose producers and consumers take different locks. Producers append to the push side;
/// a consumer that finds the pop side dry swaps the two. It never blocks and wakes nobody.
/// Lock order: the pop lock, then the push lock.
template <class T, class MutexT = Mutex>
class ConcurrentDualQueue
{
public:
    void Push(T value)
    {
        const std::lock_guard lock(m_pushMutex);
        m_pushSide.push_back(std::move(value));
        ++m_size;
    }

    /// Takes the oldest element. False, with `out` untouched, when there is none; with `noFlip`, also when all of them
    /// are still on the push side.
    bool TryPop(T& out, bool noFlip = false)
    {
        if (IsEmpty())
            return false;

        const std::lock_guard lock(m_popMutex);
        if (m_popSide.empty() && (noFlip || !LockedFlip()))
            return false;

        out = std::move(m_popSide.front());
        m_popSide.pop_front();
        --m_size;
        return true;
    }

    /// Momentary values, read without a lock.
    std::size_t UnsafeSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }

    void Clear()
    {
        std::deque<T> removed[2]; // Destroyed last, with no lock held.
        const std::lock_guard popLock(m_popMutex);
        const std::lock_guard pushLock(m_pushMutex);
        m_popSide.swap(removed[0]);
        m_pushSide.swap(removed[1]);
        m_size = 0;
    }

private:
    /// Hands every pushed element to the consumers; false when there is none. The caller holds the pop lock.
    bool LockedFlip()
    {
        const std::lock_guard lock(m_pushMutex);
        if (m_pushSide.empty())
            return false;
        if (!m_popSide.empty())
            throw Exception("LockedFlip", Exception::INVALID_OPERATION);

        m_popSide.swap(m_pushSide);
        return true;
    }

    std::deque<T> m_popSide;
    MutexT m_popMutex;
    std::deque<T> m_pushSide;
    MutexT m_pushMutex;
    std::atomic<std::size_t> m_size = 0;
};

} // namespace Tezzo
