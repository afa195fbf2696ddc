#pragma once

#include <Tezzo/Trace.h>

#include <string>

namespace Host
{

/// Prints to standard error the trace from its level up, and with each headline that it prints the detail lines of
/// the same report, whatever their level. Register it at LEVEL_VERBOSE, so that it sees them.
///
/// Once a stop signal has come, a script that it interrupted is no error: the exception that carries the interruption
/// up is not printed.
class ReportListener : public Tezzo::Trace::Listener
{
public:
    explicit ReportListener(Tezzo::Trace::Level minLevel) : m_minLevel(minLevel) {}

    void Write(Tezzo::Trace::Level level, const std::string& text) override;

private:
    static void Print(const std::string& text);

    const Tezzo::Trace::Level m_minLevel;
    std::string m_heldHeadline; ///< Until its detail line tells whether it reports an interruption.
};

} // namespace Host
