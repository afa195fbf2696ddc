#include <Tezzo/WorkerThread.h>

#include <Tezzo/ConditionVariable.h>
#include <Tezzo/Report.h>

#include <deque>
#include <optional>

namespace Tezzo
{

/// Works are run and destroyed without the lock: either may come back to the worker.
class WorkerThread::Queue
{
public:
    struct WorkEntry
    {
        std::function<void()> work;
        std::string name;
    };

    void Add(WorkEntry entry)
    {
        const std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
        m_changed.notify_one();
    }

    void Close()
    {
        const std::lock_guard lock(m_mutex);
        m_isClosed = true;
        m_changed.notify_one();
    }

    std::deque<WorkEntry> TakeAll()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_entries, {});
    }

    /// Waits for a work, then runs works until none is left or one of them throws. The thread's pause after that lets a
    /// stream of works gather, where waking for each would cost more than running it.
    int Execute(const std::string& threadName)
    {
        WaitForWork();
        while (const auto entry = TakeWork())
        {
            try
            {
                entry->work();
            }
            catch (...)
            {
                Report::Warning("Execute", "Work function thrown")
                    .Detail("  threadName: %s, workName: %s", threadName, entry->name)
                    .Rethrow();
            }
        }
        return EXECUTE_CONTINUE;
    }

private:
    void WaitForWork()
    {
        Mutex::UniqueLock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_isClosed || !m_entries.empty(); });
    }

    std::optional<WorkEntry> TakeWork()
    {
        const std::lock_guard lock(m_mutex);
        if (m_isClosed || m_entries.empty())
            return std::nullopt;

        auto entry = std::move(m_entries.front());
        m_entries.pop_front();
        return entry;
    }

    Mutex m_mutex;
    ConditionVariable m_changed;
    std::deque<WorkEntry> m_entries;
    bool m_isClosed = false;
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
    m_queue->Add({std::move(work), std::move(name)});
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
