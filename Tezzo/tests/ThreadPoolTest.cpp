/*
 * Checks the order in which the pool runs works that wait behind barriers, and what becomes of
 * them on failure, cancellation and shutdown. Works submitted through the fixture append their
 * names to a shared string, which has no lock: the barriers on `owner` keep the writers apart, and
 * tests read it once the works are done. Latches hold a work in place while the queue behind it is
 * built, so the expected order does not hang on timing.
 */
#include <Tezzo/Asio/Timers.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Tezzo/ThreadPool/Barriers.h>
#include <Tezzo/ThreadPool/ThreadPool.h>
#include <Tezzo/ThreadStatus.h>

#include <latch>
#include <random>

using namespace Tezzo::ThreadPool;
using namespace Tezzo::Testing;

namespace
{

// The arguments pass by reference, so a barrier is built from the caller's own `Schedulable` and
// not from a copy made here. The shared pointer lets one barrier list be used for more than one
// submission.
template <class Kind, class... Args>
std::shared_ptr<Barrier> Behind(const Args&... args)
{
    return std::make_shared<Kind>(args...);
}

bool Completes(const WorkPtr& work)
{
    return WaitUntil([&] { return work->IsComplete(); });
}

// Waits until the owner has no works left, which also covers cancelled ones; `Completes` would
// wait in vain for those.
bool Drains(const Schedulable& owner)
{
    return WaitUntil([&] { return owner.GetNumTotalWorks() == 0; });
}

struct ThreadPoolTest : testing::Test
{
    ThreadPoolTest() { Startup(3); }
    // The body of a destructor runs before the members are destroyed, so the pool stops while
    // `order` and `owner` still exist.
    ~ThreadPoolTest() override { Shutdown(); }

    /// A work that appends its name to `order`.
    WorkPtr Note(const std::string& name, Barriers barriers)
    {
        // The name is captured by copy because the work may run after this call has returned.
        return SubmitWork(
            name, "Test", [this, name] { order += name + ' '; }, std::move(barriers));
    }

    Schedulable owner;
    std::string order;
};

} // namespace

TEST_F(ThreadPoolTest, EngagedWorksGoFirstThenHighOnesThenTheQueue)
{
    std::latch running(1);
    std::latch queued(1);
    const auto body = [&] {
        running.count_down();
        queued.wait();
        // Submitted before "work " is appended, yet it runs after it, since the running work still
        // holds the owner. It then goes ahead of those queued earlier.
        Note("e", {Behind<EngageBarrier>(owner)});
        order += "work ";
    };
    SubmitWork("Load", "Test", body, {Behind<OrderBarrier>(owner)});
    running.wait();

    const auto o1 = Note("o1", {Behind<OrderBarrier>(owner)});
    // An order barrier over no owners blocks nothing, but it is still listed in the snapshot
    // below.
    Note("o2", {Behind<OrderBarrier>(owner), Behind<MultipleOrderBarrier>(std::vector<const Schedulable*>())});
    Note("h", {Behind<HighOrderBarrier>(owner)});
    o1->Cancel();

    auto blocked = GetBlockedWorksSnapshot();
    ASSERT_TRUE(blocked.MoveNext());
    // This is "o2". It waits for "Load", which holds the owner, and not for "o1", which was queued
    // between them but is cancelled.
    EXPECT_EQ(blocked.Current().barriers, "Order(Load),MultipleOrder()");
    // One of the three threads is held inside "Load".
    EXPECT_EQ(GetNumIdleThreads(), 2u);

    queued.count_down();
    ASSERT_TRUE(Drains(owner));
    EXPECT_EQ(order, "work e h o2 ");
    EXPECT_FALSE(o1->IsComplete());
}

TEST_F(ThreadPoolTest, AnEngagedWorkOvertakesOneThatWaitsForItsOwner)
{
    const Schedulable other;
    const auto body = [&] {
        // "both" queues for `other` while it waits for `owner`. "engaged" goes next on `owner` and
        // needs `other` too, so it has to pass "both" there; otherwise each would wait for the
        // other and neither would run.
        Note("both", {Behind<MultipleOrderBarrier>(std::vector<const Schedulable*>{&owner, &other})});
        Note("engaged", {Behind<EngageAndHighOrderBarrier>(owner, other)});
    };
    SubmitWork("First", "Test", body, {Behind<OrderBarrier>(owner)});

    ASSERT_TRUE(Drains(owner) && Drains(other));
    EXPECT_EQ(order, "engaged both ");
}

TEST_F(ThreadPoolTest, ASubmissionThatFailsBlocksNothing)
{
    const Schedulable idle;
    // The engage barrier is what fails, as no work of `idle` is running here. It stands last, so
    // the places taken by the barriers before it must be given back, or "next" would wait for
    // good.
    const Barriers barriers = {Behind<OrderBarrier>(owner), Behind<DelayBarrier>(1u), Behind<EngageBarrier>(idle)};
    EXPECT_THAT([&] { Note("refused", barriers); }, ThrowsTezzo("Invalid operation"));

    Note("next", {Behind<DelayedOrderBarrier>(owner, 2u)});
    ASSERT_TRUE(Drains(owner));
    EXPECT_EQ(order, "next ");
}

TEST_F(ThreadPoolTest, NeitherAThrowingWorkNorAThrowingRecordStopsTheOrder)
{
    std::string record;
    // The callback stores the text and then throws it, so the work and the reporting of its
    // failure both throw. This start is matched by the `Shutdown` at the end, on top of the
    // fixture's own pair.
    Startup(3, [&](const std::string& text) { throw record = text; });
    SubmitWork("Bad", "Caller", [] { throw 1; }, {Behind<OrderBarrier>(owner)});
    Note("next", {Behind<OrderBarrier>(owner)});

    ASSERT_TRUE(Drains(owner));
    EXPECT_EQ(record, "ERROR: Catch an unknown exception\n\nwork=Bad\ncaller=Caller");
    EXPECT_EQ(order, "next ");
    Shutdown();
}

TEST_F(ThreadPoolTest, AnOwnerMayDieInsideItsLastWork)
{
    const TraceCapture trace;
    auto doomed = std::make_unique<Schedulable>();
    const auto barrier = Behind<OrderBarrier>(*doomed);

    // The work destroys the owner it is ordered by, so the pool must finish it without touching
    // the owner again. Waiting on the work rather than on the owner is needed for the same reason.
    ASSERT_TRUE(Completes(SubmitWork("Last", "Test", [&] { doomed.reset(); }, {barrier})));
    EXPECT_EQ(trace.Text(), "");
}

TEST_F(ThreadPoolTest, OnlyTheLastShutdownStopsItAndItStartsAgain)
{
    // Starts are counted: the fixture's and this one make two, so the next `Shutdown` leaves the
    // pool running.
    Startup(3);
    Shutdown();
    EXPECT_TRUE(Completes(Note("shared", {})));

    const auto delayed = Note("delayed", {Behind<OrderBarrier>(owner), Behind<DelayBarrier>(3'600'000u)});
    // Waits behind "delayed" on the same owner, so neither has run when the pool stops.
    const auto behind = Note("behind", {Behind<OrderBarrier>(owner)});
    Shutdown();
    EXPECT_FALSE(IsRunning());
    EXPECT_TRUE(delayed->IsCanceled() && behind->IsCanceled());

    // Also gives the fixture's destructor a start to match.
    Startup(2);
    EXPECT_TRUE(Completes(Note("again", {Behind<OrderBarrier>(owner)})));
    EXPECT_TRUE(Drains(owner));
    EXPECT_EQ(order, "shared again ");
    EXPECT_EQ(GetNumThreads(), 2u);
}

TEST_F(ThreadPoolTest, AWorkThatEndsWhileThePoolStopsLeavesItsSuccessorsBlocked)
{
    const TraceCapture trace;
    std::latch running(1);
    const auto body = [&] {
        // The two idle threads end once the stop has begun.
        const auto threads = Tezzo::ThreadManaging::GetNumThreads();
        // The threads are counted before the signal: once it is given the test may stop the pool,
        // and a later count could already be lower and never fall by two more.
        running.count_down();
        EXPECT_TRUE(WaitUntil([&] { return Tezzo::ThreadManaging::GetNumThreads() <= threads - 2; }));
    };
    SubmitWork("Load", "Test", body, {Behind<OrderBarrier>(owner)});
    const auto first = Note("first", {Behind<OrderBarrier>(owner)});
    const auto second = Note("second", {Behind<OrderBarrier>(owner)});
    // Without this wait the stop could come before "Load" had started, and it would be cancelled
    // with the others.
    running.wait();

    Shutdown();
    EXPECT_TRUE(trace.Contains("There are still 2 blocked works in Thread Pool"));
    EXPECT_TRUE(first->IsCanceled() && second->IsCanceled());
    EXPECT_EQ(order, "");
}

TEST_F(ThreadPoolTest, WorksLeftBehindTheirDelaysAtShutdownAreReleasedThoughNoTimerRunsAgain)
{
    // The timers' only thread is held, so it never serves the cancelled waits.
    std::latch held(1);
    std::latch released(1);
    Tezzo::Asio::DeadlineTimer holder;
    holder.Start(
        [&] {
            held.count_down();
            released.wait();
        },
        0u);
    // The timer thread must be occupied before the delays are set, or it could still serve them.
    held.wait();

    // Keeping only weak pointers leaves the pool, its barriers and its timers as the possible
    // owners, so expiry shows that they have let go.
    const std::weak_ptr<Work> delayed = Note("delayed", {Behind<DelayBarrier>(3'600'000u)});
    const std::weak_ptr<Work> ordered = Note("ordered", {Behind<DelayedOrderBarrier>(owner, 3'600'000u)});
    Shutdown();
    EXPECT_TRUE(delayed.expired());
    EXPECT_TRUE(ordered.expired());
    released.count_down();
    holder.Cancel();
}

TEST_F(ThreadPoolTest, UnderStressEveryWorkRunsAloneOrIsCanceled)
{
    const Schedulable other;
    int ownersCount = 0; // Unguarded: the barriers are its lock.
    // Atomic because the three storm threads add to it outside the barriers.
    std::atomic expected = 0;

    const auto storm = [&](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<WorkPtr> works;
        for (int i = 0; i < 1000; ++i)
        {
            // All five lists include `owner`, which is what keeps the plain counter sound. They
            // differ in priority, delay and the second owner.
            const Barriers choices[] = {
                {Behind<OrderBarrier>(owner)},
                {Behind<HighOrderBarrier>(owner)},
                {Behind<DelayedOrderBarrier>(owner, 1u)},
                {Behind<DelayBarrier>(0u), Behind<OrderBarrier>(owner)},
                {Behind<MultipleOrderBarrier>(std::vector<const Schedulable*>{&other, &owner})},
            };
            works.push_back(SubmitWork(
                "Storm", "Test", [&] { ++ownersCount; }, choices[random() % std::size(choices)]));
            // About one round in three cancels one of the last eight works, or of fewer at the
            // start; it may be waiting, running or done by then.
            if (random() % 3 == 0)
                works[works.size() - 1 - random() % std::min<std::size_t>(works.size(), 8)]->Cancel();
        }
        // A work counts if it was not cancelled and completes, so one that ran must not report
        // itself cancelled.
        for (const auto& work : works)
            expected += !work->IsCanceled() && Completes(work);
    };
    {
        // Fixed seeds repeat the choices on each run, while the interleaving still varies.
        const std::jthread threads[] = {std::jthread(storm, 1), std::jthread(storm, 2), std::jthread(storm, 3)};
    }

    ASSERT_TRUE(Drains(owner) && Drains(other));
    // A lost increment, two works at once on the owner, or a cancelled work that ran all the same
    // could break this equality.
    EXPECT_EQ(ownersCount, expected);
    EXPECT_EQ(GetNumBlockedWorks(), 0u);
}
