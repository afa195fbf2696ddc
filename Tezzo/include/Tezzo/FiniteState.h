#pragma once

#include <Tezzo/Mutex.h>
#include <Tezzo/TickCountManager.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Tezzo
{

/// The state variable of a state machine. Any thread may request a state; the owner applies the last request when it
/// calls `Tick`, once per pass. `Tick`, `IsJustEntered` and `ElapsedTicks` belong to the owner's thread.
template <class State, State Initial = State{}>
class FiniteState
{
public:
    /// Requests a state. Requesting the current one enters it anew.
    FiniteState& operator=(State state)
    {
        const std::lock_guard lock(m_mutex);
        m_next = state;
        m_pending = true;
        return *this;
    }

    /// Applies a pending request and returns the current state. The first call enters the initial state.
    State Tick()
    {
        const std::lock_guard lock(m_mutex);
        m_justEntered = m_pending.exchange(false);
        if (m_justEntered)
        {
            m_current = m_next.load();
            m_entryTick = TickCountManager::GetTickCount();
        }
        return m_current;
    }

    State Current() const { return m_current; }

    /// The last state requested: the current one, unless a request is pending.
    State Next() const { return m_next; }

    bool IsPending() const { return m_pending; }

    /// Whether the last `Tick` applied a request.
    bool IsJustEntered() const { return m_justEntered; }

    /// Milliseconds since the current state was entered.
    std::uint64_t ElapsedTicks() const { return TickCountManager::GetTickCount() - m_entryTick; }

    /// Held around a test and a request that must be one step.
    Mutex& GetMutex() const { return m_mutex; }

private:
    std::atomic<State> m_current = Initial;
    std::atomic<State> m_next = Initial;
    std::uint64_t m_entryTick = TickCountManager::GetTickCount();
    std::atomic<bool> m_pending = true;
    bool m_justEntered = false;
    mutable Mutex m_mutex;
};

} // namespace Tezzo
