#pragma once

#include <Tezzo/Clock.h>

#include <atomic>

namespace Tezzo::Testing
{

/// Replaces the clock while it lives, starting from the real time. One at a time; any thread may move it.
class FakeClock
{
public:
    enum Mode
    {
        FROZEN,  ///< Time passes only by `Advance`.
        RUNNING, ///< Real time passes as well.
    };

    explicit FakeClock(Mode mode = FROZEN)
    {
        s_mode = mode;
        s_steady = Clock::SYSTEM.steady() - RealPart();
        s_local = Clock::SYSTEM.local() - RealPart();
        Clock::Replace(SOURCE);
    }

    FakeClock(const FakeClock&) = delete;
    ~FakeClock() { Clock::Replace(Clock::SYSTEM); }

    void Advance(Clock::Duration time)
    {
        s_steady = s_steady.load() + time;
        s_local = s_local.load() + time;
    }

    /// Sets the wall clock, as a user would; the steady clock does not notice. `SetLocal(2024y / 2 / 29, 23h + 5min)`.
    void SetLocal(std::chrono::year_month_day date, Clock::Duration timeOfDay = {})
    {
        s_local = std::chrono::sys_days(date).time_since_epoch() + timeOfDay - RealPart();
    }

private:
    static Clock::Duration RealPart() { return s_mode == RUNNING ? Clock::SYSTEM.steady() : Clock::Duration(); }
    static Clock::Duration Steady() { return s_steady.load() + RealPart(); }
    static Clock::Duration Local() { return s_local.load() + RealPart(); }

    static constexpr Clock::Source SOURCE = {Steady, Local};

    static inline std::atomic<Mode> s_mode;
    static inline std::atomic<Clock::Duration> s_steady;
    static inline std::atomic<Clock::Duration> s_local;
};

} // namespace Tezzo::Testing
