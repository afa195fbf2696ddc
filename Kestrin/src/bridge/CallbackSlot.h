#pragma once

#include <Tezzo/Mutex.h>

#include <functional>

namespace Kestrin
{

/// Keeps the callback of the latest request of one kind for each of Java's answers. A callback is called and destroyed
/// outside the lock, so it may make the next request. Any thread.
template <class Callback>
class CallbackSlot
{
public:
    /// A slot is never destroyed: Java may still answer while the process exits.
    static CallbackSlot& Create() { return *new CallbackSlot; }

    /// Returns the callback that it replaces, if any.
    Callback Store(Callback callback)
    {
        const std::lock_guard lock(m_mutex);
        m_callback.swap(callback);
        return callback;
    }

    /// Does nothing while the slot is empty.
    template <class... Args>
    void operator()(const Args&... args) const
    {
        if (const Callback callback = Fetch())
            callback(args...);
    }

private:
    CallbackSlot() = default;

    Callback Fetch() const
    {
        const std::lock_guard lock(m_mutex);
        return m_callback;
    }

    mutable Tezzo::SimpleMutex m_mutex;
    Callback m_callback;
};

} // namespace Kestrin
