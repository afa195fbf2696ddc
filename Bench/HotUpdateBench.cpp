#include <Kestrin/Testing/TestContent.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/files/DownloadMgr.h>
#include <Kestrin/files/PatchMgr.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <numeric>
#include <thread>

namespace
{

using Kestrin::Testing::TestContent;

constexpr int FILE_COUNT = 1000;
constexpr std::size_t FILE_SIZE = 64 * 1024;
constexpr int AT_A_TIME = 3;
constexpr int SCENE = 1;

struct PublishedSet : TestContent
{
    PublishedSet(int count = FILE_COUNT, std::size_t size = FILE_SIZE) : files(MakeFiles(count, size))
    {
        Publish("Set", files);
    }

    std::size_t Size() const
    {
        return std::transform_reduce(files.begin(), files.end(), std::size_t{0}, std::plus(),
                                     [](const auto& file) { return file.second.size(); });
    }

    const Files files;
};

/// What the process has handed to the system to write, in bytes.
std::size_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    std::size_t value = 0;
    while (io >> name >> value)
        if (name == "wchar:")
            return value;
    return 0;
}

void StartTransfer(CURLM* transfers, const std::string& url, const std::string& path)
{
    CURL* transfer = curl_easy_init();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    curl_easy_setopt(transfer, CURLOPT_URL, url.c_str());
    curl_easy_setopt(transfer, CURLOPT_PROXY, "");
    curl_easy_setopt(transfer, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(transfer, CURLOPT_PRIVATE, file);
    curl_multi_add_handle(transfers, transfer);
}

void EndTransfer(CURLM* transfers, CURL* transfer)
{
    std::FILE* file = nullptr;
    curl_easy_getinfo(transfer, CURLINFO_PRIVATE, &file);
    std::fclose(file);
    curl_multi_remove_handle(transfers, transfer);
    curl_easy_cleanup(transfer);
}

/// The baseline: the same files to the same disk, unverified and unlisted.
void HotUpdateByCurlAlone(benchmark::State& state)
{
    const PublishedSet set;
    const Tezzo::Testing::TempFolder folder;
    CURLM* transfers = curl_multi_init();
    for (auto _ : state)
    {
        auto next = set.files.begin();
        for (int started = 0, ended = 0, count = 0; ended < FILE_COUNT;)
        {
            for (; started < std::min(FILE_COUNT, ended + AT_A_TIME); ++started, ++next)
                StartTransfer(transfers, set.Uri() + "/0/Set/" + next->first, folder.Path(next->first));
            curl_multi_poll(transfers, nullptr, 0, 100, nullptr);
            curl_multi_perform(transfers, &count);
            for (; const CURLMsg* message = curl_multi_info_read(transfers, &count); ++ended)
                EndTransfer(transfers, message->easy_handle);
        }
    }
    curl_multi_cleanup(transfers);
}

/// A framework booted with a content server, and the set registered for a scene.
struct UpdatingApp
{
    explicit UpdatingApp(const TestContent& content, bool tracksProgress = true)
    {
        framework.WriteSettings({{"PatchUri", content.Uri()}}, "testing");
        framework.Boot();
        patches = Kestrin::FindComp<Kestrin::PatchMgr>();
        patches->RegisterSceneRequireData(SCENE, "Set", tracksProgress);
    }

    /// Runs frames until the run ends, `pace` before each; returns the longest frame.
    std::chrono::nanoseconds Finish(auto pace) const
    {
        std::chrono::nanoseconds longest{};
        do
        {
            pace();
            const auto start = std::chrono::steady_clock::now();
            framework.RunFrames();
            longest = std::max(longest, std::chrono::nanoseconds(std::chrono::steady_clock::now() - start));
        } while (!patches->IsFinish());
        return longest;
    }

    std::chrono::nanoseconds Finish() const
    {
        return Finish([] {});
    }

    Kestrin::Testing::TestFramework framework;
    std::shared_ptr<Kestrin::PatchMgr> patches;
};

/// With the bytes that the local manifest took to write, over its final size. They are counted as all that the process
/// wrote but for the files themselves, so they can only be overstated. Frames follow each other without a pause, so
/// this is the cost of the code alone.
void HotUpdate(benchmark::State& state)
{
    const PublishedSet set(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    const UpdatingApp app(set);
    app.patches->CheckAssetsVersion(SCENE, {}, "1");
    app.Finish();

    const std::size_t before = BytesWritten();
    for (auto _ : state)
    {
        app.patches->DownloadAssets(SCENE, {});
        app.Finish();
    }
    const std::size_t written = BytesWritten() - before - set.Size();
    if (!app.patches->IsSuccess())
        state.SkipWithError("The update failed");

    const auto manifest = app.framework.writable.Read("HotUpdateAssets/Set/LocalVersion.json");
    state.counters["manifest_written_per_size"] = static_cast<double>(written) / static_cast<double>(manifest.size());
}

/// As an app runs it, sixty frames a second; with the files that a frame fetched on average. A file that has arrived
/// is put in place on the GL thread, and the next one starts only after that, so a frame fetches three at most.
void HotUpdateAtSixtyFrames(benchmark::State& state)
{
    constexpr std::chrono::nanoseconds FRAME{1'000'000'000 / 60};

    const PublishedSet set(static_cast<int>(state.range(0)));
    const UpdatingApp app(set);
    app.patches->CheckAssetsVersion(SCENE, {}, "1");
    app.Finish();

    auto next = std::chrono::steady_clock::now();
    int frames = 0;
    const auto pace = [&] {
        std::this_thread::sleep_until(next += FRAME);
        ++frames;
    };
    for (auto _ : state)
    {
        app.patches->DownloadAssets(SCENE, {});
        app.Finish(pace);
    }
    if (!app.patches->IsSuccess())
        state.SkipWithError("The update failed");
    state.counters["files_per_frame"] = static_cast<double>(state.range(0)) / frames;
}

/// The whole check of a set whose files are all in place, from the call to the result, with the longest frame, in
/// milliseconds and over a frame at sixty a second. The second argument says whether the check counts the set's
/// progress, or else looks for every file.
void HotUpdateCheckUpToDate(benchmark::State& state)
{
    const TestContent content;
    const auto files = TestContent::MakeFiles(static_cast<int>(state.range(0)), 64);
    std::string manifest = R"({"version": "1")";
    for (const auto& [path, text] : files)
        manifest += ", \"" + path + "\": \"" + Kestrin::CMD5Checksum::GetMD5OfString(text) + '"';
    manifest += '}';
    content.Write("Set/Version.json", manifest);

    const UpdatingApp app(content, state.range(1) != 0);
    app.framework.WriteUpdate("Set/LocalVersion.json", manifest);
    for (const auto& [path, text] : files)
        app.framework.WriteUpdate("Set/" + path, text);

    std::chrono::nanoseconds longest{};
    for (auto _ : state)
    {
        app.patches->CheckAssetsVersion(SCENE, {}, "1");
        longest = std::max(longest, app.Finish());
    }
    if (!app.patches->IsSuccess())
        state.SkipWithError("The check failed");
    const std::chrono::duration<double, std::milli> longestMs = longest;
    state.counters["longest_frame_ms"] = longestMs.count();
    state.counters["longest_of_a_frame"] = longestMs.count() * 60 / 1000;
}

/// A manifest of `count` files that the set does not hold, about 52 bytes an entry: 290,000 of them come to 15 MB,
/// within the 16 MiB of a reply. The files are "d/1000000" and on.
std::string LargeManifest(int count, const std::string& head = R"("version": "1")")
{
    std::string manifest = '{' + head;
    manifest.reserve(static_cast<std::size_t>(count) * 52);
    for (int number = 0; number < count; ++number)
        manifest += ", \"d/" + std::to_string(1'000'000 + number) + "\": \"" +
                    Kestrin::CMD5Checksum::GetMD5OfString(std::to_string(number)) + '"';
    return manifest + '}';
}

/// The GL thread's longest frame, in milliseconds, in a check of a set whose files are all to be fetched, in the next
/// check, and in a download until it asks for its first file; and that of the longest of them over a frame at sixty a
/// second.
void HotUpdateLargeManifest(benchmark::State& state)
{
    const TestContent content;
    content.Write("Set/Version.json", LargeManifest(static_cast<int>(state.range(0))));
    const UpdatingApp app(content);
    const auto firstFileAsked = [&] { return !content.server.GetRequests(TestContent::RouteOf("Set/d/")).empty(); };

    std::chrono::nanoseconds check{}, nextCheck{}, download{};
    for (auto _ : state)
    {
        app.framework.WriteUpdate("Set/LocalVersion.json", "{}");
        app.patches->CheckAssetsVersion(SCENE, {}, "1");
        check = app.Finish();
        app.patches->CheckAssetsVersion(SCENE, {}, "2");
        nextCheck = app.Finish();

        // The patch manager starts a download in a frame, so the call counts with the first one.
        const auto downloader = std::make_shared<Kestrin::DownloadMgr>();
        auto start = std::chrono::steady_clock::now();
        downloader->DownloadAssets(content.Uri() + "/0/Set", "Set", true, {});
        do
        {
            app.framework.RunFrames();
            download = std::max(download, std::chrono::nanoseconds(std::chrono::steady_clock::now() - start));
            start = std::chrono::steady_clock::now();
        } while (!firstFileAsked() && !downloader->IsFinish());
        downloader->StopDownload();
    }
    if (!app.patches->IsSuccess() || !firstFileAsked())
        state.SkipWithError("The check or the download failed");
    const auto ms = [](std::chrono::nanoseconds time) {
        return std::chrono::duration<double, std::milli>(time).count();
    };
    state.counters["check_longest_frame_ms"] = ms(check);
    state.counters["next_check_longest_frame_ms"] = ms(nextCheck);
    state.counters["download_longest_frame_ms"] = ms(download);
    state.counters["longest_of_a_frame"] = ms(std::max({check, nextCheck, download})) * 60 / 1000;
}

/// The GL thread's longest frame, in milliseconds, in a download of such a set that finds its budget spent by what the
/// folder holds: its first files fail, and it ends without asking for the others.
void HotUpdateLargeManifestPastBudget(benchmark::State& state)
{
    // The budget of a set that states one byte: 1 MiB and 1 KiB. The folder holds 1 MiB of it, in an old copy of a file
    // that the manifest names, and each file takes 4 KiB.
    const TestContent content;
    content.Write("Set/Version.json", LargeManifest(static_cast<int>(state.range(0)), R"("totalSize": 1)"));
    for (int number = 1'000'000; number < 1'000'000 + AT_A_TIME; ++number)
        content.Write("Set/d/" + std::to_string(number), std::string(4 * 1024, 'x'));
    const UpdatingApp app(content);
    app.framework.WriteUpdate("Set/d/1000003", std::string(std::size_t{1} << 20, 'x'));

    std::chrono::nanoseconds longest{};
    for (auto _ : state)
    {
        app.framework.WriteUpdate("Set/LocalVersion.json", "{}");
        app.patches->CheckAssetsVersion(SCENE, {}, "1");
        app.Finish();

        const auto downloader = std::make_shared<Kestrin::DownloadMgr>();
        auto start = std::chrono::steady_clock::now();
        downloader->DownloadAssets(content.Uri() + "/0/Set", "Set", true, {});
        do
        {
            app.framework.RunFrames();
            longest = std::max(longest, std::chrono::nanoseconds(std::chrono::steady_clock::now() - start));
            start = std::chrono::steady_clock::now();
        } while (!downloader->IsFinish());
    }
    if (content.server.GetRequests(TestContent::RouteOf("Set/d/")).size() > AT_A_TIME)
        state.SkipWithError("The download asked for more files than it had in flight");
    const std::chrono::duration<double, std::milli> longestMs = longest;
    state.counters["longest_frame_ms"] = longestMs.count();
    state.counters["longest_of_a_frame"] = longestMs.count() * 60 / 1000;
}

BENCHMARK(HotUpdateByCurlAlone)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HotUpdate)
    ->Args({FILE_COUNT, FILE_SIZE})
    ->Args({10'000, 64})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HotUpdateAtSixtyFrames)->Arg(100)->Arg(300)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HotUpdateLargeManifest)->Arg(290'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HotUpdateLargeManifestPastBudget)->Arg(290'000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HotUpdateCheckUpToDate)
    ->ArgsProduct({{1'000, 10'000, 100'000, 290'000}, {1, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
