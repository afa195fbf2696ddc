#include <Tezzo/Clock.h>

#include <atomic>
#include <ctime>

namespace Tezzo
{
namespace
{

using std::chrono::duration_cast;

Clock::Duration SystemSteady()
{
    return duration_cast<Clock::Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

Clock::Duration SystemLocal()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return duration_cast<Clock::Duration>(now.time_since_epoch()) + std::chrono::seconds(local.tm_gmtoff);
}

constinit std::atomic<const Clock::Source*> g_source = &Clock::SYSTEM;

} // namespace

constinit const Clock::Source Clock::SYSTEM = {SystemSteady, SystemLocal};

Clock::Duration Clock::Steady()
{
    return g_source.load()->steady();
}

Clock::Duration Clock::Local()
{
    return g_source.load()->local();
}

void Clock::Replace(const Source& source)
{
    g_source = &source;
}

} // namespace Tezzo
