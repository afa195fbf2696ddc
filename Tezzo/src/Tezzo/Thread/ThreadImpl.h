#pragma once

#include "ThreadStatusImpl.h"

#include <Tezzo/Thread.h>
#include <Tezzo/WaitableBool.h>

#include <boost/thread/thread_only.hpp>

namespace Tezzo
{

/// Makes a body of a function without a result.
struct VoidExecuteWrapper
{
    std::function<void()> function;
    ExecuteResult result;

    int operator()() const
    {
        function();
        return result;
    }
};

/// What a `Thread` or a `ThreadGroup` shares with the running thread, which holds it until it ends.
class ThreadImpl : public std::enable_shared_from_this<ThreadImpl>
{
public:
    enum State
    {
        NOT_STARTED = 0,
        RUNNING = 1,
        STOPPED = 2,
        ABORTED = 3,
        INTERRUPTED = 4,
        FAILED = 5,
    };

    struct RunParameters
    {
        Thread::Body body{};
        std::uint32_t interval = 0;
        bool exitOnException = false;
        std::function<void(ThreadImpl*)> stopHandler{}; ///< Called on the thread, as its last act.
    };

    /// How long a thread gets to end once it is being given up, in milliseconds.
    static constexpr std::uint32_t GRACE_PERIOD = 1000;

    ~ThreadImpl();

    void Start(const std::string& name, RunParameters parameters);

    void Wake() { m_wake = true; }
    void Abort();
    void Interrupt();
    void Join();
    bool TimedJoin(std::uint32_t limit);

    /// The owner's last call. It ends the thread if it can, within a bounded time.
    void LetGo() noexcept;

    bool IsJoinable() const;
    bool IsCallingThread() const { return ThreadStatusImpl::s_thisStatus == m_status.get(); }
    bool IsAborted() const { return m_isAborted; }
    State GetState() const { return m_state; }
    std::string GetName() const { return m_status->GetFacts().name; }
    ThreadStatusImpl& Status() const { return *m_status; }

    void SetInterval(std::uint32_t interval) { m_interval = interval; }
    std::uint32_t GetInterval() const { return m_interval; }

private:
    void Run(const std::string& name, RunParameters parameters);
    State RunCycles(Thread::Body body, bool exitOnException);
    State DoRun(const Thread::Body& body);
    State PauseAfterFailure();
    State OnInterrupted(const char* function) const;
    void SleepForInterval();
    bool JoinEnded();
    void Warn(const char* function, const char* reason) const;

    const std::shared_ptr<ThreadStatusImpl> m_status = std::make_shared<ThreadStatusImpl>();
    std::atomic<State> m_state = NOT_STARTED;
    std::atomic<bool> m_isAborted = false;
    std::atomic<std::uint32_t> m_interval = 0;
    WaitableBool m_started;
    WaitableBool m_ended;
    WaitableBool m_wake;

    /// Joins wait for `m_ended` first, so this is never held for long, and an interruption can always get through.
    mutable SimpleMutex m_threadMutex;
    boost::thread m_thread;
};

} // namespace Tezzo
