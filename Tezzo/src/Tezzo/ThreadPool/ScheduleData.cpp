#include "ScheduleData.h"

#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>

namespace Tezzo::ThreadPool
{

void ScheduleData::Enqueue(std::deque<WorkPtr>& queue, const WorkPtr& work)
{
    const auto lock = Lock();
    if (GetFirstWork())
        queue.push_back(work);
    else
        m_firstWork = work;
}

void ScheduleData::AddWork(const WorkPtr& work)
{
    Enqueue(m_ordinary, work);
}

void ScheduleData::AddHighWork(const WorkPtr& work, bool preempt)
{
    const auto lock = Lock();
    if (const auto first = GetFirstWork(); preempt && (first->IsCanceled() || !first->IsBeyondBlocked()))
        m_ordinary.push_front(m_firstWork.Exchange(nullptr));
    Enqueue(m_high, work);
}

void ScheduleData::AddEngagingWork(const WorkPtr& work)
{
    const auto lock = Lock();
    const char* refusal = nullptr;
    if (!GetFirstWork())
        refusal = "No work is running";
    else if (GetWorkingThreadId() != ThisThread::GetCurrentThreadId())
        refusal = "Not the current running work";
    else if (!m_engaging.empty())
        refusal = "An engaging work already exists";

    if (refusal)
        Report::Fail("AddEngagingWork", refusal).Throw(Exception::INVALID_OPERATION);
    m_engaging.push_back(work);
}

void ScheduleData::AddDelayedWork(const WorkPtr& work)
{
    const auto lock = Lock();
    m_delayed.insert(work);
}

void ScheduleData::ExpireDelayedWork(const WorkPtr& work)
{
    const auto lock = Lock();
    if (!m_delayed.erase(work))
        Report::Warning("ExpireDelayedWork", "Delayed work not found")
            .Detail("  name: %s, callerName: %s", work->Name(), work->CallerName());
    else if (!work->IsCanceled())
        AddWork(work);
}

void ScheduleData::RemoveFirstWork(const WorkPtr& work)
{
    auto lock = Lock();
    if (GetFirstWork() != work)
        return;

    WorkPtr next;
    for (auto* queue : {&m_engaging, &m_high, &m_ordinary})
        for (; !next && !queue->empty(); queue->pop_front())
            if (!queue->front()->IsCanceled())
                next = queue->front();
    m_firstWork = next;

    lock.unlock();
    if (next)
        next->Resume();
}

void ScheduleData::RemoveCanceledWorks()
{
    const auto lock = Lock();
    std::erase_if(m_high, std::mem_fn(&Work::IsCanceled));
    std::erase_if(m_ordinary, std::mem_fn(&Work::IsCanceled));
    std::erase_if(m_delayed, std::mem_fn(&Work::IsCanceled));
}

WorkPtr ScheduleData::GetNextWork() const
{
    const auto lock = Lock();
    if (!m_engaging.empty())
        return m_engaging.front();
    if (const auto first = GetFirstWork())
        return first;
    return m_delayed.empty() ? nullptr : *m_delayed.begin();
}

std::size_t ScheduleData::GetNumTotalWorks() const
{
    const auto lock = Lock();
    return (GetFirstWork() ? 1 : 0) + m_engaging.size() + m_ordinary.size() + m_delayed.size();
}

std::uint32_t ScheduleData::GetWorkingThreadId() const
{
    const auto first = GetFirstWork();
    return first ? first->GetWorkingThreadId() : 0;
}

std::string ScheduleData::MakeBarrierDescription(const std::string& name, const Work& work) const
{
    const auto first = GetFirstWork();
    if (!first)
        return Sprintf("%s()", name);
    return first.get() == &work ? Sprintf("%s(me)", name) : Sprintf("%s(%s)", name, first->Name());
}

} // namespace Tezzo::ThreadPool
