#include <Tezzo/RandomImpl.h>

namespace Tezzo
{

std::uint32_t RandomImpl::Next()
{
    const std::lock_guard lock(m_mutex);
    return m_engine();
}

std::uint32_t RandomImpl::NextUint(std::uint32_t min, std::uint32_t max)
{
    const std::uint32_t range = max - min;
    if (range == 0)
        return min;

    // Every result owns an equal bucket of outputs. The outputs beyond the last bucket are drawn again.
    const std::uint64_t bucketSize = (std::uint64_t{1} << 32) / (std::uint64_t{range} + 1);
    const std::lock_guard lock(m_mutex);
    for (;;)
        if (const std::uint64_t bucket = m_engine() / bucketSize; bucket <= range)
            return min + static_cast<std::uint32_t>(bucket);
}

float RandomImpl::NextFloat()
{
    const std::lock_guard lock(m_mutex);
    for (;;)
        if (const float fraction = ToFraction(m_engine()); fraction < 1)
            return fraction;
}

bool RandomImpl::NextBool(float probability)
{
    return probability != 0 && static_cast<float>(Next()) <= probability * OUTPUT_COUNT;
}

} // namespace Tezzo
