/*
 * Downloads a file from a sandbox web server and reports how far the heap rose above its level
 * before the run. The engine runs until a sampler, which also records the peak, says that the
 * download is done.
 */
#include "HeapInUse.h"

#include <Engine/Downloader.h>
#include <Engine/Testing/TestEngine.h>
#include <Sandbox/WebServer.h>

#include <benchmark/benchmark.h>

namespace
{

constexpr std::size_t MEGABYTE = 1024 * 1024;

/// Downloads a file of the given megabytes. The small file's heap growth is the baseline for the large one's.
void DownloadMemory(benchmark::State& state)
{
    const Engine::Testing::TestEngine engine;
    Sandbox::WebServer server;
    // An argument of 8 gives 128 repeats of 65,536 bytes, so the string built here stays small
    // whatever the file's size.
    server.Route("/file", {.body = std::string(MEGABYTE / 16, 'x'), .repeats = 16 * std::size_t(state.range(0))});

    const std::size_t before = HeapInUse();
    // Starting from `before` keeps the unsigned difference below from wrapping.
    std::size_t peak = before;
    for (auto _ : state)
    {
        bool done = false;
        Engine::Downloader downloader({.onSuccess = [&](const Engine::DownloadTask&) { done = true; }});
        downloader.Start({server.Url("/file"), engine.writable.Path("file")});
        const auto sample = [&] {
            peak = std::max(peak, HeapInUse());
            return done;
        };
        if (!engine.RunUntil(sample))
            state.SkipWithError("The download did not finish");
    }
    state.counters["heap_growth_bytes"] = static_cast<double>(peak - before);
}

BENCHMARK(DownloadMemory)->Arg(8)->Arg(512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
