#include <Tezzo/RandomDistributions.h>

#include <Tezzo/RandomImpl.h>
#include <Tezzo/Report.h>

#include <boost/random/exponential_distribution.hpp>
#include <boost/random/normal_distribution.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tezzo
{
namespace
{

template <class Impl>
auto DrawFrom(const DistributionHandle<Impl>& handle)
{
    const auto impl = handle.Load();
    if (!impl)
        Report::Fail("Next", "Distribution is empty").Throw(Exception::INVALID_OPERATION);
    return impl->Next();
}

template <class T>
[[noreturn]] void RejectRange(const char* function, T min, T max,
                              std::source_location where = std::source_location::current())
{
    Report::Fail(function, "Invalid range")
        .Detail("  min: %d, max: %d", min, max)
        .Throw(Exception::INVALID_ARGUMENT, where);
}

} // namespace

/// The base of every distribution: a share of an engine.
class VariateGenerator
{
protected:
    explicit VariateGenerator(const Random& random) : m_engine(random.GetEngine()) {}

    const std::shared_ptr<RandomImpl> m_engine;
};

class UniformRandomUintImpl : VariateGenerator
{
public:
    UniformRandomUintImpl(const Random& random, std::uint32_t min, std::uint32_t max)
        : VariateGenerator(random), m_min(min), m_max(max)
    {}

    std::uint32_t Next() const { return m_engine->NextUint(m_min, m_max); }

private:
    std::uint32_t m_min;
    std::uint32_t m_max;
};

class UniformRandomFloatImpl : VariateGenerator
{
public:
    UniformRandomFloatImpl(const Random& random, float min, float max)
        : VariateGenerator(random), m_min(min), m_max(max)
    {
        if (!std::isfinite(min) || !std::isfinite(max) || min >= max)
            RejectRange("UniformRandomFloat", min, max);
    }

    float Next() const { return Between(m_min, m_max); }

private:
    float Between(float min, float max) const
    {
        if (max / 2 - min / 2 > std::numeric_limits<float>::max() / 2) // The width would overflow.
            return 2 * Between(min / 2, max / 2);

        for (;;)
            if (const float value = std::fma(RandomImpl::ToFraction(m_engine->Next()), max - min, min); value < max)
                return value;
    }

    float m_min;
    float m_max;
};

class NormalRandomImpl : VariateGenerator
{
public:
    NormalRandomImpl(const Random& random, int min, int max) : VariateGenerator(random), m_low(min), m_high(max + 1.0)
    {
        if (min > max || max == std::numeric_limits<int>::max())
            RejectRange("NormalRandomInt", min, max);
    }

    int Next() const
    {
        constexpr double SIGMAS_IN_RANGE = 6;
        const double mean = (m_low + m_high) / 2;
        const double sigma = (m_high - m_low) / SIGMAS_IN_RANGE;
        for (;;)
        {
            const double value = std::fma(m_engine->Draw(boost::random::normal_distribution<double>()), sigma, mean);
            if (value >= m_low && value < m_high)
                return static_cast<int>(std::floor(value));
        }
    }

private:
    double m_low;
    double m_high;
};

class ExponentialRandomImpl : VariateGenerator
{
public:
    ExponentialRandomImpl(std::uint32_t mean, std::uint32_t max)
        : VariateGenerator(Random()), m_distribution(mean == 0 ? HUGE_VAL : 1.0 / mean), m_cap(max)
    {}

    std::uint32_t Next() const { return static_cast<std::uint32_t>(std::min(m_engine->Draw(m_distribution), m_cap)); }

private:
    boost::random::exponential_distribution<double> m_distribution;
    double m_cap;
};

UniformRandomUint::UniformRandomUint(const Random& random, std::uint32_t min, std::uint32_t max)
    : m_impl(std::make_shared<UniformRandomUintImpl>(random, min, max))
{}

std::uint32_t UniformRandomUint::Next()
{
    return DrawFrom(m_impl);
}

UniformRandomFloat::UniformRandomFloat(const Random& random, float min, float max)
    : m_impl(std::make_shared<UniformRandomFloatImpl>(random, min, max))
{}

float UniformRandomFloat::Next()
{
    return DrawFrom(m_impl);
}

NormalRandomInt::NormalRandomInt(const Random& random, int min, int max)
    : m_impl(std::make_shared<NormalRandomImpl>(random, min, max))
{}

int NormalRandomInt::Next()
{
    return DrawFrom(m_impl);
}

ExponentialRandomUint::ExponentialRandomUint(std::uint32_t mean, std::uint32_t max)
    : m_impl(std::make_shared<ExponentialRandomImpl>(mean, max))
{}

std::uint32_t ExponentialRandomUint::Next()
{
    return DrawFrom(m_impl);
}

} // namespace Tezzo
