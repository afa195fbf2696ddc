#include "WorkQueues.h"

namespace Tezzo::ThreadPool
{

void WorkQueues::AddWorkItemToReady(WorkItemPtr work)
{
    const std::lock_guard lock(m_mutex);
    m_ready.push_back(std::move(work));
    m_idleCondition.notify_one();
}

void WorkQueues::AddWorkItemToBlocked(WorkItemPtr work)
{
    const std::lock_guard lock(m_mutex);
    m_blocked.emplace(work->GetNumber(), work);
}

void WorkQueues::MoveWorkItemFromBlockedToReady(WorkItemPtr work)
{
    // The end of a stop may have moved it already.
    const std::lock_guard lock(m_mutex);
    if (isStopping || m_blocked.erase(work->GetNumber()) == 0)
        return;
    m_ready.push_back(std::move(work));
    m_idleCondition.notify_one();
}

void WorkQueues::RemoveWorkItemFromBlocked(const WorkItem& work)
{
    const std::lock_guard lock(m_mutex);
    m_blocked.erase(work.GetNumber());
}

WorkQueues::Action WorkQueues::SelectAction(const std::atomic<bool>& isStopping, WorkItemPtr& out)
{
    std::unique_lock lock(m_mutex);
    while (!isStopping && m_ready.empty())
    {
        if (m_idleCount >= idleLimit)
            return ACTION_PAUSE;
        ++m_idleCount;
        m_idleCondition.wait(lock);
        --m_idleCount;
    }
    if (isStopping)
        return ACTION_STOP;

    out = std::move(m_ready.front());
    m_ready.pop_front();
    return ACTION_WORK;
}

void WorkQueues::WakeAll()
{
    const std::lock_guard lock(m_mutex);
    m_idleCondition.notify_all();
}

void WorkQueues::CancelAll()
{
    // The blocked ones first: cancelling one can make another ready.
    for (const auto& work : GetBlockedWorks())
        work->Cancel();
    for (const auto& work : TakeReadyWorks())
        work->Cancel();
}

void WorkQueues::EndStopping()
{
    const std::lock_guard lock(m_mutex);
    isStopping = false;
    for (auto entry = m_blocked.begin(); entry != m_blocked.end();)
    {
        if (!entry->second->IsReady())
            ++entry;
        else
        {
            m_ready.push_back(std::move(entry->second));
            entry = m_blocked.erase(entry);
        }
    }
}

std::vector<WorkItemPtr> WorkQueues::GetBlockedWorks() const
{
    const std::lock_guard lock(m_mutex);
    std::vector<WorkItemPtr> works;
    for (const auto& [id, work] : m_blocked)
        works.push_back(work);
    return works;
}

std::deque<WorkItemPtr> WorkQueues::TakeReadyWorks()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_ready, {});
}

std::size_t WorkQueues::GetNumReadyWorks() const
{
    const std::lock_guard lock(m_mutex);
    return m_ready.size();
}

void WorkQueues::SetRecordCallback(RecordCallback callback)
{
    const std::lock_guard lock(m_mutex);
    m_recordCallback.swap(callback);
}

RecordCallback WorkQueues::GetRecordCallback() const
{
    const std::lock_guard lock(m_mutex);
    return m_recordCallback;
}

} // namespace Tezzo::ThreadPool
