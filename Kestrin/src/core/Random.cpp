#include <Kestrin/core/Random.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{

void Random::retain()
{
    ++m_retains;
    RefCounted::retain();
}

void Random::release()
{
    if (m_retains == 0)
        throw luabridge::LuaException("release without retain");
    --m_retains;
    RefCounted::release();
}

namespace
{

std::uint32_t NextUintForLua(Random& random, std::uint32_t min, std::uint32_t max)
{
    luabridge::CheckRange(3, max, min, UINT32_MAX);
    return random.NextUint(min, max);
}

} // namespace

void Random::RegisterLua()
{
    ScriptNamespace()
        .Open("Random")
        .Class<Random>("Random")
        .Static("Create", &Create)
        .Static("CreateWithSeed", &CreateWithSeed)
        .Method("Next", &Random::Next)
        .Method("NextUint", &NextUintForLua)
        .Method("NextFloat", &Random::NextFloat)
        .Method("Generate", &Random::Generate)
        .Method("retain", &Random::retain)
        .Method("release", &Random::release);
}

} // namespace Kestrin
