#include "ScheduleData.h"

#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>

namespace Tezzo::ThreadPool
{
namespace
{

/// Tells whether the owner may go, and reports why not. Works that remain keep the schedule alive through their
/// barriers.
bool UnregisterScheduling(const Schedulable& owner)
{
    const auto count = owner.GetNumTotalWorks();
    if (count == 0 || (count == 1 && owner.IsWorkingUnderCurrentThread()))
        return true;

    if (count > 1)
    {
        Report::Fail("UnregisterScheduling", "More then 1 works are not complete, unregister failed");
        return false;
    }

    const auto next = owner.GetSchedule()->GetNextWork();
    auto report = Report::Fail("UnregisterScheduling", " The last work is not complete, unregister failed");
    next ? report.Detail("  nextWork: %s", next->Name()) : report.Detail("  ... can't find the next work");
    return false;
}

} // namespace

Schedulable::Schedulable() : m_schedule(std::make_shared<ScheduleData>()) {}

Schedulable::~Schedulable()
{
    m_schedule->RemoveCanceledWorks();
    if (UnregisterScheduling(*this))
        return;

    const auto count = GetNumTotalWorks();
    Report::Warning("~Schedulable", "ThreadPool::UnregisterScheduling() failed").VerboseDetail("  numWorks: %u", count);
}

std::size_t Schedulable::GetNumTotalWorks() const
{
    return m_schedule->GetNumTotalWorks();
}

std::uint32_t Schedulable::GetWorkingThreadId() const
{
    return m_schedule->GetWorkingThreadId();
}

bool Schedulable::IsWorkingUnderCurrentThread() const
{
    return GetWorkingThreadId() == ThisThread::GetCurrentThreadId();
}

} // namespace Tezzo::ThreadPool
