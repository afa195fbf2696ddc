#include "WorkItem.h"

#include "WorkQueues.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>
#include <Tezzo/TickCountManager.h>

#include <algorithm>

namespace Tezzo::ThreadPool
{

WorkItem::WorkItem(std::shared_ptr<WorkQueues> queues, std::string name, std::string callerName,
                   std::function<void()> body, Barriers barriers)
    : m_queues(std::move(queues)), m_name(std::move(name)), m_callerName(std::move(callerName)),
      m_barriers(std::move(barriers)), m_body(std::move(body))
{}

WorkItem::~WorkItem()
{
    if (!IsComplete() && !IsNew() && !IsCanceled())
        Report::Warning("~WorkItem", "A work itme is destroyed when it's not complete or canceled")
            .VerboseDetail("  work:   %s", m_name)
            .VerboseDetail("  caller: %s", m_callerName);
}

void WorkItem::Submit()
{
    std::size_t setUpCount = 0;
    try
    {
        if (SetUpAndQueue(setUpCount))
            return;
    }
    catch (...)
    {
        Abandon(setUpCount);
        throw;
    }
    Report::Warning("Submit", "Cannot setup a barrier, submit failed")
        .Detail("  name: %s, callerName: %s", m_name, m_callerName);
    Abandon(setUpCount);
}

bool WorkItem::SetUpAndQueue(std::size_t& setUpCount)
{
    const auto self = shared_from_this();
    const std::lock_guard lock(m_mutex);
    for (; setUpCount < m_barriers.size(); ++setUpCount)
        if (!m_barriers[setUpCount]->Setup(self))
            return false;

    m_state = CanInvoke() ? State::Ready : State::Blocked;
    IsReady() ? m_queues->AddWorkItemToReady(self) : m_queues->AddWorkItemToBlocked(self);
    return true;
}

void WorkItem::Abandon(std::size_t setUpCount)
{
    m_state = State::Canceled;
    for (std::size_t i = 0; i < setUpCount; ++i)
        m_barriers[i]->Cancel(shared_from_this());
    m_body = nullptr;
}

bool WorkItem::CanInvoke() const
{
    return std::ranges::all_of(m_barriers, [this](const auto& barrier) { return barrier->IsClear(*this); });
}

bool WorkItem::HasOrdered(const ScheduleData* schedule) const
{
    return std::ranges::any_of(m_barriers, [&](const auto& barrier) { return barrier->HasOrdered(schedule); });
}

void WorkItem::Resume()
{
    const std::lock_guard lock(m_mutex);
    WarnIfNew("Resume");
    if (!IsBlocked() || !CanInvoke())
        return;

    m_state = State::Ready;
    m_queues->MoveWorkItemFromBlockedToReady(shared_from_this());
}

void WorkItem::Cancel()
{
    const auto self = shared_from_this();
    {
        const std::lock_guard lock(m_mutex);
        WarnIfNew("Cancel");
        if (!IsBlocked() && !IsReady())
            return;
        m_state = State::Canceled;
    }
    m_queues->RemoveWorkItemFromBlocked(*this);
    Abandon(m_barriers.size());
}

void WorkItem::Invoke()
{
    if (!BeginInvoking())
        return;

    const ExceptionCatcher<void> catcher(std::exchange(m_body, nullptr));
    if (catcher.IsCaught())
        ReportFailure(catcher.GetErrorMessage());

    try
    {
        Complete();
    }
    catch (...)
    {
        Report::Fail("Invoke", "Complete() failed").Detail("  work: %s", m_name).Rethrow();
    }
}

bool WorkItem::BeginInvoking()
{
    const std::lock_guard lock(m_mutex);
    if (IsCanceled())
        return false;

    m_workingThreadId = ThisThread::GetCurrentThreadId();
    m_state = State::Invoked;
    return true;
}

void WorkItem::ReportFailure(const std::string& description) const
{
    if (const auto record = m_queues->GetRecordCallback())
        RunGuarded(record, description + "\nwork=" + m_name + "\ncaller=" + m_callerName);
    Report::Fail("Invoke").WarningDetail("  work:   %s", m_name).WarningDetail("  caller: %s", m_callerName);
}

void WorkItem::Complete()
{
    m_isComplete = true;
    for (const auto& barrier : m_barriers)
        barrier->Complete(shared_from_this());
}

void WorkItem::WaitForComplete(std::uint32_t limit)
{
    const auto deadline = TickCountManager::GetTickCount() + limit;
    while (!IsComplete())
    {
        ThisThread::Sleep(1);
        if (TickCountManager::GetTickCount() >= deadline)
        {
            Report::Warning("WaitForComplete", "Timeout");
            return;
        }
    }
}

std::string WorkItem::MakeBarriersDescription() const
{
    std::string text;
    for (const auto& barrier : m_barriers)
        text += (text.empty() ? "" : ",") + barrier->MakeDescription(*this);
    return text;
}

void WorkItem::WarnIfNew(const char* function) const
{
    if (IsNew())
        Report::Warning(function, "Invalid state").Detail("  state: %u", State::New);
}

} // namespace Tezzo::ThreadPool
