#include <Tezzo/ThreadGroup.h>

#include "ThreadImpl.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Tezzo
{
namespace
{

using Threads = std::vector<std::shared_ptr<ThreadImpl>>;

constexpr std::uint32_t DESTRUCTOR_LIMIT = 10000;

/// Joins the threads that end within the limit, and returns the others.
Threads JoinWithin(Threads threads, std::uint32_t limit)
{
    using namespace std::chrono;

    const auto deadline = steady_clock::now() + milliseconds(limit);
    std::erase_if(threads, [&](const auto& thread) {
        const auto left = std::max(ceil<milliseconds>(deadline - steady_clock::now()), 1ms);
        return thread->IsCallingThread() || thread->TimedJoin(left.count()) || !thread->IsJoinable();
    });
    return threads;
}

} // namespace

class ThreadGroup::Members : public std::enable_shared_from_this<Members>
{
public:
    void Add(const std::string& name, ThreadImpl::RunParameters parameters)
    {
        parameters.stopHandler = std::bind_front(&Members::HandleStop, shared_from_this());
        const auto thread = std::make_shared<ThreadImpl>();

        const std::lock_guard lock(m_mutex);
        thread->Start(name, std::move(parameters));
        m_threads.push_back(thread);
        m_isRunning = true;
    }

    /// From now on the threads stay listed, so that they can be joined.
    Threads BeginStopping()
    {
        const std::lock_guard lock(m_mutex);
        m_isStopping = true;
        return m_threads;
    }

    bool NeedsShutdown() const
    {
        const std::lock_guard lock(m_mutex);
        return m_isRunning && !m_isStopping;
    }

private:
    void HandleStop(ThreadImpl* thread)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_isStopping && !std::erase(m_threads, thread->shared_from_this()))
            Report::Warning("HandleStop", "Stopped thread not in the group")
                .Detail("  thread name: %s", thread->GetName());
    }

    mutable Mutex m_mutex;
    Threads m_threads;
    bool m_isRunning = false;
    bool m_isStopping = false;
};

ThreadGroup::ThreadGroup(std::string owner) : m_owner(std::move(owner)), m_members(std::make_shared<Members>()) {}

ThreadGroup::~ThreadGroup()
{
    if (m_members->NeedsShutdown())
    {
        Report::Warning("~ThreadGroup", "Shutdown by destructor").Detail("%s, owner=%s", "~ThreadGroup", m_owner);
        if (!RunGuarded(&ThreadGroup::Shutdown, this, DESTRUCTOR_LIMIT))
            Report::Warning("~ThreadGroup", "Shutdown failed");
    }
    for (const auto& thread : m_members->BeginStopping())
        thread->LetGo();
}

void ThreadGroup::AddThread(const std::string& name, Thread::Body body, std::uint32_t interval)
{
    m_members->Add(name, {.body = std::move(body), .interval = interval});
}

void ThreadGroup::AddOnceThread(const std::string& name, std::function<void()> function)
{
    m_members->Add(name, {.body = VoidExecuteWrapper{std::move(function), EXECUTE_STOP}, .exitOnException = true});
}

void ThreadGroup::AddLoopThread(const std::string& name, std::function<void()> function, std::uint32_t interval)
{
    AddThread(name, VoidExecuteWrapper{std::move(function), EXECUTE_CONTINUE}, interval);
}

void ThreadGroup::Shutdown(std::uint32_t limit)
{
    const auto threads = m_members->BeginStopping();
    for (const auto& thread : threads)
        thread->Abort();

    const auto stragglers = JoinWithin(threads, limit);
    if (!stragglers.empty())
        Trace::Write(Trace::LEVEL_WARNING, "ThreadGroup::Shutdown() timeout");
    for (const auto& thread : stragglers)
    {
        Trace::WriteWarning("  interrupt thread: %s", thread->GetName());
        thread->Interrupt();
        thread->TimedJoin(ThreadImpl::GRACE_PERIOD);
    }
}

} // namespace Tezzo
