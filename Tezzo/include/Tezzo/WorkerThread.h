#pragma once

#include <Tezzo/Thread.h>

#include <memory>
#include <vector>

namespace Tezzo
{

/// A thread that runs queued works one at a time, first in first out. A work that throws is traced, and the next one
/// runs after a pause. Any thread, its own included, may add works, also before it starts.
class WorkerThread
{
public:
    /// A work whose storage its maker keeps, so that it may be reused. Once the work has run, or has been dropped,
    /// the worker calls its `Release`: on its own thread, or on the one that discards the works.
    class Work
    {
    public:
        virtual void Run() = 0;
        virtual const std::string& GetName() const = 0;
        /// Must not throw.
        virtual void Release() = 0;

    protected:
        ~Work() = default;
    };

    struct Releaser
    {
        void operator()(Work* work) const { work->Release(); }
    };

    using WorkPtr = std::unique_ptr<Work, Releaser>;

    WorkerThread();
    ~WorkerThread();

    /// `interval` is the pause after a run of works, in milliseconds. An idle worker sleeps until a work arrives.
    void Start(const std::string& name, std::uint32_t interval);

    void AddWork(std::function<void()> work, std::string name);
    void AddWork(WorkPtr work);
    /// Adds the works in their order, at the cost of one. `works` is left empty, often with room that the worker gave
    /// up, so that one who hands over a batch at a time soon takes nothing from the heap.
    void AddWorks(std::vector<WorkPtr>& works);

    /// Ends the pause after a run of works, so that those added since run now. One who adds a stream of works calls it
    /// after a share of them: waking for each would cost more than running it.
    void Wake() { m_thread.Wake(); }

    /// Ends the thread after its current work. The other works stay queued.
    void Abort();

    /// Drops the queued works, and with them whatever they hold.
    void DiscardWorks();

    void Interrupt() { m_thread.Interrupt(); }
    void Join() { m_thread.Join(); }
    bool TimedJoin(std::uint32_t limit) { return m_thread.TimedJoin(limit); }
    bool IsAlive() const { return m_thread.IsAlive(); }
    std::uint32_t GetThreadId() const { return m_thread.GetThreadId(); }

private:
    class Queue;

    /// Shared with the thread, which may outlive the worker.
    std::shared_ptr<Queue> m_queue;
    Thread m_thread;
};

} // namespace Tezzo
