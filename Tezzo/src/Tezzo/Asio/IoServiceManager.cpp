/*
 * Owns the I/O service that the timers share, starts its threads, and takes both down in order.
 */
#include "IoServiceManager.h"

#include "IoService.h"

#include <Tezzo/Sprintf.h>

namespace Tezzo::Asio
{

IoServiceManager::IoServiceManager() : m_service(std::make_shared<IoService>())
{
    AddThread();
}

IoServiceManager::~IoServiceManager()
{
    // Stopping first lets `DoRun` return, so the threads can end before the remaining handlers are
    // dropped.
    m_service->stop();
    m_threads.Shutdown(SHUTDOWN_LIMIT);
    m_service->shutdown();
}

void IoServiceManager::AddThreadIfNeeded()
{
    constexpr std::uint32_t TIMERS_PER_THREAD = 256;

    const std::lock_guard lock(m_addingMutex);
    // Integer division, and at most one new thread per call: 600 active timers give 2, so a second
    // thread joins the first.
    if (m_threadCount < m_service->activeTimers / TIMERS_PER_THREAD)
        AddThread();
}

void IoServiceManager::AddThread()
{
    m_threads.AddOnceThread(Sprintf("Asio::IoServiceManager::DoRun %u", m_threadCount),
                            std::bind_front(&IoService::DoRun, m_service));
    ++m_threadCount;
}

} // namespace Tezzo::Asio
