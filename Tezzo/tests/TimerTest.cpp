/*
 * Tests timers run by the shared Asio service, by a TimePoller and by the ThreadPool, and then the
 * Proactor. Handlers leave their marks in counters or strings, which the test reads after
 * WaitUntil, a latch or a cancel. FakeClock moves the time by hand where the exact due time
 * matters. Several handlers cancel, drop or destroy timers, their own included, so a latch often
 * keeps them waiting until the handle has been stored.
 */
#include <Tezzo/Asio/Proactor.h>
#include <Tezzo/Asio/Timers.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/FreshProcess.h>
#include <Tezzo/Testing/NewThreads.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Tezzo/ThreadPool/ThreadPool.h>
#include <Tezzo/ThreadStatus.h>
#include <Tezzo/Timer.h>

#include <iostream>
#include <latch>

using namespace Tezzo;
using namespace Tezzo::Asio;
using namespace Tezzo::Testing;
using namespace std::literals;

namespace
{

/// The threads of the timers' service, which the process shares, whatever else runs.
std::size_t CountServiceThreads()
{
    std::size_t count = 0;
    // The list covers the whole process, so the name prefix picks out the service's threads; each
    // match adds 1.
    for (auto all = ThreadManaging::GetThreadsStatus(); all.MoveNext();)
        count += all.Current().Name().starts_with("Asio::IoServiceManager::DoRun ");
    return count;
}

} // namespace

TEST(DeadlineTimer, OnlyTheLastStartFiresEvenWithoutItsHandle)
{
    std::atomic fired = 0;
    {
        DeadlineTimer timer;
        // Can't come due during the test; had it survived the second Start and fired, the sum
        // would not be 1.
        timer.Start([&] { fired += 10; }, DateTime::Max());
        EXPECT_TRUE(timer.IsActive());
        // The handle is destroyed right after this, and the handler still has to run.
        timer.Start([&] { ++fired; }, 2);
    }
    ASSERT_TRUE(WaitUntil([&] { return fired > 0; }));
    EXPECT_EQ(fired, 1);
}

TEST(DeadlineTimer, AHandlerMayCancelAnotherTimerOnTheOnlyServiceThread)
{
    DeadlineTimer waiting;
    DeadlineTimer canceller;
    // Due in an hour, so only the Cancel in the other handler can make it inactive in time.
    waiting.Start([] {}, 1h);
    canceller.Start([&] { waiting.Cancel(); }, 0);

    EXPECT_TRUE(WaitUntil([&] { return !canceller.IsActive() && !waiting.IsActive(); }));
}

TEST(PeriodicTimer, SurvivesAFailureAndMayDestroyItself)
{
    const TraceCapture trace;
    std::latch started(1);
    int calls = 0;
    auto timer = std::make_unique<PeriodicTimer>();
    timer->Start(
        [&] {
            // Keeps the handler from destroying the timer while Start is still running on it.
            started.wait();
            // Calls 1 and 2 throw and the timer goes on; call 3 destroys the timer from inside its
            // own handler.
            ++calls < 3 ? throw 1 : timer.reset();
        },
        1);
    started.count_down();

    ASSERT_TRUE(WaitUntil([&] { return trace.Contains("A timer can't destroy itself in call of handling"); }));
    EXPECT_EQ(calls, 3);
}

TEST(PeriodicTimer, NoHandlerRunsAfterCancelHoweverThreadsRace)
{
    // The count is 0 if no timer has run in this process yet. The first Start then brings a
    // thread, so at least 1 is expected afterwards.
    const std::size_t serviceThreads = std::max<std::size_t>(CountServiceThreads(), 1);
    PeriodicTimer timer;
    int calls = 0;
    const auto restart = [&] {
        for (int i = 0; i < 300; ++i)
            timer.Start([] {}, 0);
    };
    {
        // Both threads restart the same timer at once and are joined at the closing brace.
        const std::jthread threads[] = {std::jthread(restart), std::jthread(restart)};
    }
    for (int i = 0; i < 300; ++i)
    {
        timer.Start([&] { ++calls; }, 0);
        // Gives the handler a chance to begin, so that Cancel meets it at varying moments.
        std::this_thread::yield();
        timer.Cancel();
        calls = 0; // A race, if the handler could still run.
    }
    // There were 900 starts in all. If each counted as a new timer, they would pass the 512 at
    // which the service adds a thread.
    EXPECT_EQ(CountServiceThreads(), serviceThreads);
}

TEST(PeriodicTimerDeathTest, TheServiceGrowsAtTheTimerNumber512)
{
    // The service never gives a thread back, and counts the timers of every test, so it is watched from its start.
    const auto startTimers = [] {
        std::size_t mostBefore = 0;
        {
            std::vector<PeriodicTimer> timers(512);
            for (auto& timer : timers)
            {
                // Read before each Start, so the last reading is taken with 511 timers running. It
                // must still be 1, and the 512th Start makes it 2.
                mostBefore = std::max(mostBefore, CountServiceThreads());
                timer.Start([] {}, 1h);
            }
            // The death test matches its pattern against stderr, so the counts are written there.
            std::cerr << mostBefore << " then " << CountServiceThreads();
        }
        std::exit(0);
    };
    DieInAFreshProcess();
    EXPECT_EXIT(startTimers(), testing::ExitedWithCode(0), "^1 then 2$");
}

TEST(TimePoller, ALateTimerCatchesUpOneCallAtATime)
{
    FakeClock clock;
    TimePoller poller;
    std::string calls;
    auto quick = poller.CreateTimer([&] { calls += 'q'; }, 400);
    // Asks for 1500 ms but gets an interval of 1000, and drops itself in its first call.
    Timer slow = poller.CreateTimer([&] { calls += 's', slow = {}; }, 1500ms);
    // The returned handle is discarded at once, which removes the timer before it can fire.
    poller.CreateTimer([&] { calls += "dropped"; }, 1);
    EXPECT_EQ(slow.GetInterval(), 1000u);

    // At 399 nothing is due. At 1300 quick (due at 400) and slow (due at 1000) get one call each,
    // giving "qs". The next two rounds make up quick's calls for 800 and 1200 without any time
    // passing, and the last finds nothing due before 1600.
    for (const auto step : {399ms, 901ms, 0ms, 0ms, 0ms})
    {
        clock.Advance(step);
        poller.Process();
        calls += '.';
    }
    quick.Disable();
    clock.Advance(10s);
    poller.Process();

    EXPECT_EQ(calls, ".qs.q.q..");
}

struct PooledTimerTest : testing::Test
{
    // The pool starts before the test body and stops after it, so timers local to a test are gone
    // before the shutdown.
    PooledTimerTest() { ThreadPool::Startup(2); }
    ~PooledTimerTest() override { ThreadPool::Shutdown(); }
};

TEST_F(PooledTimerTest, ALateTimerSkipsToTheNextPointOfItsGridAndFiresThereOnce)
{
    using Real = std::chrono::steady_clock;

    // The first call ends at 35, so the second is due at 40. It ends right then, so the third is a whole interval away.
    FakeClock clock;
    constexpr std::array DURATIONS = {35ms, 5ms, 0ms};
    std::array<Real::time_point, DURATIONS.size()> times;
    std::atomic<std::size_t> calls = 0;
    const auto timer = ThreadPool::CreateTimer(
        [&] {
            // The timer keeps firing until it is destroyed; later calls must not write past the
            // array.
            if (calls == DURATIONS.size())
                return;
            times[calls] = Real::now();
            clock.Advance(DURATIONS[calls]);
            // Raised last, so that whoever sees the full count can also read the times.
            ++calls;
        },
        10);

    ASSERT_TRUE(WaitUntil([&] { return calls == DURATIONS.size(); }));
    // The due times follow the fake clock while the gaps are measured in real time: 40 - 35 = 5
    // ms, then 50 - 40 = 10 ms. Only lower bounds are checked, as a busy machine may add delay.
    EXPECT_GE(times[1] - times[0], 5ms);
    EXPECT_GE(times[2] - times[1], 10ms);
}

TEST_F(PooledTimerTest, ItsHandlerMayDropItAndAnotherThreadWaitsForTheHandler)
{
    std::latch stored(1);
    std::atomic isDropped = false;
    Timer timer;
    timer = ThreadPool::CreateTimer(
        [&] {
            // The handler must not drop the timer until the assignment outside has stored it.
            stored.wait();
            timer = {};
            isDropped = true;
        },
        1);
    stored.count_down();
    ASSERT_TRUE(WaitUntil([&] { return isDropped.load(); }));

    std::atomic hasBegun = false;
    int calls = 0;
    // The flag is set before the counter, so the drop below may catch the handler between the two
    // and must wait for it.
    timer = ThreadPool::CreateTimer([&] { hasBegun = true, ++calls; }, 1);
    ASSERT_TRUE(WaitUntil([&] { return hasBegun.load(); }));
    timer = {};
    EXPECT_GT(calls, 0); // A race, if the handler could still run.
    EXPECT_TRUE(WaitUntil([] { return ThreadPool::GetNumWaitingWorks() == 0; }));
}

TEST(Proactor, StartsOnceAndRunsWhatIsPosted)
{
    const NewThreads threads;
    std::latch done(2);
    {
        Proactor proactor;
        EXPECT_EQ(proactor.PollOne(), 0u);
        proactor.Post([&] { done.count_down(); });
        // Runs the posted function on this very thread; the latch's other count comes from the
        // started threads.
        EXPECT_EQ(proactor.PollOne(), 1u);

        proactor.Startup("Net", 2);
        proactor.Post([&] { done.count_down(); });
        done.wait();
        // A second Startup is refused and leaves the first name in place.
        EXPECT_THAT([&] { proactor.Startup("Again", 1); }, ThrowsTezzo("Invalid operation"));
        EXPECT_EQ(proactor.GetName(), "Net");
    }
    // Checked without waiting: the Proactor's destructor must already have ended its threads.
    EXPECT_EQ(threads.Count(), 0u);

    Proactor stopped;
    // Shutting down is final even before any start, so the Startup after it fails.
    stopped.Shutdown();
    EXPECT_THAT([&] { stopped.Startup("Late", 1); }, ThrowsTezzo("Invalid operation"));
    EXPECT_FALSE(stopped.IsRunning());
}
