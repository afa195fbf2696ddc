#include "PooledThread.h"

#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>
#include <Tezzo/TickCountManager.h>

namespace Tezzo::ThreadPool
{
namespace
{

// In milliseconds.
constexpr std::uint32_t POLLING_INTERVAL = 1;
constexpr std::uint32_t INTERRUPTED_JOIN_LIMIT = 100;

} // namespace

void PooledThread::Start()
{
    m_thread.Start(GetName(), std::bind_front(&PooledThread::Execute, shared_from_this()), POLLING_INTERVAL);
}

void PooledThread::Join(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;

    const auto left = std::max(ceil<milliseconds>(deadline - steady_clock::now()), 1ms);
    const bool isCaller = m_thread.GetThreadId() == ThisThread::GetCurrentThreadId();
    if (isCaller || !m_thread.IsJoinable() || m_thread.TimedJoin(left.count()))
        return;

    m_thread.Interrupt();
    if (m_thread.TimedJoin(INTERRUPTED_JOIN_LIMIT))
        return;

    const auto work = m_currentWork.Load();
    auto report = Report::Warning("Shutdown", "A pooled thread doesn't join");
    if (work)
        report.Detail("  work:%s, caller:%s", work->Name(), work->CallerName());
}

std::string PooledThread::GetName() const
{
    return Sprintf("Pooled %u", m_index);
}

int PooledThread::Execute()
{
    for (;;)
    {
        WorkItemPtr work;
        const auto action = m_queues->SelectAction(m_isStopping, work);
        if (action != WorkQueues::ACTION_WORK)
            return action == WorkQueues::ACTION_STOP ? EXECUTE_STOP : EXECUTE_CONTINUE;
        Run(work);
    }
}

void PooledThread::Run(const WorkItemPtr& work)
{
    const auto start = TickCountManager::GetTickCount();
    {
        const ThisThread::BusyRegionGuard busy(work->Name());
        m_currentWork = work;
        work->Invoke();
        m_currentWork.Reset();
    }
    if (!work->IsComplete())
        return;

    ++m_completedWorks;
    m_busyTicks += TickCountManager::GetTickCount() - start;
    ++m_queues->completedWorks;
}

ThreadStatus PooledThread::MakeStatus() const
{
    const auto work = m_currentWork.Load();
    return {
        .index = m_index,
        .threadId = m_thread.GetThreadId(),
        .state = work ? ThreadStatus::WORKING : ThreadStatus::IDLE,
        .completedWorks = m_completedWorks,
        .busySeconds = static_cast<float>(m_busyTicks) / std::milli::den,
        .workName = work ? work->Name() : "(idle)",
    };
}

} // namespace Tezzo::ThreadPool
