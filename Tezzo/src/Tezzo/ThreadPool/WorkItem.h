#pragma once

#include <Tezzo/AutoNumbered.h>
#include <Tezzo/InstanceCounted.h>
#include <Tezzo/Mutex.h>
#include <Tezzo/ThreadPool/ThreadPool.h>

namespace Tezzo::ThreadPool
{

class WorkQueues;

/// A work and its state machine. Its body is released as soon as it has run or never will.
class WorkItem final : public Work,
                       public AutoNumbered<WorkItem>,
                       public InstanceCounted<WorkItem>,
                       public std::enable_shared_from_this<WorkItem>
{
public:
    enum class State
    {
        New = 1,
        Blocked = 2,
        Ready = 3,
        Canceled = 4,
        Invoked = 5,
    };

    WorkItem(std::shared_ptr<WorkQueues> queues, std::string name, std::string callerName, std::function<void()> body,
             Barriers barriers);
    ~WorkItem() override;

    void Submit();
    void Invoke();
    std::string MakeBarriersDescription() const;

    bool IsNew() const override { return m_state == State::New; }
    bool IsBlocked() const override { return m_state == State::Blocked; }
    bool IsCanceled() const override { return m_state == State::Canceled; }
    bool IsReady() const override { return m_state == State::Ready; }
    bool IsInvoked() const override { return m_state == State::Invoked; }
    bool IsWorking() const override { return IsInvoked() && !IsComplete(); }
    bool IsComplete() const override { return m_isComplete; }
    bool IsBeyondBlocked() const override { return m_state > State::Blocked; }

    const std::string& Name() const override { return m_name; }
    const std::string& CallerName() const override { return m_callerName; }
    std::uint32_t GetWorkingThreadId() const override { return m_workingThreadId; }
    bool HasOrdered(const ScheduleData* schedule) const override;

    void Resume() override;
    void Cancel() override;
    void WaitForComplete(std::uint32_t limit) override;

private:
    bool SetUpAndQueue(std::size_t& setUpCount);
    void Abandon(std::size_t setUpCount);
    bool CanInvoke() const;
    bool BeginInvoking();
    void ReportFailure(const std::string& description) const;
    void Complete();
    void WarnIfNew(const char* function) const;

    const std::shared_ptr<WorkQueues> m_queues;
    const std::string m_name;
    const std::string m_callerName;
    const Barriers m_barriers;
    std::function<void()> m_body;

    /// Guards the changes of the state.
    Mutex m_mutex;
    std::atomic<State> m_state = State::New;
    std::atomic<bool> m_isComplete = false;
    std::atomic<std::uint32_t> m_workingThreadId = 0;
};

} // namespace Tezzo::ThreadPool
