#include <Engine/Image.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/media/ScriptPictures.h>
#include <Sandbox/UploadService.h>
#include <Tezzo/Base64.h>

#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using Engine::AsBytes;
using Engine::Bytes;
using Engine::Image;

/// A PNG of 180 x 180 in one grey channel, every pixel 64.
const std::string GREY_PICTURE =
    "iVBORw0KGgoAAAANSUhEUgAAALQAAAC0CAAAAAAYplnuAAAAmUlEQVR42u3OAQ0AAAwCIKPZP5U1/g0SkD4UaWlpaWlpaWlpaWlp"
    "aWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlp"
    "aWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaemLBkbspdJPI5ZYAAAAAElFTkSuQmCC";

Image Load(const std::string& path)
{
    return Image::Decode(Engine::FileSystem::Instance().ReadFile(path).value()).value();
}

Bytes PixelAt(const Image& image, int x, int y)
{
    const auto pixel = image.GetPixels().begin() + (y * 180 + x) * 4;
    return {pixel, pixel + 4};
}

int CountOpaque(const Image& image)
{
    int count = 0;
    for (int i = 0; i < 180 * 180; ++i)
        count += PixelAt(image, i % 180, i / 180)[3] == 255;
    return count;
}

struct ScriptPictures : Test, Testing::TestFramework
{
    ScriptPictures()
    {
        WriteSettings(Sandbox::UploadService::GetSettings(server));
        Boot();
    }

    /// Runs a picker's call, lets Java answer, and returns what the script has recorded a frame later.
    Testing::Lines Pick(const std::string& call)
    {
        RunScript("Kestrin.PictureCross." + call);
        java.WaitForAnswers();
        EXPECT_THAT(TakeRecords(), IsEmpty()) << "called on Java's thread";
        RunFrames();
        return TakeRecords();
    }

    Testing::TestJava java;
    Sandbox::WebServer server;
    std::shared_ptr<Sandbox::UploadService> uploads = Sandbox::UploadService::Mount(server);
};

TEST_F(ScriptPictures, APickedPictureIsSavedAsADiscUploadedAndReported)
{
    const auto records = Pick("PickAndClipImage(180, 180, 7, Recorder(), true, false)");
    EXPECT_THAT(java.TakeCalls(), Contains("PickAndClipImage(180, 180, true, false)"));
    ASSERT_THAT(records, ElementsAre(StartsWith("PickAndClipImageForLuaCallback true " + writable.Path("Avatar/7_"))));

    const std::string path = records[0].substr(records[0].find('/'));
    const Image disc = Load(path);
    EXPECT_EQ(CountOpaque(disc), 25443);
    EXPECT_EQ(PixelAt(disc, 90, 0), (Bytes{127, 0, 128, 255}));
    EXPECT_EQ(PixelAt(disc, 179, 179), (Bytes{0, 0, 0, 0}));

    ASSERT_TRUE(RunUntil([&] { return !uploads->GetAvatar(7).empty(); }));
    EXPECT_EQ(uploads->GetAvatar(7), Engine::FileSystem::Instance().ReadText(path));
    const auto request = server.GetRequests().at(0);
    EXPECT_THAT(request.body, StartsWith("accountId=7&image=iVBORw0KGgo"));
    EXPECT_THAT(request.headerLines, IsSupersetOf({std::string("Content-Type: application/x-www-form-urlencoded"),
                                                   "Content-Length: " + std::to_string(request.body.size())}));
}

TEST_F(ScriptPictures, APickThatCannotBeKeptIsAnsweredFalseAndSaysWhyButAMissingCallbackEndsSilently)
{
    for (const std::string arguments : {"180, 180, 7, {}", "180, 180, 7, nil"})
        EXPECT_THAT(Pick("PickAndClipImage(" + arguments + ", false, false)"), IsEmpty()) << arguments;
    java.TakeCalls();

    // The size alone decides, at the call.
    for (const auto& [size, stated] : {std::pair{"200, 180", "200 x 180"}, {"180, 100", "180 x 100"}})
    {
        const Tezzo::Testing::TraceCapture trace;
        EXPECT_THAT(Pick(std::string("PickAndClipImage(") + size + ", 7, Recorder(), false, false)"),
                    ElementsAre("PickAndClipImageForLuaCallback false "));
        EXPECT_TRUE(trace.Contains(
            std::string("WARNING: PickAndClipImage - A picked picture is kept only at 180 x 180; the pick "
                        "is refused\n  size: ") +
            stated + "\n"))
            << trace.Text();
        EXPECT_EQ(trace.Count("WARNING"), 1u);
        EXPECT_THAT(java.TakeCalls(), Not(Contains(StartsWith("PickAndClipImage"))));
    }

    // A picture that the Java side gives at another size, or that is no picture.
    ASSERT_TRUE(Image::FromRgba(Bytes(200 * 200 * 4, 90), 200, 200)->Save(writable.Path("large.png")));
    const std::pair<std::string, std::string> pictures[] = {
        {writable.Path("large.png"), "Picture is not of an avatar's size and is refused"},
        {writable.Write("broken.png", Tezzo::Base64Decode(GREY_PICTURE).substr(0, 60)),
         "Picture cannot be read and is refused"},
    };
    for (const auto& [picture, headline] : pictures)
    {
        const Tezzo::Testing::TraceCapture trace;
        java.Set("picture", picture);
        EXPECT_THAT(Pick("PickAndClipImage(180, 180, 7, Recorder(), false, false)"),
                    ElementsAre("PickAndClipImageForLuaCallback false "));
        EXPECT_TRUE(
            trace.Contains("WARNING: PickAndClipImage - " + headline + "\n  address: (no address), file: " + picture))
            << trace.Text();
        EXPECT_EQ(trace.Count("WARNING"), 1u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(writable.Path("Avatar")));

    java.Set("PickAndClipImage", "fail");
    EXPECT_THAT(Pick("PickAndClipImage(180, 180, 7, Recorder(), false, false)"),
                ElementsAre("PickAndClipImageForLuaCallback false "));
    EXPECT_THAT(server.GetRequests(), IsEmpty());
}

TEST_F(ScriptPictures, TheGalleryAnswersTheLatestCallback)
{
    java.Set("picture", "/album/cat.png");
    EXPECT_THAT(Pick("PickImageFromGallery(true, Record)"), ElementsAre("true /album/cat.png 320 240 cat.png"));
    EXPECT_THAT(Pick("PickImageFromGallery(true, nil)"), IsEmpty());

    EXPECT_THAT(Pick("PickImageFromGallery(false, error)"), IsEmpty());
    EXPECT_THAT(Pick("PickImageFromGallery(false, Record)"), IsEmpty());
    java.CallNative("UserPictureChanger", "onCancelPickImage");
    RunFrames();
    EXPECT_THAT(TakeRecords(), ElementsAre("false  0 0 "));
}

TEST_F(ScriptPictures, APickThatAnotherOvertakesIsAnsweredAsCancelledAndEachPickOnce)
{
    RunScript(R"(
        function Named(name) return function(...) Record(name, ...) end end
        function Clip(name) return {PickAndClipImageForLuaCallback = function(_, ...) Record(name, ...) end} end)");
    const std::tuple<const char*, std::string, const char*, std::string> rows[] = {
        {"PickImageFromGallery", "PickImageFromGallery(true, Named('%s'))", "onCancelPickImage", " false  0 0 "},
        {"PickAndClipImage", "PickAndClipImage(180, 180, 7, Clip('%s'), false, false)", "cancelCapturePic", " false "},
    };
    for (const auto& [method, call, cancel, cancelled] : rows)
    {
        SCOPED_TRACE(method);
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        java.Set(method, "silent");
        EXPECT_THAT(Pick(Tezzo::Sprintf(call.c_str(), "first")), IsEmpty());
        EXPECT_THAT(Pick(Tezzo::Sprintf(call.c_str(), "second")), ElementsAre("first" + cancelled));
        EXPECT_EQ(trace.Count("A pick waits for its picture; the new one takes its place"), 1u);

        // Java answers each pick in turn: the first answer is the overtaken pick's.
        for (const Testing::Lines& heard : {Testing::Lines{}, Testing::Lines{"second" + cancelled}, Testing::Lines{}})
        {
            java.CallNative("UserPictureChanger", cancel);
            RunFrames();
            EXPECT_EQ(TakeRecords(), heard);
        }
    }
}

TEST_F(ScriptPictures, EachPickIsAnsweredByItsOwnPicture)
{
    RunScript(R"(
        function Clip(name) return {PickAndClipImageForLuaCallback = function(_, ...) Record(name, ...) end} end)");
    // What Java does with the first pick and with the second, and what the second hears.
    for (const auto& [first, second, heard] :
         {std::tuple{"succeed", "fail", "second false "}, {"fail", "succeed", "second true "}})
    {
        SCOPED_TRACE(first);
        java.Set("PickAndClipImage", first);
        RunScript("Kestrin.PictureCross.PickAndClipImage(180, 180, 7, Clip('first'), false, false)");
        java.Set("PickAndClipImage", second);
        RunScript("Kestrin.PictureCross.PickAndClipImage(180, 180, 7, Clip('second'), false, false)");
        java.WaitForAnswers();
        RunFrames(2);
        const Testing::Lines records = TakeRecords();
        ASSERT_EQ(records.size(), 2u) << testing::PrintToString(records);
        EXPECT_EQ(records[0], "first false ");
        EXPECT_THAT(records[1], StartsWith(heard));
        EXPECT_THAT(java.TakeCalls(), Contains("PickAndClipImage(180, 180, false, false)").Times(2));
    }

    // A pick at another size is refused at its call, and overtakes nothing.
    java.Set("PickAndClipImage", "succeed");
    const std::string pick = "Kestrin.PictureCross.PickAndClipImage(%s, %s, 7, Clip('%s'), false, false)";
    for (const auto& [firstSide, secondSide, refused, kept] :
         {std::tuple{"100", "180", "first", "second"}, {"180", "100", "second", "first"}})
    {
        SCOPED_TRACE(firstSide);
        RunScript(Tezzo::Sprintf(pick.c_str(), firstSide, firstSide, "first"));
        RunScript(Tezzo::Sprintf(pick.c_str(), secondSide, secondSide, "second"));
        java.WaitForAnswers();
        RunFrames(2);
        EXPECT_THAT(TakeRecords(),
                    ElementsAre(std::string(refused) + " false ", StartsWith(std::string(kept) + " true ")));
    }
}

TEST_F(ScriptPictures, GreyStaysGreyAndOnlyARealPictureSpendsANumber)
{
    const std::string grey = Tezzo::Base64Decode(GREY_PICTURE);
    const std::string first = SaveImageToFile(7, AsBytes(grey), true);
    EXPECT_EQ(PixelAt(Load(first), 90, 90), (Bytes{64, 64, 64, 255}));

    const int number = std::stoi(first.substr(first.rfind('_') + 1));
    const auto name = [&](int later) { return "Avatar/7_" + std::to_string(number + later) + ".png"; };
    writable.Write(name(1) + "/in the way", "");
    EXPECT_EQ(SaveImageToFile(7, AsBytes("no picture"), true), "");
    EXPECT_EQ(SaveImageToFile(7, AsBytes(grey), true), "");
    ASSERT_EQ(SaveImageToFile(7, AsBytes(grey), false), writable.Path(name(2)));
    EXPECT_THAT(Load(writable.Path(name(2))).GetPixels(), Each(64));
}

TEST_F(ScriptPictures, SaveToPngDropsAlphaAndReportsOnlyAFileThatWasWritten)
{
    const auto save = [](const std::string& base64, const std::string& name) {
        return Eval("Kestrin.GetGlobalFuncComp():SaveToPng('" + base64 + "', '" + name + "')");
    };
    const std::string disc = SaveImageToFile(7, AsBytes(Tezzo::Base64Decode(GREY_PICTURE)), true);
    const Bytes bytes = Engine::FileSystem::Instance().ReadFile(disc).value();
    const std::string base64 = Tezzo::Base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()));

    ASSERT_EQ(save(base64, "a.png"), writable.Path("a.png"));
    EXPECT_FALSE(Load(writable.Path("a.png")).HasAlpha());

    EXPECT_EQ(save(base64, "a.png/b.png"), "");
    for (const char* text : {"", "YWJj", "!?"})
        EXPECT_EQ(save(text, "b.png"), "") << text;
    EXPECT_FALSE(writable.Has("b.png"));
}

} // namespace
} // namespace Kestrin
