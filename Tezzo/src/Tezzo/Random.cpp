#include <Tezzo/Random.h>

#include <Tezzo/RandomImpl.h>
#include <Tezzo/Singleton.h>
#include <Tezzo/ThisThread.h>
#include <Tezzo/TickCountManager.h>

#include <ctime>
#include <limits>

namespace Tezzo
{
namespace
{

std::uint32_t CalendarSeconds()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

class RandomManager
{
public:
    /// Calls a member function on the process-wide manager or, once that has died at exit, on one made for the call.
    template <class Method, class... Args>
    static auto Call(Method method, Args... args)
    {
        auto* shared = Singleton<RandomManager, LONGEVITY_CLIENT>::Instance();
        return shared ? (shared->*method)(args...) : (RandomManager().*method)(args...);
    }

    std::uint32_t GenRandomUint(std::uint32_t min, std::uint32_t max) { return m_engine.NextUint(min, max); }
    bool GenRandomBool(float probability) { return m_engine.NextBool(probability); }

private:
    RandomImpl m_engine{CalendarSeconds()};
};

std::uint64_t Mix(std::uint64_t x)
{
    constexpr std::uint64_t MULTIPLIER = 0xE9846AF9B1A615D;
    x = (x ^ x >> 32) * MULTIPLIER;
    x = (x ^ x >> 32) * MULTIPLIER;
    return x ^ x >> 28;
}

} // namespace

Random::Random() : Random(AutoRandomSeed()) {}

Random::Random(std::uint32_t seed) : m_impl(std::make_shared<RandomImpl>(seed)) {}

std::uint32_t Random::Next()
{
    return m_impl->Next();
}

std::uint32_t Random::NextUint(std::uint32_t min, std::uint32_t max)
{
    return m_impl->NextUint(min, max);
}

float Random::NextFloat()
{
    return m_impl->NextFloat();
}

std::uint32_t AutoRandomSeed()
{
    return Detail::MixSeed(GenRandomUint(0, std::numeric_limits<std::uint32_t>::max()),
                           {ThisThread::GetCurrentProcessId(), ThisThread::GetCurrentThreadId(), CalendarSeconds(),
                            TickCountManager::GetTickCount()});
}

std::uint32_t GenRandomUint(std::uint32_t min, std::uint32_t max)
{
    return RandomManager::Call(&RandomManager::GenRandomUint, min, max);
}

bool GenRandomBool(float probability)
{
    return RandomManager::Call(&RandomManager::GenRandomBool, probability);
}

std::uint32_t Detail::MixSeed(std::uint64_t first, std::initializer_list<std::uint64_t> values)
{
    constexpr std::uint64_t GOLDEN_RATIO = 0x9E3779B9;
    std::uint64_t hash = first;
    for (const std::uint64_t value : values)
        hash = Mix(hash + GOLDEN_RATIO + value);
    return static_cast<std::uint32_t>(hash);
}

} // namespace Tezzo
