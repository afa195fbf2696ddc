#pragma once

#include <chrono>

namespace Tezzo
{

/// The one source of time, so that a test can replace it. Any thread.
class Clock
{
public:
    using Duration = std::chrono::microseconds;

    struct Source
    {
        Duration (*steady)();
        Duration (*local)();
    };

    /// The system's own clocks.
    static const Source SYSTEM;

    /// Time since some fixed point in the past. It never goes back.
    static Duration Steady();

    /// What the wall clock reads in the local time zone, counted from 1970-01-01 00:00.
    static Duration Local();

    /// The source must live until the process ends: another thread may still be reading it after it is replaced.
    static void Replace(const Source& source);
};

} // namespace Tezzo
