#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tezzo::ThreadPool
{

class ScheduleData;

/// One submitted unit of work. Any thread.
class Work
{
public:
    virtual ~Work() = default;

    virtual bool IsNew() const = 0;
    virtual bool IsBlocked() const = 0;
    virtual bool IsCanceled() const = 0;
    virtual bool IsReady() const = 0;
    virtual bool IsInvoked() const = 0;
    virtual bool IsWorking() const = 0;

    /// Whether it has run. A canceled work never becomes complete.
    virtual bool IsComplete() const = 0;

    /// Ready, canceled or invoked.
    virtual bool IsBeyondBlocked() const = 0;

    virtual const std::string& Name() const = 0;
    virtual const std::string& CallerName() const = 0;

    /// 0 until it is invoked.
    virtual std::uint32_t GetWorkingThreadId() const = 0;

    /// Whether it takes a turn on the schedule.
    virtual bool HasOrdered(const ScheduleData* schedule) const = 0;

    /// Tells it that one of its barriers may have become clear.
    virtual void Resume() = 0;

    /// Does nothing once it is invoked.
    virtual void Cancel() = 0;

    /// Gives up, with a warning, after the limit in milliseconds.
    virtual void WaitForComplete(std::uint32_t limit) = 0;
};

using WorkPtr = std::shared_ptr<Work>;

/// A condition for running one work.
class Barrier
{
public:
    virtual ~Barrier() = default;

    /// False, like an exception, cancels the work.
    virtual bool Setup(const WorkPtr& work) = 0;

    virtual bool IsClear(const Work& work) const = 0;
    virtual void Cancel(const WorkPtr& work) = 0;
    virtual void Complete(const WorkPtr& work) = 0;
    virtual std::string MakeDescription(const Work& work) const = 0;
    virtual bool HasOrdered(const ScheduleData*) const { return false; }
};

/// The base of an object whose works take turns. It may die when it has no work left, or inside its last one.
class Schedulable
{
public:
    Schedulable();
    virtual ~Schedulable();

    Schedulable(const Schedulable&) = delete;
    Schedulable& operator=(const Schedulable&) = delete;

    /// Works of high order that still wait are not counted.
    std::size_t GetNumTotalWorks() const;

    std::uint32_t GetWorkingThreadId() const;
    bool IsWorkingUnderCurrentThread() const;

    const std::shared_ptr<ScheduleData>& GetSchedule() const { return m_schedule; }

private:
    std::shared_ptr<ScheduleData> m_schedule;
};

} // namespace Tezzo::ThreadPool
