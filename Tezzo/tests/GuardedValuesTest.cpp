#include <Tezzo/AtomicEnum.h>
#include <Tezzo/FlowCounter.h>
#include <Tezzo/Interlocked.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/Sprintf.h>

#include <gtest/gtest.h>

#include <thread>

namespace Tezzo
{
namespace
{

using Slot = InterlockedSmartPtr<std::shared_ptr<int>>;

TEST(InterlockedSmartPtr, ReplacedObjectMayUseTheSlotAsItDies)
{
    Slot slot;
    std::shared_ptr<int> seen;
    slot = std::shared_ptr<int>(new int(1), [&](int* value) {
        seen = slot.Load();
        delete value;
    });

    slot.Reset(new int(2));
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, 2);
    EXPECT_EQ(slot.Exchange(nullptr), seen);
    slot.CallIfExists([](int) { FAIL(); });
}

TEST(InterlockedSmartPtr, CopiesStayValidWhileAnotherThreadReplacesTheObject)
{
    Slot slot(std::make_shared<int>(7));
    const std::jthread writer([&] {
        for (int i = 0; i < 5000; ++i)
            slot = std::make_shared<int>(7);
    });

    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(*Slot(slot).Load(), 7);
}

TEST(AtomicEnum, ChangesOnlyFromTheExpectedValueAndPrintsUnsigned)
{
    enum class Phase
    {
        BROKEN = -1,
        JOINING = 1,
        JOINED = 2
    };
    AtomicEnum<Phase> phase(Phase::JOINING);
    EXPECT_FALSE(phase.CompareExchange(Phase::JOINED, Phase::BROKEN));
    EXPECT_TRUE(phase.CompareExchange(Phase::JOINING, Phase::JOINED));
    EXPECT_EQ(phase, Phase::JOINED);

    phase = Phase::BROKEN;
    const InterlockedUint32 counter = 4000000000;
    EXPECT_EQ(Sprintf("%u %u", phase, counter), "4294967295 4000000000");
}

TEST(FlowCounter, MomentIsTheSaturatedAmountSinceTheLastReading)
{
    BasicFlowCounter<> counter;
    counter.Add(3);
    counter.Add(4);
    EXPECT_EQ(counter.TakeMoment(), 7);
    EXPECT_EQ(counter.TakeMoment(), 0);
    counter.Add(0x100000005);
    EXPECT_EQ(counter.TakeMoment(), 2147483647);
    counter.Add(1);
    EXPECT_EQ(counter.TakeMoment(), 1);
}

} // namespace
} // namespace Tezzo
