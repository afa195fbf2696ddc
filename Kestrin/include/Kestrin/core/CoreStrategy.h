#pragma once

#include <Kestrin/core/BaseScene.h>
#include <Kestrin/core/CompId.h>
#include <Kestrin/core/IProcess.h>
#include <LuaBinding/LuaRef.h>
#include <Tezzo/FiniteState.h>

#include <map>
#include <vector>

namespace Kestrin
{

class CompMgr;
class ModuleMgr;

struct SceneInfo
{
    static constexpr int NO_SCENE = 0;

    int id = NO_SCENE;
    luabridge::LuaRef bundle; ///< Handed to the scene's modules.

    void Reset() { *this = {}; }
};

/// Finishes the boot and carries out the scene changes, one state per frame. A scene is a number for which scripts
/// declare components and modules; a change stops those that the new scene lacks and starts those that it adds.
///
/// It also passes the app's notices on, first to the modules and then to the components. No notice throws.
/// GL thread only.
class CoreStrategy : public IProcess
{
public:
    /// How long after a main script that ran the app may be without a scene before a warning says so, once.
    static constexpr std::uint64_t NO_SCENE_WARNING_MS = 5000;

    /// Declares a scene, or declares it anew. Its lists are read when a change leaves or enters it.
    void AddSceneModulesFromLua(int scene, std::vector<CompId> comps, std::vector<int> modules);

    /// While another change is under way the request waits, in place of any earlier one, and loses its bundle.
    void ChangeSceneForLua(int scene, luabridge::LuaRef bundle);
    void ChangeScene(int scene) { ChangeSceneForLua(scene, {}); }

    int GetCurrentSceneId() const { return m_current.id; }
    /// The scene that the change under way leads to; 0 when none is under way.
    int GetNextSceneId() const { return m_next.id; }
    /// The boot is over, and no change is under way or waiting. The scene's modules may still be starting.
    bool IsIdle() const;

    void Process(float seconds) override;

    void NotifyOnBaseConnected();
    void NotifyOnBaseDisconnected(int reason);
    void NotifyOnBackClick();
    void NotifyOnAppEnterBackground();
    void NotifyOnAppEnterForeground();
    void NotifyOnWindowSizeDidChanged();

    static std::shared_ptr<CoreStrategy> GetCoreForLua();
    static void RegisterLua();

private:
    enum STRATEGY_STATE
    {
        STATE_BOOT = 0,
        STATE_IDLE = 3,
        STATE_STOP_MODULES = 4,
        STATE_STOP_COMPS = 5,
        STATE_SWITCH_SCENE = 6,
        STATE_PURGE = 7,
        STATE_START_COMPS = 8,
        STATE_START_MODULES = 9,
        STATE_ENTER_COMPS = 10,
        STATE_ENTER_MODULES = 11,
    };

    /// The components and modules of a scene, or some of them.
    struct Cast
    {
        std::vector<CompId> comps;
        std::vector<int> modules;

        /// Those that `other` lacks, in their order here.
        Cast Without(const Cast& other) const;
    };

    /// A copy, since a script that hears a notice may declare the scene anew.
    Cast GetCast(int scene) const;
    void DirectChangeScene(int scene, luabridge::LuaRef bundle);

    void OnBoot(CompMgr& comps, ModuleMgr& modules);
    void OnIdle(const ModuleMgr& modules);
    void WatchForNoScene(const ModuleMgr& modules);
    void OnStopModules(CompMgr& comps, ModuleMgr& modules);
    void OnStopComps(CompMgr& comps, ModuleMgr& modules);
    void OnSwitchScene();
    void OnPurge();
    void OnStartComps(CompMgr& comps);
    void OnStartModules(ModuleMgr& modules);
    void OnEnterComps(CompMgr& comps, ModuleMgr& modules);
    void OnEnterModules(ModuleMgr& modules);

    void StopModule(ModuleMgr& modules);
    void StopComp(CompMgr& comps);
    BaseScene* RunFirstScene();
    void SceneOnEnter();
    static void PurgeData();
    void StartComp(CompMgr& comps);
    void StartModule(ModuleMgr& modules);

    void NotifyOnChangeSceneStart(CompMgr& comps, ModuleMgr& modules);
    void NotifyOnChangeSceneComplete(CompMgr& comps, ModuleMgr& modules);

    Tezzo::FiniteState<STRATEGY_STATE, STATE_BOOT> m_state;
    SceneInfo m_current;
    SceneInfo m_next;
    int m_pendingScene = SceneInfo::NO_SCENE;
    std::map<int, Cast> m_scenes;
    Cast m_toStop;
    Cast m_toStart;
    bool m_hasLeftScene = false; ///< The first change leaves none, and sends no notices.
    bool m_isNoSceneNamed = false;
    SceneFactory m_sceneFactory;
    Engine::Listener m_sceneEnterListener;
};

} // namespace Kestrin
