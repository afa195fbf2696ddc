#pragma once

#include <Tezzo/Exception.h>
#include <Tezzo/Trace.h>

#include <optional>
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

    /// A warning that is written once for its cause, and then counted as repeats do (`Repeats`): its repeats write
    /// nothing, and their count is told as "WARNING: FUNCTION - REASON (the same warning N times more)" with the cause
    /// below it, every 10 s while they go on and at `TellRepeats`. `cause` tells apart causes under one headline, as a
    /// detail line does ("scene: 7"); details that change from call to call, such as an address, belong in `Detail`,
    /// which a repeat leaves unwritten. Any thread.
    ///
    ///     Report::WarningOnce("ChangeScene", "Scene was never added", Tezzo::Sprintf("scene: %d", scene))
    ///         .Detail("  bundle: %s", text);
    static Report WarningOnce(const char* function, std::string_view reason, std::string_view cause = {});

    /// Tells the counts of repeated warnings that have not been told: at the end of a run, also of one whose other
    /// threads are stuck. Any thread.
    static void TellRepeats();

    /// True the first time that a cause is given in this process. Any thread. A warning that is to be counted when
    /// it recurs is a `WarningOnce`.
    static bool IsFirstTime(std::string_view cause);

    /// Only for tests, which share one process: forgets every cause given so far, and the source lines of
    /// `Trace::TestOnce`, so that each test meets them as a new process would.
    static void ForgetCausesInTests();

    /// A detail line: at the verbose level after a verbose headline, otherwise at the info level.
    template <class... Args>
    Report& Detail(const char* format, const Args&... args)
    {
        if (m_lock)
            Trace::WriteFormatted(m_detailLevel, format, {args...});
        return *this;
    }

    template <class... Args>
    Report& VerboseDetail(const char* format, const Args&... args)
    {
        if (m_lock)
            Trace::WriteVerbose(format, args...);
        return *this;
    }

    template <class... Args>
    Report& WarningDetail(const char* format, const Args&... args)
    {
        if (m_lock)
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
    /// A report that writes nothing.
    explicit Report(const char* function);

    Mutex::UniqueLock m_lock; ///< Not held by a report that writes nothing.
    std::optional<Trace::ReportScope> m_scope;
    const char* m_function;
    Trace::Level m_detailLevel;
};

} // namespace Tezzo
