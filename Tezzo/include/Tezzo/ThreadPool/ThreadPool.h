#pragma once

#include <Tezzo/Enumerator.h>
#include <Tezzo/ThreadPool/Work.h>

#include <functional>
#include <map>
#include <vector>

/// The process-wide pool of threads. Any thread may call it.
namespace Tezzo::ThreadPool
{

/// Gets a description of every exception that leaves a work.
using RecordCallback = std::function<void(const std::string&)>;

using Barriers = std::vector<std::shared_ptr<Barrier>>;

/// Calls are counted: the first `Startup` starts the threads, and the last `Shutdown` stops them.
void Startup(std::uint32_t threadCount, RecordCallback recordCallback = {});

/// Waits for the running works, within limits, and cancels all others.
void Shutdown();

void AddThread(std::uint32_t count);

/// The body runs once every barrier is clear. The result need not be kept.
WorkPtr SubmitWork(const std::string& name, const std::string& callerName, std::function<void()> body,
                   Barriers barriers = {});

// The rest is for diagnostics.

struct ThreadStatus
{
    enum State : std::uint32_t
    {
        IDLE = 1,
        WORKING = 2,
    };

    std::uint64_t index = 0;
    std::uint32_t threadId = 0;
    State state = IDLE;
    std::uint32_t completedWorks = 0;
    float busySeconds = 0;
    std::string workName;
};

struct WorkStatus
{
    std::uint32_t id = 0;
    std::string name;
    std::string barriers;
};

bool IsRunning();
std::size_t GetNumThreads();
std::uint32_t GetNumIdleThreads();
std::size_t GetNumBlockedWorks();
std::size_t GetNumReadyWorks();
std::size_t GetNumWaitingWorks();
std::uint64_t GetNumCompleteWorks();

/// Adds the running works to the counts.
void GetAllWorkName(std::map<std::string, std::uint32_t>& out);

/// Appends.
void GetAllBlockedWorkNames(std::vector<std::string>& out);

ConstEnumerator<ThreadStatus> GetThreadsStatus();
ConstEnumerator<WorkStatus> GetBlockedWorksSnapshot();

} // namespace Tezzo::ThreadPool
