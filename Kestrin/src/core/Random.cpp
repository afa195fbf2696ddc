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

void Random::RegisterLua()
{
    ScriptNamespace()
        .Open("Random")
        .Class<Random>("Random")
        .Static("Create", &Create)
        .Static("CreateWithSeed", &CreateWithSeed)
        .Method("Next", &Random::Next)
        .Method("NextUint", &Random::NextUint)
        .Method("NextFloat", &Random::NextFloat)
        .Method("Generate", &Random::Generate)
        .Method("retain", &Random::retain)
        .Method("release", &Random::release);
}

} // namespace Kestrin
