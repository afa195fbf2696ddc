#pragma once

#include "WorkItem.h"

#include <condition_variable>
#include <deque>

namespace Tezzo::ThreadPool
{

using WorkItemPtr = std::shared_ptr<WorkItem>;

/// Where works wait, and threads wait for them. Works and threads share it with the manager, which they may outlive.
/// Nothing is called under its lock.
class WorkQueues
{
public:
    enum Action
    {
        ACTION_WORK = 1,
        ACTION_PAUSE = 2,
        ACTION_STOP = 3,
    };

    void AddWorkItemToReady(WorkItemPtr work);
    void AddWorkItemToBlocked(WorkItemPtr work);
    void MoveWorkItemFromBlockedToReady(WorkItemPtr work);
    void RemoveWorkItemFromBlocked(const WorkItem& work);

    /// Sleeps until there is a work or `isStopping` is set, unless the idle limit of threads sleep already.
    Action SelectAction(const std::atomic<bool>& isStopping, WorkItemPtr& out);

    /// Makes the sleeping threads look at their flags.
    void WakeAll();

    /// Cancels every work that has not begun.
    void CancelAll();

    /// Clears `isStopping`, and hands on the works whose barriers cleared after `CancelAll`.
    void EndStopping();

    std::vector<WorkItemPtr> GetBlockedWorks() const;
    std::size_t GetNumReadyWorks() const;

    void SetRecordCallback(RecordCallback callback);
    RecordCallback GetRecordCallback() const;

    /// Set while the pool stops: a work whose barriers clear then stays among the blocked, for the stop to cancel.
    std::atomic<bool> isStopping = false;
    std::atomic<std::uint32_t> idleLimit = 0;
    std::atomic<std::uint64_t> completedWorks = 0;

private:
    std::deque<WorkItemPtr> TakeReadyWorks();

    mutable std::mutex m_mutex;
    std::condition_variable m_idleCondition;
    std::uint32_t m_idleCount = 0;
    std::deque<WorkItemPtr> m_ready;
    std::map<std::uint32_t, WorkItemPtr> m_blocked;
    RecordCallback m_recordCallback;
};

} // namespace Tezzo::ThreadPool
