#pragma once

#include <chrono>
#include <string>
#include <thread>

struct lua_State;

namespace Host
{

/// Takes SIGINT and SIGTERM for the whole program while it lives. The first one asks the app to stop in order:
/// `IsRequested` turns true, and a script that runs just then is interrupted where the Lua machine allows it (compiled
/// code calls no hooks). A program that still runs `GRACE` later ends with status 128 + the signal's number, after the
/// counts of repeated errors and warnings that were not yet told and a line that names where the interruption found a
/// script, if it found one; a second signal ends it at once, by that signal.
///
/// Made on the main thread before any other thread starts: the signals are blocked in every thread, which inherit
/// that from the main one, and a watcher thread of its own waits for them. So none of them lands on a thread that
/// cannot act on it, such as one of the Java machine's.
class StopSignals
{
public:
    static constexpr std::chrono::seconds GRACE{5};
    /// The error that an interrupted script raises.
    static constexpr char INTERRUPTION[] = "interrupted by a signal";

    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Any thread.
    static bool IsRequested();
    /// Whether the text tells of a script that a stop signal has interrupted: a stop that goes as asked. Any thread.
    static bool IsInterruption(const std::string& text);

    /// The state whose script a signal interrupts, or null once scripts are to run undisturbed. Main thread.
    static void InterruptScriptsOf(lua_State* state);

private:
    static void Watch();

    std::thread m_watcher;
};

} // namespace Host
