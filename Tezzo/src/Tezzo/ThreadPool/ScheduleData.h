#pragma once

#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/ThreadPool/Work.h>

#include <deque>
#include <set>

namespace Tezzo::ThreadPool
{

/// The works of one `Schedulable`: the first, whose turn it is, and those that wait for theirs. A work's lock is taken
/// before this one, so works are resumed only after it is released.
class ScheduleData : public Lockable<Mutex>
{
public:
    void AddWork(const WorkPtr& work);

    /// With `preempt`, a first work that cannot run yet gives its turn back.
    void AddHighWork(const WorkPtr& work, bool preempt);

    /// Only the running first work may call this, and only once.
    void AddEngagingWork(const WorkPtr& work);

    void AddDelayedWork(const WorkPtr& work);

    /// Moves the work into the ordinary queue. The caller resumes it.
    void ExpireDelayedWork(const WorkPtr& work);

    /// If it is this work's turn, passes it on.
    void RemoveFirstWork(const WorkPtr& work);

    void RemoveCanceledWorks();

    WorkPtr GetFirstWork() const { return m_firstWork.Load(); }
    WorkPtr GetNextWork() const;
    std::size_t GetNumTotalWorks() const;
    std::uint32_t GetWorkingThreadId() const;
    std::string MakeBarrierDescription(const std::string& name, const Work& work) const;

private:
    void Enqueue(std::deque<WorkPtr>& queue, const WorkPtr& work);

    InterlockedSmartPtr<WorkPtr> m_firstWork;

    // In the order in which they are served. The first holds at most one work.
    std::deque<WorkPtr> m_engaging;
    std::deque<WorkPtr> m_high;
    std::deque<WorkPtr> m_ordinary;

    std::set<WorkPtr> m_delayed;
};

} // namespace Tezzo::ThreadPool
