#include <Kestrin/core/CompMgr.h>

#include <Kestrin/core/Dari.h>
#include <Kestrin/core/Processor.h>
#include <Kestrin/net/NetComp.h>
#include <Tezzo/Report.h>

namespace Kestrin
{

void CompMgr::SetCompFactory(std::shared_ptr<CompFactory> factory)
{
    m_factory = std::move(factory);
}

void CompMgr::AddComp(CompId id)
{
    if (!m_factory || IsContain(id))
        return;

    const CompResult created = m_factory->GetCompById(id);
    if (const int number = static_cast<int>(id); !created.comp)
        Tezzo::Report::WarningOnce("AddComp", "No component has this id", "compId: " + std::to_string(number))
            .Detail("  compId: %d", number);
    const std::lock_guard lock(m_mutex);
    if (created.comp && !IsContain(id))
        Register(id, created);
}

void CompMgr::RemoveComp(CompId id)
{
    const std::lock_guard lock(m_mutex);
    if (const CompResult found = Find(id); found.comp && found.kind != CompKind::PERMANENT)
        m_stopQueue.insert(id);
}

void CompMgr::ReleaseAllComps()
{
    std::map<CompId, CompResult> released; // Destroyed after the locks are released.
    const std::lock_guard lock(m_mutex);
    for (Ids* ids : {&m_startQueue, &m_started, &m_entered, &m_stopQueue})
        ids->clear();
    const std::lock_guard compsLock(m_compsMutex);
    m_comps.swap(released);
}

bool CompMgr::IsStartUp(CompId id) const
{
    const std::lock_guard lock(m_mutex);
    return m_started.contains(id) || m_entered.contains(id);
}

bool CompMgr::IsAllStarted() const
{
    const std::lock_guard lock(m_mutex);
    return m_startQueue.empty();
}

bool CompMgr::IsAllStopped() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopQueue.empty();
}

bool CompMgr::IsAllEntered() const
{
    const std::lock_guard lock(m_mutex);
    return m_started.empty();
}

void CompMgr::SetIsOnEnter(bool isOnEnter)
{
    const std::lock_guard lock(m_mutex);
    m_isOnEnter = isOnEnter;
}

void CompMgr::Process(float)
{
    const std::lock_guard lock(m_mutex);
    if (!m_stopQueue.empty())
        StopReadyComps();
    else if (!m_startQueue.empty())
        StartReadyComps();
    else if (m_isOnEnter)
        EnterStartedComps();
}

CompResult CompMgr::Find(CompId id) const
{
    const std::lock_guard lock(m_compsMutex);
    const auto found = m_comps.find(id);
    return found != m_comps.end() ? found->second : CompResult();
}

void CompMgr::Register(CompId id, const CompResult& created)
{
    m_startQueue.insert(id);
    const std::lock_guard lock(m_compsMutex);
    m_comps.emplace(id, created);
}

void CompMgr::Unregister(CompId id)
{
    for (Ids* ids : {&m_startQueue, &m_started, &m_entered, &m_stopQueue})
        ids->erase(id);
    const std::lock_guard lock(m_compsMutex);
    m_comps.erase(id);
}

void CompMgr::StopReadyComps()
{
    for (const CompId id : Ids(m_stopQueue))
        if (const auto comp = GetComp(id); comp->IsReadyToStop())
            DoStopComp(id, comp);
}

void CompMgr::StartReadyComps()
{
    for (const CompId id : Ids(m_startQueue))
        if (const auto comp = GetComp(id); comp->IsReadyToStart())
            DoStartComp(id, comp);
}

void CompMgr::EnterStartedComps()
{
    for (const CompId id : Ids(m_started))
    {
        GetComp(id)->OnEntry();
        m_entered.insert(m_started.extract(id));
    }
}

void CompMgr::DoStartComp(CompId id, const std::shared_ptr<IComp>& comp)
{
    comp->OnStart();

    const auto processor = Dari::Instance()->GetProcessor();
    if (auto process = std::dynamic_pointer_cast<IProcess>(comp); process && processor)
        processor->AddProcessor(static_cast<int>(id), std::move(process));

    // One that starts while connected has missed the notice.
    const auto net = std::dynamic_pointer_cast<NetComp>(GetComp(CompId::NET));
    if (const auto observer = std::dynamic_pointer_cast<INetObserver>(comp); observer && net && net->IsConnected())
        Tezzo::RunGuarded(&INetObserver::OnBaseConnected, observer);

    if (const auto bridge = std::dynamic_pointer_cast<ILuaBridge>(comp); bridge && m_knownToScripts.insert(id).second)
        bridge->RegisterLua();

    m_started.insert(m_startQueue.extract(id));
}

void CompMgr::DoStopComp(CompId id, const std::shared_ptr<IComp>& comp)
{
    comp->OnStop();

    const auto processor = Dari::Instance()->GetProcessor();
    if (const auto process = std::dynamic_pointer_cast<IProcess>(comp); process && processor)
        processor->RemoveProcessor(static_cast<int>(id), process);

    Unregister(id);
}

} // namespace Kestrin
