#include <Kestrin/core/CoreStrategy.h>

#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Tezzo/ExceptionCatcher.h>

namespace Kestrin
{
namespace
{

using Tezzo::RunGuarded;

/// `notify` is given each of the two managers, which have the same notices.
template <class Notify>
void NotifyManagers(const Notify& notify)
{
    if (const auto modules = Dari::Instance()->GetModuleMgr())
        RunGuarded(notify, *modules);
    if (const auto comps = Dari::Instance()->GetCompMgr())
        RunGuarded(notify, *comps);
}

} // namespace

void CoreStrategy::NotifyOnBaseConnected()
{
    NotifyManagers([](auto& manager) { manager.NotifyOnBaseConnected(); });
}

void CoreStrategy::NotifyOnBaseDisconnected(int reason)
{
    NotifyManagers([reason](auto& manager) { manager.NotifyOnBaseDisconnected(reason); });
}

void CoreStrategy::NotifyOnBackClick()
{
    NotifyManagers([](auto& manager) { manager.NotifyOnBackClick(); });
}

void CoreStrategy::NotifyOnAppEnterBackground()
{
    NotifyManagers([](auto& manager) { manager.NotifyOnAppEnterBackground(); });
}

void CoreStrategy::NotifyOnAppEnterForeground()
{
    NotifyManagers([](auto& manager) { manager.NotifyOnAppEnterForeground(); });
}

void CoreStrategy::NotifyOnWindowSizeDidChanged()
{
    NotifyManagers([](auto& manager) { manager.NotifyOnWindowSizeDidChanged(); });
}

// A component that a scene lists hears both notices twice: with all the others, and by its id.

void CoreStrategy::NotifyOnChangeSceneStart(CompMgr& comps, ModuleMgr& modules)
{
    m_hasLeftScene = m_current.id != SceneInfo::NO_SCENE;
    if (!m_hasLeftScene)
        return;

    const Cast old = GetCast(m_current.id);
    RunGuarded(&CompMgr::NotifySystemCompChangeSceneStart, comps, m_current.id, m_next.id);
    for (const CompId id : old.comps)
        RunGuarded(&CompMgr::NotifyOnChangeSceneStart, comps, id, m_current.id, m_next.id);
    for (const int id : old.modules)
        RunGuarded(&ModuleMgr::NotifyOnChangeSceneStart, modules, id, m_current.id, m_next.id);
}

void CoreStrategy::NotifyOnChangeSceneComplete(CompMgr& comps, ModuleMgr& modules)
{
    if (!m_hasLeftScene)
        return;

    const Cast stayed = GetCast(m_current.id).Without(m_toStart);
    RunGuarded(&CompMgr::NotifySystemCompChangeSceneComplete, comps, m_current.id);
    for (const CompId id : stayed.comps)
        RunGuarded(&CompMgr::NotifyOnChangeSceneComplete, comps, id, m_current.id);
    for (const int id : stayed.modules)
        RunGuarded(&ModuleMgr::NotifyOnChangeSceneComplete, modules, id, m_current.id);
}

} // namespace Kestrin
