/*
 * Runs an `io_context` on a thread of its own, and lets any other thread have a function run there
 * and wait for its end.
 */
#include <Sandbox/EventLoop.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <thread>

namespace Sandbox
{

namespace asio = boost::asio;

struct EventLoop::State
{
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning{context.get_executor()};
    // Last, so that the context and the guard exist before it starts, and it is joined before they
    // go.
    std::jthread thread{[this] { context.run(); }};
};

EventLoop::EventLoop() : m_state(std::make_unique<State>()) {}

EventLoop::~EventLoop()
{
    m_state->context.stop();
}

asio::io_context& EventLoop::GetContext()
{
    return m_state->context;
}

void EventLoop::RunAndWait(const std::function<void()>& function)
{
    // On the loop's own thread, waiting for a posted task would never end.
    if (m_state->context.get_executor().running_in_this_thread())
        return function();

    const auto task = std::make_shared<std::packaged_task<void()>>(std::cref(function));
    const auto done = task->get_future();
    asio::post(m_state->context, [task] { (*task)(); });
    done.wait();
}

} // namespace Sandbox
