#pragma once

#include <Tezzo/Mutex.h>

#include <functional>
#include <utility>

namespace Kestrin
{

/// Which of Java's answers a stored callback gets.
enum class Answers
{
    EVERY,
    FIRST,
};

/// Keeps the callback of the latest request of one kind for Java's answer. A callback is called and destroyed outside
/// the lock, so it may make the next request. Any thread.
template <class Callback>
class CallbackSlot
{
public:
    /// A slot is never destroyed: Java may still answer while the process exits.
    static CallbackSlot& Create(Answers answers) { return *new CallbackSlot(answers); }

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
    explicit CallbackSlot(Answers answers) : m_answers(answers) {}

    Callback Fetch() const
    {
        const std::lock_guard lock(m_mutex);
        return m_answers == Answers::FIRST ? std::exchange(m_callback, nullptr) : m_callback;
    }

    const Answers m_answers;
    mutable Tezzo::SimpleMutex m_mutex;
    mutable Callback m_callback;
};

} // namespace Kestrin
