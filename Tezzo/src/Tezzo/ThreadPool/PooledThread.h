#pragma once

#include "WorkQueues.h"

#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/Thread.h>

namespace Tezzo::ThreadPool
{

/// One thread of the pool. It keeps itself alive while it runs.
class PooledThread : public ThreadExecution, public std::enable_shared_from_this<PooledThread>
{
public:
    PooledThread(std::shared_ptr<WorkQueues> queues, std::size_t index) : m_queues(std::move(queues)), m_index(index) {}

    void Start();

    /// It ends after its current work, once the queues have woken it.
    void RequestStop() { m_isStopping = true; }
    bool IsStopping() const { return m_isStopping; }

    /// Waits for the end until the deadline, then interrupts, and at last lets the thread go with a warning.
    void Join(std::chrono::steady_clock::time_point deadline);

    std::string GetName() const override;
    int Execute() override;

    ThreadStatus MakeStatus() const;

private:
    void Run(const WorkItemPtr& work);

    const std::shared_ptr<WorkQueues> m_queues;
    const std::size_t m_index;
    std::atomic<bool> m_isStopping = false;
    InterlockedSmartPtr<WorkItemPtr> m_currentWork;
    std::atomic<std::uint32_t> m_completedWorks = 0;
    std::atomic<std::uint64_t> m_busyTicks = 0;
};

} // namespace Tezzo::ThreadPool
