#include <Tezzo/Sprintf.h>

#include <benchmark/benchmark.h>
#include <boost/format.hpp>

namespace
{

const std::string FORMAT = "  themeName: %s, state: %u, ratio: %.2f";
const std::string NAME = "Lobby";

void Format_Boost(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize((boost::format(FORMAT) % NAME % 3u % 0.5).str());
}
BENCHMARK(Format_Boost);

void Format_Sprintf(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Tezzo::Sprintf(FORMAT, NAME, 3u, 0.5));
}
BENCHMARK(Format_Sprintf);

} // namespace
