#pragma once

#include <Tezzo/Testing/WaitUntil.h>
#include <Tezzo/ThisThread.h>
#include <Tezzo/ThreadStatus.h>

#include <algorithm>
#include <vector>

namespace Tezzo::Testing
{

/// The threads of Tezzo that run now but did not when it was made. A test counts its own threads with it, whatever
/// earlier tests of the program left running, such as the pool's. Any thread.
class NewThreads
{
public:
    NewThreads() : m_before(Running()) {}

    std::vector<ThreadStatus> Get() const
    {
        auto threads = Running();
        std::erase_if(threads, [&](const ThreadStatus& thread) { return std::ranges::count(m_before, thread) > 0; });
        return threads;
    }

    std::size_t Count() const { return Get().size(); }

    [[nodiscard]] bool AllEnd() const
    {
        return WaitUntil([&] { return Count() == 0; });
    }

    /// The calling thread, which Tezzo started.
    static ThreadStatus Current()
    {
        for (const auto& thread : Running())
            if (thread.ThreadId() == ThisThread::GetCurrentThreadId())
                return thread;
        return {};
    }

private:
    static std::vector<ThreadStatus> Running()
    {
        std::vector<ThreadStatus> threads;
        for (auto all = ThreadManaging::GetThreadsStatus(); all.MoveNext();)
            threads.push_back(all.Current());
        return threads;
    }

    // Held, so that no status of a thread that ends can be mistaken for that of a new one.
    std::vector<ThreadStatus> m_before;
};

} // namespace Tezzo::Testing
