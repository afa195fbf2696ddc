#include "ThreadPoolManager.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>

namespace Tezzo::ThreadPool
{

ThreadPoolManager& ThreadPoolManager::Require()
{
    auto* manager = Instance();
    TEZZO_CHECK(manager != nullptr);
    return *manager;
}

ThreadPoolManager::~ThreadPoolManager()
{
    if (IsRunning())
        Report::Warning("~ThreadPoolManager", "Shutdown by destructor");
    if (!RunGuarded(&ThreadPoolManager::Stop, this))
        Report::Warning("~ThreadPoolManager", "Shutdown failed");
}

void ThreadPoolManager::Startup(std::uint32_t threadCount)
{
    const std::lock_guard lock(m_usersMutex);
    if (!IsRunning())
        AddThread(threadCount);
    ++m_userCount;
}

void ThreadPoolManager::AddThread(std::uint32_t count)
{
    const std::lock_guard lock(m_threadsMutex);
    std::erase_if(m_threads, std::mem_fn(&PooledThread::IsStopping));
    for (std::uint32_t i = 0; i < count; ++i)
        m_threads.emplace_back(std::make_shared<PooledThread>(m_queues, m_threads.size()))->Start();

    // All threads but one may sleep.
    m_queues->idleLimit = std::clamp<std::size_t>(m_threads.size(), 1, ThisThread::GetHardwareConcurrency()) - 1;
}

void ThreadPoolManager::Shutdown()
{
    const std::lock_guard lock(m_usersMutex);
    if (m_userCount == 1)
        Stop();
    if (IsRunning())
        --m_userCount;
}

ThreadPoolManager::Threads ThreadPoolManager::GetThreads() const
{
    const std::lock_guard lock(m_threadsMutex);
    return m_threads;
}

void ThreadPoolManager::Stop()
{
    constexpr std::chrono::seconds JOIN_LIMIT(10);

    m_queues->isStopping = true;
    auto threads = GetThreads();
    std::erase_if(threads, std::mem_fn(&PooledThread::IsStopping));
    std::ranges::for_each(threads, &PooledThread::RequestStop);
    m_queues->WakeAll();

    const auto deadline = std::chrono::steady_clock::now() + JOIN_LIMIT;
    for (const auto& thread : threads)
        thread->Join(deadline);

    ReportBlockedWorks();
    m_queues->CancelAll();
    m_queues->EndStopping();
}

void ThreadPoolManager::ReportBlockedWorks() const
{
    const auto works = m_queues->GetBlockedWorks();
    if (!works.empty())
        Trace::WriteInfo("There are still %u blocked works in Thread Pool", works.size());
    for (const auto& work : works)
    {
        Trace::WriteVerbose("  name  : %s", work->Name());
        Trace::WriteVerbose("  caller: %s", work->CallerName());
    }
}

} // namespace Tezzo::ThreadPool
