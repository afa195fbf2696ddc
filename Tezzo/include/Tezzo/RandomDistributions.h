#pragma once

// A distribution draws from the engine of the Random that it is given, or else from an automatically seeded one of its
// own. Any thread may draw. A default-constructed one is empty: its Next throws.

#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/Random.h>

namespace Tezzo
{

class UniformRandomUintImpl;
class UniformRandomFloatImpl;
class NormalRandomImpl;
class ExponentialRandomImpl;

template <class Impl>
using DistributionHandle = InterlockedSmartPtr<std::shared_ptr<Impl>, SpinMutex>;

/// From min to max inclusive, as Random::NextUint.
class UniformRandomUint
{
public:
    UniformRandomUint() = default;
    UniformRandomUint(std::uint32_t min, std::uint32_t max) : UniformRandomUint(Random(), min, max) {}
    UniformRandomUint(const Random& random, std::uint32_t min, std::uint32_t max);

    std::uint32_t Next();

private:
    DistributionHandle<UniformRandomUintImpl> m_impl;
};

/// At least min and below max. Throws unless both are finite and min is the smaller.
class UniformRandomFloat
{
public:
    UniformRandomFloat() = default;
    UniformRandomFloat(float min, float max) : UniformRandomFloat(Random(), min, max) {}
    UniformRandomFloat(const Random& random, float min, float max);

    float Next();

private:
    DistributionHandle<UniformRandomFloatImpl> m_impl;
};

/// A bell curve whose middle six sigmas span min to max inclusive. Throws for min above max, and for the largest int.
class NormalRandomInt
{
public:
    NormalRandomInt() = default;
    NormalRandomInt(int min, int max) : NormalRandomInt(Random(), min, max) {}
    NormalRandomInt(const Random& random, int min, int max);

    int Next();

private:
    DistributionHandle<NormalRandomImpl> m_impl;
};

/// Exponential about the mean. Larger draws come out as max.
class ExponentialRandomUint
{
public:
    ExponentialRandomUint() = default;
    ExponentialRandomUint(std::uint32_t mean, std::uint32_t max);

    std::uint32_t Next();

private:
    DistributionHandle<ExponentialRandomImpl> m_impl;
};

} // namespace Tezzo
