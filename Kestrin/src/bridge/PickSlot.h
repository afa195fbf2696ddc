#pragma once

#include <Tezzo/Mutex.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace Kestrin
{

/// Keeps the callback of the latest pick of one kind for Java's answer, which names no pick. Java answers each pick
/// that it is asked for once, in the order asked, so an answer goes to the earliest asked pick that still has one to
/// come: a pick that a later one overtakes has been told that it is cancelled, and its answer is dropped. A callback is
/// called and destroyed outside the lock, so it may make the next pick. Any thread.
template <class Callback>
class PickSlot
{
public:
    /// A slot is never destroyed: Java may still answer while the process exits.
    static PickSlot& Create() { return *new PickSlot; }

    /// Names a pick, so that a pick that Java could not be asked for can be taken back.
    using Ticket = std::uint64_t;

    /// Keeps the pick, whose answer will come from Java when `isAsked`, or else from a picker opened in another way.
    /// Returns the pick that it overtakes, if any, which is no longer answered.
    Callback Begin(Callback callback, bool isAsked, Ticket& ticket)
    {
        const std::lock_guard lock(m_mutex);
        if (m_callback && m_isAsked)
            ++m_overtakenAnswers;
        m_callback.swap(callback);
        m_isAsked = isAsked;
        ticket = ++m_lastTicket;
        return callback;
    }

    /// Takes back the pick of the ticket, which Java was not asked for after all. Empty once it has been answered or
    /// overtaken.
    Callback Withdraw(Ticket ticket)
    {
        const std::lock_guard lock(m_mutex);
        if (ticket != m_lastTicket || !m_callback)
            return nullptr;
        m_isAsked = false;
        return std::exchange(m_callback, nullptr);
    }

    /// Java's answer. It does nothing when no pick waits for it.
    template <class... Args>
    void operator()(const Args&... args) const
    {
        if (const Callback callback = TakeAnswered())
            callback(args...);
    }

private:
    PickSlot() = default;

    Callback TakeAnswered() const
    {
        const std::lock_guard lock(m_mutex);
        if (m_overtakenAnswers > 0)
        {
            --m_overtakenAnswers;
            return nullptr;
        }
        return std::exchange(m_callback, nullptr);
    }

    mutable Tezzo::SimpleMutex m_mutex;
    mutable Callback m_callback;
    bool m_isAsked = false;
    mutable std::uint32_t m_overtakenAnswers = 0; ///< Those that Java still owes to overtaken picks.
    Ticket m_lastTicket = 0;
};

} // namespace Kestrin
