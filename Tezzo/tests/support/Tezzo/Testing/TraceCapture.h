#pragma once

#include <Tezzo/Report.h>
#include <Tezzo/Trace.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tezzo::Testing
{

/// Collects what every thread traces while it lives. It begins as a new process would: a warning written once per
/// cause is written again for a cause that an earlier test gave.
class TraceCapture : private Trace::Listener
{
public:
    explicit TraceCapture(Trace::Level minLevel = Trace::LEVEL_VERBOSE)
    {
        Report::ForgetCausesInTests();
        Trace::AddListener(this, minLevel);
    }
    ~TraceCapture() override { Trace::RemoveListener(this); }

    std::vector<std::string> Lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

    /// All lines, each ended by a line feed.
    std::string Text() const
    {
        std::string text;
        for (const auto& line : Lines())
            text += line + '\n';
        return text;
    }

    bool Contains(std::string_view piece) const { return Text().find(piece) != std::string::npos; }

    /// How many lines hold the piece.
    std::size_t Count(std::string_view piece) const
    {
        const auto lines = Lines();
        return std::ranges::count_if(lines, [&](const std::string& line) { return line.find(piece) != line.npos; });
    }

private:
    void Write(Trace::Level, const std::string& text) override
    {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(text);
    }

    std::vector<std::string> m_lines;
};

} // namespace Tezzo::Testing
