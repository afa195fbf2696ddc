/*
 * Forwards the public trace calls to the TraceManager under one process-wide lock. Once the
 * manager is gone, the calls do nothing or return a default, so code that runs late at exit may
 * still trace. Write limits its wait for the lock, and WriteFormatted turns exceptions into a
 * notice on standard output. The headline level is kept per thread and needs no lock.
 */
#include <Tezzo/Trace.h>

#include "TraceManager.h"

#include <Tezzo/Unicode.h>

#include <iostream>

namespace Tezzo::Trace
{
namespace
{

constexpr std::chrono::seconds LOCK_TIMEOUT(10);

thread_local Level t_headlineLevel = LEVEL_NONE;

/// Calls the manager under the trace lock. Once the manager is gone, it gives the result's default instead.
template <class R, class... Params, class... Args>
R CallManager(R (TraceManager::*operation)(Params...), Args&&... args)
{
    const std::lock_guard lock(*GetMutex());
    auto* manager = TraceManager::Find();
    return manager ? (manager->*operation)(std::forward<Args>(args)...) : R();
}

const char* FailureNotice(Level level)
{
    // Fixed literals, so that telling of a failure formats and allocates nothing. Levels other
    // than verbose and info get the warning text.
    if (level == LEVEL_VERBOSE)
        return "Trace::WriteVerbose( ... ) throws";
    return level == LEVEL_INFO ? "Trace::WriteInfo( ... ) throws" : "Trace::WriteWarning( ... ) throws";
}

} // namespace

void DebuggerListener::Write(Level, const std::string& text)
{
    const std::lock_guard lock(m_mutex);
    std::cout << text.c_str() << '\n';
}

void AddListener(Listener* listener, Level minLevel)
{
    CallManager(&TraceManager::AddListener, listener, minLevel);
}

void RemoveListener(Listener* listener)
{
    CallManager(&TraceManager::RemoveListener, listener);
}

void ChangeListenerMinLevel(Listener* listener, Level minLevel)
{
    CallManager(&TraceManager::ChangeListenerMinLevel, listener, minLevel);
}

DebuggerListener* GetDebuggerListener()
{
    return CallManager(&TraceManager::GetDebuggerListener);
}

Mutex* GetMutex()
{
    // Never destroyed: a report locks it even after the manager is gone.
    static auto* const mutex = new Mutex;
    return mutex;
}

// Remembers the level it replaces, so scopes nest if they end in reverse order on the thread that
// opened them.
ReportScope::ReportScope(Level headline) : m_outer(t_headlineLevel)
{
    t_headlineLevel = headline;
}

ReportScope::~ReportScope()
{
    t_headlineLevel = m_outer;
}

Level GetHeadlineLevel()
{
    return t_headlineLevel;
}

bool TestOnce(const char* file, std::uint32_t line)
{
    // True the first time a file and line are seen. With the manager gone the answer is false, as
    // for a place already seen.
    return CallManager(&TraceManager::TestOnce, OnceTag{line, file});
}

void ForgetOnceTags()
{
    CallManager(&TraceManager::ForgetOnceTags);
}

void Write(Level level, const std::string& text)
{
    if (level == LEVEL_NONE)
        return;

    // The wait is bounded, so a lock that is never released costs a thread ten seconds and this
    // message instead of hanging it for good.
    const Mutex::UniqueLock lock(*GetMutex(), LOCK_TIMEOUT);
    if (!lock)
        std::cout << "[FATAL ERROR] The tracer is locked for too long. Deadlock suspected. Discard message: "
                  << text.c_str();
    else if (auto* manager = TraceManager::Find())
        manager->Write(level, text);
}

void WriteW(Level level, const std::wstring& text)
{
    if (level != LEVEL_NONE)
        Write(level, NarrowString(text));
}

void WriteFormatted(Level level, const char* format, Detail::FormatArguments<char> arguments) noexcept
{
    // Formatting or the write itself may throw, and an exception that left this noexcept function
    // would terminate the program.
    try
    {
        Write(level, Detail::Format<char>(format, arguments));
    }
    catch (...)
    {
        std::cout << FailureNotice(level);
    }
}

} // namespace Tezzo::Trace
