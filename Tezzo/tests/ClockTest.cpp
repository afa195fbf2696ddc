#include <Tezzo/Clock.h>

#include <Tezzo/Testing/FreshProcess.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <iostream>

using namespace Tezzo;
using namespace std::chrono_literals;

namespace
{

/// Whole hours ahead of UTC, by the system's local clock.
long HoursAhead()
{
    const auto universal = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::round<std::chrono::hours>(Clock::SYSTEM.local() - universal).count();
}

/// The offset in the zone, once it shows: a zone that is changed takes a second at most to show.
long HoursAheadIn(const char* zone, long expected)
{
    setenv("TZ", zone, 1);
    tzset();
    return Testing::WaitUntil([&] { return HoursAhead() == expected; }, 3s) ? expected : HoursAhead();
}

void PrintOffsetsEastAndWest()
{
    std::cerr << HoursAheadIn("CST-8", 8) << ' ' << HoursAheadIn("EST+5", -5);
    std::exit(0);
}

} // namespace

TEST(ClockDeathTest, LocalTimeFollowsTheZoneOnEitherSideOfUtc)
{
    Testing::DieInAFreshProcess();
    EXPECT_EXIT(PrintOffsetsEastAndWest(), testing::ExitedWithCode(0), "^8 -5$");
}
