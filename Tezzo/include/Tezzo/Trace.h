#pragma once

#include <Tezzo/Mutex.h>
#include <Tezzo/Sprintf.h>

#include <cstdint>
#include <string>

/// The process-wide trace. It is silent until a listener asks for a level. Any thread may call it at any time; once
/// the trace has been destroyed at exit, calls do nothing.
namespace Tezzo::Trace
{

enum Level : std::int32_t
{
    LEVEL_NONE = 0, ///< Never delivered.
    LEVEL_VERBOSE = 1,
    LEVEL_INFO = 2,
    LEVEL_WARNING = 3,
    LEVEL_ERROR = 4,
    LEVEL_SILENT = 5, ///< A minimum level that nothing reaches.
};

/// A sink of trace lines. It is called on the writing thread, under the trace lock; one that throws is silenced.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void Write(Level level, const std::string& text) = 0;

protected:
    /// Taken after the trace lock, so a listener releases it before it writes to the trace.
    mutable Mutex m_mutex;
};

/// The built-in listener. It prints to standard output once its minimum level is lowered.
class DebuggerListener : public Listener
{
public:
    static Level GetDefaultMinLevel() { return LEVEL_SILENT; }

    void Write(Level level, const std::string& text) override;
};

/// A listener stays its registrant's, but the trace deletes those that are still registered at exit.
void AddListener(Listener* listener, Level minLevel);
void RemoveListener(Listener* listener);
void ChangeListenerMinLevel(Listener* listener, Level minLevel);
DebuggerListener* GetDebuggerListener();

/// The lock that every line is delivered under. Hold it to keep several lines together. Never null.
Mutex* GetMutex();

/// Marks the lines that this thread writes while it lives as those of one report, whose headline has the given level.
/// Hold it under the trace lock, from before the headline to after the last detail line.
class ReportScope
{
public:
    explicit ReportScope(Level headline);
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;
    ~ReportScope();

private:
    Level m_outer;
};

/// The headline's level of the report that this thread is writing; LEVEL_NONE outside one. A listener may show a
/// report's detail lines wherever it shows its headline.
Level GetHeadlineLevel();

/// True only the first time that it is asked about a source line.
bool TestOnce(const char* file, std::uint32_t line);

void Write(Level level, const std::string& text);

/// Throws when the text cannot be narrowed to UTF-8.
void WriteW(Level level, const std::wstring& text);

/// What the three writers below share. It never throws: a line that fails leaves a notice on standard output.
void WriteFormatted(Level level, const char* format, Detail::FormatArguments<char> arguments) noexcept;

template <class... Args>
void WriteVerbose(const char* format, const Args&... args) noexcept
{
    WriteFormatted(LEVEL_VERBOSE, format, {args...});
}

template <class... Args>
void WriteInfo(const char* format, const Args&... args) noexcept
{
    WriteFormatted(LEVEL_INFO, format, {args...});
}

template <class... Args>
void WriteWarning(const char* format, const Args&... args) noexcept
{
    WriteFormatted(LEVEL_WARNING, format, {args...});
}

} // namespace Tezzo::Trace
