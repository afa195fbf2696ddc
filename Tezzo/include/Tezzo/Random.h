#pragma once

#include <cstdint>
#include <memory>

namespace Tezzo
{

class RandomImpl;

/// A Mersenne Twister: the same seed gives the same numbers everywhere. Not fit for secrets. Copies share one
/// sequence, and any thread may draw from it.
class Random
{
public:
    /// Seeded by AutoRandomSeed.
    Random();
    explicit Random(std::uint32_t seed);

    std::uint32_t Next();

    /// From min to max inclusive. With min above max, the interval wraps around.
    std::uint32_t NextUint(std::uint32_t min, std::uint32_t max);

    /// At least 0 and below 1.
    float NextFloat();

    const std::shared_ptr<RandomImpl>& GetEngine() const { return m_impl; }

private:
    std::shared_ptr<RandomImpl> m_impl;
};

/// A seed that differs from call to call, and between threads and processes.
std::uint32_t AutoRandomSeed();

// These draw from one process-wide engine, seeded with the time of its first use.
std::uint32_t GenRandomUint(std::uint32_t min, std::uint32_t max);
bool GenRandomBool(float probability);

namespace Detail
{

/// Folds the values into the first. Written out, because the result of boost::hash_combine varies with its version.
std::uint32_t MixSeed(std::uint64_t first, std::initializer_list<std::uint64_t> values);

} // namespace Detail
} // namespace Tezzo
