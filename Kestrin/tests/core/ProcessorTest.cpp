#include <Kestrin/core/Processor.h>

#include <Engine/Scheduler.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

struct Step : IProcess
{
    explicit Step(std::function<void()> function) : work(std::move(function)) {}
    void Process(float) override { work(); }

    std::function<void()> work;
};

struct Ticks : testing::Test, TestFramework
{
    static std::shared_ptr<IProcess> Recording(const char* name)
    {
        return std::make_shared<Step>([name] { Eval<LuaRef>("Record")(name); });
    }

    Lines Tick()
    {
        processor.OnTick(0.5f);
        return TakeRecords();
    }

    Processor processor;
};

TEST_F(Ticks, SharedThenUnownedThenModulesRunInAscendingOrderPastFailures)
{
    const Tezzo::Testing::TraceCapture trace;
    const auto unowned = Recording("unowned");
    processor.AddProcessorModule(2, Eval<LuaRef>("Recorder()"));
    processor.AddProcessorModule(1, Eval<LuaRef>("{}"));
    processor.AddSingletonProcessor(1, unowned.get());
    processor.AddProcessor(102, Recording("102"));
    processor.AddProcessor(100, std::make_shared<Step>([] { throw std::runtime_error("out of order"); }));
    processor.AddProcessor(5, Recording("5"));
    processor.AddProcessor(5, Recording("too late"));

    EXPECT_THAT(Tick(), ElementsAre("5", "102", "unowned", "Process 0.5"));
    EXPECT_TRUE(trace.Contains("out of order"));
    EXPECT_EQ(TakeScriptErrors().size(), 1u);

    processor.RemoveSingletonProcessor(1, unowned.get());
    processor.RemoveProcessorModule(1);
    processor.RemoveProcessorModule(2);
    EXPECT_THAT(Tick(), ElementsAre("5", "102"));
}

TEST_F(Ticks, RemovalCountsAtOnceAndAdditionFromTheNextTick)
{
    const auto removed = Recording("removed");
    processor.AddProcessor(2, removed);
    processor.AddProcessor(1, std::make_shared<Step>([&] {
                               processor.RemoveProcessor(2, removed);
                               processor.AddProcessor(3, Recording("added"));
                           }));
    EXPECT_THAT(Tick(), IsEmpty());
    EXPECT_THAT(Tick(), ElementsAre("added"));
    EXPECT_EQ(removed.use_count(), 1);
}

TEST_F(Ticks, RemovingAnotherObjectOnlyPausesTheId)
{
    processor.AddProcessor(7, Recording("first"));
    Tick();
    processor.RemoveProcessor(7, Recording("other"));
    EXPECT_THAT(Tick(), IsEmpty());
    processor.AddProcessor(7, Recording("second"));
    EXPECT_THAT(Tick(), ElementsAre("first"));
}

TEST_F(Ticks, FramesDriveItFromStartUntilStopOrItsEnd)
{
    auto driven = std::make_unique<Processor>();
    driven->AddProcessor(1, Recording("tick"));
    driven->Start();
    driven->Start();
    RunFrames();
    driven->Stop();
    RunFrames();
    driven->Start();
    driven.reset();
    RunFrames();
    EXPECT_THAT(TakeRecords(), ElementsAre("tick"));
}

} // namespace
} // namespace Kestrin::Testing
