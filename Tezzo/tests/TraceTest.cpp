/*
 * Tests how Trace passes messages to its listeners and how Report builds its lines on top of that.
 * Listeners are registered by plain pointer with a lowest level, so a test has to remove its own
 * before they go out of scope. When tracing itself goes wrong, a notice goes to stdout, which
 * StdoutOf catches, while TraceCapture shows what the listeners heard. Listeners that throw, or
 * that change the list while being called, check that the others still get each message.
 */
#include <Tezzo/Report.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <thread>

using namespace Tezzo;
using namespace Tezzo::Testing;
using testing::ElementsAre;

namespace
{

std::string StdoutOf(auto action)
{
    // Only one capture of stdout can be active, so the action must not call this function itself.
    // An exception from it would leave the capture open.
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

struct BrokenListener : Trace::Listener
{
    // An int is no std::exception, so only a handler for everything catches it.
    void Write(Trace::Level, const std::string&) override { throw 1; }
};

/// Removes a listener, itself or another, from inside its first `Write`, and may register itself again there.
struct RemovingListener : Trace::Listener
{
    void Write(Trace::Level, const std::string& text) override
    {
        heard += text + ';';
        // The pointer is cleared before the removal, so the next Write does not remove anything
        // again.
        if (auto* listener = std::exchange(removed, nullptr))
            Trace::RemoveListener(listener);
        if (std::exchange(addsItselfAgain, false))
            Trace::AddListener(this, Trace::LEVEL_VERBOSE);
    }

    std::string heard;
    Trace::Listener* removed = nullptr;
    bool addsItselfAgain = false;
};

} // namespace

TEST(Trace, IsSilentUntilALevelIsLowered)
{
    EXPECT_EQ(StdoutOf([] { Trace::Write(Trace::LEVEL_ERROR, "abc"); }), "");

    // This listener belongs to the whole process, so its level is set back at the end; otherwise
    // the tests that compare stdout would see extra text.
    Trace::ChangeListenerMinLevel(Trace::GetDebuggerListener(), Trace::LEVEL_INFO);
    EXPECT_EQ(StdoutOf([] { Trace::WriteInfo("a%sc", 'b'); }), "abc\n");
    EXPECT_EQ(StdoutOf([] { Trace::WriteVerbose("a%sc", 'b'); }), "");
    Trace::ChangeListenerMinLevel(Trace::GetDebuggerListener(), Trace::LEVEL_SILENT);
}

TEST(Trace, AListenerThatThrowsIsSilencedAndTheOthersStillHear)
{
    BrokenListener broken;
    // Registered ahead of the capture, so its throw comes first and must not keep the message from
    // the capture.
    Trace::AddListener(&broken, Trace::LEVEL_VERBOSE);
    const TraceCapture trace;

    EXPECT_EQ(StdoutOf([] { Trace::WriteInfo("one"); }),
              "[FATAL ERROR] A trace listener failed when writing and disabled");
    // The silenced listener is not called again, so no second notice appears.
    EXPECT_EQ(StdoutOf([] { Trace::WriteInfo("two"); }), "");
    EXPECT_THAT(trace.Lines(), ElementsAre("one", "two"));

    Trace::RemoveListener(&broken);
    // The line above has already removed it, so this call finds nothing and says so.
    EXPECT_EQ(StdoutOf([&] { Trace::RemoveListener(&broken); }),
              "[FATAL ERROR] Want to remove a trace listener but not found");
}

TEST(Trace, AListenerMayRemoveItselfOrAnotherWhileItHears)
{
    RemovingListener self;
    self.removed = &self;
    self.addsItselfAgain = true;
    RemovingListener other;
    RemovingListener remover;
    remover.removed = &other;
    const TraceCapture before;
    // The order matters: self leaves and rejoins during "one" and must still hear it once, and
    // remover takes out other before its turn comes. The captures at both ends show that nobody is
    // skipped or called twice.
    Trace::AddListener(&self, Trace::LEVEL_VERBOSE);
    Trace::AddListener(&remover, Trace::LEVEL_VERBOSE);
    Trace::AddListener(&other, Trace::LEVEL_VERBOSE);
    const TraceCapture after;

    Trace::WriteInfo("one");
    Trace::WriteInfo("two");
    EXPECT_EQ(self.heard, "one;two;");
    EXPECT_EQ(remover.heard, "one;two;");
    EXPECT_EQ(other.heard, "");
    EXPECT_THAT(before.Lines(), ElementsAre("one", "two"));
    EXPECT_THAT(after.Lines(), ElementsAre("one", "two"));
    // Removing other here as well would print a notice, because remover has already done it.
    Trace::RemoveListener(&self);
    Trace::RemoveListener(&remover);
}

TEST(Trace, ABadFormatCostsOnlyANotice)
{
    const TraceCapture trace;

    // Three ways to fail: an argument too few, an unfinished placeholder and an argument too many.
    // Each costs the message, but no exception reaches the caller.
    EXPECT_EQ(StdoutOf([] { Trace::WriteVerbose("%s %s", 1); }), "Trace::WriteVerbose( ... ) throws");
    EXPECT_EQ(StdoutOf([] { Trace::WriteInfo("%", 1); }), "Trace::WriteInfo( ... ) throws");
    EXPECT_EQ(StdoutOf([] { Trace::WriteWarning("", 1); }), "Trace::WriteWarning( ... ) throws");
    EXPECT_EQ(trace.Text(), "");
}

TEST(Trace, TestOnceIsTrueOncePerFileAndLine)
{
    // What has been seen is remembered for the whole process, so a repeated run of this test would
    // fail without this.
    Report::ForgetCausesInTests();
    EXPECT_TRUE(Trace::TestOnce("a", 7));
    EXPECT_FALSE(Trace::TestOnce("a", 7));
    EXPECT_TRUE(Trace::TestOnce("a", 8));
    EXPECT_TRUE(Trace::TestOnce("b", 7));
}

TEST(Report, EachLineGoesOutAtItsLevel)
{
    const TraceCapture all;
    const TraceCapture info(Trace::LEVEL_INFO);
    const TraceCapture warnings(Trace::LEVEL_WARNING);

    // A detail under a warning goes out at INFO, so the third capture lacks "a". VerboseDetail
    // goes out at VERBOSE, so the second lacks "b".
    Report::Warning("Read", "Late").Detail("  a: %d", 1).VerboseDetail("  b: %d", 2);
    // Under a verbose report the plain detail is verbose too, as "c" reaches only the first
    // capture.
    Report::Verbose("Read", "Absent").Detail("  c: %d", 3);
    Report::Info("Stop");

    EXPECT_EQ(all.Text(), "WARNING: Read - Late\n  a: 1\n  b: 2\nVERBOSE: Read - Absent\n  c: 3\nINFO: Stop\n");
    EXPECT_EQ(info.Text(), "WARNING: Read - Late\n  a: 1\nINFO: Stop\n");
    EXPECT_EQ(warnings.Text(), "WARNING: Read - Late\n");
}

TEST(Report, ThrowsFromTheCallersOwnLine)
{
    // The expected line is counted back from the check to the throw, so no line may be added or
    // removed between them. GetFunction returns the name given to Fail, and GetMessage the text of
    // the code rather than "Section not found".
    try
    {
        Report::Fail("GetSection", "Section not found").Throw(Exception::INVALID_OPERATION);
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.GetLine(), __LINE__ - 4u);
        EXPECT_THAT(e.GetFile(), testing::EndsWith("TraceTest.cpp"));
        EXPECT_EQ(e.GetFunction(), "GetSection");
        EXPECT_EQ(e.GetMessage(), "Invalid operation");
    }
}

TEST(Report, OtherThreadsNeverComeBetweenItsLines)
{
    const TraceCapture trace;
    {
        // Joined at the end of the block, so the trace is complete when it is searched.
        const std::jthread other([] {
            for (int i = 0; i < 500; ++i)
                Trace::WriteInfo("noise");
        });
        for (int i = 0; i < 500; ++i)
            Report::Fail("Open").Detail("  fileName: %s", "a");
    }

    // Each report must have its detail right after its first line; noise in that place means that
    // another thread got in between.
    EXPECT_FALSE(trace.Contains("FAIL: Open\nnoise"));
}
