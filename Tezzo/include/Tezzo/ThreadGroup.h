#pragma once

#include <Tezzo/Thread.h>

namespace Tezzo
{

/// Threads that are shut down together. One that ends by itself leaves the group. The three ways to add one are
/// `Thread`'s three ways to start. Any thread; times are in milliseconds.
class ThreadGroup
{
public:
    explicit ThreadGroup(std::string owner = {});
    ~ThreadGroup();

    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    void AddThread(const std::string& name, Thread::Body body, std::uint32_t interval);
    void AddOnceThread(const std::string& name, std::function<void()> function);
    void AddLoopThread(const std::string& name, std::function<void()> function, std::uint32_t interval);

    /// Aborts the threads and waits for them; those that outlast the limit are interrupted, and then let go.
    void Shutdown(std::uint32_t limit);

private:
    class Members;

    std::string m_owner;

    /// Shared with the threads, which may outlive the group.
    std::shared_ptr<Members> m_members;
};

} // namespace Tezzo
