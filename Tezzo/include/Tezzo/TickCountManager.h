#pragma once

#include <Tezzo/Mutex.h>

#include <chrono>
#include <cstdint>

namespace Tezzo
{

/// The process-wide millisecond tick: the time base of state machines and time-outs. Any thread may read it.
///
/// It follows the local wall clock, so setting that clock forward moves it. Setting the clock back does not: callers
/// subtract ticks as unsigned numbers.
class TickCountManager
{
public:
    TickCountManager();
    ~TickCountManager();

    /// Milliseconds since the first call.
    static std::uint64_t GetTickCount();

private:
    std::chrono::microseconds Advance();

    SimpleMutex m_mutex;
    std::chrono::microseconds m_lastReading;
    std::chrono::microseconds m_elapsed{0};
};

} // namespace Tezzo
