#include "ThreadStatusImpl.h"

#include <Tezzo/ThreadRecord.h>
#include <Tezzo/TickCountManager.h>

namespace Tezzo
{
namespace
{

std::uint32_t TicksSince(std::uint64_t start)
{
    return static_cast<std::uint32_t>(TickCountManager::GetTickCount() - start);
}

} // namespace

void ThreadStatusImpl::Start(std::uint32_t threadId, const std::string& name)
{
    const auto lock = Lock();
    m_facts.threadId = threadId;
    m_facts.name = name;
}

void ThreadStatusImpl::SetText(const std::string& text)
{
    const auto lock = Lock();
    m_facts.text = text;
}

void ThreadStatusImpl::BeginBusyRegion(const std::string& name)
{
    const auto lock = Lock();
    m_facts.text = name;
    if (m_facts.busyDepth++ != 0)
        return;

    ++m_facts.totalBusyCount;
    m_facts.busyStart = TickCountManager::GetTickCount();
}

void ThreadStatusImpl::EndBusyRegion(const std::string& name)
{
    const auto lock = Lock();
    m_facts.text.clear();
    if (--m_facts.busyDepth != 0)
        return;

    if (const auto duration = TicksSince(m_facts.busyStart); duration > m_facts.maxBusyDuration)
    {
        const auto record = ThreadPool::GetRecord();
        m_facts.maxBusyDuration = duration;
        m_facts.maxWork = record.empty() ? name : record;
    }
}

ThreadStatusImpl::Facts ThreadStatusImpl::GetFacts() const
{
    const auto lock = Lock();
    return m_facts;
}

std::uint32_t ThreadStatus::ThreadId() const
{
    return m_impl.Load()->GetFacts().threadId;
}

std::string ThreadStatus::Name() const
{
    return m_impl.Load()->GetFacts().name;
}

std::string ThreadStatus::Text() const
{
    return m_impl.Load()->GetFacts().text;
}

bool ThreadStatus::IsBusy() const
{
    return m_impl.Load()->GetFacts().busyDepth != 0;
}

std::uint32_t ThreadStatus::TotalBusyCount() const
{
    return m_impl.Load()->GetFacts().totalBusyCount;
}

std::uint32_t ThreadStatus::MaxBusyDuration() const
{
    return m_impl.Load()->GetFacts().maxBusyDuration;
}

std::string ThreadStatus::MaxWork() const
{
    return m_impl.Load()->GetFacts().maxWork;
}

std::uint32_t ThreadStatus::CurrentBusyElapsed() const
{
    std::uint32_t elapsed = 0;
    TakeBusyElapsed(elapsed);
    return elapsed;
}

bool ThreadStatus::TakeBusyElapsed(std::uint32_t& elapsed) const
{
    const auto facts = m_impl.Load()->GetFacts();
    if (facts.busyDepth != 0)
        elapsed = TicksSince(facts.busyStart);
    return facts.busyDepth != 0;
}

auto ThreadManager::WithRegistry(auto use)
{
    const std::lock_guard lock(s_mutex);
    std::vector<ThreadStatus> none;
    return use(s_isGone ? none : Instance()->m_registry);
}

void ThreadManager::Register(const ThreadStatus& status)
{
    WithRegistry([&](auto& registry) { registry.push_back(status); });
}

void ThreadManager::Unregister(const ThreadStatus& status)
{
    WithRegistry([&](auto& registry) { std::erase(registry, status); });
}

std::vector<ThreadStatus> ThreadManager::GetThreadsStatus()
{
    return WithRegistry([](auto& registry) { return registry; });
}

ThreadManager::~ThreadManager()
{
    const std::lock_guard lock(s_mutex);
    s_isGone = true;
}

std::size_t ThreadManaging::GetNumThreads()
{
    return ThreadManager::GetThreadsStatus().size();
}

ConstEnumerator<ThreadStatus> ThreadManaging::GetThreadsStatus()
{
    return Enumerate(ThreadManager::GetThreadsStatus());
}

} // namespace Tezzo
