#pragma once

#include <Tezzo/TimeSpan.h>

#include <functional>
#include <memory>

namespace Tezzo
{

class TimerImpl;
class TimePollerImpl;

/// A handle on a periodic timer, which ends with its last handle. Any thread.
///
/// Intervals are milliseconds, at least 1. A `TimeSpan` is cut to whole seconds.
class Timer
{
public:
    using Handler = std::function<void()>;

    /// A timer that never fires.
    Timer();
    explicit Timer(std::shared_ptr<TimerImpl> impl) : m_impl(std::move(impl)) {}

    void Enable();
    void Disable();
    bool IsEnabled() const;
    std::uint32_t GetInterval() const;

private:
    std::shared_ptr<TimerImpl> m_impl;
};

/// Timers that fire on the thread that calls `Process`. One that fell behind fires on every call until it has caught
/// up.
class TimePoller
{
public:
    TimePoller();

    Timer CreateTimer(Timer::Handler handler, std::uint32_t interval);
    Timer CreateTimer(Timer::Handler handler, const TimeSpan& interval);

    /// One thread at a time. What a handler throws passes, and the other due timers wait for the next call.
    void Process();

private:
    std::shared_ptr<TimePollerImpl> m_impl;
};

namespace ThreadPool
{

/// A timer that fires on the pool, never twice at once, and skips the turns that it missed. Dropping its last handle
/// waits for a handler that runs on another thread.
Timer CreateTimer(Timer::Handler handler, std::uint32_t interval);
Timer CreateTimer(Timer::Handler handler, const TimeSpan& interval);

} // namespace ThreadPool
} // namespace Tezzo
