#include <Tezzo/Report.h>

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

bool Report::IsFirstTime(std::string_view cause)
{
    // Kept for the whole process, as threads may still report while it exits.
    static auto* const mutex = new std::mutex;
    static auto* const causes = new std::set<std::string, std::less<>>;
    const std::lock_guard lock(*mutex);
    return causes->emplace(cause).second;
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
