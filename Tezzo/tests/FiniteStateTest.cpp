#include <Tezzo/FiniteState.h>
#include <Tezzo/Testing/FakeClock.h>

#include <gtest/gtest.h>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::literals;

TEST(FiniteState, TheLastRequestIsEnteredAtTheNextTick)
{
    FakeClock clock;
    FiniteState<int, 1> state;
    EXPECT_EQ(state.Tick(), 1);
    EXPECT_TRUE(state.IsJustEntered());

    state = 2;
    state = 3;
    EXPECT_EQ(state.Current(), 1);
    EXPECT_EQ(state.Tick(), 3);

    clock.Advance(40ms);
    state.Tick();
    EXPECT_FALSE(state.IsJustEntered());
    EXPECT_EQ(state.ElapsedTicks(), 40u);

    state = 3;
    state.Tick();
    EXPECT_TRUE(state.IsJustEntered());
    EXPECT_EQ(state.ElapsedTicks(), 0u);
}

TEST(TickCountManager, FollowsTheWallClockForwardButNeverBack)
{
    FakeClock clock;
    clock.SetLocal(2024y / 10 / 27, 3h);
    const auto start = TickCountManager::GetTickCount();

    clock.SetLocal(2024y / 10 / 27, 2h);
    EXPECT_EQ(TickCountManager::GetTickCount(), start);
    clock.SetLocal(2024y / 10 / 27, 2h + 1s);
    EXPECT_EQ(TickCountManager::GetTickCount(), start + 1000);
}
