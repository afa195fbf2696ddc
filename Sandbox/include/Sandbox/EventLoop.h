#pragma once

#include <functional>
#include <future>
#include <memory>

namespace boost::asio
{
class io_context;
}

namespace Sandbox
{

/// The one thread on which a group of servers does everything, so that their handlers need no locks.
class EventLoop
{
public:
    EventLoop();
    ~EventLoop();

    /// Calls the function on the loop's thread, and returns what it returns or throws what it throws. Any thread.
    template <class F>
    auto Run(F function)
    {
        std::packaged_task<decltype(function())()> task(std::move(function));
        RunAndWait(std::ref(task));
        return task.get_future().get();
    }

    boost::asio::io_context& GetContext();

private:
    struct State;

    void RunAndWait(const std::function<void()>& function);

    std::unique_ptr<State> m_state;
};

} // namespace Sandbox
