#include <Tezzo/Timer.h>

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/ThreadPool/Barriers.h>
#include <Tezzo/ThreadPool/ThreadPool.h>
#include <Tezzo/TickCountManager.h>

namespace Tezzo
{

class TimerImpl
{
public:
    TimerImpl(Timer::Handler handler, std::uint32_t interval)
        : handler(std::move(handler)), interval(std::max(interval, 1u))
    {
        if (interval == 0)
            Report::Warning("CreateTimer", "the minimum interval is 1 millisecond");
    }

    static void NullHandler() {}

    const Timer::Handler handler;
    const std::uint32_t interval;
    std::atomic<bool> isEnabled = true;
};

namespace
{

std::uint32_t ToInterval(const TimeSpan& span)
{
    return static_cast<std::uint32_t>(span.TotalSeconds()) * std::milli::den;
}

struct TimePollerTimer : TimerImpl
{
    using TimerImpl::TimerImpl;

    std::uint64_t dueTick = TickCountManager::GetTickCount() + interval;
};

/// Each expiry is a work, which keeps the timer alive and submits the next one.
class ThreadPoolTimerImpl : public TimerImpl, public std::enable_shared_from_this<ThreadPoolTimerImpl>
{
public:
    using TimerImpl::TimerImpl;

    void SubmitExpiry(const char* callerName)
    {
        const std::lock_guard lock(m_workMutex);
        if (!m_isDisposed)
            m_work = ThreadPool::SubmitWork("ThreadPoolTimerImpl::OnExpired", callerName,
                                            std::bind_front(&ThreadPoolTimerImpl::DoExpired, shared_from_this()),
                                            {std::make_shared<ThreadPool::DelayBarrier>(ComputeDelay())});
    }

    void DoDispose()
    {
        constexpr std::chrono::seconds HANDLER_LIMIT(10);

        m_isDisposed = true;
        if (const auto work = TakeWork())
            work->Cancel();

        // The lock is recursive, so a handler that drops its own timer does not wait for itself.
        if (!Mutex::UniqueLock(m_handlerMutex, HANDLER_LIMIT))
            Report::Warning("DoDispose", "Wait handling timeout");
    }

private:
    void DoExpired()
    {
        if (const std::lock_guard lock(m_handlerMutex); !m_isDisposed && isEnabled && !RunGuarded(handler))
            Report::Warning("DoExpired", "Handler throws").Detail("  interval: %u", interval);
        SubmitExpiry("DoExpired");
    }

    /// The time until the next multiple of the interval that has not had its turn.
    std::uint32_t ComputeDelay()
    {
        const auto elapsed = TickCountManager::GetTickCount() - m_startTick;
        const auto due = elapsed <= m_nextOffset ? m_nextOffset : elapsed + interval - elapsed % interval;
        m_nextOffset = due + interval;
        return static_cast<std::uint32_t>(due - elapsed);
    }

    ThreadPool::WorkPtr TakeWork()
    {
        const std::lock_guard lock(m_workMutex);
        return std::exchange(m_work, nullptr);
    }

    const std::uint64_t m_startTick = TickCountManager::GetTickCount();
    std::atomic<bool> m_isDisposed = false;
    Mutex m_handlerMutex;

    SimpleMutex m_workMutex;
    std::uint64_t m_nextOffset = interval;
    ThreadPool::WorkPtr m_work;
};

} // namespace

Timer::Timer() : m_impl(std::make_shared<TimerImpl>(TimerImpl::NullHandler, UINT32_MAX)) {}

void Timer::Enable()
{
    m_impl->isEnabled = true;
}

void Timer::Disable()
{
    m_impl->isEnabled = false;
}

bool Timer::IsEnabled() const
{
    return m_impl->isEnabled;
}

std::uint32_t Timer::GetInterval() const
{
    return m_impl->interval;
}

/// The timers in the order of their creation. Only their handles keep them alive.
class TimePollerImpl
{
public:
    using Timers = std::vector<std::weak_ptr<TimePollerTimer>>;

    void Add(std::weak_ptr<TimePollerTimer> timer)
    {
        const std::lock_guard lock(m_mutex);
        m_timers.push_back(std::move(timer));
    }

    Timers GetLiving()
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_timers, [](const auto& timer) { return timer.expired(); });
        return m_timers;
    }

private:
    Mutex m_mutex;
    Timers m_timers;
};

TimePoller::TimePoller() : m_impl(std::make_shared<TimePollerImpl>()) {}

Timer TimePoller::CreateTimer(Timer::Handler handler, std::uint32_t interval)
{
    const auto timer = std::make_shared<TimePollerTimer>(std::move(handler), interval);
    m_impl->Add(timer);
    return Timer(timer);
}

Timer TimePoller::CreateTimer(Timer::Handler handler, const TimeSpan& interval)
{
    return CreateTimer(std::move(handler), ToInterval(interval));
}

void TimePoller::Process()
{
    const auto now = TickCountManager::GetTickCount();
    for (const auto& entry : m_impl->GetLiving())
    {
        const auto timer = entry.lock();
        if (!timer || !timer->isEnabled || timer->dueTick > now)
            continue;
        timer->dueTick += timer->interval;
        timer->handler();
    }
}

Timer ThreadPool::CreateTimer(Timer::Handler handler, std::uint32_t interval)
{
    const auto timer = std::make_shared<ThreadPoolTimerImpl>(std::move(handler), interval);
    timer->SubmitExpiry("ThreadPoolTimerImpl");

    // The handles are counted apart from the expiries, and the last of them retires the timer.
    return Timer({timer.get(), [timer](TimerImpl*) { timer->DoDispose(); }});
}

Timer ThreadPool::CreateTimer(Timer::Handler handler, const TimeSpan& interval)
{
    return CreateTimer(std::move(handler), ToInterval(interval));
}

} // namespace Tezzo
