/*
 * Pushes tasks and calls Process by hand, one call standing for one frame, to show how many run,
 * in what order and on whose push.
 */
#include <Kestrin/core/TaskQueue.h>

#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <thread>

namespace Kestrin
{
namespace
{

TEST(TaskQueue, FiveTasksRunPerFrameInOrderPastEmptyAndFailingOnes)
{
    const Tezzo::Testing::TraceCapture trace;
    TaskQueue queue;
    std::string done;
    queue.PushTask(nullptr);
    queue.PushTask([] { throw std::runtime_error("spoilt"); });
    for (const char letter : std::string("abcdefghij"))
        queue.PushTask([&, letter] { done += letter; });

    // The empty and the throwing task use up two of the first five turns, leaving three letters;
    // the next frame runs five more and the last runs two.
    for (const char* expected : {"abc", "abcdefgh", "abcdefghij"})
    {
        queue.Process(0);
        EXPECT_EQ(done, expected);
    }
    EXPECT_TRUE(trace.Contains("spoilt"));
}

TEST(TaskQueue, TaskMayWaitForAThreadThatPushesAndThatTaskRunsAFrameLater)
{
    TaskQueue queue;
    bool hasRun = false;
    // The temporary thread is joined before the outer task returns, so a queue that stayed locked
    // while running a task would hang here.
    queue.PushTask([&] { std::jthread([&] { queue.PushTask([&] { hasRun = true; }); }); });

    queue.Process(0);
    EXPECT_FALSE(hasRun);
    queue.Process(0);
    EXPECT_TRUE(hasRun);
}

} // namespace
} // namespace Kestrin
