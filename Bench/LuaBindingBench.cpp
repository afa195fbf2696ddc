/*
 * Measures both directions of the Lua binding against the plain C API: a script that calls a C++
 * method, and C++ that calls a method of a Lua table. The first pair shares its Lua loop and the
 * second its module, so the two sides of a pair run the same script code.
 */
#include <LuaBinding/Namespace.h>

#include <benchmark/benchmark.h>

namespace
{

using luabridge::LuaRef;

constexpr int CALLS_PER_LOOP = 1000;

struct Counter
{
    // The mask keeps the total within 0 to 65,535, so a long run cannot overflow it: 65,535 +
    // 1,000 = 66,535 becomes 999.
    int Add(int amount) { return total = (total + amount) & 0xFFFF; }
    int total = 0;
};

class Script
{
public:
    Script() { luaL_openlibs(state); }
    ~Script() { lua_close(state); }

    // Compiles the source with Lua's `loadstring` and at once calls the resulting chunk, whose
    // return value is the result.
    LuaRef Run(const char* source) const { return LuaRef::Globals(state)["loadstring"](source)(); }

    lua_State* const state = luaL_newstate();
};

void CallAddFromScript(benchmark::State& run, const Script& script, const LuaRef& counter)
{
    const LuaRef loop = script.Run("return function(counter, n) for i = 1, n do counter:Add(i) end end");
    // One call of the loop makes 1,000 method calls and counts as 1,000 iterations, so the time
    // reported is for one method call, with the cost of entering Lua spread thin.
    while (run.KeepRunningBatch(CALLS_PER_LOOP))
        loop(counter, CALLS_PER_LOOP);
}

/// The baseline checks nothing of its `self`.
int RawAdd(lua_State* state)
{
    auto* counter = static_cast<Counter*>(lua_touserdata(state, 1));
    lua_pushinteger(state, counter->Add(static_cast<int>(luaL_checkinteger(state, 2))));
    return 1;
}

void BoundMethod_RawCFunction(benchmark::State& run)
{
    const Script script;
    lua_register(script.state, "RawAdd", RawAdd);
    // Counter has a trivial destructor, so Lua can free this memory without a `__gc` metamethod.
    new (lua_newuserdata(script.state, sizeof(Counter))) Counter;
    script.Run("return {__index = {Add = RawAdd}}").Push(script.state);
    lua_setmetatable(script.state, -2);
    CallAddFromScript(run, script, LuaRef::FromStack(script.state, -1));
}

void BoundMethod(benchmark::State& run)
{
    const Script script;
    const auto counter = std::make_shared<Counter>();
    luabridge::Namespace(script.state).Class<Counter>("Counter").Method("Add", &Counter::Add);
    CallAddFromScript(run, script, LuaRef(script.state, counter));
}

constexpr const char* MODULE = "return {time = 0, Process = function(self, dt) self.time = self.time + dt end}";

void LuaRefMethod_RawPcall(benchmark::State& run)
{
    const Script script;
    lua_State* const state = script.state;
    script.Run(MODULE).Push(state);
    for (auto _ : run)
    {
        lua_getfield(state, 1, "Process");
        lua_pushvalue(state, 1);
        lua_pushnumber(state, 0.016);
        lua_pcall(state, 2, 1, 0);
        // Process returns nothing, but lua_pcall was asked for one result and pushes nil; without
        // the pop the stack would grow with each iteration.
        lua_pop(state, 1);
    }
}

void LuaRefMethod(benchmark::State& run)
{
    const Script script;
    const LuaRef module = script.Run(MODULE);
    for (auto _ : run)
        module.CallMethod("Process", 0.016);
}

BENCHMARK(BoundMethod_RawCFunction);
BENCHMARK(BoundMethod);
BENCHMARK(LuaRefMethod_RawPcall);
BENCHMARK(LuaRefMethod);

} // namespace
