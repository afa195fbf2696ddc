/*
 * Tests what Java can ask of the native side and what it can tell it. Questions are answered at
 * once, from any thread, while most notices wait in a queue until frames run and then reach Lua
 * functions. The fixture joins a simulated Java side with a login environment, and a separate test
 * covers the reading of strings from JSON files.
 */
#include <Engine/Caches.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/bridge/ConfigCross.h>
#include <Kestrin/core/Environment.h>

#include <gmock/gmock.h>

#include <thread>

namespace Kestrin
{
namespace
{

using namespace testing;
using Testing::Lines;

// `Ask` is for native methods with an answer and `Tell` for those without; they belong to
// different Java classes.
struct Activity : Test, Testing::TestLogin
{
    std::string Ask(const char* method, const Lines& arguments = {}) const
    {
        return java.CallNative("ConfigAdapter", method, arguments);
    }

    void Tell(const char* method, const Lines& arguments = {}) const
    {
        java.CallNative("AppActivity", method, arguments);
    }

    Testing::TestJava java;
};

TEST_F(Activity, JavaReadsTheEnvironmentItsSettingsAndStoredFlags)
{
    const std::pair<const char*, const char*> getters[] = {
        {"GetFacebookRegisterUrl", "facebookRegisterUrl"},
        {"GetFacebookRegisterCountUrl", "facebookRegisterCountUrl"},
        {"GetFacebookApplicationId", "FBID"},
        {"GetFacebookAuthUrl", "FbLogin"},
        {"GetPayDataUrl", "payDataUrl"},
        {"GetPurchaseTraceUrl", "LogPurchaseMoneyTrace"},
        {"GetAPNUrl", "androidAPNS"},
    };
    Settings settings;
    for (const auto& [getter, tag] : getters)
    {
        EXPECT_EQ(Ask(getter), "");
        // Each setting holds the name of its own getter, so a getter that reads the wrong tag
        // gives a visibly wrong answer.
        settings[tag] = getter;
    }

    for (const auto& [name, number] : {std::pair("Testing", "0"), std::pair("cloudTesting", "3")})
    {
        // The new settings are written between shutdown and boot, so that the second start reads
        // them.
        Shutdown();
        WriteSettings(settings, name);
        Boot();
        EXPECT_EQ(Ask("GetSystemEnvironment"), number);
    }
    for (const auto& [getter, tag] : getters)
        EXPECT_EQ(Ask(getter), getter);

    Engine::KeyValueStore::Instance().SetBool("sound", true);
    // The key "music" was never stored and counts as false, which makes the joined text
    // "truefalse".
    EXPECT_EQ(Ask("GetBoolByKey", {"sound"}) + Ask("GetBoolByKey", {"music"}), "truefalse");
}

TEST_F(Activity, JavaMayAskWhileSessionsAndSettingsAreReplaced)
{
    BootOnline();
    // Before a login the account is "0" and the nickname is empty, so the two together are "0".
    EXPECT_EQ(Ask("GetAccountId") + Ask("GetNickname"), "0");

    // The thread's destructor requests a stop and joins, so the asking goes on through all the
    // rounds below and ends before the fixture is destroyed.
    const std::jthread asker([this](std::stop_token stop) {
        while (!stop.stop_requested())
        {
            // A login can fall between any two questions, so both numbers are right here; the
            // Facebook id must stay readable even during a reload.
            EXPECT_THAT(Ask("GetAccountId"), AnyOf("0", "1001"));
            EXPECT_EQ(Ask("GetFacebookApplicationId"), "sample-facebook-app");
        }
    });
    for (int round = 0; round < 3; ++round)
    {
        LogIn();
        EXPECT_EQ(Ask("GetAccountId") + Ask("GetNickname"), "1001Player 1001");
        FindComp<Environment>()->ReloadSetting();
        LogOut();
    }
}

TEST_F(Activity, NoticesWaitForTheGlThreadAndSurviveAScriptError)
{
    BootOnline();
    Tell("OnRequestMail", {"too early"});
    // Uses up the early notice while no script function exists for it; otherwise it would show up
    // among the records below.
    RunFrames();
    RunScript(R"(
        function OnRequestEmail(text) Record(text); error('in the script') end
        function OnWindowChange(...) Record('window', ...) end
        LaunchAppFromURL = Record)");
    Lines purges;
    const auto watch = Engine::Caches::Instance().Watch([&](const std::string& call) { purges.push_back(call); });

    Tell("OnRequestMail", {"a@b.c"});
    Tell("onWindowInteractive");
    Tell("OnLowMemery");
    Tell("LaunchAppFromURL", {"app://first"});
    Tell("LaunchAppFromURL", {"app://second"});
    Tell("nativeSetWindowSize", {"800", "600"});
    // The window size is visible at once, whereas the memory purge is still waiting for a frame.
    EXPECT_EQ(Engine::Application::Current().GetWindowSize().height, 600);
    EXPECT_THAT(purges, IsEmpty());

    LogIn();
    // The error raised in `OnRequestEmail` does not stop the notices after it. Of the two URLs
    // only the later one arrives.
    EXPECT_EQ(TakeRecords(), (Lines{"a@b.c", "window", "app://second"}));
    EXPECT_EQ(purges, Lines{"PurgeAll"});
    EXPECT_EQ(TakeScriptErrors().size(), 1u);
}

TEST(GetStringFromJsonFile, GivesOnlyATopLevelString)
{
    const Engine::Testing::TestEngine engine;
    // The cases that give an empty string are a number, an array at the top level, a text that
    // breaks off and an empty file.
    const std::pair<const char*, const char*> files[] = {
        {R"({"key": "value"})", "value"}, {R"({"key": 1})", ""}, {R"(["key"])", ""}, {R"({"key": "val)", ""}, {"", ""}};
    for (const auto& [content, value] : files)
    {
        engine.resources.Write("file.json", content);
        EXPECT_EQ(GetStringFromJsonFile("file.json", "key"), value) << content;
    }
}

} // namespace
} // namespace Kestrin
