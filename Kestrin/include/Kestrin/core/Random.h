#pragma once

#include <Engine/RefCounted.h>
#include <LuaBinding/Tracked.h>
#include <Tezzo/Random.h>

namespace Kestrin
{

/// A script's own generator. Like an engine object, it lives to the end of the frame unless it is retained.
/// GL thread only.
class Random : public Tezzo::Random, public Engine::RefCounted, public luabridge::Tracked
{
public:
    using Tezzo::Random::Random;

    static Random* Create() { return Engine::Create<Random>(); }
    static Random* CreateWithSeed(std::uint32_t seed) { return Engine::Create<Random>(seed); }

    /// Publishes the class as `Kestrin.Random.Random`.
    static void RegisterLua();

    std::uint32_t Generate() { return Next(); }

    void retain();
    /// Throws unless it matches a `retain`: the frame's own reference is not the caller's to drop.
    void release();

private:
    std::uint32_t m_retains = 0;
};

} // namespace Kestrin
