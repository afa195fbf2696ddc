/*
 * Guards a flag with one mutex and one condition variable. Assignments change it and the waits
 * test it under that mutex, so a change cannot slip in between a waiter's test and its sleep.
 */
#pragma once

#include <Tezzo/ConditionVariable.h>

namespace Tezzo
{

/// A flag that threads can wait for. The waits are interruption points, and count real milliseconds.
class WaitableBool
{
public:
    WaitableBool& operator=(bool value)
    {
        const std::lock_guard lock(m_mutex);
        m_value = value;
        // Setting false wakes nobody, as the waiters' predicate would still fail.
        if (value)
            m_condition.notify_all();
        return *this;
    }

    void Wait()
    {
        Mutex::UniqueLock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_value; });
    }

    bool TimedWait(std::uint32_t limit)
    {
        Mutex::UniqueLock lock(m_mutex);
        return TimedWait(lock, limit);
    }

    // Returns the flag as it stands after the wait and clears it under the same lock, so one set
    // gives true to one of several callers.
    bool TimedWaitThenReset(std::uint32_t limit)
    {
        Mutex::UniqueLock lock(m_mutex);
        TimedWait(lock, limit);
        return std::exchange(m_value, false);
    }

private:
    bool TimedWait(Mutex::UniqueLock& lock, std::uint32_t limit)
    {
        return m_condition.wait_for(lock, boost::chrono::milliseconds(limit), [this] { return m_value; });
    }

    bool m_value = false;
    Mutex m_mutex;
    ConditionVariable m_condition;
};

} // namespace Tezzo
