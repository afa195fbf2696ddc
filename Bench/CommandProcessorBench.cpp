/*
 * Times the delivery of one command to a Lua receiver, first through bare Lua C API calls as the
 * baseline, then through `CommandReceivers`. Both send the same type and JSON body to the same
 * script function, so the difference between them is the cost of the delivery layer.
 */
#include <Kestrin/core/utils/CommandProcessor.h>

#include <benchmark/benchmark.h>

namespace
{

using luabridge::LuaRef;

constexpr std::uint8_t TYPE = 50;
const std::string BODY = R"({"seat":3,"cards":[11,12,13,14,15],"bet":2500,"isFinal":false})";

/// A state whose global `receiver` counts what it is given.
struct Receiver
{
    Receiver() { luaL_dostring(state, "receiver = {n = 0, OnCommand = function(self, _, body) self.n = #body end}"); }
    ~Receiver() { lua_close(state); }

    lua_State* const state = luaL_newstate();
};

void ScriptCommand_RawPcall(benchmark::State& run)
{
    const Receiver receiver;
    lua_State* const state = receiver.state;
    // The receiver stays on top of the stack for the whole run: lua_pcall takes off the function
    // and its three arguments and leaves no result, so index -1 finds the table again each time.
    lua_getglobal(state, "receiver");
    for (auto _ : run)
    {
        lua_getfield(state, -1, "OnCommand");
        lua_pushvalue(state, -2);
        lua_pushinteger(state, TYPE);
        lua_pushlstring(state, BODY.data(), BODY.size());
        benchmark::DoNotOptimize(lua_pcall(state, 3, 0, 0));
    }
}

/// Delivery reads the command, so each gets the copy that its owner's queue would hold.
void ScriptCommand(benchmark::State& run)
{
    const Receiver receiver;
    Kestrin::CommandReceivers receivers(Kestrin::CommandReceivers::ObserverHeader::MUST_BE_JSON);
    receivers.RegisterCallback(LuaRef::Globals(receiver.state)["receiver"]);

    const Vek::Command sent(TYPE, BODY);
    const Vek::Command command(TYPE, sent.GetContent(), static_cast<std::uint32_t>(sent.GetContentLength()));
    for (auto _ : run)
        receivers.Deliver(command.Rewound());
}

BENCHMARK(ScriptCommand_RawPcall);
BENCHMARK(ScriptCommand);

} // namespace
