#include <Engine/Image.h>
#include <Engine/Testing/ScanHeavyJpeg.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/media/AvatarLoader.h>
#include <Sandbox/AvatarService.h>
#include <Sandbox/UploadService.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <boost/algorithm/hex.hpp>

#include <future>

namespace Kestrin
{
namespace
{

using namespace testing;
using namespace std::chrono_literals;
using Sandbox::AvatarService;
using Sandbox::UploadService;
using Testing::Lines;

struct Avatars : Test, Testing::TestLogin
{
    Avatars()
    {
        clock.SetLocal(2024y / 3 / 5, 12h);
        AvatarService::Mount(web);
    }

    void Start(Settings settings = {})
    {
        settings.merge(AvatarService::GetSettings(web));
        settings.merge(UploadService::GetSettings(web));
        BootOnline(settings);
        EnterScene(1, {CompId::AVATAR_LOADER});
        RunScript("avatars = Kestrin.GetAvatarLoader()");
    }

    void Restart()
    {
        Shutdown();
        Start();
    }

    static int Load(int account) { return Eval<int>("avatars:LoadAvatar(" + std::to_string(account) + ", Record, 1)"); }

    static Lines Await()
    {
        EXPECT_TRUE(RunUntilScript("#records > 0"));
        return TakeRecords();
    }

    std::string File(int account) const { return writable.Path("Avatar/" + std::to_string(account) + ".png"); }
    std::size_t CountDownloads() const { return web.GetRequests(AvatarService::ACCOUNT_PATH).size(); }

    Tezzo::Testing::FakeClock clock{Tezzo::Testing::FakeClock::RUNNING};
    std::shared_ptr<UploadService> uploads = UploadService::Mount(web);
};

TEST_F(Avatars, APictureIsDownloadedOnceADay)
{
    Start();
    const std::string loaded = "true 1 " + File(123456);
    EXPECT_EQ(Load(123456), 1);
    RunScript("avatars:CancelLoadAvatar(avatars:LoadAvatar(123456, Record, 1)); avatars:LoadAvatar(123456, error, 1)");
    EXPECT_EQ(Load(123456), 4);
    EXPECT_EQ(Await(), (Lines{loaded, loaded}));
    EXPECT_THAT(TakeScriptErrors(), SizeIs(1));
    EXPECT_THAT(web.GetRequests(),
                ElementsAre(Field(&Sandbox::WebRequest::target, "/avatars/56/123456.png?date=\"0305\"")));

    const auto disc = Engine::Image::Decode(Engine::FileSystem::Instance().ReadFile(File(123456)).value()).value();
    EXPECT_EQ(disc.GetPixels()[3], 0);
    EXPECT_EQ(disc.GetPixels()[90 * 4 + 3], 255);

    Restart();
    EXPECT_EQ(Load(123456), 0);
    EXPECT_EQ(TakeRecords(), Lines{loaded});

    clock.SetLocal(2024y / 3 / 6, 1min);
    EXPECT_GT(Load(123456), 0);
    EXPECT_EQ(Await(), Lines{loaded});
    EXPECT_THAT(web.GetRequests().back().target, EndsWith("\"0306\""));

    std::filesystem::remove(File(123456));
    Restart();
    EXPECT_GT(Load(123456), 0);
    EXPECT_EQ(Await(), Lines{loaded});
    EXPECT_EQ(CountDownloads(), 3u);
}

TEST_F(Avatars, AFailureBlocksTheAccountForTheDayAndSaysWhy)
{
    Start({{"avatarMod", "-1"}});
    const std::string picture = AvatarService::Draw("cut");
    const std::pair<Sandbox::WebResponse, std::string> failures[] = {
        {{.body = std::string(200, 'x')}, "Picture cannot be read and is refused"},
        {{.body = picture.substr(0, picture.size() / 2)}, "Picture cannot be read and is refused"},
        {{.body = AvatarService::Draw("small", 179)}, "Picture is not of an avatar's size and is refused"},
        {{.body = "tiny"}, "Picture cannot be fetched"},
        {{.status = 404, .body = AvatarService::Draw("error page")}, "Picture cannot be fetched"},
        {{.body = picture, .fault = Sandbox::WebFault::CUT}, "Picture cannot be fetched"},
        {{.fault = Sandbox::WebFault::DROP}, "Picture cannot be fetched"},
    };

    int account = std::numeric_limits<int>::min();
    for (const auto& [failure, headline] : failures)
    {
        SCOPED_TRACE(headline);
        web.Route(AvatarService::ACCOUNT_PATH, failure);
        const Tezzo::Testing::TraceCapture trace;
        EXPECT_GT(Load(account), 0);
        EXPECT_EQ(Await(), Lines{"false 1 "});
        EXPECT_THAT(trace.Text(), HasSubstr("WARNING: LoadAvatar - " + headline + "\n  address: " + web.Url() +
                                            ", file: " + File(account)));
        EXPECT_EQ(trace.Count("WARNING"), 1u) << trace.Text();
        EXPECT_EQ(Load(account++), -1);
        TakeRecords();
    }

    AvatarService::Mount(web);
    std::filesystem::create_directory(File(7));
    const Tezzo::Testing::TraceCapture trace;
    Load(7);
    EXPECT_EQ(Await(), Lines{"false 1 "}) << "the file cannot be written";
    EXPECT_TRUE(trace.Contains("WARNING: LoadAvatar - Picture cannot be saved\n  address: " + web.Url() +
                               ", file: " + File(7) + "\n"));
    EXPECT_EQ(Load(0), -1);
}

TEST_F(Avatars, APictureOfAnotherSizeOrOfTooManyScansIsRefusedAndNamed)
{
    // A PNG that states 16384 x 2048, with the first row of its pixels.
    const std::string png = boost::algorithm::unhex(std::string(
        "89504e470d0a1a0a0000000d4948445200004000000008000806000000de2c2b9a000000554944415478daedc101010000008220ffaf"
        "ae2140010000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000c00d00100001d22594110000000049454e44ae426082"));
    ASSERT_TRUE(Engine::Image::FromRgba(Engine::Bytes(8 * 8 * 4, 200), 8, 8)->Save(writable.Path("small.jpg")));
    std::string jpeg = writable.Read("small.jpg");
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, std::string("\x08\x00\x40\x00", 4));
    const std::string oversized = "Picture is not of an avatar's size and is refused\n  address: " + web.Url() +
                                  ", file: %s, size: 16384 x 2048, limit: 180 x 180\n";
    const std::tuple<std::string, std::string, bool> cases[] = {
        {png, oversized, false},
        {jpeg, oversized, false},
        {Engine::Testing::MakeScanHeavyJpeg(180, Engine::Image::MAX_SCANS),
         "Picture has more scans than a picture needs and is refused\n  address: " + web.Url() +
             ", file: %s, limit: 100 scans\n",
         true},
    };

    Start();
    for (const auto& [picture, warning, isDecoding] : cases)
    {
        web.Route(AvatarService::ACCOUNT_PATH, {.body = picture});
        const Tezzo::Testing::TraceCapture trace;
        const std::uint64_t decodedBefore = Engine::Image::GetDecodedBytes();
        const int account = static_cast<int>(picture.size());
        Load(account);
        EXPECT_EQ(Await(), Lines{"false 1 "});
        EXPECT_EQ(Engine::Image::GetDecodedBytes() > decodedBefore, isDecoding);
        EXPECT_THAT(trace.Text(), HasSubstr("WARNING: LoadAvatar - " + Tezzo::Sprintf(warning, File(account))));
        EXPECT_THAT(trace.Text(), Not(HasSubstr("date=")));
        EXPECT_FALSE(std::filesystem::exists(File(account)));
    }
}

TEST_F(Avatars, NeitherABadSettingNorASceneChangeLeavesAnAccountLoading)
{
    Start({{"avatarMod", "many"}});
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(Load(7), luabridge::LuaException);
    TakeScriptErrors();

    Shutdown();
    Start({{"avatar", "nowhere/%d"}});
    Load(7);
    EXPECT_EQ(Await(), Lines{"false 1 "});

    Restart();
    std::promise<void> sceneChanged;
    web.Route(AvatarService::ACCOUNT_PATH, [gate = sceneChanged.get_future().share()](const Sandbox::WebRequest&) {
        gate.wait();
        return Sandbox::WebResponse{.body = AvatarService::Draw("late")};
    });
    RunScript("avatars:LoadAvatar(7, function() end, 1)");
    ASSERT_TRUE(RunUntil([&] { return CountDownloads() == 1; }));
    EnterScene(2, {CompId::AVATAR_LOADER});
    sceneChanged.set_value();
    Load(7);
    EXPECT_EQ(Await(), Lines{"true 1 " + File(7)});
}

TEST_F(Avatars, WithoutAJavaSideEveryPickIsAnsweredFalseAndSaysWhy)
{
    Start();
    LogIn();
    const Tezzo::Testing::TraceCapture trace;
    RunScript(R"(
        avatars:LoadCostomerAvatar(Record)
        Kestrin.PictureCross.PickAndClipImage(180, 180, 7, Recorder(), false, false)
        Kestrin.PictureCross.PickImageFromGallery(true, Record))");
    RunFrames(3);
    EXPECT_EQ(TakeRecords(), (Lines{"false 3 ", "PickAndClipImageForLuaCallback false ", "false  0 0 "}));
    // `LoadCostomerAvatar` picks as `PickAndClipImage` does: the second refusal of that cause is counted, not written.
    EXPECT_EQ(trace.Count("WARNING: PickAndClipImage - No picker could start the pick"), 1u) << trace.Text();
    EXPECT_EQ(trace.Count("WARNING: PickImageFromGallery - No picker could start the pick"), 1u);
    EXPECT_EQ(trace.Count("WARNING"), 2u);
    Tezzo::Report::TellRepeats();
    EXPECT_EQ(trace.Count("WARNING: PickAndClipImage - No picker could start the pick (the same warning 1 time more)"),
              1u)
        << trace.Text();
}

TEST_F(Avatars, UploadsWaitForTheCodeAndCarryTheLatestPicture)
{
    Start();
    LogIn("net:StartLoginByAccount('a&b', 'secret', '0')");
    for (const Engine::Bytes& picture : {Engine::Bytes{1}, Engine::Bytes{0x00, 0xAB, 0x10}})
        FindComp<AvatarLoader>()->UploadImage(picture);
    RunScript("picture = '" + writable.Write("issue.png", "abc") + "'; Kestrin.Uploader.UploadImage(picture, '7&x')");

    ASSERT_TRUE(RunUntil([&] { return web.GetRequests().size() == 2; }));
    EXPECT_EQ(web.GetRequests(UploadService::AVATAR_PATH).at(0).body,
              "accountId=1001&account=a%26b&lc=code-a&b&image=00AB10");
    EXPECT_EQ(web.GetRequests(UploadService::ISSUE_PICTURE_PATH).at(0).body, "issuesId=7%26x&image=YWJj");
    EXPECT_EQ(Eval("Kestrin.Uploader.GetImageBase64(picture) .. Kestrin.Uploader.GetImageBase64('missing')"), "YWJj");
}

struct OwnAvatar : Avatars
{
    Testing::TestJava java;
};

TEST_F(OwnAvatar, APickedPictureIsSavedAndUploadedAndACancelKeepsIt)
{
    Start();
    EXPECT_EQ(Eval<int>("avatars:LoadCostomerAvatar(Record) + avatars:LoadFBAvatar(Record)"), -2);
    EXPECT_EQ(TakeRecords(), (Lines{"false 3 ", "false 2 "}));

    LogIn();
    RunScript("avatars:LoadCostomerAvatar(Record)");
    EXPECT_EQ(Await(), Lines{"true 3 " + File(1001)});
    ASSERT_TRUE(RunUntil([&] { return !uploads->GetAvatar(1001).empty(); }));

    java.Set("PickAndClipImage", "fail");
    RunScript("avatars:LoadCostomerAvatar(Record)");
    EXPECT_EQ(Await(), Lines{"true 3 " + File(1001)});
}

TEST_F(OwnAvatar, APickThatOutlivesItsSessionFailsAndOneThatOutlivesTheLoaderIsDropped)
{
    Start();
    java.Set("PickAndClipImage", "silent");
    LogIn();
    RunScript("avatars:LoadCostomerAvatar(Record)");
    EnterScene(NetComp::LOGIN_SCENE, {CompId::AVATAR_LOADER});
    java.CallNative("UserPictureChanger", "cancelCapturePic");
    EXPECT_EQ(Await(), Lines{"false 3 "});

    LogIn();
    RunScript("avatars:LoadCostomerAvatar(Record)");
    EnterScene(2);
    java.CallNative("UserPictureChanger", "cancelCapturePic");
    RunFrames(2);
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

TEST_F(OwnAvatar, TheFacebookPictureBecomesTheAvatarUnlessAPickHasOvertakenIt)
{
    Start();
    LogIn("net:StartLoginByFB()");
    java.Set("PickAndClipImage", "silent");
    RunScript("avatars:LoadFBAvatar(Record); avatars:LoadCostomerAvatar(Record)");
    ASSERT_TRUE(RunUntil([&] { return !web.GetRequests(AvatarService::FACEBOOK_PATH).empty(); }));
    java.CallNative("UserPictureChanger", "cancelCapturePic");
    EXPECT_EQ(Await(), (Lines{"false 3 ", "false 3 "}));
    EXPECT_FALSE(std::filesystem::exists(File(1001)));

    RunScript("avatars:LoadFBAvatar(Record)");
    EXPECT_EQ(Await(), Lines{"true 2 " + File(1001)});
    ASSERT_TRUE(RunUntil([&] { return !uploads->GetAvatar(1001).empty(); }));
    EXPECT_EQ(uploads->GetAvatar(1001), AvatarService::Draw("/facebook/pictures/100000000000001"));
    EXPECT_EQ(Eval<int>("avatars:LoadFBAvatar(Record)"), 0);
}

} // namespace
} // namespace Kestrin
