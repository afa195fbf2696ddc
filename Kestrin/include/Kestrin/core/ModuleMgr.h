#pragma once

#include <Engine/LuaStack.h>
#include <Kestrin/core/IProcess.h>
#include <LuaBinding/LuaRef.h>
#include <Tezzo/FiniteState.h>

#include <map>
#include <set>

namespace Kestrin
{

/// Runs the main script, and then starts, enters and stops the scripts' modules, one step per frame. A module is only
/// a number here: every step and notice is a method of the one table that the scripts register. Until they do,
/// requests and notices are dropped. GL thread only.
///
/// A script error in a step or a notice is told once, by the script's own report, and goes no further. A step that
/// failed is tried again in the next frame, and passed over after `MAX_ATTEMPTS`, so that a broken module cannot hold
/// up the others for good.
class ModuleMgr : public IProcess
{
public:
    static constexpr int MAX_ATTEMPTS = 10;
    /// How long a module may answer that it is not ready to stop before a warning names it. The change waits on.
    static constexpr std::uint64_t STOP_WARNING_MS = 10000;

    /// Loads the main pack and runs the main script.
    void StartLua();
    /// Runs a script from its pack. Unless that returns true or a number other than 0, it runs it from a file too.
    /// The outcome of the last run; nothing when neither the pack nor a file holds the script.
    static std::optional<Engine::LuaStack::Outcome> LoadScript(const std::string& path);
    /// Why the main script could not run: its pack or its file is missing or unreadable, or it failed. Empty when it
    /// ran, and before it was tried. The framework goes on either way; a development host may end instead.
    const std::string& GetBootFailure() const { return m_bootFailure; }
    /// Whether `StartLua` has run the main script, or found that it cannot.
    bool HasTriedMainScript() const { return m_hasTriedMainScript; }

    void RegisterCallbackFromLua(luabridge::LuaRef table);

    /// Ignores a module that has started and not stopped.
    void AddModule(int id);
    /// Ignores a module that has not entered.
    void RemoveModule(int id);
    bool IsAllStopped() const { return m_stopQueue.empty(); }
    /// The value that modules are given when they start and enter.
    void SetSceneBundle(luabridge::LuaRef bundle) { m_sceneBundle = std::move(bundle); }
    /// Whether started modules may enter.
    void SetIsOnEnter(bool isOnEnter) { m_isOnEnter = isOnEnter; }

    void Process(float seconds) override;

    void NotifyOnBaseConnected() { Notify("NotifyOnBaseConnected"); }
    // Scripts know it by this spelling.
    void NotifyOnBaseDisconnected(int reason) { Notify("NotifyOnBaseDisConnected", reason); }
    void NotifyOnBackClick() { Notify("NotifyOnBackClick"); }
    void NotifyOnAppEnterBackground() { Notify("NotifyOnAppEnterBackground"); }
    void NotifyOnAppEnterForeground() { Notify("NotifyOnAppEnterForeground"); }
    void NotifyOnWindowSizeDidChanged() { Notify("NotifyOnWindowSizeDidChanged"); }
    void NotifyOnChangeSceneStart(int id, int from, int to) { Notify("NotifyOnChangeSceneStart", id, from, to); }
    void NotifyOnChangeSceneComplete(int id, int scene) { Notify("NotifyOnChangeSceneComplete", id, scene); }

    /// The script global of that name, or nil.
    static luabridge::LuaRef GetLuaVariable(const std::string& name);
    static luabridge::LuaRef GetLuaFunc(const std::string& name) { return GetLuaVariable(name); }

    static std::shared_ptr<ModuleMgr> GetModuleMgrForLua();
    static void RegisterLua();

private:
    enum MODULE_STATE
    {
        STATE_INITIAL = 1,
        STATE_AWAIT_TABLE = 2,
        STATE_WORKING = 3,
    };

    using Ids = std::set<int>;

    /// Ends a frame's work at a step that failed, which the script's report has told already.
    struct StepFailure
    {};

    struct StopAnswer
    {
        bool isReady;
        bool mayGoOn; ///< To the next stopping module, although this one is not ready.
    };

    bool IsWorking() const { return m_state.Current() == STATE_WORKING; }
    void WarnOfMissingTable(int id);
    void WatchStopRefusal(int id);
    bool HasStep(const char* step) const;

    void StopReadyModules();
    StopAnswer AskToStop(int id);
    static std::optional<StopAnswer> ReadStopAnswer(const luabridge::LuaRef& answer);
    void AdvanceFirst(Ids& from, const char* step, Ids& to);

    template <class... Args>
    std::optional<luabridge::LuaRef> TakeStep(const char* step, int id, const Args&... args);

    template <class... Args>
    void Notify(const char* notice, Args... args)
    {
        if (!IsWorking())
            return;
        try
        {
            m_table.CallMethod(notice, args...);
        }
        catch (const luabridge::LuaException&)
        {}
    }

    Tezzo::FiniteState<MODULE_STATE, STATE_INITIAL> m_state;
    Ids m_startQueue;
    Ids m_enterQueue;
    Ids m_stopQueue;
    Ids m_running;                                              ///< Those of the stop queue too.
    std::map<std::pair<int, std::string_view>, int> m_failures; ///< In a row, by module and step.
    Ids m_unansweredStops;                                      ///< Those whose wait has been reported.
    std::map<int, std::uint64_t> m_stopRefusals; ///< The tick of the first refusal, by stopping module; 0 once named.
    std::set<std::string_view> m_missingSteps;   ///< Those of the table that have been named.
    bool m_isMissingTableNamed = false;
    luabridge::LuaRef m_table;
    luabridge::LuaRef m_sceneBundle;
    bool m_isOnEnter = false;
    std::string m_bootFailure;
    bool m_hasTriedMainScript = false;
};

} // namespace Kestrin
