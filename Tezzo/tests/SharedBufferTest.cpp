/*
 * Checks that buffers share their memory by copy, give it back when the last copy goes, and keep
 * working across threads and during exit. The chunk counters are read before and after a step,
 * because they cover the whole process and earlier tests may have moved them.
 */
#include <Tezzo/SharedBuffer.h>

#include <Tezzo/Testing/FreshProcess.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <optional>
#include <thread>

using namespace Tezzo;
using namespace Tezzo::Testing;

namespace
{

// `survivor` is built first and so destroyed last. Statics created by `emplace` go before the
// handler runs, so the handler releases an old buffer and takes a new one after them.
void ExitWithABufferThatOutlivesThePool()
{
    static std::optional<SharedBuffer> survivor;
    std::atexit([] { survivor = SharedBuffer(1); });
    survivor.emplace();
    std::exit(0);
}

} // namespace

TEST(SharedBuffer, HoldsOneChunkAtMost)
{
    const TraceCapture trace;

    EXPECT_EQ(SharedBuffer().Size(), 0u);
    EXPECT_EQ(SharedBuffer(4096).Size(), 4096u);
    EXPECT_THAT([] { SharedBuffer(4097); }, ThrowsTezzo("Invalid argument"));
    EXPECT_EQ(trace.Text(), "FAIL: SharedBuffer - Too large size\n  size: 4097, maxSize: 4096\n");
}

TEST(SharedBuffer, TheLastCopyReturnsTheChunkToThePool)
{
    std::optional<SharedBuffer> first(std::in_place, 1);
    std::optional<SharedBuffer> copy = first;
    const auto pooled = SharedBufferChunk::GetNumPooledChunks();
    const auto allocated = SharedBufferChunk::GetNumAllocatedChunks();

    first->Data()[0] = 42;
    first.reset();
    EXPECT_EQ(copy->Data()[0], 42);
    EXPECT_EQ(SharedBufferChunk::GetNumPooledChunks(), pooled);

    copy.reset();
    EXPECT_EQ(SharedBufferChunk::GetNumPooledChunks(), pooled + 1);
    first.emplace();
    // The pooled chunk was used again, so nothing new was allocated.
    EXPECT_EQ(SharedBufferChunk::GetNumAllocatedChunks(), allocated);
}

TEST(SharedBuffer, ThreadsNeverGetTheSameChunk)
{
    // Declared before the threads, so they join before it is destroyed. Copying it in all four
    // strains the shared count while chunks come and go.
    const SharedBuffer common;
    std::vector<std::jthread> threads;
    for (std::uint8_t mark = 0; mark < 4; ++mark)
        threads.emplace_back([&common, mark] {
            for (int i = 0; i < 2000; ++i)
            {
                SharedBuffer own(1);
                own.Data()[0] = mark;
                const SharedBuffer shared = common;
                ASSERT_EQ(own.Data()[0], mark);
            }
        });
}

TEST(SharedBufferDeathTest, WorksAfterThePoolIsGone)
{
    Testing::DieInAFreshProcess();
    EXPECT_EXIT(ExitWithABufferThatOutlivesThePool(), testing::ExitedWithCode(0), "");
}
