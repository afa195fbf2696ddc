/*
 * Runs one-shot and periodic timers on the shared I/O service. A handle makes a new `ServiceTimer`
 * for each start and cancels the one it replaces. The timer then goes from wait to expiry to
 * handler, and back to waiting if it is periodic. Its mutex guards the cancel flag and the id of
 * the handling thread, through which `Cancel` and a running handler coordinate.
 */
#include <Tezzo/Asio/Timers.h>

#include "IoService.h"
#include "IoServiceManager.h"

#include <Tezzo/Clock.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

#include <boost/asio/steady_timer.hpp>

#include <condition_variable>
#include <thread>

namespace Tezzo::Asio
{
namespace
{

using Duration = std::chrono::microseconds;

IoServiceManager& Manager()
{
    auto* manager = IoServiceManager::Instance();
    TEZZO_CHECK(manager != nullptr);
    return *manager;
}

/// Keeps a wait within what the steady clock can count.
Duration Bounded(const TimeSpan& span)
{
    // A negative span becomes zero and fires at once. The upper bound keeps a reserved count such
    // as `PLUS_INFINITY` from overflowing when it is added to the current time.
    return std::clamp<Duration>(Duration(span.Count()), Duration::zero(), std::chrono::years(100));
}

} // namespace

/// One run of a timer. Each wait keeps it alive; the handler is called and released without the lock.
class ServiceTimer : public std::enable_shared_from_this<ServiceTimer>
{
public:
    enum Kind
    {
        ONCE,
        PERIODIC,
    };

    ServiceTimer(Kind kind, TimerHandle::Handler handler, const TimeSpan& interval)
        : m_kind(kind), m_interval(Bounded(interval)), m_handler(std::move(handler))
    {}

    void Start()
    {
        // The handle publishes the timer before it starts it, so another thread may already have
        // cancelled it; then it must not begin to wait.
        if (const std::lock_guard lock(m_mutex); !m_isCancelled)
        {
            SetActive(true);
            WaitUntil(std::chrono::steady_clock::now() + m_interval);
        }
        // Comes after `SetActive`, so that the count of active timers includes this one.
        Manager().AddThreadIfNeeded();
    }

    // Once this returns, the handler is not running and will not be called again, unless the call
    // came from the handler itself.
    void Cancel()
    {
        std::unique_lock lock(m_mutex);
        m_isCancelled = true;
        m_timer.cancel();
        SetActive(false);

        // The handler's own thread must not wait here: the id is cleared after the handler
        // returns, so it would wait for itself forever.
        if (m_handlerThread == std::this_thread::get_id())
            Report::Warning("Cancel", "A timer can't destroy itself in call of handling");
        else
            m_handlerReturned.wait(lock, [this] { return m_handlerThread == std::thread::id(); });
    }

    // Stays true while a one-shot handler runs, unless it is cancelled meanwhile.
    bool IsActive() const { return m_isActive; }

private:
    void WaitUntil(std::chrono::steady_clock::time_point expiry)
    {
        m_timer.expires_at(expiry);
        // The error code can be ignored: a cancelled wait also ends in `OnExpired`, where
        // `m_isCancelled` decides, and the handler is released there.
        m_timer.async_wait([self = shared_from_this()](const boost::system::error_code&) { self->OnExpired(); });
    }

    void OnExpired()
    {
        std::unique_lock lock(m_mutex);
        if (!m_isCancelled)
            CallHandler(lock);
        // Counts from the planned expiry, so small delays do not add up. A late timer fires once
        // at once instead of making up each turn: with an interval of 100 ms, an expiry at 1000
        // and a handler that ends at 1350, the next expiry is 1350, then 1450.
        if (m_kind == PERIODIC && !m_isCancelled)
            return WaitUntil(std::max(m_timer.expiry() + m_interval, std::chrono::steady_clock::now()));

        SetActive(false);
        // Destroying the handler may lead back to `Cancel`, which locks this same non-recursive
        // mutex.
        lock.unlock();
        m_handler = nullptr; // It may hold the owner of the handle.
    }

    void CallHandler(std::unique_lock<std::mutex>& lock)
    {
        // Recorded before the lock is dropped, so a `Cancel` that gets the lock during the call
        // knows whether to wait.
        m_handlerThread = std::this_thread::get_id();
        lock.unlock();
        if (!RunGuarded(m_handler))
            Report::Warning("OnExpired", "Handler throws an exception")
                .Detail("  handlerType: %s", m_handler.target_type().name());
        lock.lock();
        m_handlerThread = {};
        m_handlerReturned.notify_all();
    }

    void SetActive(bool isActive)
    {
        // Counts real changes alone, so a `Cancel` followed by the last `OnExpired` lowers the
        // service's count once.
        if (m_isActive.exchange(isActive) != isActive)
            isActive ? ++m_service->activeTimers : --m_service->activeTimers;
    }

    const Kind m_kind;
    const Duration m_interval;
    const std::shared_ptr<IoService> m_service = Manager().GetService();
    TimerHandle::Handler m_handler;
    std::atomic<bool> m_isActive = false;

    std::mutex m_mutex;
    std::condition_variable m_handlerReturned;
    // Declared after `m_service`, so that it is destroyed before the reference to its service is
    // given up.
    boost::asio::steady_timer m_timer{*m_service};
    std::thread::id m_handlerThread;
    bool m_isCancelled = false;
};

void TimerHandle::Replace(std::shared_ptr<ServiceTimer> timer)
{
    // Cancelling waits for the old handler, so the new timer does not start while that one still
    // runs on another thread.
    if (const auto previous = m_timer.Exchange(timer))
        previous->Cancel();
    timer->Start();
}

void TimerHandle::Cancel()
{
    m_timer.CallIfExists(&ServiceTimer::Cancel);
}

bool TimerHandle::IsActive() const
{
    const auto timer = m_timer.Load();
    return timer && timer->IsActive();
}

void DeadlineTimer::Start(Handler handler, const TimeSpan& delay)
{
    Replace(std::make_shared<ServiceTimer>(ServiceTimer::ONCE, std::move(handler), delay));
}

void DeadlineTimer::Start(Handler handler, const DateTime& time)
{
    // `time` is read as local time. The delay is fixed here and measured on the steady clock, so a
    // later change of the wall clock does not move the expiry; a time already past fires at once.
    const auto now = DateTime::FromDate(1970, 1, 1) + Clock::Local();
    Start(std::move(handler), time - now);
}

void PeriodicTimer::Start(Handler handler, const TimeSpan& interval)
{
    Replace(std::make_shared<ServiceTimer>(ServiceTimer::PERIODIC, std::move(handler), interval));
}

} // namespace Tezzo::Asio
