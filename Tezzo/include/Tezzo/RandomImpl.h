#pragma once

#include <Tezzo/Mutex.h>

#include <boost/random/mersenne_twister.hpp>

#include <cstdint>

namespace Tezzo
{

/// The engine behind Random and the distributions. Each draw holds its lock.
class RandomImpl
{
public:
    explicit RandomImpl(std::uint32_t seed) : m_engine(seed) {}

    std::uint32_t Next();
    std::uint32_t NextUint(std::uint32_t min, std::uint32_t max);
    float NextFloat();
    bool NextBool(float probability);

    /// Lends the engine to a distribution for one draw.
    template <class Distribution>
    auto Draw(Distribution&& distribution)
    {
        const std::lock_guard lock(m_mutex);
        return distribution(m_engine);
    }

    /// An output scaled into [0, 1]. The largest outputs round up to 1.
    static float ToFraction(std::uint32_t output) { return static_cast<float>(output) / OUTPUT_COUNT; }

private:
    static constexpr float OUTPUT_COUNT = 0x1p32f;

    boost::random::mt19937 m_engine;
    Mutex m_mutex;
};

} // namespace Tezzo
