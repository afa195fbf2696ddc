// Faulty peers must not hold the GL thread: the frames go on while a log-in waits for them.

#include <gtest/gtest.h>

#include <Kestrin/Testing/FaultRows.h>

#include <benchmark/benchmark.h>

namespace
{

using namespace Kestrin::Testing;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr Milliseconds FRAME{1000.0 / 60};

/// Runs every row of the table, and gives the longest that one frame or one script call took, and in which row; also
/// the median of the rows' longest, which a busy machine disturbs less.
void LoginFaults_LongestGlThreadHold(benchmark::State& state)
{
    for (auto _ : state)
    {
        FaultyPeers peers;
        TestLogin::LogIn(); // The first log-in's scripts and Java classes load once.
        TestLogin::LogOut();

        std::vector<std::pair<Milliseconds, std::string>> holds;
        for (const FaultRow& row : FAULT_ROWS)
            holds.emplace_back(peers.RunRow(row).longestHold, row.step + ": " + NameOf(row.fault));
        std::ranges::sort(holds);
        state.counters["longest_ms"] = holds.back().first.count();
        state.counters["longest_of_a_frame"] = holds.back().first / FRAME;
        state.counters["median_ms"] = holds[holds.size() / 2].first.count();
        state.SetLabel(holds.back().second);
    }
}
BENCHMARK(LoginFaults_LongestGlThreadHold)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
