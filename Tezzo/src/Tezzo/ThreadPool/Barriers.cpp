#include <Tezzo/ThreadPool/Barriers.h>

#include "ScheduleData.h"

#include <Tezzo/Sprintf.h>

#include <algorithm>

namespace Tezzo::ThreadPool
{
namespace
{

/// Holds the locks of several schedules, taken in the order of their addresses.
class LockableMutualLock
{
public:
    explicit LockableMutualLock(std::vector<std::shared_ptr<ScheduleData>> schedules)
    {
        std::ranges::sort(schedules);
        for (const auto& schedule : schedules)
            m_locks.push_back(schedule->Lock());
    }

private:
    std::vector<Mutex::UniqueLock> m_locks;
};

std::string Describe(std::uint32_t milliseconds)
{
    return std::to_string(milliseconds);
}

std::string Describe(const auto& time)
{
    return time.ToString();
}

} // namespace

MultipleOrderBarrier::MultipleOrderBarrier(const std::vector<const Schedulable*>& owners)
{
    for (const auto* owner : owners)
        m_schedules.push_back(owner->GetSchedule());
}

bool MultipleOrderBarrier::Setup(const WorkPtr& work)
{
    const LockableMutualLock lock(m_schedules);
    for (const auto& schedule : m_schedules)
        schedule->AddWork(work);
    return true;
}

bool MultipleOrderBarrier::IsClear(const Work& work) const
{
    return std::ranges::all_of(m_schedules,
                               [&](const auto& schedule) { return schedule->GetFirstWork().get() == &work; });
}

void MultipleOrderBarrier::Cancel(const WorkPtr& work)
{
    Complete(work);
}

void MultipleOrderBarrier::Complete(const WorkPtr& work)
{
    for (const auto& schedule : m_schedules)
        schedule->RemoveFirstWork(work);
}

std::string MultipleOrderBarrier::MakeDescription(const Work& work) const
{
    return Sprintf("MultipleOrder(%s)", DescribeTurns(work));
}

bool MultipleOrderBarrier::HasOrdered(const ScheduleData* schedule) const
{
    return std::ranges::any_of(m_schedules, [&](const auto& own) { return own.get() == schedule; });
}

std::string MultipleOrderBarrier::DescribeTurns(const Work& work) const
{
    std::string text;
    for (const auto& schedule : m_schedules)
        text += (text.empty() ? "" : ",") + schedule->MakeBarrierDescription("", work);
    return text;
}

std::string OrderBarrier::MakeDescription(const Work& work) const
{
    return Schedule().MakeBarrierDescription("Order", work);
}

bool HighOrderBarrier::Setup(const WorkPtr& work)
{
    Schedule().AddHighWork(work, false);
    return true;
}

std::string HighOrderBarrier::MakeDescription(const Work& work) const
{
    return Schedule().MakeBarrierDescription("HighOrder", work);
}

bool EngageBarrier::Setup(const WorkPtr& work)
{
    Schedule().AddEngagingWork(work);
    return true;
}

std::string EngageBarrier::MakeDescription(const Work& work) const
{
    return Schedule().MakeBarrierDescription("Engage", work);
}

bool EngageAndHighOrderBarrier::Setup(const WorkPtr& work)
{
    auto& engaged = *m_schedules.front();
    auto& high = *m_schedules.back();

    const LockableMutualLock lock(m_schedules);
    engaged.AddEngagingWork(work);
    const auto first = high.GetFirstWork();
    high.AddHighWork(work, first && first->HasOrdered(&engaged));
    return true;
}

std::string EngageAndHighOrderBarrier::MakeDescription(const Work& work) const
{
    return Sprintf("EngageAndHighOrder(%s)", DescribeTurns(work));
}

// A timer's handler holds the work weakly: the work holds the barrier, the barrier its timer, and a timer that is
// cancelled keeps its handler until its service has served the wait, which at exit it never may. While the work
// waits, the pool holds it, and it holds the barrier.

bool DelayBarrier::Setup(const WorkPtr& work)
{
    const auto onExpired = [this, weakWork = std::weak_ptr(work)] {
        if (const auto work = weakWork.lock())
        {
            m_isExpired = true;
            work->Resume();
        }
    };
    std::visit([&](const auto& delay) { m_timer.Start(onExpired, delay); }, m_delay);
    return true;
}

std::string DelayBarrier::MakeDescription(const Work&) const
{
    return Sprintf("Delay(%s)",
                   m_isExpired ? "" : std::visit([](const auto& delay) { return Describe(delay); }, m_delay));
}

bool DelayedOrderBarrier::Setup(const WorkPtr& work)
{
    const auto onExpired = [this, weakWork = std::weak_ptr(work)] {
        if (const auto work = weakWork.lock())
        {
            Expire(work);
            work->Resume();
        }
    };
    Schedule().AddDelayedWork(work);
    m_timer.Start(onExpired, m_delay);
    return true;
}

void DelayedOrderBarrier::Cancel(const WorkPtr& work)
{
    m_timer.Cancel();
    Expire(work);
    OrderBarrier::Cancel(work);
}

std::string DelayedOrderBarrier::MakeDescription(const Work& work) const
{
    return m_isExpired ? Schedule().MakeBarrierDescription("DelayedOrder", work) : Sprintf("DelayedOrder(%s)", m_delay);
}

void DelayedOrderBarrier::Expire(const WorkPtr& work)
{
    if (!m_isExpired.exchange(true))
        Schedule().ExpireDelayedWork(work);
}

} // namespace Tezzo::ThreadPool
