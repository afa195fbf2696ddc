/*
 * Runs real threads through start, wake, stop and destruction, then judges them by counters, trace
 * text and the number of threads still alive. A test first sets up a TraceCapture or NewThreads to
 * watch the rest, hands lambdas to Thread, WorkerThread or ThreadGroup, and joins or waits before
 * it looks at the results. Latches force the order wherever a thread has to be inside its function
 * before the next step. Many lambdas capture locals by reference, so no thread may outlast the
 * test that started it.
 */
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/NewThreads.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Tezzo/ThisThread.h>
#include <Tezzo/ThreadGroup.h>
#include <Tezzo/ThreadRecord.h>
#include <Tezzo/ThreadStatus.h>
#include <Tezzo/WorkerThread.h>

#include <gmock/gmock.h>

#include <latch>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::literals;

namespace
{

// Longer than a test should ever take, so a pause of this length ends only by a wake or a stop,
// and a Shutdown given it returns early only because its threads ended.
constexpr std::uint32_t FOR_EVER = 3'600'000;

} // namespace

TEST(Thread, AFailedCycleIsTracedAndTheNextOneRuns)
{
    const TraceCapture trace;
    int cycles = 0;
    Thread thread;
    // The function's result decides whether the loop goes on: cycle 1 throws, cycle 2 gives 0 and
    // is repeated, cycle 3 gives 1 and ends the thread.
    thread.Start(
        "Flaky", [&]() -> int { return ++cycles == 1 ? throw 1 : cycles == 3; }, 0);
    thread.Join();

    // The counter is a plain int, which may be read here only because Join has put the thread's
    // writes before this line.
    EXPECT_EQ(cycles, 3);
    EXPECT_TRUE(trace.Contains("WARNING: Run - Thread throws an exception and is ignored\n  thread name: Flaky\n"));
    EXPECT_FALSE(thread.IsAlive());
    EXPECT_FALSE(thread.TimedJoin(0));
}

TEST(Thread, WakeAbortAndInterruptEachEndAPause)
{
    const TraceCapture trace;
    for (const auto stop : {&Thread::Abort, &Thread::Interrupt})
    {
        std::atomic cycles = 0;
        Thread thread;
        thread.StartLoop(
            "Sleeper", [&] { ++cycles; }, FOR_EVER);
        // This may come before the first cycle has ended. The wake must then be kept for the
        // coming pause, or the second cycle would not run in time.
        thread.Wake();
        ASSERT_TRUE(WaitUntil([&] { return cycles == 2; }));

        // Calls Abort or Interrupt from another thread while this one is in Join. Being declared
        // after the Thread, the stopper is joined before the Thread is destroyed.
        const std::jthread stopper(stop, &thread);
        thread.Join();
        EXPECT_EQ(cycles, 2);
    }
    // The capture spans both rounds but holds one message: an abort ends the loop without a word,
    // an interrupt is traced.
    EXPECT_EQ(trace.Text(), "INFO: DoRun - Thead is interrupted and would exit.\n  thread name: Sleeper\n");
}

TEST(Thread, MayBeDestroyedAsItEndsOrByItself)
{
    const NewThreads threads;
    // Each temporary is destroyed at the end of its statement, when its thread may be starting,
    // running or ending; many rounds vary the moment.
    for (int i = 0; i < 200; ++i)
        Thread().StartOnce("Brief", [] {});

    std::latch started(1);
    auto thread = std::make_unique<Thread>();
    thread->StartOnce("Suicidal", [&] {
        // Holds the thread back until StartOnce has returned, since the object must not be
        // destroyed while that call is still using it.
        started.wait();
        thread.reset();
    });
    started.count_down();
    EXPECT_TRUE(threads.AllEnd());
}

TEST(Thread, OneThatWillNotEndIsLetGoAndKeepsWhatItUses)
{
    const NewThreads threads;
    // One count for the worker's thread and one for the group's.
    std::latch entered(2);
    std::latch released(1);
    const auto stall = [&] {
        entered.count_down();
        released.wait();
    };
    {
        WorkerThread worker;
        worker.AddWork(stall, "Stall");
        worker.Start("Stuck", 1);

        ThreadGroup group;
        group.AddOnceThread("Stuck too", stall);
        // Both threads must be stuck inside the lambda before the objects that own them are shut
        // down and destroyed.
        entered.wait();
        group.Shutdown(0);
    }
    // The worker and the group are gone, yet their two threads still wait on the latch.
    EXPECT_EQ(threads.Count(), 2u);

    // The latches are locals, so the threads are let go and waited for before the test returns.
    released.count_down();
    EXPECT_TRUE(threads.AllEnd());
}

TEST(ThreadStatus, OnlyTheOutermostBusyRegionIsCountedAndTimed)
{
    FakeClock clock;
    ThreadStatus status;
    Thread thread;
    thread.StartOnce("Busy", [&] {
        // Keeps a handle to the thread's own status, which stays readable after the thread has
        // ended.
        status = NewThreads::Current();
        ASSERT_FALSE(status == ThreadStatus());

        ThreadPool::Record("loading");
        // The guards nest, and the 70 ms pass while both are held. The inner one changes the text
        // to B but adds neither to the count nor to the time, hence 1 and 70 below.
        const ThisThread::BusyRegionGuard outer("A");
        const ThisThread::BusyRegionGuard inner("B");
        clock.Advance(70ms);
        EXPECT_EQ(status.Text(), "B");
        EXPECT_EQ(status.CurrentBusyElapsed(), 70u);
    });
    thread.Join();

    EXPECT_EQ(status.Name(), "Busy");
    EXPECT_EQ(status.ThreadId(), thread.GetThreadId());
    EXPECT_FALSE(status.IsBusy());
    EXPECT_EQ(status.TotalBusyCount(), 1u);
    EXPECT_EQ(status.MaxBusyDuration(), 70u);
    EXPECT_EQ(status.MaxWork(), "loading");

    Thread next;
    // What the earlier thread recorded must not show up in a new one.
    next.StartOnce("Next", [] { EXPECT_EQ(ThreadPool::GetRecord(), ""); });
    next.Join();
}

TEST(WorkerThread, WorksRunInOrderPastAFailureUntilAborted)
{
    const TraceCapture trace;
    const auto held = std::make_shared<int>();
    std::string order;
    WorkerThread worker;

    worker.AddWork([&] { order += 'a'; }, "A");
    // Calling an empty std::function throws, which makes this the failing work.
    worker.AddWork({}, "Empty");
    worker.AddWork(
        [&] {
            order += 'b';
            // Abort is queued ahead of Late, so Late is never run and the order stays "ab".
            worker.AddWork([&] { worker.Abort(); }, "Abort");
            worker.AddWork([&, held] { order += 'c'; }, "Late");
        },
        "B");
    worker.Start("Worker", 1);
    worker.Join();

    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(trace.Contains("Work function thrown\n  threadName: Worker, workName: Empty\n"));
    // Late's closure owns a copy of the pointer, so the count returns to 1 only once the dropped
    // work is destroyed.
    worker.DiscardWorks();
    EXPECT_EQ(held.use_count(), 1);
}

TEST(WorkerThread, KeptWorksAreReleasedOnceEachWhetherTheyRanOrWereDropped)
{
    struct KeptWork : WorkerThread::Work
    {
        void Run() override { action(); }
        const std::string& GetName() const override { return name; }
        // Only counts, because the works belong to the array below and must not be deleted.
        void Release() override { ++releases; }

        std::function<void()> action;
        std::string name;
        std::atomic<int> releases = 0;
    };

    const TraceCapture trace;
    WorkerThread worker;
    std::string order;
    KeptWork works[4];
    works[0].action = [&] { order += 'a'; };
    works[1].name = "Empty";
    works[2].action = [&] {
        order += 'c';
        worker.Abort();
    };
    works[3].action = [&] { order += 'd'; };
    for (auto& work : works)
        worker.AddWork(WorkerThread::WorkPtr(&work));
    worker.Start("Worker", 1);
    worker.Join();

    EXPECT_EQ(order, "ac");
    EXPECT_TRUE(trace.Contains("Work function thrown\n  threadName: Worker, workName: Empty\n"));
    // One of the last two works has been released by now; the other stays queued until
    // DiscardWorks.
    EXPECT_EQ(works[2].releases + works[3].releases, 1);
    // The array is destroyed before the worker, so the queue must let go of its works here.
    worker.DiscardWorks();
    for (const auto& work : works)
        EXPECT_EQ(work.releases, 1);
}

TEST(WorkerThread, ABatchRunsInItsOrderAfterTheWorksBeforeIt)
{
    struct Letter final : WorkerThread::Work
    {
        Letter(std::string& order, char letter) : order(order), letter(letter) {}
        void Run() override { order += letter; }
        const std::string& GetName() const override { return name; }
        // The work frees itself, so it has to be created with new and not touched once released.
        void Release() override { delete this; }

        std::string& order;
        char letter;
        std::string name;
    };

    std::string order;
    WorkerThread worker;
    const auto addBatch = [&](std::string_view letters) {
        std::vector<WorkerThread::WorkPtr> batch;
        for (const char letter : letters)
            batch.emplace_back(new Letter(order, letter));
        worker.AddWorks(batch);
        EXPECT_TRUE(batch.empty());
    };
    addBatch("ab"); // To an empty queue.
    worker.AddWork([&] { order += 'c'; }, "C");
    addBatch("de");
    worker.AddWork([&] { worker.Abort(); }, "Abort");
    // Started only after everything is queued, so the result shows the order of the queue and not
    // of timing.
    worker.Start("Worker", 1);
    worker.Join();

    EXPECT_EQ(order, "abcde");
}

TEST(ThreadGroup, ShutdownInterruptsOnlyStragglersAndMayBeRepeated)
{
    const NewThreads threads;
    // At this level the INFO line of an interrupted thread stays out of the text.
    const TraceCapture trace(Trace::LEVEL_WARNING);
    ThreadGroup quick;
    for (int i = 0; i < 20; ++i)
        quick.AddOnceThread("Once", [] {});
    quick.AddLoopThread(
        "Loop", [] {}, FOR_EVER);
    // Has to end the loop's endless pause by itself; the empty trace shows that no thread needed
    // an interrupt.
    quick.Shutdown(FOR_EVER);
    quick.Shutdown(FOR_EVER);
    EXPECT_EQ(trace.Text(), "");

    std::latch entered(1);
    ThreadGroup slow;
    slow.AddOnceThread("Straggler", [&] {
        entered.count_down();
        ThisThread::Sleep(FOR_EVER);
    });
    entered.wait();
    // The sleeper outlasts the 5 allowed, so it is named and interrupted, and that interrupt ends
    // its sleep.
    slow.Shutdown(5);
    EXPECT_EQ(trace.Text(), "ThreadGroup::Shutdown() timeout\n  interrupt thread: Straggler\n");
    EXPECT_TRUE(threads.AllEnd());
}
