#pragma once

#include <Tezzo/Clock.h>

namespace Vek
{

/// Elapsed time in milliseconds. Setting the wall clock neither lifts a mute nor lengthens it.
struct ChatClock
{
    using duration = std::chrono::milliseconds;
    using time_point = std::chrono::time_point<ChatClock>;

    static time_point Now() { return time_point(std::chrono::floor<duration>(Tezzo::Clock::Steady())); }
};

/// The last moment at which something holds. The default lies in the past.
using ExpiredTime = ChatClock::time_point;

inline bool HasPassed(ExpiredTime deadline)
{
    return deadline < ChatClock::Now();
}

} // namespace Vek
