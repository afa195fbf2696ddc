#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

namespace Tezzo
{

// The standard library never destroys the system's mutex under these, as it was made from a static initializer, so
// the thread sanitizer would take a later mutex at the same address, as on a stack that another call reuses, for the
// same one with its lock history. Their destructors tell it that the mutex has ended.

/// A recursive lock with timed locking. It guards almost everything.
class Mutex : public std::recursive_timed_mutex
{
public:
    using UniqueLock = std::unique_lock<Mutex>;

    Mutex() = default;
    ~Mutex();

    bool try_lock_for(std::chrono::microseconds limit);
};

/// A plain lock, for short sections that never re-enter.
class SimpleMutex : public std::mutex
{
public:
    using UniqueLock = std::unique_lock<SimpleMutex>;

    SimpleMutex() = default;
    ~SimpleMutex();
};

/// A one-byte lock for sections of a few instructions. Not recursive.
class SpinMutex
{
public:
    using UniqueLock = std::unique_lock<SpinMutex>;

    void lock()
    {
        for (unsigned failures = 0; m_isHeld.exchange(true, std::memory_order_acquire); ++failures)
            BackOff(failures);
    }

    void unlock() { m_isHeld.store(false, std::memory_order_release); }

private:
    static void BackOff(unsigned failures);

    std::atomic<bool> m_isHeld = false;
};

/// The base of an object that outside code can lock as a whole.
template <class M>
class Lockable
{
public:
    M& GetMutex() const { return m_mutex; }
    [[nodiscard]] std::unique_lock<M> Lock() const { return std::unique_lock(m_mutex); }

private:
    mutable M m_mutex;
};

} // namespace Tezzo
