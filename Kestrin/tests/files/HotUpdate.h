#pragma once

#include <Kestrin/Testing/TestContent.h>
#include <Kestrin/Testing/TestFramework.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{

/// The framework against a content server. Scene 7 needs the set "Set".
///
/// Scripts have `patches`, and the callback table `listener`, which records results and lists progress in `percents`.
class HotUpdate : public testing::Test, public TestFramework
{
protected:
    using Files = TestContent::Files;

    HotUpdate()
    {
        // Only plain http is served here, which production refuses.
        WriteSettings({{"PatchUri", content.Uri()}}, "testing");
        Boot();
        FindPatchMgr();
    }

    static void FindPatchMgr()
    {
        RunScript(R"(
            patches = Kestrin.GetPatchMgr()
            patches:RegisterSceneRequireData(7, 'Set', true)
            percents = {}
            listener = {}
            function listener:OnProgress(_, percent) percents[#percents + 1] = percent end
            function listener:OnResult(...) Record(patches:GetFailReason(), ...) end
            listener.OnCheckingAssetsVersionResult = listener.OnResult)");
    }

    /// The failure code, the scene, and whether the run succeeded and found the scene up to date.
    static std::string AwaitResult() { return RunUntilScript("#records > 0") ? TakeRecords().at(0) : "no result"; }

    static std::string Check(int scene = 7)
    {
        RunScript("assert(patches:CheckAssetsVersion(" + std::to_string(scene) + ", listener, 'r1'))");
        return AwaitResult();
    }

    static void StartDownload() { RunScript("percents = {} assert(patches:DownloadAssets(7, listener))"); }

    static std::string Download()
    {
        StartDownload();
        return AwaitResult();
    }

    static std::string Update()
    {
        EXPECT_EQ(Check(), OUT_OF_DATE);
        return Download();
    }

    static std::string FailedWith(int code) { return std::to_string(code) + " 7 false false"; }

    static std::string Zip(const Files& files) { return std::string(Engine::AsText(Engine::Zip(files).value())); }

    /// All that the hot-update folder holds but for the set's manifests and its records of what archives unpacked, by
    /// paths from the set's folder.
    Files LiveFiles() const
    {
        Files files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(writable.Path("HotUpdateAssets")))
            if (const std::string path = entry.path().lexically_relative(writable.Path(SET));
                entry.is_regular_file() && !path.starts_with(".unpacked/"))
                files[path] = writable.Read(SET + path);
        files.erase("Version.json");
        files.erase("LocalVersion.json");
        return files;
    }

    std::string LocalVersion() const { return writable.Read(SET + "LocalVersion.json"); }

    std::size_t CountRequests(const std::string& file) const
    {
        return content.server.GetRequests(TestContent::RouteOf(file)).size();
    }

    static constexpr const char* UP_TO_DATE = "0 7 true true";
    static constexpr const char* OUT_OF_DATE = "0 7 true false";
    static constexpr const char* DOWNLOADED = "0 7 true false";
    static inline const std::string SET = "HotUpdateAssets/Set/";

    TestContent content;
};

/// Holds back the answers of a route until they are let through, by their number of arrival.
class Gate
{
public:
    Gate(TestContent& content, const std::string& file)
    {
        content.server.Route(TestContent::RouteOf(file), [&content, counts = m_counts](const auto& request) {
            auto answer = content.service.Answer(request);
            const int number = ++counts->arrived;
            EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return number <= counts->allowed; }));
            return answer;
        });
    }

    ~Gate() { Open(); }

    int GetArrived() const { return m_counts->arrived; }
    void Open(int upTo = std::numeric_limits<int>::max()) { m_counts->allowed = upTo; }

private:
    struct Counts
    {
        std::atomic<int> arrived = 0;
        std::atomic<int> allowed = 0;
    };

    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};

} // namespace Kestrin::Testing
