#include "ReportListener.h"

#include "StopSignals.h"

#include <cstdio>
#include <utility>

namespace Host
{
namespace
{

/// The headline of an exception that a catcher stops; its one detail line says what it was.
constexpr char CAUGHT_HEADLINE[] = "\nERROR: Catch a std::exception";

} // namespace

void ReportListener::Write(Tezzo::Trace::Level level, const std::string& text)
{
    if (level < m_minLevel && Tezzo::Trace::GetHeadlineLevel() < m_minLevel)
        return;

    const std::lock_guard lock(m_mutex);
    const std::string held = std::exchange(m_heldHeadline, {});
    if (StopSignals::IsRequested() && text == CAUGHT_HEADLINE)
        return void(m_heldHeadline = text);
    if (!held.empty() && StopSignals::IsInterruption(text))
        return;
    if (!held.empty())
        Print(held);
    Print(text);
}

void ReportListener::Print(const std::string& text)
{
    // What scripts have printed comes first, also where both streams lead to one file.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace Host
