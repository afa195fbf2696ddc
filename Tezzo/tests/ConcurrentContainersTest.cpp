/*
 * Checks the concurrent deque, map, set and dual queue, first on one thread for exact results and
 * then on several for lost, repeated or half-made changes. The threaded tests rely on RunTogether,
 * which returns when its threads have finished, so the totals can be read without a lock.
 */
#include <Tezzo/Concurrent/ConcurrentDeque.h>
#include <Tezzo/Concurrent/ConcurrentDualQueue.h>
#include <Tezzo/Concurrent/ConcurrentMap.h>
#include <Tezzo/Concurrent/ConcurrentSet.h>

#include <gmock/gmock.h>

#include <thread>

namespace Tezzo
{
namespace
{

using testing::ElementsAre;

/// Runs `body(index)` on `count` threads at once.
void RunTogether(int count, const std::function<void(int)>& body)
{
    // The destructor of std::jthread joins, so the function waits here at its end and whatever the
    // body captured by reference outlives the threads.
    std::vector<std::jthread> threads;
    for (int index = 0; index < count; ++index)
        threads.emplace_back(body, index);
}

TEST(ConcurrentDeque, PopsFromEitherEndAndLeavesTheOutputAloneWhenEmpty)
{
    ConcurrentDeque<std::string> queue;
    for (const char* text : {"a", "b", "c"})
        queue.PushBack(text);
    EXPECT_EQ(queue.Size(), 3u);

    std::string out;
    EXPECT_TRUE(queue.TryPopFront(out) && out == "a");
    EXPECT_TRUE(queue.TryPopBack(out) && out == "c");
    EXPECT_TRUE(queue.TryPopBack(out) && out == "b");
    EXPECT_FALSE(queue.TryPopFront(out));
    EXPECT_FALSE(queue.TryPopBack(out));
    // Still the value of the last pop that succeeded.
    EXPECT_EQ(out, "b");
}

TEST(ConcurrentDeque, SnapshotIsSharedUntilAChangeAndOutlivesIt)
{
    ConcurrentDeque<int> queue;
    for (int value : {1, 2, 1})
        queue.PushBack(value);

    const auto before = queue.GetSnapshot();
    EXPECT_FALSE(queue.EraseFirst(7));
    // Nothing was erased, so both snapshots must share the same elements in memory, not just equal
    // ones.
    EXPECT_EQ(queue.GetSnapshot().begin(), before.begin());

    // Takes away the first 1 and leaves the later one: 1, 2, 1 becomes 2, 1.
    EXPECT_TRUE(queue.EraseFirst(1));
    EXPECT_THAT(queue.GetSnapshot(), ElementsAre(2, 1));
    {
        const ConcurrentDeque<int>::UniqueLockedContainer elements(queue);
        // Called while this thread holds the container's lock, so the lock must allow the same
        // thread to take it again.
        queue.PushBack(3);
        elements->push_front(4);
    }
    EXPECT_THAT(queue.GetSnapshot(), ElementsAre(4, 2, 1, 3));
    EXPECT_EQ(queue.Size(), 4u);

    queue.Clear();
    EXPECT_THAT(queue.GetSnapshot(), ElementsAre());
    // The old snapshot keeps its three elements through the erase, the pushes and the clear.
    EXPECT_THAT(before, ElementsAre(1, 2, 1));
}

TEST(ConcurrentDeque, SnapshotIsCompleteWhileAnotherThreadChangesTheQueue)
{
    ConcurrentDeque<int> queue;
    queue.PushBack(0);
    RunTogether(3, [&](int index) {
        for (int value = 1, out = 0; value < 5000; ++value)
        {
            if (index == 0)
            {
                // Pushing before popping keeps at least one element in the queue at any moment.
                queue.PushBack(value);
                queue.TryPopFront(out);
                continue;
            }
            const auto snapshot = queue.GetSnapshot();
            // A reader may meet the queue between two steps, as n alone, or between push and pop,
            // as n and n + 1. Anything else would be a snapshot taken in the middle of a change.
            ASSERT_TRUE(snapshot.size() == 1 || (snapshot.size() == 2 && snapshot[1] == snapshot[0] + 1));
        }
    });
}

TEST(ConcurrentMap, InsertKeepsAndInsertOrUpdateReplaces)
{
    ConcurrentMap<int, std::string> map;
    EXPECT_TRUE(map.Insert(2, "two"));
    EXPECT_TRUE(map.InsertOrUpdate(1, "one"));
    EXPECT_FALSE(map.Insert(2, "ignored"));
    // Values come in key order, although key 2 went in first.
    EXPECT_THAT(map.GetValuesSnapshot(), ElementsAre("one", "two"));
    // False means that the key was there already; the value is replaced all the same.
    EXPECT_FALSE(map.InsertOrUpdate(1, "first"));
    EXPECT_THAT(map.GetValuesSnapshot(), ElementsAre("first", "two"));

    EXPECT_TRUE(map.Erase(1));
    EXPECT_FALSE(map.Erase(1));
    EXPECT_THAT(map.GetValuesSnapshot(), ElementsAre("two"));
    EXPECT_EQ(map.Size(), 1u);

    std::string out;
    EXPECT_TRUE(map.Find(2, out));
    EXPECT_FALSE(map.Find(1, out));
    EXPECT_EQ(out, "two");
}

TEST(ConcurrentMap, ViewsReachTheEntriesInPlace)
{
    const auto text = std::make_shared<std::string>("text");
    ConcurrentMap<std::string, std::shared_ptr<std::string>> map;
    map.Insert("key", text);
    {
        const auto entries = map.LockShared();
        EXPECT_EQ(entries.Find("key")->second, text);
        EXPECT_EQ(entries.Find("other"), entries.end());
    }

    // The member function is applied to the string behind the pointer, so the test's own `text` is
    // emptied too, while the entry stays in the map.
    map.LockUnique().ForeachValue(&std::string::clear);
    EXPECT_EQ(*text, "");

    EXPECT_EQ(map.GetValuesSnapshot().size(), 1u);
    map.LockUnique()->clear();
    EXPECT_TRUE(map.GetValuesSnapshot().empty());
    // Just the test's own pointer is left, so neither the map nor a snapshot made earlier still
    // holds the string.
    EXPECT_EQ(text.use_count(), 1);
}

TEST(ConcurrentSet, EachValueIsInsertedByExactlyOneThread)
{
    Detail::ConcurrentBasicSet<std::set<int>> set;
    std::atomic<int> inserted = 0;
    // All four threads offer the same 1000 values, so of 4000 attempts 1000 must report success.
    RunTogether(4, [&](int) {
        for (int value = 0; value < 1000; ++value)
            inserted += set.Insert(value);
    });
    EXPECT_EQ(inserted, 1000);
}

TEST(ConcurrentDualQueue, KeepsTheOrderAcrossFlips)
{
    ConcurrentDualQueue<char> queue;
    char out = '-';
    queue.Push('a');
    queue.Push('b');
    // With true, the pop looks just at the side being read, which is still empty. The next call,
    // without it, flips the sides and finds 'a'.
    EXPECT_FALSE(queue.TryPop(out, true));
    EXPECT_TRUE(queue.TryPop(out) && out == 'a');
    queue.Push('c');
    // 'b' waits on the reading side and 'c' on the writing side, and both are counted.
    EXPECT_EQ(queue.UnsafeSize(), 2u);
    EXPECT_TRUE(queue.TryPop(out, true) && out == 'b');
    queue.Push('d');
    EXPECT_TRUE(queue.TryPop(out) && out == 'c');

    queue.Push('e');
    // At this point 'd' and 'e' lie on different sides, so Clear has to empty both.
    queue.Clear();
    EXPECT_FALSE(queue.TryPop(out));
    EXPECT_EQ(out, 'c');
}

TEST(ConcurrentDualQueue, ManyProducersAndConsumersLoseAndRepeatNothing)
{
    constexpr int PER_THREAD = 5000;
    ConcurrentDualQueue<int> queue;
    std::vector<int> taken(4 * PER_THREAD);
    RunTogether(4, [&](int index) {
        for (int i = 0, out = 0; i < PER_THREAD; ++i)
        {
            queue.Push(index * PER_THREAD + i);
            // Every thread pushes before it pops, so there is always an element left for it,
            // though perhaps one from another thread.
            ASSERT_TRUE(queue.TryPop(out));
            // The pushed values are distinct, from 0 to 19999, so while none is popped twice no
            // two threads touch the same slot and no lock is needed.
            ++taken[out];
        }
    });
    EXPECT_THAT(taken, testing::Each(1));
}

} // namespace
} // namespace Tezzo
