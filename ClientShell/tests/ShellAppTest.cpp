#include <ClientShell/ShellApp.h>

#include <Engine/Stage.h>
#include <Kestrin/Testing/TestFramework.h>

#include <gmock/gmock.h>

namespace ClientShell
{
namespace
{

using Kestrin::Dari;

struct Shell : testing::Test, Kestrin::Testing::TestFramework
{
    Engine::Stage& stage = Engine::Stage::Instance();
    Engine::FrameLoop& frames = Engine::FrameLoop::Instance();
    ShellApp app;
};

TEST_F(Shell, LaunchSetsUpTheViewAndBoots)
{
    ASSERT_TRUE(app.Launch());

    EXPECT_EQ(stage.GetContextAttributes(), (Engine::ContextAttributes{8, 8, 8, 8, 24, 8, 0}));
    EXPECT_EQ(stage.GetView()->name, "Kestrin");
    EXPECT_EQ(stage.GetView()->policy, Engine::ResolutionPolicy::LETTERBOX);
    EXPECT_FLOAT_EQ(frames.GetFrameInterval(), 1.0f / 60);
    EXPECT_TRUE(Dari::Instance()->IsInitialized());
}

TEST_F(Shell, LaunchKeepsAViewThatExists)
{
    const Engine::View& view = stage.SetView({.name = "Own"});
    app.Launch();

    EXPECT_EQ(view.name, "Own");
    EXPECT_EQ(view.designResolution.width, 1136);
    EXPECT_EQ(view.designResolution.height, 640);
}

TEST_F(Shell, BackgroundStopsTheFramesBeforeTheBootAndDespiteAScriptError)
{
    const auto leaveAndReturn = [&] {
        app.OnEnterBackground();
        EXPECT_FALSE(frames.IsAnimating());
        app.OnEnterForeground();
        EXPECT_TRUE(frames.IsAnimating());
        app.OnWindowSizeChanged(10, 20);
    };
    leaveAndReturn();

    Boot("modules = Recorder(); Kestrin.GetModuleMgr():RegisterCallback(modules); return true");
    leaveAndReturn();
    EXPECT_THAT(TakeRecords(), testing::ElementsAre("NotifyOnAppEnterBackground", "NotifyOnAppEnterForeground",
                                                    "NotifyOnWindowSizeDidChanged"));

    RunScript("setmetatable(modules, nil)");
    leaveAndReturn();
    EXPECT_EQ(TakeScriptErrors().size(), 3u);
}

TEST_F(Shell, LanguageTellsTraditionalChineseFromSimplified)
{
    const std::pair<const char*, int> cases[] = {
        {"zh-TW", 2}, {"zh-Hant", 2}, {"zh_HK_#Hant", 2}, {"zh-cHT", 2}, {"zh-Hans-tw", 2}, {"zh-CN", 1},
        {"zh", 1},    {"zh_HK", 1},   {"th_TW", 21},      {"ZH-TW", 0},  {"ht", 0},         {"", 0},
    };
    for (const auto& [tag, language] : cases)
    {
        Engine::Application::SetLanguageTagSource([text = tag] { return text; });
        EXPECT_EQ(Eval<int>("Engine.GetCurrentLanguage()"), language) << tag;
    }
}

TEST(ShellApp, ShutsTheFrameworkDownAndMayOutliveIt)
{
    const auto launchAndExit = [] {
        static ShellApp outliving;
        ShellApp().Launch();
        std::exit(Dari::Instance()->IsInitialized());
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(launchAndExit(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace ClientShell
