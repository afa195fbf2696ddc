#include <Tezzo/ThreadPool/ThreadPool.h>

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <thread>

namespace
{

constexpr int THREAD_COUNT = 3;
constexpr int BATCH_SIZE = 1000;

void RunBatches(benchmark::State& state, auto submit)
{
    std::atomic pending = 0;
    while (state.KeepRunningBatch(BATCH_SIZE))
    {
        pending = BATCH_SIZE;
        for (int i = 0; i < BATCH_SIZE; ++i)
            submit([&] { --pending; });
        while (pending > 0)
            std::this_thread::yield();
    }
}

void TrivialWork_Asio(benchmark::State& state)
{
    boost::asio::thread_pool pool(THREAD_COUNT);
    RunBatches(state, [&](auto work) { boost::asio::post(pool, work); });
}
BENCHMARK(TrivialWork_Asio)->UseRealTime();

void TrivialWork_ThreadPool(benchmark::State& state)
{
    Tezzo::ThreadPool::Startup(THREAD_COUNT);
    RunBatches(state, [](auto work) { Tezzo::ThreadPool::SubmitWork("Trivial", "Bench", work); });
    Tezzo::ThreadPool::Shutdown();
}
BENCHMARK(TrivialWork_ThreadPool)->UseRealTime();

/// The processor time over the real time is the share of a core.
void Idle_ThreadPool(benchmark::State& state)
{
    Tezzo::ThreadPool::Startup(THREAD_COUNT);
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Tezzo::ThreadPool::Shutdown();
}
BENCHMARK(Idle_ThreadPool)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
