#include <Tezzo/Report.h>

#include "Trace/TraceManager.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

namespace Tezzo
{

Report::Report(Trace::Level level, const char* function, const char* headline,
               Tezzo::Detail::FormatArguments<char> arguments)
    : m_lock(*Trace::GetMutex()), m_scope(level), m_function(function),
      m_detailLevel(std::min(level, Trace::LEVEL_INFO))
{
    Trace::WriteFormatted(level, headline, arguments);
}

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

} // namespace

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
