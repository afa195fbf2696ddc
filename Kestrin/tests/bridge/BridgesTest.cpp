/*
 * Tests the native bridges to Java against a simulated Java side. `java.Set` chooses how a method
 * behaves, `TakeCalls` shows what reached Java, and `CallNative` plays Java's later reply. Those
 * replies run callbacks on another thread, so the fixture collects them under a lock and
 * `TakeAnswers` waits for them before it compares.
 */
#include <Engine/Image.h>
#include <Engine/Stage.h>
#include <Engine/Testing/TestEngine.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/bridge/AppsFlyerCross.h>
#include <Kestrin/bridge/DeviceCross.h>
#include <Kestrin/bridge/DisplayCross.h>
#include <Kestrin/bridge/FacebookCross.h>
#include <Kestrin/bridge/GoogleAnalyticsCross.h>
#include <Kestrin/bridge/LineCross.h>
#include <Kestrin/bridge/LocalPushCross.h>
#include <Kestrin/bridge/NetCross.h>
#include <Kestrin/bridge/PictureCross.h>
#include <Kestrin/bridge/PurchaseCross.h>
#include <Kestrin/bridge/VibrateCross.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <thread>

namespace Kestrin
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

// Used both without any Java and with methods that throw, since a bridge must give the same
// defaults in either case.
void ExpectDefaults()
{
    EXPECT_EQ(DeviceCross::GetVersion(), "8.8.8");
    EXPECT_TRUE(NetCross::IsNetworkConnected());
    EXPECT_EQ(FacebookCross::getLoginState(), 3);
    EXPECT_EQ(DeviceCross::GetDeviceModel(), "");
    EXPECT_FALSE(PurchaseCross::Purchase("gold"));
    EXPECT_FALSE(FacebookCross::startLogin({}, {}, {}));
    EXPECT_THAT(AppsFlyerCross::GetAppsFlyerInfo(), IsEmpty());
}

TEST(BridgesWithoutJava, GiveTheirDefaults)
{
    ExpectDefaults();
}

// The engine is a base class and so exists before the simulated Java, which is a member, and
// outlives it.
struct Bridges : testing::Test, Engine::Testing::TestEngine
{
    /// A callback that lists its calls in `answers`, and expects them on another thread than the test's.
    auto Recorder(const std::string& name)
    {
        // The weak reference matters because a bridge may keep a callback after the test has
        // ended; a late call then finds no list and adds nothing.
        return
            [name, weakAnswers = std::weak_ptr(answers), testThread = std::this_thread::get_id()](const auto&... args) {
                EXPECT_NE(std::this_thread::get_id(), testThread);
                std::string line = name;
                ((line += ' ' + testing::PrintToString(args)), ...);
                if (const auto answers = weakAnswers.lock())
                    answers->Add(line);
            };
    }

    std::vector<std::string> TakeAnswers()
    {
        // The wait has to come before the lock, because a callback needs the same mutex to add its
        // line and would otherwise block forever.
        java.WaitForAnswers();
        const std::lock_guard lock(answers->mutex);
        // Takes the lines out, so the next call returns only what came after this one.
        return std::exchange(answers->lines, {});
    }

    struct Answers
    {
        void Add(const std::string& line)
        {
            const std::lock_guard lock(mutex);
            lines.push_back(line);
        }

        std::mutex mutex;
        std::vector<std::string> lines;
    };

    const std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    Testing::TestJava java;
};

TEST_F(Bridges, AThrowingMethodGivesTheDefaultAndTheNextCallWorks)
{
    for (const char* method : {"getVersion", "IsNetworkConnected", "getFacebookLoginState", "getDeviceModel",
                               "PurchaseItem", "startFacebookLogin", "getDataInfo"})
        java.Set(method, "throw");
    ExpectDefaults();
    // This method was not told to throw, so its normal answer shows that no Java exception is left
    // pending from the calls before.
    EXPECT_EQ(DeviceCross::GetPackageName(), "org.appshell.desktop");
}

TEST_F(Bridges, EachQueryGivesTheAnswerOfItsMethod)
{
    // Pairs each query with the Java method that must answer it. The names differ in places, such
    // as `GetUID` and `getAppsFlyerUID`.
    const std::pair<std::string (*)(), std::string> texts[] = {
        {GetAppPath, "GetAppPath"},
        {GetDevicePath, "GetDevicePath"},
        {DeviceCross::UUID::GetAdvertisingId, "GetAdvertisingId"},
        {DeviceCross::UUID::GetAndroidId, "GetAndroidId"},
        {DeviceCross::GetFCMtoken, "getFCMtoken"},
        {DeviceCross::GetVersion, "getVersion"},
        {DeviceCross::GetMacAddress, "getMacAddress"},
        {DeviceCross::GetPackageName, "getPackageString"},
        {DeviceCross::GetOSVersion, "getOSVersion"},
        {DeviceCross::GetDeviceModel, "getDeviceModel"},
        {FacebookCross::getAccessToken, "getFacebookAccessToken"},
        {FacebookCross::getUserName, "getFacebookUserName"},
        {FacebookCross::getUserId, "getUserId"},
        {AppsFlyerCross::GetUID, "getAppsFlyerUID"},
        {Engine::Application::GetLanguageTag, "getCurrentLanguage"},
    };
    for (const auto& [query, method] : texts)
    {
        // The added character lies outside the basic plane: four bytes in UTF-8, but a surrogate
        // pair in Java. A conversion that treats JNI's modified UTF-8 as plain UTF-8 would damage
        // it. The method's name in front shows which one answered.
        java.Set(method, method + "\U0001F600");
        EXPECT_EQ(query(), method + "\U0001F600");
    }

    const std::pair<bool (*)(), const char*> flags[] = {
        {NetCross::IsNetworkConnected, "IsNetworkConnected"},
        {PictureCross::GetCanOpenAlbum, "GetCanOpenAlbum"},
        {PictureCross::GetCanOpenCamera, "GetCanOpenCamera"},
        {[] { return DeviceCross::CheckAppIsInstalled("app"); }, "CheckAppIsInstalled"},
        {[] { return Engine::Application::OpenUrl("https://example.com"); }, "openURL"},
    };
    for (const auto& [query, method] : flags)
        for (const bool answer : {true, false})
        {
            java.Set(method, answer ? "true" : "false");
            EXPECT_EQ(query(), answer) << method;
        }

    // The value is negative and differs from the default of 3, so neither a fallback nor a lost
    // sign can pass.
    java.Set("getFacebookLoginState", "-2");
    EXPECT_EQ(FacebookCross::getLoginState(), -2);
    // A purchase counts as started when Java stays silent and as not started when it refuses.
    java.Set("PurchaseItem", "silent");
    EXPECT_TRUE(PurchaseCross::Purchase("gold"));
    java.Set("PurchaseItem", "refuse");
    EXPECT_FALSE(PurchaseCross::Purchase("gold"));
}

TEST_F(Bridges, EachCommandReachesItsMethodWithItsArgumentsInOrder)
{
    java.Set("RequestMail", "silent");
    // The arguments within a call mostly differ, so a swapped pair changes the expected text.
    // Callbacks stay on the native side and are missing from it: `PickAndClipImage` takes five
    // arguments here and passes four to Java.
    const std::pair<void (*)(), const char*> commands[] = {
        {DeviceCross::Share, "Share()"},
        {DeviceCross::RequestMail, "RequestMail()"},
        {[] { DeviceCross::LaunchApp("a", "b", "c"); }, "LaunchApp(a, b, c)"},
        {NetCross::OnConnected, "OnConnected()"},
        {NetCross::OnDisconnected, "OnDisconnected()"},
        {[] { VibrateCross::vibrate(-5); }, "vibrate(-5)"},
        {[] { LocalPushCross::AddNoticfy("a", "b", 1, 2, 3); }, "AddNoticfy(a, b, 1, 2, 3)"},
        {[] { LocalPushCross::CancelNotify(2); }, "CancelNotify(2)"},
        {[] { GoogleAnalyticsCross::SendViewTracker("a"); }, "SendGoogleAnalyticsViewTracker(a)"},
        {[] { GoogleAnalyticsCross::SendEventTracker("a", "b", "c", 4); },
         "SendGoogleAnalyticsEventTracker(a, b, c, 4)"},
        {[] { GoogleAnalyticsCross::SetUserID(7); }, "SetGoogleAnalyticsUserID(7)"},
        {[] { FacebookCross::SendPurchaseEvent("a", "b", "c", 1.5f); }, "SendFBPurchaseEvent(a, b, c, 1.5)"},
        {[] { FacebookCross::SendEvent("a", 0.25f); }, "SendFBEvent(a, 0.25)"},
        {[] { FacebookCross::openPage("a"); }, "OpenFBPage(a)"},
        {FacebookCross::FacebookGetFriends, "FacebookGetFriends()"},
        {[] { FacebookCross::PostToFBWall("a", "b", "c", "d", "e", {}); }, "PostToFBWall(a, b, c, d, e)"},
        {[] { LineCross::StartLineLogin("a", {}); }, "startLineLogin(a)"},
        {[] { LineCross::ShareMsg("a", "b"); }, "ShareMsg(a, b)"},
        {PictureCross::SendPermissionsAlbum, "SendPermissionsAlbum()"},
        {PictureCross::SendPermissionsCamera, "SendPermissionsCamera()"},
        {PictureCross::SendPermissionsAlbumAndCamera, "SendPermissionsAlbumAndCamera()"},
        {[] { PictureCross::PickAndClipImage(0, 2, {}, true, false); }, "PickAndClipImage(0, 2, true, false)"},
    };
    for (const auto& [command, call] : commands)
    {
        command();
        // `TakeCalls` is read after each command, so a command that reaches Java twice, or also
        // calls another method, fails at its own entry.
        EXPECT_THAT(java.TakeCalls(), ElementsAre(call));
    }
}

TEST_F(Bridges, AnAttachedThreadFindsTheClassesOfTheLoadingThread)
{
    // An assertion rather than an expectation, because the steps below make no sense if the class
    // has not been hidden.
    ASSERT_TRUE(Engine::Java::Call(java.PROBE, "hideBehindClassLoader"));
    JavaVM* vm = nullptr;
    Engine::Java::GetEnv()->GetJavaVM(&vm);
    // Setting the machine again, on this thread, comes after the class was hidden, so the bridge
    // can learn the loader that knows it. On an attached native thread `FindClass` would ask only
    // the system loader.
    Engine::Java::SetVm(vm);

    // The join makes sure that the answer is set before the main thread reads it.
    std::thread([] { EXPECT_TRUE(Engine::Java::Call("hidden/Probe", "set", "getVersion", "2.0.0")); }).join();
    EXPECT_EQ(DeviceCross::GetVersion(), "2.0.0");
}

TEST_F(Bridges, SignInAnswersKeepGoingToTheLatestCaller)
{
    EXPECT_TRUE(FacebookCross::startLogin(Recorder("first"), {}, {}));
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(first true "" "")"));

    java.Set("startFacebookLogin", "throw");
    // The start fails, yet the new callbacks have already replaced the first ones: both results
    // below go to "second" and none to "first".
    EXPECT_FALSE(FacebookCross::startLogin(Recorder("second"), {}, Recorder("invited")));
    java.CallNative("FacebookAdapter", "OnFBLoginResult", {"false", "denied", "7"});
    // Java's text "null" stands for a missing string and arrives as an empty one.
    java.CallNative("FacebookAdapter", "OnFBLoginResult", {"true", "null", "null"});
    java.CallNative("FacebookAdapter", "OnFBInviteFriendSuccess", {"4"});
    FacebookCross::PostToFBWall("", "", "", "", "", Recorder("posted"));
    EXPECT_TRUE(LineCross::StartLineLogin("channel", Recorder("line")));
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(second false "denied" "7")", R"(second true "" "")", "invited 4",
                                           "posted true", R"(line true "sample-line-token" "")"));
}

TEST_F(Bridges, FriendsArriveInPairsOrNotAtAll)
{
    FacebookCross::startLogin({}, Recorder("friends"), {});
    // Lists of unequal length are cut to the shorter one: "a,b,c" with "x,y" gives two pairs, and
    // "a" with "x,y" gives one. An empty or missing list on either side gives no answer at all, so
    // five calls lead to two.
    for (const std::vector<std::string>& lists :
         {std::vector<std::string>{"", ""}, {"null", "x"}, {"a", "null"}, {"a,b,c", "x,y"}, {"a", "x,y"}})
        java.CallNative("FacebookAdapter", "OnFBGetFriendsResult", lists);
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(friends { "a", "b" } { "x", "y" })", R"(friends { "a" } { "x" })"));
}

TEST_F(Bridges, APictureRequestIsAnsweredOnce)
{
    const std::string clipped = writable.Path("pictures/sample_180x90.png");
    PictureCross::PickAndClipImage(180, 90, Recorder("clip"), false, false);
    // The request has already been answered with the picture, so this cancellation must add no
    // second line.
    java.CallNative("UserPictureChanger", "cancelCapturePic");
    EXPECT_THAT(TakeAnswers(), ElementsAre("clip true \"" + clipped + '"'));
    // Decoding the file proves that the path leads to a real picture with the requested height of
    // 90, and not just to a name.
    EXPECT_EQ(Engine::Image::Decode(Engine::FileSystem::Instance().ReadFile(clipped).value()).value().GetHeight(), 90u);

    java.Set("PickAndClipImage", "fail");
    PictureCross::PickAndClipImage(180, 180, Recorder("clip"), false, false);
    // A picture that arrives after the failure belongs to no open request and is ignored.
    java.CallNative("UserPictureChanger", "picSavedCallBack", {"late.png"});
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(clip false "")"));

    java.Set("picture", "/album/cat.png");
    PictureCross::PickImageFromGallery(true, Recorder("gallery"));
    // Comes after the successful pick, so it finds nothing left to answer.
    java.CallNative("UserPictureChanger", "onCancelPickImage");
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(gallery true "/album/cat.png" 320 240 "cat.png")"));

    PictureCross::PickImageFromGallery(false, Recorder("gallery"));
    // Here the cancellation is the answer, and the pick after it comes too late.
    java.CallNative("UserPictureChanger", "onCancelPickImage");
    java.CallNative("UserPictureChanger", "onImagePick", {"late.png", "1", "2", "late"});
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(gallery false "" 0 0 "")"));
}

TEST_F(Bridges, ACallbackMayMakeTheNextRequestAndThrow)
{
    const Tezzo::Testing::TraceCapture trace;
    // The callback opens a new request while the old one is being answered. The bridge must
    // therefore release the old request before it calls back, or it would erase the new one.
    PictureCross::PickImageFromGallery(false, [next = Recorder("next")](auto...) {
        PictureCross::PickImageFromGallery(false, next);
        // The exception has to end up in the trace and must not take the new request with it.
        throw std::runtime_error("callback failed");
    });
    java.CallNative("UserPictureChanger", "onCancelPickImage");
    // The first cancellation runs the callback above; the second one answers the request that the
    // callback made.
    java.CallNative("UserPictureChanger", "onCancelPickImage");
    EXPECT_TRUE(trace.Contains("callback failed"));
    EXPECT_THAT(TakeAnswers(), ElementsAre(R"(next false "" 0 0 "")"));
}

TEST_F(Bridges, TheScreenTurnsOnlyFromTheOtherOrientation)
{
    // Asks for landscape and for portrait; each result tells whether a turn was requested.
    const auto turn = [] {
        return std::pair(DisplayCross::SetOrientationToLandscape(), DisplayCross::SetOrientationToPortrait());
    };
    // There is no view yet, so no orientation is known and neither turn is made.
    EXPECT_EQ(turn(), std::pair(false, false));

    // A square frame is neither portrait nor landscape, so again nothing turns.
    Engine::View& view = Engine::Stage::Instance().SetView({.name = "", .frameSize = {500, 500}});
    EXPECT_EQ(turn(), std::pair(false, false));
    // 400 by 500 is portrait, so only the change to landscape goes through; 500 by 400 below is
    // the reverse.
    view.frameSize = {400, 500};
    EXPECT_EQ(turn(), std::pair(true, false));
    view.frameSize = {500, 400};
    EXPECT_EQ(turn(), std::pair(false, true));
    // Two calls for four rounds: a refused turn never reaches Java.
    EXPECT_THAT(java.TakeCalls(), ElementsAre("setOrientation(1)", "setOrientation(2)"));
}

TEST_F(Bridges, AttributionKeepsTheFirstOfEqualKeysAndSkipsBrokenPairs)
{
    // Split at the commas, this gives "b=2", an empty piece, "short", "a=1" and "b=3". The empty
    // piece and "short" have no equals sign and are skipped, and "b=3" is dropped because b
    // already has the value 2.
    java.Set("getDataInfo", "b=2,,short,a=1,b=3");
    EXPECT_EQ(AppsFlyerCross::GetAppsFlyerInfo(), (AppsFlyerCross::Info{{"a", "1"}, {"b", "2"}}));
}

} // namespace
} // namespace Kestrin
