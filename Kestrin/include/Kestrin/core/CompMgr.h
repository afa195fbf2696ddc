#pragma once

#include <Kestrin/core/CompFactory.h>
#include <Tezzo/Mutex.h>

#include <map>
#include <set>

namespace Kestrin
{

/// Owns the live components and takes each through start, entry and stop, one stage per frame.
///
/// `Process` and the notices belong to the GL thread. They hold the manager's lock while they call components, which
/// may call back. Everything else may be called from any thread, and `GetComp` and `IsContain` never wait for a
/// component: it may itself be waiting for the thread that asks.
class CompMgr : public IProcess
{
public:
    void SetCompFactory(std::shared_ptr<CompFactory> factory);

    /// Creates the component, which starts in a later frame. Ignores an id that is registered or names nothing.
    void AddComp(CompId id);
    /// Stops the component in a later frame. Ignores an id that is permanent or not registered.
    void RemoveComp(CompId id);
    /// For the shutdown: lets go of every component without stopping it.
    void ReleaseAllComps();

    std::shared_ptr<IComp> GetComp(CompId id) const { return Find(id).comp; }
    bool IsContain(CompId id) const { return GetComp(id) != nullptr; }
    bool IsStartUp(CompId id) const;

    bool IsAllStarted() const;
    bool IsAllStopped() const;
    bool IsAllEntered() const;
    /// Whether started components may enter.
    void SetIsOnEnter(bool isOnEnter);

    /// Stops go before starts, and starts before entries.
    void Process(float seconds) override;

    // To every entered component that takes the notice.
    void NotifyOnBaseConnected() { NotifyEntered(&INetObserver::OnBaseConnected); }
    void NotifyOnBaseDisconnected(int reason) { NotifyEntered(&INetObserver::OnBaseDisconnected, reason); }
    void NotifyOnBackClick() { NotifyEntered(&IPlatFormNotify::OnBackClick); }
    void NotifyOnAppEnterBackground() { NotifyEntered(&IPlatFormNotify::OnAppDidEnterBackgroud); }
    void NotifyOnAppEnterForeground() { NotifyEntered(&IPlatFormNotify::OnAppWillEnterForeground); }
    void NotifyOnWindowSizeDidChanged() { NotifyEntered(&IPlatFormNotify::OnWindowSizeDidChanged); }
    void NotifySystemCompChangeSceneStart(int from, int to) { NotifyEntered(&IComp::OnChangeSceneStart, from, to); }
    void NotifySystemCompChangeSceneComplete(int scene) { NotifyEntered(&IComp::OnChangeSceneComplete, scene); }

    // To one registered component, whether or not it has started.
    void NotifyOnChangeSceneStart(CompId id, int from, int to) { Notify(id, &IComp::OnChangeSceneStart, from, to); }
    void NotifyOnChangeSceneComplete(CompId id, int scene) { Notify(id, &IComp::OnChangeSceneComplete, scene); }

    static std::shared_ptr<CompMgr> GetCompMgrForLua();
    static void RegisterLua();

private:
    using Ids = std::set<CompId>;

    CompResult Find(CompId id) const;
    void Register(CompId id, const CompResult& created);
    void Unregister(CompId id);

    void StopReadyComps();
    void StartReadyComps();
    void EnterStartedComps();
    void DoStartComp(CompId id, const std::shared_ptr<IComp>& comp);
    void DoStopComp(CompId id, const std::shared_ptr<IComp>& comp);

    template <class Interface, class... Args>
    void Notify(CompId id, void (Interface::*notice)(Args...), Args... args)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto target = std::dynamic_pointer_cast<Interface>(GetComp(id)))
            (*target.*notice)(args...);
    }

    template <class Interface, class... Args>
    void NotifyEntered(void (Interface::*notice)(Args...), Args... args)
    {
        const std::lock_guard lock(m_mutex);
        for (const CompId id : m_entered)
            Notify(id, notice, args...);
    }

    mutable Tezzo::Mutex m_mutex;
    // Every registered id is in exactly one of these three.
    Ids m_startQueue;
    Ids m_started;
    Ids m_entered;
    Ids m_stopQueue;
    Ids m_knownToScripts;
    bool m_isOnEnter = false;
    std::shared_ptr<CompFactory> m_factory;

    mutable Tezzo::SimpleMutex m_compsMutex; ///< Taken last, and never held across a call.
    std::map<CompId, CompResult> m_comps;
};

} // namespace Kestrin
