#include <Kestrin/Testing/TestContent.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/files/PatchMgr.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fstream>
#include <numeric>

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

/// With the bytes that the local manifest took to write, over its final size. They are counted as all that the process
/// wrote but for the files themselves, so they can only be overstated.
void HotUpdate(benchmark::State& state)
{
    const PublishedSet set(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    Kestrin::Testing::TestFramework framework;
    framework.WriteSettings({{"PatchUri", set.Uri()}}, "testing");
    framework.Boot();

    const auto patches = Kestrin::FindComp<Kestrin::PatchMgr>();
    const auto finish = [&] {
        do
            framework.RunFrames();
        while (!patches->IsFinish());
    };
    patches->RegisterSceneRequireData(SCENE, "Set", true);
    patches->CheckAssetsVersion(SCENE, {}, "1");
    finish();

    const std::size_t before = BytesWritten();
    for (auto _ : state)
    {
        patches->DownloadAssets(SCENE, {});
        finish();
    }
    const std::size_t written = BytesWritten() - before - set.Size();
    if (!patches->IsSuccess())
        state.SkipWithError("The update failed");

    const auto manifest = framework.writable.Read("HotUpdateAssets/Set/LocalVersion.json");
    state.counters["manifest_written_per_size"] = static_cast<double>(written) / static_cast<double>(manifest.size());
}

BENCHMARK(HotUpdateByCurlAlone)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HotUpdate)
    ->Args({FILE_COUNT, FILE_SIZE})
    ->Args({10'000, 64})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
