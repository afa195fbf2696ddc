#include "Probe.h"

#include <Kestrin/core/ModuleMgr.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

namespace Kestrin::Testing
{
namespace
{

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

struct Modules : testing::Test, TestFramework
{
    Modules()
    {
        Boot(RECORDING_MAIN);
        manager = Dari::Instance()->GetModuleMgr();
    }

    static Lines Frames(int count = 1)
    {
        RunFrames(count);
        return TakeRecords();
    }

    std::shared_ptr<ModuleMgr> manager;
};

TEST_F(Modules, OneStartsOrEntersPerFrameAndOnlyOnce)
{
    manager->SetIsOnEnter(false);
    for (const int id : {7, 3, 7})
        manager->AddModule(id);
    EXPECT_THAT(Frames(), ElementsAre("StartModule 3 nil"));

    manager->AddModule(3);
    manager->RemoveModule(3);
    EXPECT_THAT(Frames(3), ElementsAre("StartModule 7 nil"));

    manager->SetSceneBundle(Eval<LuaRef>("'late'"));
    manager->SetIsOnEnter(true);
    EXPECT_THAT(Frames(), ElementsAre("EnterModule 3 late"));
    manager->AddModule(3);
    EXPECT_THAT(Frames(3), ElementsAre("EnterModule 7 late"));
}

TEST_F(Modules, AnswerOfOneThatIsNotReadyDecidesWhetherTheNextMayStop)
{
    const Tezzo::Testing::TraceCapture trace;
    const std::pair<std::string, Lines> cases[] = {
        {"{false}", {}},
        {"{nil, 0}", {"StopModule 5"}},
        {"true", {"StopModule 5"}},
        {"{0}", {"StopModule 3", "StopModule 5"}},
        // The fields by name.
        {"{isReady = true}", {"StopModule 3", "StopModule 5"}},
        {"{isReady = false}", {}},
        {"{isReady = false, othersMayGoOn = true}", {"StopModule 5"}},
        {"{false, othersMayGoOn = true}", {"StopModule 5"}},
    };
    for (const auto& [answer, stopped] : cases)
    {
        RunScript("answers[3] = nil");
        Frames();
        manager->AddModule(3);
        manager->AddModule(5);
        Frames(4);

        RunScript("answers[3] = " + answer);
        manager->RemoveModule(3);
        manager->RemoveModule(5);
        EXPECT_THAT(Frames(), ElementsAreArray(stopped)) << answer;
    }
    EXPECT_TRUE(trace.Contains("IsReadyToStop must answer {isReady, othersMayGoOn}"));
}

TEST_F(Modules, AnAnswerToIsReadyToStopInAnotherShapeIsNamedAtOnce)
{
    const std::pair<std::string, std::string> cases[] = {
        {"true", "  module: 3, answer: a boolean"},
        {"{ready = true}", "  module: 3, answer: a table that holds neither isReady nor a first element"},
    };
    for (const auto& [answer, detail] : cases)
    {
        const Tezzo::Testing::TraceCapture trace;
        RunScript("answers[3] = nil");
        Frames();
        manager->AddModule(3);
        Frames(4);

        RunScript("answers[3] = " + answer);
        manager->RemoveModule(3);
        Frames();
        EXPECT_EQ(trace.Text(), "WARNING: Process - IsReadyToStop must answer {isReady, othersMayGoOn}, such as {true} "
                                "or {isReady = true}; the module waits until it does\n" +
                                    detail + "\n")
            << answer;
        RunScript("answers[3] = {true}");
        EXPECT_THAT(Frames(), ElementsAre("StopModule 3")) << answer;
    }
}

TEST_F(Modules, AModuleThatHoldsUpItsStopForTenSecondsIsNamedOnceAndWaitedFor)
{
    Tezzo::Testing::FakeClock clock;
    const Tezzo::Testing::TraceCapture trace;
    RunScript("answers[4] = {false}");
    manager->AddModule(4);
    Frames(4);
    manager->RemoveModule(4);

    const std::string HEADLINE = "WARNING: IsReadyToStop - Module has not been ready to stop for 10 s";
    for (const auto step : {std::chrono::seconds(9), std::chrono::seconds(1), std::chrono::seconds(30)})
    {
        Frames();
        clock.Advance(step);
    }
    Frames();
    EXPECT_EQ(trace.Text().find(HEADLINE), trace.Text().rfind(HEADLINE));
    EXPECT_THAT(trace.Text(), testing::HasSubstr(HEADLINE + "; the scene change waits for it\n  module: 4, scene: "));
    EXPECT_FALSE(manager->IsAllStopped());

    RunScript("answers[4] = {true}");
    EXPECT_THAT(Frames(), ElementsAre("StopModule 4"));
}

TEST_F(Modules, AMissingStepIsNamedOnceAndPassedOver)
{
    const Tezzo::Testing::TraceCapture trace;
    // The misspelt name stands where the right one is missing.
    RunScript("local plain = {IsReadyToStop = function() return {true} end}\n"
              "for _, name in ipairs{'StartModule', 'EnterModlue', 'StopModule'} do\n"
              "    plain[name] = function(_, id) Record(name, id) end\n"
              "end\n"
              "Kestrin.GetModuleMgr():RegisterCallback(plain)");
    manager->AddModule(1);
    manager->AddModule(2);
    EXPECT_THAT(Frames(6), ElementsAre("StartModule 1", "StartModule 2"));
    manager->RemoveModule(2);

    EXPECT_THAT(Frames(2), ElementsAre("StopModule 2"));
    EXPECT_EQ(trace.Text(), "WARNING: Process - Module table lacks the method; the step is passed over\n"
                            "  module: 1, method: EnterModule\n");
    EXPECT_THAT(TakeScriptErrors(), IsEmpty());
}

TEST_F(Modules, FailedStepIsTriedAgainAndAtLastPassedOver)
{
    RunScript("tries = 0\n"
              "function modules:StartModule(id)\n"
              "    tries = tries + 1\n"
              "    if id == 1 or not tried then tried = id == 2; error('no') end\n"
              "end");
    manager->AddModule(1);
    manager->AddModule(2);

    EXPECT_THAT(Frames(ModuleMgr::MAX_ATTEMPTS + 4), ElementsAre("EnterModule 1 nil", "EnterModule 2 nil"));
    EXPECT_EQ(Eval<int>("tries"), ModuleMgr::MAX_ATTEMPTS + 2);
    // The same error, told once.
    EXPECT_THAT(TakeScriptErrors(), ElementsAre(HasSubstr("test:4: no")));
}

TEST_F(Modules, StepMayReplaceTheTable)
{
    RunScript("function modules:StartModule() modules = nil; Kestrin.GetModuleMgr():RegisterCallback(Recorder()) end");
    manager->AddModule(1);
    manager->AddModule(2);
    EXPECT_THAT(Frames(2), ElementsAre("StartModule 2 nil"));
}

struct MainScript : testing::Test, TestFramework
{};

TEST_F(MainScript, UntilItRegistersATableRequestsAndNoticesAreDropped)
{
    Boot("return true");
    const auto manager = Dari::Instance()->GetModuleMgr();
    manager->AddModule(1);
    RunScript("Kestrin.GetModuleMgr():RegisterCallback(Recorder())");
    manager->NotifyOnBackClick();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

TEST_F(MainScript, RunsAgainFromAFileUnlessItReportsSuccess)
{
    WriteAsset("KestrinAssets/Lua/main.lua", "Record('file')");
    const std::pair<std::string, Lines> cases[] = {
        {"return true", {"pack"}},        {"return -2", {"pack"}},          {"", {"pack", "file"}},
        {"return 0.5", {"pack", "file"}}, {"return '1'", {"pack", "file"}}, {"error('x')", {"pack", "file"}},
        {"does not compile", {"file"}},
    };
    for (const auto& [ending, runs] : cases)
    {
        Boot("Record('pack') " + ending);
        EXPECT_THAT(TakeRecords(), ElementsAreArray(runs)) << ending;
        Shutdown();
    }
    EXPECT_EQ(TakeScriptErrors().size(), 2u);
}

TEST_F(MainScript, WithoutAPackTheUpdatedFileWinsInAnyForm)
{
    const auto boot = [&] {
        Shutdown();
        BootInstalled();
        return TakeRecords();
    };
    EXPECT_THAT(boot(), IsEmpty());
    WriteAsset("KestrinAssets/Lua/main.luac", "Record('installed')");
    EXPECT_THAT(boot(), ElementsAre("installed"));
    WriteUpdate("KestrinAssets/Lua/main.dat", Encipher("Record('updated')"));
    EXPECT_THAT(boot(), ElementsAre("updated"));
    EXPECT_THAT(TakeScriptErrors(), IsEmpty());
}

} // namespace
} // namespace Kestrin::Testing
