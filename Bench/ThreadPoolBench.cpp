#include "ThreadCpu.h"

#include <Tezzo/ThreadPool/ThreadPool.h>

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <thread>

namespace
{

constexpr int THREAD_COUNT = 3;
constexpr int BATCH_SIZE = 1000;
constexpr int REPETITIONS = 5;

/// The same on both sides: one producer hands over a batch of works, then sleeps until the last of them has run.
void RunBatches(benchmark::State& state, auto submit)
{
    std::atomic<int> pending = 0;
    const auto work = [&] {
        if (--pending == 0)
            pending.notify_one();
    };
    while (state.KeepRunningBatch(BATCH_SIZE))
    {
        pending = BATCH_SIZE;
        for (int i = 0; i < BATCH_SIZE; ++i)
            submit(work);
        for (int left = pending; left > 0; left = pending)
            pending.wait(left);
    }
}

/// The spread between runs, beside the median.
void WithSpread(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Repetitions(REPETITIONS)
        ->ComputeStatistics("min", [](const std::vector<double>& values) { return std::ranges::min(values); })
        ->ComputeStatistics("max", [](const std::vector<double>& values) { return std::ranges::max(values); })
        ->UseRealTime();
}

void TrivialWork_Asio(benchmark::State& state)
{
    boost::asio::thread_pool pool(THREAD_COUNT);
    RunBatches(state, [&](auto work) { boost::asio::post(pool, work); });
}
BENCHMARK(TrivialWork_Asio)->Apply(WithSpread);

void TrivialWork_ThreadPool(benchmark::State& state)
{
    Tezzo::ThreadPool::Startup(THREAD_COUNT);
    RunBatches(state, [](auto work) { Tezzo::ThreadPool::SubmitWork("Trivial", "Bench", work); });
    Tezzo::ThreadPool::Shutdown();
}
BENCHMARK(TrivialWork_ThreadPool)->Apply(WithSpread);

/// The share of a core that the pool's own threads take.
void Idle_ThreadPool(benchmark::State& state)
{
    ThreadCpu pool;
    Tezzo::ThreadPool::Startup(THREAD_COUNT);
    pool.Start();
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.counters["percent_of_core"] = pool.PercentOfCore();
    Tezzo::ThreadPool::Shutdown();
}
BENCHMARK(Idle_ThreadPool)->UseRealTime();

/// The floor of an idle pool, whose one polling thread wakes each millisecond: a thread that does only that.
void Idle_MillisecondSleeps(benchmark::State& state)
{
    ThreadCpu sleeper;
    std::jthread thread([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    sleeper.Start();
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.counters["percent_of_core"] = sleeper.PercentOfCore();
}
BENCHMARK(Idle_MillisecondSleeps)->UseRealTime();

} // namespace
