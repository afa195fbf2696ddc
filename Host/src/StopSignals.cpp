#include "StopSignals.h"

#include <Engine/LuaStack.h>
#include <Tezzo/Report.h>

#include <lua.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace Host
{
namespace
{

/// Carries the request to the main thread, where the script runs.
constexpr int INTERRUPT_SIGNAL = SIGUSR1;

std::atomic<bool> g_isRequested = false;
std::atomic<bool> g_isEnding = false;
std::atomic<lua_State*> g_scriptState = nullptr;
pthread_t g_mainThread;

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

/// Where the first interruption found a script running: its source and line. Empty while none has been found.
std::mutex g_whereMutex;
std::string g_where;

/// The innermost function with a line, which a native call that the script made is not.
void NoteWhere(lua_State* state)
{
    const std::lock_guard lock(g_whereMutex);
    lua_Debug frame;
    for (int level = 0; g_where.empty() && lua_getstack(state, level, &frame); ++level)
        if (lua_getinfo(state, "Sl", &frame) && frame.currentline > 0)
            g_where = std::string(frame.short_src) + ':' + std::to_string(frame.currentline);
}

void RaiseInterrupt(lua_State* state, lua_Debug*)
{
    NoteWhere(state);
    luaL_error(state, "%s", StopSignals::INTERRUPTION);
}

/// Runs on the main thread, in the midst of whatever it does; the Lua machine allows setting a hook from there.
void OnInterrupt(int)
{
    if (lua_State* const state = g_scriptState.load())
        lua_sethook(state, RaiseInterrupt, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

[[noreturn]] void EndBy(int signal)
{
    std::signal(signal, SIG_DFL);
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

/// The counts of repeated errors and warnings, which the app's end would have told.
void TellRepeats()
{
    Tezzo::Report::TellRepeats();
    if (auto* const lua = Engine::LuaStack::Instance())
        lua->TellRepeatsTo([](const std::string& report) {
            if (!StopSignals::IsInterruption(report))
                Engine::LuaStack::WriteToStandardError(report);
        });
}

/// A stop that did not come is a failure, told as a shell tells of a program that the signal ended.
[[noreturn]] void EndAfterGrace(int signal)
{
    TellRepeats();
    std::string where;
    {
        const std::lock_guard lock(g_whereMutex);
        where = g_where.empty() ? "" : "; the signal found its script at " + g_where;
    }
    std::fprintf(stderr, "kestrin-host: the app did not stop within %d s of the signal%s\n",
                 static_cast<int>(StopSignals::GRACE.count()), where.c_str());
    _exit(128 + signal);
}

/// The next stop signal within the time, or 0.
int AwaitSignal(std::chrono::seconds time)
{
    const sigset_t set = StopSet();
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now())
    {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
        const timespec wait = {.tv_sec = left / 1'000'000'000, .tv_nsec = left % 1'000'000'000};
        if (const int signal = sigtimedwait(&set, nullptr, &wait); signal > 0)
            return signal;
    }
    return 0;
}

} // namespace

StopSignals::StopSignals()
{
    g_mainThread = pthread_self();
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART;
    sigaction(INTERRUPT_SIGNAL, &action, nullptr);

    m_watcher = std::thread(&StopSignals::Watch);
}

StopSignals::~StopSignals()
{
    g_isEnding = true;
    pthread_kill(m_watcher.native_handle(), SIGTERM);
    m_watcher.join();
}

bool StopSignals::IsRequested()
{
    return g_isRequested;
}

bool StopSignals::IsInterruption(const std::string& text)
{
    return g_isRequested && text.find(INTERRUPTION) != std::string::npos;
}

void StopSignals::InterruptScriptsOf(lua_State* state)
{
    lua_State* const before = g_scriptState.exchange(state);
    if (before && !state)
        lua_sethook(before, nullptr, 0, 0);
    else if (state && g_isRequested)
        OnInterrupt(INTERRUPT_SIGNAL);
}

void StopSignals::Watch()
{
    const sigset_t set = StopSet();
    int signal = 0;
    sigwait(&set, &signal);
    if (g_isEnding)
        return;

    g_isRequested = true;
    pthread_kill(g_mainThread, INTERRUPT_SIGNAL);
    const int second = AwaitSignal(GRACE);
    if (g_isEnding)
        return;
    if (second)
        EndBy(second);
    EndAfterGrace(signal);
}

} // namespace Host
