#pragma once

#include <Tezzo/Trace.h>

namespace Host
{

/// Prints to standard error the trace from its level up, and with each headline that it prints the detail lines of
/// the same report, whatever their level. Register it at LEVEL_VERBOSE, so that it sees them.
class ReportListener : public Tezzo::Trace::Listener
{
public:
    explicit ReportListener(Tezzo::Trace::Level minLevel) : m_minLevel(minLevel) {}

    void Write(Tezzo::Trace::Level level, const std::string& text) override;

private:
    const Tezzo::Trace::Level m_minLevel;
};

} // namespace Host
