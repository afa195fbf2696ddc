#include <Tezzo/Report.h>

#include "Trace/TraceManager.h"

#include <Tezzo/Repeats.h>
#include <Tezzo/Sprintf.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

namespace Tezzo
{

Report::Report(Trace::Level level, const char* function, const char* headline,
               Tezzo::Detail::FormatArguments<char> arguments)
    : m_lock(*Trace::GetMutex()), m_scope(std::in_place, level), m_function(function),
      m_detailLevel(std::min(level, Trace::LEVEL_INFO))
{
    Trace::WriteFormatted(level, headline, arguments);
}

Report::Report(const char* function) : m_function(function), m_detailLevel(Trace::LEVEL_INFO) {}

namespace
{

struct Causes
{
    std::mutex mutex;
    std::set<std::string, std::less<>> given;
};

Causes& GetCauses()
{
    // Kept for the whole process, as threads may still report while it exits.
    static auto* const causes = new Causes;
    return *causes;
}

/// A warning's cause: its function, its reason and what tells it apart, a line each.
std::string CauseOf(std::string_view function, std::string_view reason, std::string_view cause)
{
    return std::string(function) + '\n' + std::string(reason) + '\n' + std::string(cause);
}

void TellRepeatedWarning(const std::string& cause, std::uint64_t count)
{
    const std::size_t reasonAt = cause.find('\n') + 1;
    const std::size_t causeAt = cause.find('\n', reasonAt) + 1;
    const std::string function = cause.substr(0, reasonAt - 1);
    const std::string reason = cause.substr(reasonAt, causeAt - 1 - reasonAt);
    Report report = Report::Warning(
        function.c_str(), Sprintf("%s (the same warning %u time%s more)", reason, count, count == 1 ? "" : "s"));
    if (causeAt < cause.size())
        report.Detail("  %s", cause.substr(causeAt));
}

Repeats& GetRepeatedWarnings()
{
    static auto* const repeats = new Repeats(TellRepeatedWarning);
    return *repeats;
}

} // namespace

Report Report::WarningOnce(const char* function, std::string_view reason, std::string_view cause)
{
    if (GetRepeatedWarnings().IsNew(CauseOf(function, reason, cause)))
        return Warning(function, reason);
    return Report(function);
}

void Report::TellRepeats()
{
    GetRepeatedWarnings().TellAll();
}

bool Report::IsFirstTime(std::string_view cause)
{
    auto& causes = GetCauses();
    const std::lock_guard lock(causes.mutex);
    return causes.given.emplace(cause).second;
}

void Report::ForgetCausesInTests()
{
    auto& causes = GetCauses();
    {
        const std::lock_guard lock(causes.mutex);
        causes.given.clear();
    }
    GetRepeatedWarnings().Forget();
    Trace::ForgetOnceTags();
}

Report Report::Fail(const char* function, std::string_view reason)
{
    return {Trace::LEVEL_WARNING, function, "FAIL: %s - %s", {function, reason}};
}

Report Report::Fail(const char* function)
{
    return {Trace::LEVEL_WARNING, function, "FAIL: %s", {function}};
}

Report Report::Warning(const char* function, std::string_view reason)
{
    return {Trace::LEVEL_WARNING, function, "WARNING: %s - %s", {function, reason}};
}

Report Report::Info(const char* function, std::string_view reason)
{
    return {Trace::LEVEL_INFO, function, "INFO: %s - %s", {function, reason}};
}

Report Report::Info(const char* function)
{
    return {Trace::LEVEL_INFO, function, "INFO: %s", {function}};
}

Report Report::Verbose(const char* function, std::string_view reason)
{
    return {Trace::LEVEL_VERBOSE, function, "VERBOSE: %s - %s", {function, reason}};
}

void Report::Throw(const char* message, std::source_location where)
{
    throw Exception(m_function, message, where);
}

void Report::Rethrow()
{
    throw;
}

} // namespace Tezzo
