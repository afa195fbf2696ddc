#include <Kestrin/core/CoreStrategy.h>

#include <Engine/Caches.h>
#include <Engine/Stage.h>
#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Report.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

using Tezzo::Report;

template <class Id>
std::vector<Id> WithoutRepeats(std::vector<Id> ids)
{
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

template <class Id>
std::vector<Id> Difference(std::vector<Id> ids, const std::vector<Id>& unwanted)
{
    std::erase_if(ids, [&](Id id) { return std::ranges::find(unwanted, id) != unwanted.end(); });
    return ids;
}

BaseScene* GetRunningScene()
{
    return dynamic_cast<BaseScene*>(Engine::Stage::Instance().GetRunningScene());
}

} // namespace

CoreStrategy::Cast CoreStrategy::Cast::Without(const Cast& other) const
{
    return {Difference(comps, other.comps), Difference(modules, other.modules)};
}

void CoreStrategy::AddSceneModulesFromLua(int scene, std::vector<CompId> comps, std::vector<int> modules)
{
    if (m_scenes.contains(scene))
        Report::WarningOnce("AddSceneModules", "Scene is added again, and its new lists replace the old",
                            "scene: " + std::to_string(scene))
            .Detail("  scene: %d", scene);
    m_scenes[scene] = {WithoutRepeats(std::move(comps)), WithoutRepeats(std::move(modules))};
}

CoreStrategy::Cast CoreStrategy::GetCast(int scene) const
{
    const auto found = m_scenes.find(scene);
    return scene != SceneInfo::NO_SCENE && found != m_scenes.end() ? found->second : Cast();
}

void CoreStrategy::ChangeSceneForLua(int scene, luabridge::LuaRef bundle)
{
    if (scene == SceneInfo::NO_SCENE)
        Report::WarningOnce("ChangeScene",
                            "Scene 0 is the one before the first and cannot be added, so it has no components and no "
                            "modules")
            .Detail("  scene: %d", scene);
    else if (!m_scenes.contains(scene))
        Report::WarningOnce("ChangeScene", "Scene was never added, so it has no components and no modules",
                            "scene: " + std::to_string(scene))
            .Detail("  scene: %d", scene);
    if (m_state.Current() == STATE_IDLE)
        DirectChangeScene(scene, std::move(bundle));
    else
        m_pendingScene = scene;
}

void CoreStrategy::DirectChangeScene(int scene, luabridge::LuaRef bundle)
{
    if (const BaseScene* running = GetRunningScene())
        m_current.id = running->GetSceneID();
    m_next = {scene, std::move(bundle)};

    const Cast before = GetCast(m_current.id);
    const Cast after = GetCast(scene);
    m_toStop = before.Without(after);
    m_toStart = after.Without(before);
    m_state = STATE_STOP_MODULES;
}

bool CoreStrategy::IsIdle() const
{
    return m_state.Current() == STATE_IDLE && !m_state.IsPending() && m_pendingScene == SceneInfo::NO_SCENE;
}

void CoreStrategy::Process(float)
{
    const auto comps = Dari::Instance()->GetCompMgr();
    const auto modules = Dari::Instance()->GetModuleMgr();
    if (!comps || !modules)
        return;

    switch (m_state.Tick())
    {
    case STATE_BOOT:
        return OnBoot(*comps, *modules);
    case STATE_IDLE:
        return OnIdle(*modules);
    case STATE_STOP_MODULES:
        return OnStopModules(*comps, *modules);
    case STATE_STOP_COMPS:
        return OnStopComps(*comps, *modules);
    case STATE_SWITCH_SCENE:
        return OnSwitchScene();
    case STATE_PURGE:
        return OnPurge();
    case STATE_START_COMPS:
        return OnStartComps(*comps);
    case STATE_START_MODULES:
        return OnStartModules(*modules);
    case STATE_ENTER_COMPS:
        return OnEnterComps(*comps, *modules);
    case STATE_ENTER_MODULES:
        return OnEnterModules(*modules);
    }
}

void CoreStrategy::OnBoot(CompMgr& comps, ModuleMgr& modules)
{
    if (!comps.IsAllStarted())
        return;

    // Idle at once, so that the main script's first change keeps its bundle.
    m_state = STATE_IDLE;
    m_state.Tick();
    modules.StartLua();
}

void CoreStrategy::OnIdle(const ModuleMgr& modules)
{
    if (m_pendingScene != SceneInfo::NO_SCENE)
        DirectChangeScene(std::exchange(m_pendingScene, SceneInfo::NO_SCENE), {});
    else
        WatchForNoScene(modules);
}

/// An app whose main script ran but set up no scene would run on in silence.
void CoreStrategy::WatchForNoScene(const ModuleMgr& modules)
{
    if (m_isNoSceneNamed || GetRunningScene() || !modules.HasTriedMainScript() || !modules.GetBootFailure().empty() ||
        m_state.ElapsedTicks() < NO_SCENE_WARNING_MS)
        return;
    m_isNoSceneNamed = true;
    Report::Warning("ChangeScene", "No scene has been set up 5 s after the main script ran, so no module runs")
        .Detail("  A script sets one up with Kestrin.GetCore():AddSceneModules(1, {}, {1}) and "
                "Kestrin.GetCore():ChangeScene(1).");
}

void CoreStrategy::OnStopModules(CompMgr& comps, ModuleMgr& modules)
{
    if (m_state.IsJustEntered())
    {
        comps.SetIsOnEnter(false);
        modules.SetIsOnEnter(false);
        StopModule(modules);
    }
    if (modules.IsAllStopped())
        m_state = STATE_STOP_COMPS;
}

void CoreStrategy::OnStopComps(CompMgr& comps, ModuleMgr& modules)
{
    if (m_state.IsJustEntered())
        StopComp(comps);
    if (comps.IsAllStopped())
    {
        NotifyOnChangeSceneStart(comps, modules);
        m_state = STATE_SWITCH_SCENE;
    }
}

void CoreStrategy::OnSwitchScene()
{
    if (!m_state.IsJustEntered())
        return;

    BaseScene* scene = GetRunningScene();
    if (scene)
        m_state = STATE_PURGE;
    else
        scene = RunFirstScene();

    scene->SetSceneID(m_next.id);
    m_current = m_next;
    m_next.Reset();
}

void CoreStrategy::OnPurge()
{
    if (m_state.IsJustEntered())
        PurgeData();
    else
        m_state = STATE_START_COMPS;
}

void CoreStrategy::OnStartComps(CompMgr& comps)
{
    if (m_state.IsJustEntered())
        StartComp(comps);
    else if (comps.IsAllStarted())
        m_state = STATE_START_MODULES;
}

void CoreStrategy::OnStartModules(ModuleMgr& modules)
{
    if (m_state.IsJustEntered())
        StartModule(modules);
    else
        m_state = STATE_ENTER_COMPS;
}

void CoreStrategy::OnEnterComps(CompMgr& comps, ModuleMgr& modules)
{
    if (m_state.IsJustEntered())
    {
        NotifyOnChangeSceneComplete(comps, modules);
        comps.SetIsOnEnter(true);
    }
    else if (comps.IsAllEntered())
        m_state = STATE_ENTER_MODULES;
}

void CoreStrategy::OnEnterModules(ModuleMgr& modules)
{
    if (m_state.IsJustEntered())
        modules.SetIsOnEnter(true);
    else
        m_state = STATE_IDLE;
}

void CoreStrategy::StopModule(ModuleMgr& modules)
{
    if (const auto resources = FindComp<ResourceManager>())
        resources->StopAllRequestLoadingByURL();
    for (const int id : m_toStop.modules)
        modules.RemoveModule(id);
}

void CoreStrategy::StopComp(CompMgr& comps)
{
    for (const CompId id : m_toStop.comps)
        comps.RemoveComp(id);
}

/// It takes the place of any scene that is not the framework's.
BaseScene* CoreStrategy::RunFirstScene()
{
    BaseScene* scene = m_sceneFactory.GetSceneById(m_next.id);
    Engine::Stage::Instance().RunScene(*scene);
    m_sceneEnterListener =
        Engine::Events::Instance().Listen(BaseScene::BASE_SCENE_ON_ENTER_EVENT, [this] { SceneOnEnter(); });
    return scene;
}

void CoreStrategy::SceneOnEnter()
{
    m_sceneEnterListener.reset();
    m_state = STATE_PURGE;
}

void CoreStrategy::PurgeData()
{
    const auto& caches = Engine::Caches::Instance();
    caches.PurgeSkeletalAnimations();
    caches.PurgeBitmapFonts();
    caches.PurgeFontAtlases();
    caches.PurgeSceneFiles();
    caches.PurgeUnusedSpriteFrames();
    caches.PurgeUnusedTextures();
    caches.PurgeFilePaths();
}

void CoreStrategy::StartComp(CompMgr& comps)
{
    if (const auto files = FindComp<FileManager>())
        files->RecoverSearchPath();
    for (const CompId id : m_toStart.comps)
        comps.AddComp(id);
}

void CoreStrategy::StartModule(ModuleMgr& modules)
{
    modules.SetSceneBundle(m_current.bundle);
    for (const int id : m_toStart.modules)
        modules.AddModule(id);
}

} // namespace Kestrin
