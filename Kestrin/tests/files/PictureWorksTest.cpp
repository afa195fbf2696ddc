#include <Engine/Testing/TestEngine.h>
#include <Kestrin/files/PictureWorks.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace Kestrin
{
namespace
{

using Engine::Testing::TestEngine;

TEST(PictureWorks, FramesRunWhileAPictureIsDecodedAndItsOutcomeComesOnTheGlThread)
{
    const TestEngine engine;
    PictureWorks works("PictureWorksTest");
    std::atomic<int> frames = 0;
    std::thread::id workThread;
    std::thread::id doneThread;
    std::optional<PictureOutcome> outcome;

    works.Run(
        [&] {
            workThread = std::this_thread::get_id();
            // The work ends only once the GL thread has gone on running frames while it lasted.
            EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return frames >= 3; }));
            return PictureOutcome{.isSaved = true};
        },
        [&](const PictureOutcome& done) {
            doneThread = std::this_thread::get_id();
            outcome = done;
        });

    ASSERT_TRUE(TestEngine::RunUntil([&] {
        ++frames;
        return outcome.has_value();
    }));
    EXPECT_TRUE(outcome->isSaved);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(doneThread, std::this_thread::get_id());
}

TEST(PictureWorks, AWorkThatThrowsFails)
{
    const TestEngine engine;
    PictureWorks works("PictureWorksTest");
    std::optional<PictureOutcome> outcome;

    works.Run([]() -> PictureOutcome { throw std::runtime_error("disk gone"); },
              [&](const PictureOutcome& done) { outcome = done; });

    ASSERT_TRUE(TestEngine::RunUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->isSaved);
}

} // namespace
} // namespace Kestrin
