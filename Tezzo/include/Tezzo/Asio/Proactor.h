#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tezzo::Asio
{

class ProactorImpl;

/// An I/O service with threads of its own. Copies share it. The owner starts and stops it; any thread may post.
class Proactor
{
public:
    Proactor();

    /// Once in its life, and not after `Shutdown`. Without threads it is driven by `PollOne`.
    void Startup(const std::string& name, std::uint32_t threadCount);

    /// Handlers that are still queued never run.
    void Shutdown();

    std::string GetName() const;
    bool IsRunning() const;

    /// A handler that throws ends the thread that runs it.
    void Post(std::function<void()> handler);

    /// Runs at most one ready handler on the calling thread, and tells how many it ran.
    std::size_t PollOne();

private:
    std::shared_ptr<ProactorImpl> m_impl;
};

} // namespace Tezzo::Asio
