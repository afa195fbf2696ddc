#include "Probe.h"

#include <Engine/Caches.h>
#include <Engine/Stage.h>
#include <Engine/Testing/CallRecorder.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Tezzo/Testing/TraceCapture.h>

namespace Kestrin::Testing
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;

struct Scenes : testing::Test, TestFramework
{
    Scenes()
    {
        WriteAsset("KestrinAssets/Lua.fpa", MakePack({{"Lua/main.lua", RECORDING_MAIN}}));
        BootInstalled(std::make_shared<ProbeFactory>());
        RunScript("core:AddSceneModules(1, {31, 32}, {1, 2}); core:AddSceneModules(2, {32, 33}, {2, 3})");
    }

    /// What is recorded from the script's request until the new scene's modules have entered.
    static Lines Change(const std::string& script)
    {
        RunScript(script);
        AwaitIdle();
        RunFrames(4);
        return TakeRecords();
    }
};

TEST_F(Scenes, ChangeStopsWhatTheNewSceneLacksAndStartsWhatItAdds)
{
    const Tezzo::Testing::TraceCapture trace;
    EXPECT_THAT(Change("core:ChangeScene(1, 'first')"),
                ElementsAre("31 start", "31 register", "32 start", "32 register", "StartModule 1 first",
                            "StartModule 2 first", "31 enter", "32 enter", "EnterModule 1 first",
                            "EnterModule 2 first"));
    EXPECT_TRUE(trace.Contains("Can't find id:1 , so create default scene."));
    const auto* const scene = Engine::Stage::Instance().GetRunningScene();

    Engine::Testing::CallRecorder purges(Engine::Caches::Instance());
    EXPECT_THAT(Change("core:ChangeScene(2, 'second')"),
                ElementsAre("StopModule 1", "31 stop", "32 leaving 1 2", "32 leaving 1 2",
                            "NotifyOnChangeSceneStart 1 1 2", "NotifyOnChangeSceneStart 2 1 2", "33 start",
                            "33 register", "StartModule 3 second", "32 arrived 2", "32 arrived 2",
                            "NotifyOnChangeSceneComplete 2 2", "33 enter", "EnterModule 3 second"));
    EXPECT_THAT(purges.Take(),
                ElementsAre("PurgeSkeletalAnimations", "PurgeBitmapFonts", "PurgeFontAtlases", "PurgeSceneFiles",
                            "PurgeUnusedSpriteFrames", "PurgeUnusedTextures", "PurgeFilePaths"));
    EXPECT_EQ(Engine::Stage::Instance().GetRunningScene(), scene);
    EXPECT_EQ(Eval<int>("core:GetCurrentSceneId()"), 2);
}

TEST_F(Scenes, SceneZeroStopsEverythingAndIsLeftWithoutNotices)
{
    Change("core:AddSceneModules(0, {34}, {4}); core:ChangeScene(1)");
    EXPECT_THAT(Change("core:ChangeScene(0)"),
                ElementsAre("StopModule 1", "StopModule 2", "31 stop", "32 stop", "NotifyOnChangeSceneStart 1 1 0",
                            "NotifyOnChangeSceneStart 2 1 0"));
    EXPECT_THAT(Change("core:ChangeScene(77)"), IsEmpty());
}

TEST_F(Scenes, LastDeferredRequestFollowsWithoutItsBundle)
{
    RunScript("core:AddSceneModules(6, {}, {6}); core:AddSceneModules(7, {}, {7}); core:ChangeScene(5, 'five')");
    RunFrames();
    EXPECT_EQ(Eval<int>("core:GetCurrentSceneId()"), 0);
    EXPECT_THAT(Change("core:ChangeScene(7, 'seven'); core:ChangeScene(6, 'six')"),
                ElementsAre("StartModule 6 nil", "EnterModule 6 nil"));
}

TEST_F(Scenes, ChangeWaitsForModulesAndComponentsThatAreNotReadyToStop)
{
    Change("core:ChangeScene(1)");
    FindProbe(CompId{31})->isReadyToStop = [] { return Eval<bool>("released"); };
    RunScript("answers[1] = {false}; core:ChangeScene(9)");
    RunFrames(20);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    RunScript("answers[1] = nil");
    RunFrames(20);
    EXPECT_THAT(TakeRecords(), ElementsAre("StopModule 1", "StopModule 2", "32 stop"));
    EXPECT_THAT(Change("released = true"), Contains("31 stop"));
}

TEST_F(Scenes, ListsCollapseNeighboursAndRefuseWhatIsNoNumber)
{
    RunScript("core:AddSceneModules(4, {}, {5, 5, '9', 5})");
    EXPECT_THAT(ErrorOf("core:AddSceneModules(4, {}, {1, 'x'})"), HasSubstr("number expected"));
    EXPECT_THAT(ErrorOf("core:AddSceneModules(4, nil, {})"), HasSubstr("table expected"));
    Change("core:ChangeScene(4)");

    EXPECT_THAT(Change("modules.NotifyOnChangeSceneStart = type; core:ChangeScene(4)"),
                ElementsAre("NotifyOnChangeSceneComplete 5 4", "NotifyOnChangeSceneComplete 9 4",
                            "NotifyOnChangeSceneComplete 5 4"));
}

TEST_F(Scenes, RepeatedUnknownAndBootComponentsDoNotHangAChange)
{
    EXPECT_THAT(Change("core:AddSceneModules(3, {31, 20, 31, 1, 6, 19, -1}, {}); core:ChangeScene(3)"),
                ElementsAre("31 start", "31 register", "31 enter"));
    EXPECT_THAT(Change("core:ChangeScene(4)"), ElementsAre("31 stop"));
    EXPECT_TRUE(Eval<bool>("Kestrin.GetCompMgr():IsContain(6) and not Kestrin.GetCompMgr():IsContain(19)"));
}

TEST_F(Scenes, MistakesInTheScenesAreNamedOnceAndChangeNothing)
{
    const Tezzo::Testing::TraceCapture trace;
    RunScript("core:AddSceneModules(55, {31, 77}, {}); core:AddSceneModules(55, {31, 77}, {})");
    EXPECT_THAT(Change("core:ChangeScene(55)"), ElementsAre("31 start", "31 register", "31 enter"));
    EXPECT_THAT(Change("core:ChangeScene(66)"), ElementsAre("31 stop"));
    Change("core:ChangeScene(55)");
    Change("core:ChangeScene(66)");
    Change("core:ChangeScene(0)");
    Change("core:ChangeScene(0)");

    const std::string text = trace.Text();
    for (const char* report :
         {"WARNING: AddSceneModules - Scene is added again, and its new lists replace the old\n  scene: 55\n",
          "WARNING: AddComp - No component has this id\n  compId: 77\n",
          "WARNING: ChangeScene - Scene was never added, so it has no components and no modules\n  scene: 66\n",
          "WARNING: ChangeScene - Scene 0 is the one before the first and cannot be added, so it has no components and "
          "no modules\n  scene: 0\n"})
        EXPECT_THAT(text, HasSubstr(report));
    EXPECT_EQ(std::ranges::count_if(trace.Lines(), [](const auto& line) { return line.starts_with("WARNING"); }), 4)
        << text;
}

TEST_F(Scenes, ScriptsThatAlwaysFailDoNotHangAChange)
{
    RunScript(
        "for _, name in ipairs{'StartModule', 'EnterModule', 'IsReadyToStop', 'StopModule', 'NotifyOnChangeSceneStart',"
        "                      'NotifyOnChangeSceneComplete'} do modules[name] = function() error(name) end end");
    Change("core:ChangeScene(1)");
    RunFrames(4 * ModuleMgr::MAX_ATTEMPTS);

    EXPECT_THAT(Change("core:ChangeScene(2)"), IsSupersetOf({"31 stop", "32 arrived 2", "33 enter"}));
    EXPECT_THAT(TakeScriptErrors(),
                IsSupersetOf({HasSubstr("StopModule"), HasSubstr("SceneStart"), HasSubstr("SceneComplete")}));
}

TEST_F(Scenes, NoticeMayDeclareTheSceneAnew)
{
    Change("core:ChangeScene(1)");
    RunScript(R"(
        function modules:NotifyOnChangeSceneStart(id) Record('start', id); core:AddSceneModules(1, {}, {1, 2, 8}) end
        function modules:NotifyOnChangeSceneComplete(id) Record('done', id); core:AddSceneModules(1, {}, {}) end)");
    EXPECT_THAT(Change("core:ChangeScene(1)"), IsSupersetOf({"start 1", "start 2", "done 1", "done 2", "done 8"}));
}

TEST_F(Scenes, ForeignSceneIsReplaced)
{
    Engine::Stage::Instance().RunScene(*Engine::Create<Engine::Scene>());
    RunFrames();
    Change("core:ChangeScene(1)");
    EXPECT_EQ(dynamic_cast<BaseScene&>(*Engine::Stage::Instance().GetRunningScene()).GetSceneID(), 1);
}

TEST_F(Scenes, AppNoticesReachModulesAndThenComponentsEvenAfterAScriptError)
{
    Change("core:AddSceneModules(1, {31}, {}); core:ChangeScene(1)");
    const auto notifyAll = [] {
        Strategy()->NotifyOnBaseConnected();
        Strategy()->NotifyOnBaseDisconnected(-1);
        Engine::Events::Instance().DispatchKeyRelease(Engine::KeyCode{7});
        Engine::Events::Instance().DispatchKeyRelease(Engine::KeyCode::BACK);
        Strategy()->NotifyOnAppEnterBackground();
        Strategy()->NotifyOnAppEnterForeground();
        RunScript("Kestrin.Dari.GetInstance():NotifyOnWindowSizeDidChanged()");
        return TakeRecords();
    };
    EXPECT_THAT(notifyAll(), ElementsAre("NotifyOnBaseConnected", "31 connected", "NotifyOnBaseDisConnected -1",
                                         "31 disconnected -1", "NotifyOnBackClick", "31 back",
                                         "NotifyOnAppEnterBackground", "31 background", "NotifyOnAppEnterForeground",
                                         "31 foreground", "NotifyOnWindowSizeDidChanged", "31 resized"));

    RunScript("setmetatable(modules, nil)");
    EXPECT_THAT(notifyAll(), ElementsAre("31 connected", "31 disconnected -1", "31 back", "31 background",
                                         "31 foreground", "31 resized"));
    EXPECT_EQ(TakeScriptErrors().size(), 6u);
}

} // namespace
} // namespace Kestrin::Testing
