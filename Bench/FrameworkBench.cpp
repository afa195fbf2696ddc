/*
 * Measures what a booted app costs at rest and what loading a large pack costs. The first is taken
 * as wall time for frames run back to back, and as processor time at a steady sixty frames a
 * second. The second is timed for the cipher and the zip reader alone, then through
 * `FilePackManager` from a file, with the heap's peak.
 */
#include "HeapInUse.h"
#include "ThreadCpu.h"

#include <Engine/XxTea.h>
#include <Engine/ZipReader.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/files/FilePackManager.h>

#include <benchmark/benchmark.h>

#include <random>
#include <thread>

namespace
{

using Kestrin::Testing::TestFramework;

void IdleFrame(benchmark::State& state)
{
    TestFramework app;
    app.Boot();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        app.RunFrames();

    // Counted in units of 1/60 s, the elapsed time becomes a share of the frame: 0.5 ms an
    // iteration is 0.03 of a unit, or 3 percent.
    const std::chrono::duration<double, std::ratio<1, 60>> intervals = std::chrono::steady_clock::now() - start;
    state.counters["percent_of_frame"] = {100 * intervals.count(), benchmark::Counter::kAvgIterations};
}
BENCHMARK(IdleFrame);

/// A booted app at rest, sixty frames a second: the share of a core that all its threads take, the frames' included.
void IdleApp(benchmark::State& state)
{
    constexpr std::chrono::duration<double, std::ratio<1, 60>> FRAME(1);
    ThreadCpu threads(ThreadCpu::NEW_THREADS_AND_CALLER);
    TestFramework app;
    app.Boot();
    app.RunFrames(60);

    threads.Start();
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        app.RunFrames();
        // The deadline moves by a fixed step and not from the present time, so one late frame does
        // not shift those after it.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(FRAME);
        std::this_thread::sleep_until(next);
    }
    state.counters["percent_of_core"] = threads.PercentOfCore();
}
BENCHMARK(IdleApp)->Iterations(120)->UseRealTime();

/// 20 MB that do not compress, in 200 entries.
const std::string& LargePack()
{
    static const std::string pack = [] {
        std::minstd_rand random;
        Engine::ZipEntries entries;
        for (int i = 0; i < 200; ++i)
            std::generate_n(std::back_inserter(entries[std::to_string(i)]), 100'000,
                            [&] { return char(random() >> 8); });
        return TestFramework::MakePack(entries);
    }();
    return pack;
}

void LoadPack_CipherAndReaderAlone(benchmark::State& state)
{
    const auto cipher = Kestrin::MakeScriptCipher();
    // The pack begins with the cipher's sign, which is cut off because only the rest is decrypted.
    const auto cipherText = Engine::AsBytes(LargePack()).subspan(cipher.GetSign().size());
    for (auto _ : state)
    {
        const Engine::Bytes archive = Engine::XxTea::Decrypt(cipherText, cipher.GetKey());
        benchmark::DoNotOptimize(Engine::ZipReader::Open(archive));
    }
}
BENCHMARK(LoadPack_CipherAndReaderAlone)->Unit(benchmark::kMillisecond);

void LoadPack_FromFile(benchmark::State& state)
{
    TestFramework app;
    app.Boot();
    app.WriteAsset("Large/Lua.fpa", LargePack());
    const auto packs = Kestrin::FindComp<Kestrin::FilePackManager>();

    // The pack is already built and written here, so the copy that LargePack keeps counts in the
    // baseline and not in the growth.
    const std::size_t before = HeapInUse();
    std::size_t peak = before;
    // The load occupies this thread, so another one samples the heap, about every 5 ms; a shorter
    // peak can be missed.
    std::jthread sampler([&](std::stop_token stop) {
        for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(5)))
            peak = std::max(peak, HeapInUse());
    });
    for (auto _ : state)
        packs->LoadPack("Large");
    // Assigning an empty jthread asks the sampler to stop and joins it, so nothing writes `peak`
    // when it is read below.
    sampler = {};

    state.counters["peak_per_size"] = static_cast<double>(peak - before) / static_cast<double>(LargePack().size());
}
BENCHMARK(LoadPack_FromFile)->Unit(benchmark::kMillisecond);

} // namespace
