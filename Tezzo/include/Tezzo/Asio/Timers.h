#pragma once

#include <Tezzo/DateTime.h>
#include <Tezzo/InterlockedSmartPtr.h>

#include <memory>

namespace Tezzo::Asio
{

class ServiceTimer;

/// A timer whose handler runs on a thread of the process-wide I/O service, in real time. Starting it again cancels
/// it first. Any thread; numbers are milliseconds.
class TimerHandle
{
public:
    using Handler = std::function<void()>;

    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    /// Once it returns, the handler does not run and never will, unless the handler itself is the caller.
    void Cancel();

    bool IsActive() const;

protected:
    TimerHandle() = default;
    ~TimerHandle() = default;

    void Replace(std::shared_ptr<ServiceTimer> timer);

private:
    InterlockedSmartPtr<std::shared_ptr<ServiceTimer>> m_timer;
};

/// Fires once, even when the handle is gone by then.
class DeadlineTimer : public TimerHandle
{
public:
    void Start(Handler handler, const TimeSpan& delay);
    void Start(Handler handler, const DateTime& time);
    void Start(Handler handler, std::uint32_t delay) { Start(std::move(handler), std::chrono::milliseconds(delay)); }
};

/// Fires until it is cancelled or the handle goes. When it falls behind it fires once at once, and counts from there.
class PeriodicTimer : public TimerHandle
{
public:
    ~PeriodicTimer() { Cancel(); }

    void Start(Handler handler, const TimeSpan& interval);
    void Start(Handler handler, std::uint32_t interval)
    {
        Start(std::move(handler), std::chrono::milliseconds(interval));
    }
};

} // namespace Tezzo::Asio
