#pragma once

#include <Tezzo/Exception.h>
#include <Tezzo/Trace.h>

#include <source_location>
#include <string_view>

namespace Tezzo
{

/// A headline and its detail lines, kept together in the trace. It holds the trace lock, so it lives for one statement:
///
///     Report::Fail("GetSection", "Section not found")
///         .Detail("  sectionName: %s", name)
///         .Throw(Exception::INVALID_OPERATION);
///
/// `function` is the bare name of the reporting function.
class Report
{
public:
    /// A check failed.
    static Report Fail(const char* function, std::string_view reason);

    /// A system call failed, or an exception is passing through.
    static Report Fail(const char* function);

    /// Something that the function survives.
    static Report Warning(const char* function, std::string_view reason);

    /// A normal but notable event.
    static Report Info(const char* function, std::string_view reason);
    static Report Info(const char* function);

    /// An expected, harmless irregularity.
    static Report Verbose(const char* function, std::string_view reason);

    /// True the first time that a cause is given in this process, so that a warning of it is written once however
    /// often it recurs. Any thread.
    static bool IsFirstTime(std::string_view cause);

    /// Only for tests, which share one process: forgets every cause given so far, and the source lines of
    /// `Trace::TestOnce`, so that each test meets them as a new process would.
    static void ForgetCausesInTests();

    /// A detail line: at the verbose level after a verbose headline, otherwise at the info level.
    template <class... Args>
    Report& Detail(const char* format, const Args&... args)
    {
        Trace::WriteFormatted(m_detailLevel, format, {args...});
        return *this;
    }

    template <class... Args>
    Report& VerboseDetail(const char* format, const Args&... args)
    {
        Trace::WriteVerbose(format, args...);
        return *this;
    }

    template <class... Args>
    Report& WarningDetail(const char* format, const Args&... args)
    {
        Trace::WriteWarning(format, args...);
        return *this;
    }

    /// Throws an `Exception` in the name of the reporting function.
    [[noreturn]] void Throw(const char* message, std::source_location where = std::source_location::current());

    /// Passes on the exception that is being handled.
    [[noreturn]] void Rethrow();

private:
    Report(Trace::Level level, const char* function, const char* headline,
           Tezzo::Detail::FormatArguments<char> arguments);

    std::lock_guard<Mutex> m_lock;
    Trace::ReportScope m_scope;
    const char* m_function;
    Trace::Level m_detailLevel;
};

} // namespace Tezzo
