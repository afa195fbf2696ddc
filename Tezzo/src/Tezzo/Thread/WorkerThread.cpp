#include <Tezzo/WorkerThread.h>

#include <Tezzo/ConditionVariable.h>
#include <Tezzo/Report.h>

#include <atomic>
#include <iterator>
#include <vector>

namespace Tezzo
{
namespace
{

/// A function and its name, on the heap.
class FunctionWork final : public WorkerThread::Work
{
public:
    FunctionWork(std::function<void()> function, std::string name)
        : m_function(std::move(function)), m_name(std::move(name))
    {}

    void Run() override { m_function(); }
    const std::string& GetName() const override { return m_name; }
    void Release() override { delete this; }

private:
    std::function<void()> m_function;
    std::string m_name;
};

} // namespace

/// Works are run and released without the lock: either may come back to the worker.
///
/// The worker takes all the queued works at once, and they change places with the works that it ran last time, so
/// that neither side's storage is given up while works keep coming.
class WorkerThread::Queue
{
public:
    void Add(WorkPtr work)
    {
        const std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(work));
        if (m_isWaiting)
            m_changed.notify_one();
    }

    void Add(std::vector<WorkPtr>& works)
    {
        const std::lock_guard lock(m_mutex);
        if (m_queued.empty())
            m_queued.swap(works);
        else
            m_queued.insert(m_queued.end(), std::make_move_iterator(works.begin()),
                            std::make_move_iterator(works.end()));
        works.clear();
        if (m_isWaiting)
            m_changed.notify_one();
    }

    void Close()
    {
        const std::lock_guard lock(m_mutex);
        m_isClosed = true;
        m_changed.notify_one();
    }

    std::vector<WorkPtr> TakeAll()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_queued, {});
    }

    /// Waits for a work, then runs works until none is left or one of them throws. The thread's pause after that lets a
    /// stream of works gather, where waking for each would cost more than running it.
    int Execute(const std::string& threadName)
    {
        WaitForWork();
        while (TakeQueued())
            RunTaken(threadName);
        return EXECUTE_CONTINUE;
    }

private:
    void WaitForWork()
    {
        Mutex::UniqueLock lock(m_mutex);
        m_isWaiting = true;
        m_changed.wait(lock, [this] { return m_isClosed || !m_queued.empty(); });
        m_isWaiting = false;
    }

    /// The worker's own list is empty here.
    bool TakeQueued()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_isClosed)
            m_queued.swap(m_taken);
        return !m_taken.empty();
    }

    void RunTaken(const std::string& threadName)
    {
        auto next = m_taken.begin();
        try
        {
            while (next != m_taken.end() && !m_isClosed)
                Run(WorkPtr(std::move(*next++)), threadName);
        }
        catch (...)
        {
            Requeue(next);
            throw;
        }
        Requeue(next);
    }

    static void Run(WorkPtr work, const std::string& threadName)
    {
        try
        {
            work->Run();
        }
        catch (...)
        {
            Report::Warning("Execute", "Work function thrown")
                .Detail("  threadName: %s, workName: %s", threadName, work->GetName())
                .Rethrow();
        }
    }

    /// Puts back, in front, the works that were taken but not run.
    void Requeue(std::vector<WorkPtr>::iterator first)
    {
        if (first != m_taken.end())
        {
            const std::lock_guard lock(m_mutex);
            m_queued.insert(m_queued.begin(), std::make_move_iterator(first), std::make_move_iterator(m_taken.end()));
        }
        m_taken.clear();
    }

    Mutex m_mutex;
    ConditionVariable m_changed;
    std::vector<WorkPtr> m_queued;
    std::vector<WorkPtr> m_taken; ///< The worker's own.
    bool m_isWaiting = false;
    std::atomic<bool> m_isClosed = false;
};

WorkerThread::WorkerThread() : m_queue(std::make_shared<Queue>()) {}

WorkerThread::~WorkerThread()
{
    m_queue->Close();
    DiscardWorks();
}

void WorkerThread::Start(const std::string& name, std::uint32_t interval)
{
    m_thread.Start(name, std::bind_front(&Queue::Execute, m_queue, name), interval);
}

void WorkerThread::AddWork(std::function<void()> work, std::string name)
{
    AddWork(WorkPtr(new FunctionWork(std::move(work), std::move(name))));
}

void WorkerThread::AddWork(WorkPtr work)
{
    m_queue->Add(std::move(work));
}

void WorkerThread::AddWorks(std::vector<WorkPtr>& works)
{
    m_queue->Add(works);
}

void WorkerThread::Abort()
{
    m_thread.Abort();
    m_queue->Close();
}

void WorkerThread::DiscardWorks()
{
    m_queue->TakeAll();
}

} // namespace Tezzo
