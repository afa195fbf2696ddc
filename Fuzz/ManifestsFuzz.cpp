// A hot update from its check to its end. The input is a flag and three pages: the server's manifest, the local one,
// and the content of every file. A "$" in a manifest stands for that content's digest. The flag picks the scene, and
// whether the server sends each file's content again and again, past a few MiB, for a set that may state less.

#include "Target.h"

#include <Kestrin/Testing/TestContent.h>
#include <Kestrin/Testing/TestFramework.h>

namespace
{

using namespace Kestrin::Testing;

constexpr std::uint8_t OVERSIZED = 2;
constexpr std::size_t OVERSIZED_BYTES = 3 * 1024 * 1024;

std::string FillInDigest(std::string_view manifest, const std::string& digest)
{
    std::string text;
    for (const char letter : manifest)
        letter == '$' ? text += digest : text += letter;
    return text;
}

struct Manifests : TestContent, TestFramework
{
    Manifests()
    {
        WriteSettings({{"PatchUri", Uri()}}, "testing");
        Boot();
        RunScript(R"(
            patches = Kestrin.GetPatchMgr()
            patches:RegisterSceneRequireData(0, 'Set', false)
            patches:RegisterSceneRequireData(1, 'Set', true)
            listener = {OnResult = Record, OnCheckingAssetsVersionResult = Record}
            function listener:OnProgress(_, percent) isOutOfRange = isOutOfRange or percent < 0 or percent > 100 end)");
    }

    void Take(std::string_view input)
    {
        const std::uint8_t flag = Fuzz::TakeByte(input);
        const std::string scene = std::to_string(flag % 2);
        const auto manifest = Fuzz::TakePage(input);
        const auto local = Fuzz::TakePage(input);
        const std::string content(input);
        const std::string digest = Kestrin::CMD5Checksum::GetMD5OfString(content);

        server.ClearRequests();
        const std::size_t repeats = (flag & OVERSIZED) && !content.empty() ? OVERSIZED_BYTES / content.size() + 1 : 1;
        server.Route(RouteOf("Set/"), Sandbox::WebResponse{.body = content, .repeats = repeats});
        server.Route(RouteOf("Set/Version.json"), Sandbox::WebResponse{.body = FillInDigest(manifest, digest)});
        std::filesystem::remove_all(writable.Path("HotUpdateAssets/Set"));
        if (!local.empty())
            WriteUpdate("Set/LocalVersion.json", FillInDigest(local, digest));

        Run("CheckAssetsVersion(" + scene + ", listener, '1')");
        Run("DownloadAssets(" + scene + ", listener)");
        Run("CheckAssetsVersion(" + scene + ", listener, '1')");

        for (const auto& entry : std::filesystem::directory_iterator(writable.Path("HotUpdateAssets")))
            TEZZO_CHECK(entry.path().filename() == "Set");
    }

    /// Every run ends, with one result.
    static void Run(const std::string& call)
    {
        RunScript("assert(patches:" + call + ')');
        TEZZO_CHECK(RunUntilScript("#records > 0"));
        TEZZO_CHECK(TakeRecords().size() == 1 && !Eval<bool>("isOutOfRange == true"));
    }
};

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return WithFixture<Manifests>();
}
