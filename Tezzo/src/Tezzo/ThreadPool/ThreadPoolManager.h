#pragma once

#include "PooledThread.h"

#include <Tezzo/Singleton.h>

namespace Tezzo::ThreadPool
{

/// Starts and stops the pool's threads.
class ThreadPoolManager : public Singleton<ThreadPoolManager, LONGEVITY_THREAD_POOL>
{
public:
    using Threads = std::vector<std::shared_ptr<PooledThread>>;

    /// Throws once the manager has been destroyed at exit.
    static ThreadPoolManager& Require();

    ~ThreadPoolManager();

    void Startup(std::uint32_t threadCount);
    void AddThread(std::uint32_t count);
    void Shutdown();

    bool IsRunning() const { return m_userCount > 0; }
    Threads GetThreads() const;
    const std::shared_ptr<WorkQueues>& GetQueues() const { return m_queues; }

private:
    void Stop();
    void ReportBlockedWorks() const;

    const std::shared_ptr<WorkQueues> m_queues = std::make_shared<WorkQueues>();

    /// Held for the whole of a start or a stop.
    Mutex m_usersMutex;
    std::atomic<std::uint32_t> m_userCount = 0;

    mutable Mutex m_threadsMutex;
    Threads m_threads;
};

} // namespace Tezzo::ThreadPool
