#pragma once

#include <cstdint>
#include <string>

/// Operations on the calling thread.
namespace Tezzo::ThisThread
{

/// Comparable with `Thread::GetThreadId`. The id of a thread that has ended may be given to a new one.
std::uint32_t GetCurrentThreadId();

std::uint32_t GetCurrentProcessId();

/// At least 1.
std::uint32_t GetHardwareConcurrency();

/// An interruption point.
void Sleep(std::uint32_t milliseconds);

void Yield();

// The rest works on the thread's `ThreadStatus`, and does nothing on a thread that Tezzo did not start.

std::string GetStatusText();
void SetStatusText(const std::string& text);

/// Regions nest; only the outermost is counted and timed.
void BeginBusyRegion(const std::string& name);
void EndBusyRegion(const std::string& name);

class BusyRegionGuard
{
public:
    explicit BusyRegionGuard(std::string name) : m_name(std::move(name)) { BeginBusyRegion(m_name); }
    ~BusyRegionGuard() { EndBusyRegion(m_name); }

    BusyRegionGuard(const BusyRegionGuard&) = delete;
    BusyRegionGuard& operator=(const BusyRegionGuard&) = delete;

private:
    std::string m_name;
};

} // namespace Tezzo::ThisThread
