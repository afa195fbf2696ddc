#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string_view>

namespace
{

/// Comma-separated rows with the columns of the library's own format, whose reporter takes the counters' columns from
/// the first row and stops at a later row with a counter of its own. This one holds the rows back until the end, so
/// that the header names every row's counters.
class CsvReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context& context) override
    {
        PrintBasicContext(&GetErrorStream(), context);
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            m_runs.push_back(run);
            for (const auto& [name, counter] : run.counters)
                if (!IsColumn(name))
                    m_counters.insert(name);
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        out << "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,"
               "error_message";
        for (const std::string& name : m_counters)
            out << ',' << Quoted(name);
        out << '\n';
        for (const Run& run : m_runs)
            PrintRow(out, run);
    }

private:
    static bool IsColumn(const std::string& counter)
    {
        return counter == "bytes_per_second" || counter == "items_per_second";
    }

    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "\"";
        for (const char c : text)
            (quoted += c) += c == '"' ? "\"" : "";
        return quoted + '"';
    }

    void PrintRow(std::ostream& out, const Run& run) const
    {
        out << Quoted(run.benchmark_name()) << ',';
        if (run.error_occurred)
        {
            out << ",,,,,,,true," << Quoted(run.error_message) << '\n';
            return;
        }
        if (!run.report_big_o && !run.report_rms)
            out << run.iterations;
        out << ',' << run.GetAdjustedRealTime() << ',' << run.GetAdjustedCPUTime() << ',';
        if (!run.report_big_o && !run.report_rms)
            out << benchmark::GetTimeUnitString(run.time_unit);
        for (const char* column : {"bytes_per_second", "items_per_second"})
        {
            out << ',';
            if (const auto found = run.counters.find(column); found != run.counters.end())
                out << found->second.value;
        }
        out << ',' << (run.report_label.empty() ? "" : Quoted(run.report_label)) << ",,";
        for (const std::string& name : m_counters)
        {
            out << ',';
            if (const auto found = run.counters.find(name); found != run.counters.end())
                out << found->second.value;
        }
        out << '\n';
    }

    std::vector<Run> m_runs;
    std::set<std::string> m_counters;
};

/// The value of the flag `name`, or else of its variable in the environment.
std::string_view FlagOf(int argc, char** argv, std::string_view name, const char* variable)
{
    std::string_view flag;
    if (const char* value = std::getenv(variable))
        flag = value;
    const std::string prefix = "--" + std::string(name) + '=';
    for (int i = 1; i < argc; ++i)
        if (const std::string_view argument = argv[i]; argument.starts_with(prefix))
            flag = argument.substr(prefix.size());
    return flag;
}

std::unique_ptr<benchmark::BenchmarkReporter> CsvReporterIfAsked(std::string_view format)
{
    return format == "csv" ? std::make_unique<CsvReporter>() : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const auto display = CsvReporterIfAsked(FlagOf(argc, argv, "benchmark_format", "BENCHMARK_FORMAT"));
    // The library takes a reporter for a file only with the file's name.
    const auto file = FlagOf(argc, argv, "benchmark_out", "BENCHMARK_OUT").empty()
                          ? nullptr
                          : CsvReporterIfAsked(FlagOf(argc, argv, "benchmark_out_format", "BENCHMARK_OUT_FORMAT"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
    benchmark::Shutdown();
    return 0;
}
