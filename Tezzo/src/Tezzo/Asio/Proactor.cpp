/*
 * Queues handlers on an I/O service of its own, and runs them on pooled threads or on the thread
 * that calls `PollOne`. The state never returns to not started, so a proactor can be started at
 * most once.
 */
#include <Tezzo/Asio/Proactor.h>

#include "IoService.h"

#include <Tezzo/Report.h>
#include <Tezzo/ThreadGroup.h>

#include <boost/asio/post.hpp>

namespace Tezzo::Asio
{

class ProactorImpl
{
public:
    enum State
    {
        NOT_STARTED = 0,
        RUNNING = 1,
        SHUT_DOWN = 2,
    };

    // The threads hold the service by their own references and would run on without this. The body
    // runs before the members are destroyed, so the stop comes before the end of `threads`.
    ~ProactorImpl() { service->stop(); }

    const std::shared_ptr<IoService> service = std::make_shared<IoService>();

    /// Without it a poll that finds nothing to do would stop the service.
    const boost::asio::executor_work_guard<IoService::executor_type> workGuard{service->get_executor()};

    std::string name;
    ThreadGroup threads{"ProactorImpl"};
    std::atomic<State> state = NOT_STARTED;
};

Proactor::Proactor() : m_impl(std::make_shared<ProactorImpl>()) {}

void Proactor::Startup(const std::string& name, std::uint32_t threadCount)
{
    // The atomic exchange lets one caller through. It also refuses a start after `Shutdown`, even
    // when nothing had been started before that.
    if (auto expected = ProactorImpl::NOT_STARTED;
        !m_impl->state.compare_exchange_strong(expected, ProactorImpl::RUNNING))
        Report::Fail("Startup", "Can't startup twice").Detail("  name: %s", name).Throw(Exception::INVALID_OPERATION);

    m_impl->name = name;
    for (std::uint32_t i = 0; i < threadCount; ++i)
        m_impl->threads.AddOnceThread(Sprintf("Proactor %s pooled %u", name, i),
                                      std::bind_front(&IoService::DoRun, m_impl->service));
}

void Proactor::Shutdown()
{
    m_impl->service->stop();
    m_impl->threads.Shutdown(SHUTDOWN_LIMIT);
    // Set last, so `IsRunning` stays true while the threads of a running proactor are ending.
    m_impl->state = ProactorImpl::SHUT_DOWN;
}

std::string Proactor::GetName() const
{
    return m_impl->name;
}

bool Proactor::IsRunning() const
{
    return m_impl->state == ProactorImpl::RUNNING;
}

void Proactor::Post(std::function<void()> handler)
{
    boost::asio::post(*m_impl->service, std::move(handler));
}

// Runs at most one ready handler on the calling thread, without waiting, and returns 0 when none
// was ready.
std::size_t Proactor::PollOne()
{
    return m_impl->service->poll_one();
}

} // namespace Tezzo::Asio
