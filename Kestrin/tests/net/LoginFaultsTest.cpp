#include <Kestrin/Testing/FaultRows.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using Testing::FaultRow;

struct LoginFaultsTest : Test, Testing::FaultyPeers
{
    /// Those of the steps whose names begin so.
    void RunRows(std::initializer_list<std::string_view> steps)
    {
        for (const FaultRow& row : Testing::FAULT_ROWS)
        {
            if (std::ranges::none_of(steps, [&](std::string_view step) { return row.step.starts_with(step); }))
                continue;
            SCOPED_TRACE(row.step + ": " + Testing::NameOf(row.fault));
            const Tezzo::Testing::TraceCapture trace;
            const Testing::RowOutcome outcome = RunRow(row);
            ASSERT_TRUE(outcome.isFaultMet);
            ASSERT_TRUE(outcome.isAnswered) << PrintToString(outcome.answers);
            EXPECT_THAT(outcome.answers, ElementsAre(StartsWith(row.answer)));
            EXPECT_LE(outcome.took, FindStep(row.step).bound + std::chrono::seconds(3));
            // A first stage that fails is named with its address, however it failed.
            if (row.answer == Testing::FaultTable::FIRST_STAGE_FAILED)
            {
                EXPECT_EQ(trace.Count("WARNING: PollFirstStage - "), 1u) << trace.Text();
                EXPECT_THAT(trace.Text(), ContainsRegex("WARNING: PollFirstStage - [^\n]+\n  ip: 127\\.0\\.0\\.1:"));
            }
            EXPECT_TRUE(LogsInAgain(row));
        }
    }
};

TEST_F(LoginFaultsTest, TheFirstStageEndsInOneAnswerWithinItsBound)
{
    RunRows({"first stage"});
}

TEST_F(LoginFaultsTest, TheSessionEndsInOneAnswerWithinItsBound)
{
    RunRows({"login server", "Base"});
}

TEST_F(LoginFaultsTest, ThePictureVerificationEndsInOneAnswerWithinItsBound)
{
    RunRows({"verifier"});
}

TEST_F(LoginFaultsTest, TheGuestsIdentityStepsEndInOneAnswerWithinTheirBound)
{
    RunRows({"guest, device", "guest, token"});
}

TEST_F(LoginFaultsTest, TheGuestsCodeStepsEndInOneAnswerWithinTheirBound)
{
    RunRows({"guest, code", "web guest"});
}

TEST_F(LoginFaultsTest, TheSocialTokenStepsEndInOneAnswerWithinTheirBound)
{
    RunRows({"Facebook", "LINE"});
}

TEST_F(LoginFaultsTest, WeChatsStepsEndInOneAnswerWithinTheirBound)
{
    RunRows({"WeChat"});
}

} // namespace
} // namespace Kestrin
