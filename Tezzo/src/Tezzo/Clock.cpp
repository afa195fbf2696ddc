#include <Tezzo/Clock.h>

#include <atomic>
#include <cstdint>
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

/// The local time's offset from UTC during one second. The C library's look-up takes the time-zone lock, so it is made
/// once a second at most; no zone changes its offset within a second.
std::chrono::seconds UtcOffset(std::time_t second)
{
    // The second and its offset share one word, so that no reader pairs one second with another's offset. The offset
    // is stored plus its bias, which keeps the word from ever being 0.
    constexpr int OFFSET_BITS = 24;
    constexpr std::uint64_t OFFSET_MASK = (std::uint64_t{1} << OFFSET_BITS) - 1;
    constexpr long OFFSET_BIAS = 1L << (OFFSET_BITS - 1);
    static constinit std::atomic<std::uint64_t> s_latest = 0;

    const std::uint64_t key = static_cast<std::uint64_t>(second) << OFFSET_BITS;
    if (const std::uint64_t latest = s_latest.load(std::memory_order_relaxed);
        latest != 0 && (latest & ~OFFSET_MASK) == key)
        return std::chrono::seconds(static_cast<long>(latest & OFFSET_MASK) - OFFSET_BIAS);

    std::tm local{};
    localtime_r(&second, &local);
    s_latest.store(key | static_cast<std::uint64_t>(local.tm_gmtoff + OFFSET_BIAS), std::memory_order_relaxed);
    return std::chrono::seconds(local.tm_gmtoff);
}

Clock::Duration SystemLocal()
{
    const auto now = std::chrono::system_clock::now();
    return duration_cast<Clock::Duration>(now.time_since_epoch()) +
           UtcOffset(std::chrono::system_clock::to_time_t(now));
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
