#include "ThreadImpl.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>

namespace Tezzo
{

using boost::this_thread::disable_interruption;

ThreadImpl::~ThreadImpl()
{
    if (m_thread.joinable())
        m_thread.detach();
}

void ThreadImpl::Start(const std::string& name, RunParameters parameters)
{
    TEZZO_CHECK(m_state == NOT_STARTED);
    m_interval = parameters.interval;
    {
        const std::lock_guard lock(m_threadMutex);
        m_thread = boost::thread([self = shared_from_this(), name, parameters = std::move(parameters)]() mutable {
            // Moved out: Boost keeps this function for as long as `m_thread` is not joined.
            std::exchange(self, nullptr)->Run(name, std::exchange(parameters, {}));
        });
    }

    const disable_interruption uninterrupted;
    m_started.Wait();
}

void ThreadImpl::Run(const std::string& name, RunParameters parameters)
{
    const ThreadStatus status(m_status);
    m_state = RUNNING;
    m_status->Start(ThisThread::GetCurrentThreadId(), name);
    ThreadStatusImpl::s_thisStatus = m_status.get();
    ThreadManager::Register(status);
    m_started = true;

    m_state = RunCycles(std::exchange(parameters.body, {}), parameters.exitOnException);

    ThreadManager::Unregister(status);
    if (parameters.stopHandler && !RunGuarded(parameters.stopHandler, this))
        Warn("Run", "Stop handler throws");
    ThreadStatusImpl::s_thisStatus = nullptr;
    m_ended = true;
}

ThreadImpl::State ThreadImpl::RunCycles(Thread::Body body, bool exitOnException)
{
    State state = RUNNING;
    while (state == RUNNING)
    {
        if (m_isAborted)
            return ABORTED;

        const ExceptionCatcher<State> cycle(&ThreadImpl::DoRun, this, body);
        if (cycle.IsCaught() && exitOnException)
        {
            Warn("Run", "Thread exits because an exception is thrown");
            return FAILED;
        }
        state = cycle.IsCaught() ? PauseAfterFailure() : cycle.GetResult();
    }
    return state;
}

ThreadImpl::State ThreadImpl::DoRun(const Thread::Body& body)
{
    try
    {
        const int result = body();
        if (!m_isAborted)
            SleepForInterval();
        return result == EXECUTE_STOP ? STOPPED : RUNNING;
    }
    catch (const boost::thread_interrupted&)
    {
        return OnInterrupted("DoRun");
    }
}

ThreadImpl::State ThreadImpl::PauseAfterFailure()
{
    Warn("Run", "Thread throws an exception and is ignored");
    try
    {
        SleepForInterval();
        return RUNNING;
    }
    catch (const boost::thread_interrupted&)
    {
        return OnInterrupted("Run");
    }
}

ThreadImpl::State ThreadImpl::OnInterrupted(const char* function) const
{
    Report::Info(function, "Thead is interrupted and would exit.").Detail("  thread name: %s", GetName());
    return INTERRUPTED;
}

void ThreadImpl::SleepForInterval()
{
    boost::this_thread::interruption_point();
    if (const std::uint32_t interval = m_interval)
        m_wake.TimedWaitThenReset(interval);
}

void ThreadImpl::Abort()
{
    m_isAborted = true;
    Wake();
}

void ThreadImpl::Interrupt()
{
    const std::lock_guard lock(m_threadMutex);
    m_thread.interrupt();
}

bool ThreadImpl::IsJoinable() const
{
    const std::lock_guard lock(m_threadMutex);
    return m_thread.joinable();
}

void ThreadImpl::Join()
{
    if (!IsJoinable())
        return;
    if (!IsCallingThread()) // Boost refuses that one.
        m_ended.Wait();
    JoinEnded();
}

bool ThreadImpl::TimedJoin(std::uint32_t limit)
{
    return IsJoinable() && m_ended.TimedWait(limit) && JoinEnded();
}

bool ThreadImpl::JoinEnded()
{
    const disable_interruption uninterrupted;
    const std::lock_guard lock(m_threadMutex);
    if (!m_thread.joinable())
        return false;
    m_thread.join();
    return true;
}

void ThreadImpl::LetGo() noexcept
{
    if (m_state == RUNNING)
    {
        Warn("~ThreadImpl", "Destroy a thread before it exited");
        Abort();
    }
    if (IsCallingThread() || !IsJoinable())
        return;

    const disable_interruption uninterrupted;
    const auto stop = [this] {
        if (TimedJoin(GRACE_PERIOD))
            return;
        Interrupt();
        TimedJoin(GRACE_PERIOD);
    };
    if (!RunGuarded(stop))
        Warn("~ThreadImpl", "Interrupt thread failed");
}

void ThreadImpl::Warn(const char* function, const char* reason) const
{
    Report::Warning(function, reason).Detail("  thread name: %s", GetName());
}

} // namespace Tezzo
