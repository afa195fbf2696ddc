#include <Tezzo/TickCountManager.h>

#include <Tezzo/Clock.h>
#include <Tezzo/Singleton.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Tezzo
{
namespace
{

using std::chrono::microseconds;
using Manager = Singleton<TickCountManager, 0x80000005>;

/// Lets the tick run on by the steady clock for whatever still waits once the manager is destroyed at exit.
std::atomic<microseconds> g_steadyStart;

} // namespace

TickCountManager::TickCountManager() : m_lastReading(Clock::Local()) {}

TickCountManager::~TickCountManager()
{
    g_steadyStart = Clock::Steady() - Advance();
}

std::uint64_t TickCountManager::GetTickCount()
{
    TickCountManager* manager = Manager::Instance();
    const microseconds elapsed = manager ? manager->Advance() : Clock::Steady() - g_steadyStart.load();
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

microseconds TickCountManager::Advance()
{
    // The clock is read under the lock, or two threads' readings could pass for a step back.
    const std::lock_guard lock(m_mutex);
    const microseconds now = Clock::Local();
    m_elapsed += std::max(now - m_lastReading, microseconds::zero());
    m_lastReading = now;
    return m_elapsed;
}

} // namespace Tezzo
