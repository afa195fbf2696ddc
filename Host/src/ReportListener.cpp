#include "ReportListener.h"

#include <cstdio>

namespace Host
{

void ReportListener::Write(Tezzo::Trace::Level level, const std::string& text)
{
    if (level < m_minLevel && Tezzo::Trace::GetHeadlineLevel() < m_minLevel)
        return;

    const std::lock_guard lock(m_mutex);
    // What scripts have printed comes first, also where both streams lead to one file.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace Host
