#pragma once

#include <Tezzo/Asio/Timers.h>
#include <Tezzo/ThreadPool/Work.h>

#include <variant>
#include <vector>

namespace Tezzo::ThreadPool
{

/// Clear when it is the work's turn on every one of the schedules.
class MultipleOrderBarrier : public Barrier
{
public:
    explicit MultipleOrderBarrier(const std::vector<const Schedulable*>& owners);

    bool Setup(const WorkPtr& work) override;
    bool IsClear(const Work& work) const override;
    void Cancel(const WorkPtr& work) override;
    void Complete(const WorkPtr& work) override;
    std::string MakeDescription(const Work& work) const override;
    bool HasOrdered(const ScheduleData* schedule) const override;

protected:
    std::string DescribeTurns(const Work& work) const;

    std::vector<std::shared_ptr<ScheduleData>> m_schedules;
};

/// Works on one owner run one at a time, in the order of their submission.
class OrderBarrier : public MultipleOrderBarrier
{
public:
    explicit OrderBarrier(const Schedulable& owner) : MultipleOrderBarrier({&owner}) {}

    std::string MakeDescription(const Work& work) const override;

protected:
    ScheduleData& Schedule() const { return *m_schedules.front(); }
};

/// Goes ahead of the owner's ordinary works.
class HighOrderBarrier : public OrderBarrier
{
public:
    using OrderBarrier::OrderBarrier;

    bool Setup(const WorkPtr& work) override;
    std::string MakeDescription(const Work& work) const override;
};

/// Goes right after the owner's running work, which must be the submitter.
class EngageBarrier : public OrderBarrier
{
public:
    using OrderBarrier::OrderBarrier;

    bool Setup(const WorkPtr& work) override;
    std::string MakeDescription(const Work& work) const override;
};

/// Engages on one owner and goes ahead on another, there even of a work that has the turn but waits for the first.
class EngageAndHighOrderBarrier : public MultipleOrderBarrier
{
public:
    EngageAndHighOrderBarrier(const Schedulable& engaged, const Schedulable& high)
        : MultipleOrderBarrier({&engaged, &high})
    {}

    bool Setup(const WorkPtr& work) override;
    std::string MakeDescription(const Work& work) const override;
};

/// Clear after a number of milliseconds or a span, or at a time.
class DelayBarrier : public Barrier
{
public:
    using Delay = std::variant<std::uint32_t, TimeSpan, DateTime>;

    explicit DelayBarrier(std::uint32_t delay) : m_delay(delay) {}
    explicit DelayBarrier(const TimeSpan& delay) : m_delay(delay) {}
    explicit DelayBarrier(const DateTime& time) : m_delay(time) {}

    bool Setup(const WorkPtr& work) override;
    bool IsClear(const Work&) const override { return m_isExpired; }
    void Cancel(const WorkPtr&) override { m_timer.Cancel(); }
    void Complete(const WorkPtr&) override {}
    std::string MakeDescription(const Work& work) const override;

private:
    Delay m_delay;
    Asio::DeadlineTimer m_timer;
    std::atomic<bool> m_isExpired = false;
};

/// Joins the owner's queue only after a number of milliseconds.
class DelayedOrderBarrier : public OrderBarrier
{
public:
    DelayedOrderBarrier(const Schedulable& owner, std::uint32_t delay) : OrderBarrier(owner), m_delay(delay) {}

    bool Setup(const WorkPtr& work) override;
    void Cancel(const WorkPtr& work) override;
    std::string MakeDescription(const Work& work) const override;

private:
    void Expire(const WorkPtr& work);

    std::uint32_t m_delay;
    Asio::DeadlineTimer m_timer;
    std::atomic<bool> m_isExpired = false;
};

} // namespace Tezzo::ThreadPool
