#include <Tezzo/ThreadPool/ThreadPool.h>

#include "ThreadPoolManager.h"

#include <Tezzo/Report.h>

namespace Tezzo::ThreadPool
{
namespace
{

WorkQueues& Queues()
{
    return *ThreadPoolManager::Require().GetQueues();
}

std::vector<ThreadStatus> MakeThreadsStatus()
{
    std::vector<ThreadStatus> statuses;
    for (const auto& thread : ThreadPoolManager::Require().GetThreads())
        statuses.push_back(thread->MakeStatus());
    return statuses;
}

} // namespace

void Startup(std::uint32_t threadCount, RecordCallback recordCallback)
{
    Queues().SetRecordCallback(std::move(recordCallback));
    ThreadPoolManager::Require().Startup(threadCount);
}

void Shutdown()
{
    if (auto* manager = ThreadPoolManager::Instance())
        manager->Shutdown();
    Trace::WriteInfo("WorkItem instance count: %u", WorkItem::GetNumInstances());
}

void AddThread(std::uint32_t count)
{
    ThreadPoolManager::Require().AddThread(count);
}

WorkPtr SubmitWork(const std::string& name, const std::string& callerName, std::function<void()> body,
                   Barriers barriers)
{
    try
    {
        const auto work = std::make_shared<WorkItem>(ThreadPoolManager::Require().GetQueues(), name, callerName,
                                                     std::move(body), std::move(barriers));
        work->Submit();
        return work;
    }
    catch (...)
    {
        Report::Fail("SubmitWork").Detail("  name: %s, callerName: %s", name, callerName).Rethrow();
    }
}

bool IsRunning()
{
    const auto* manager = ThreadPoolManager::Instance();
    return manager && manager->IsRunning();
}

std::size_t GetNumThreads()
{
    return ThreadPoolManager::Require().GetThreads().size();
}

std::uint32_t GetNumIdleThreads()
{
    return std::ranges::count(MakeThreadsStatus(), ThreadStatus::IDLE, &ThreadStatus::state);
}

std::size_t GetNumBlockedWorks()
{
    return Queues().GetBlockedWorks().size();
}

std::size_t GetNumReadyWorks()
{
    return Queues().GetNumReadyWorks();
}

std::size_t GetNumWaitingWorks()
{
    return GetNumBlockedWorks() + GetNumReadyWorks();
}

std::uint64_t GetNumCompleteWorks()
{
    return Queues().completedWorks;
}

void GetAllWorkName(std::map<std::string, std::uint32_t>& out)
{
    for (const auto& status : MakeThreadsStatus())
        if (status.state == ThreadStatus::WORKING)
            ++out[status.workName];
}

void GetAllBlockedWorkNames(std::vector<std::string>& out)
{
    for (const auto& work : Queues().GetBlockedWorks())
        out.push_back(work->Name());
}

ConstEnumerator<ThreadStatus> GetThreadsStatus()
{
    return Enumerate(MakeThreadsStatus());
}

ConstEnumerator<WorkStatus> GetBlockedWorksSnapshot()
{
    std::vector<WorkStatus> statuses;
    for (const auto& work : Queues().GetBlockedWorks())
        statuses.push_back({work->GetNumber(), work->Name(), work->MakeBarriersDescription()});
    return Enumerate(std::move(statuses));
}

} // namespace Tezzo::ThreadPool
