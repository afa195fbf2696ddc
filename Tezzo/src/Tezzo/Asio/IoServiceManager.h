#pragma once

#include <Tezzo/Singleton.h>
#include <Tezzo/ThreadGroup.h>

namespace Tezzo::Asio
{

struct IoService;

/// The process-wide I/O service and its threads: one at first, and more as timers become many.
class IoServiceManager : public Singleton<IoServiceManager, LONGEVITY_SERVICE>
{
public:
    IoServiceManager();
    ~IoServiceManager();

    const std::shared_ptr<IoService>& GetService() const { return m_service; }

    void AddThreadIfNeeded();

private:
    void AddThread();

    std::shared_ptr<IoService> m_service;
    ThreadGroup m_threads{"IoServiceManager"};
    SimpleMutex m_addingMutex;
    std::uint32_t m_threadCount = 0;
};

} // namespace Tezzo::Asio
