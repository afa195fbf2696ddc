#include <Engine/EngineLua.h>

#include <Engine/Application.h>
#include <Engine/FrameLoop.h>
#include <Engine/Scheduler.h>
#include <LuaBinding/Namespace.h>

#include <cstdint>
#include <limits>

namespace Engine
{
namespace
{

using luabridge::LuaRef;

/// Only false ends the calls: neither an error, which the Lua stack has logged, nor a missing result does.
bool Tick(const LuaRef& function, float seconds)
try
{
    const LuaRef result = function(seconds);
    return !result.IsBool() || result.As<bool>();
}
catch (const luabridge::LuaException&)
{
    return true;
}

int Schedule(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TFUNCTION);
    Scheduler::Instance().ScheduleWhile(std::bind_front(Tick, LuaRef::FromStack(state, 1)));
    return 0;
}

/// A process's exit status is one byte: 256 would read as 0, a success.
constexpr int MAX_EXIT_STATUS = std::numeric_limits<std::uint8_t>::max();

void Quit(std::optional<int> status)
{
    if (status)
        luabridge::CheckRange(1, *status, 0, MAX_EXIT_STATUS);
    FrameLoop::Instance().Quit(status.value_or(0));
}

} // namespace

void RegisterEngineLua(lua_State* state)
{
    luabridge::Namespace(state)
        .Open("Engine")
        .Function("Quit", Quit)
        .RawFunction("Schedule", Schedule)
        .Function("GetCurrentLanguage", [] { return Application::Current().GetCurrentLanguage(); });
}

} // namespace Engine
