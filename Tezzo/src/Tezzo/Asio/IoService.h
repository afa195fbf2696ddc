#pragma once

#include <utility> // Boost 1.74's Asio forgets it.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>

namespace Tezzo::Asio
{

/// How long the threads of a service get to end, in milliseconds.
inline constexpr std::uint32_t SHUTDOWN_LIMIT = 10000;

/// Shared by its owner, its threads and its timers, any of which may be the last to go.
struct IoService : boost::asio::io_context
{
    /// Runs until the service is stopped, however little there is to do.
    void DoRun()
    {
        const auto workGuard = boost::asio::make_work_guard(get_executor());
        run();
    }

    /// Drops the waiting handlers, and with them the timers that they keep.
    using io_context::shutdown;

    std::atomic<std::uint32_t> activeTimers = 0;
};

} // namespace Tezzo::Asio
