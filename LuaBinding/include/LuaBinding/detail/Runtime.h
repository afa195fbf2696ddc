#pragma once

#include <LuaBinding/LuaException.h>

#include <lua.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace luabridge::detail
{

/// Puts the top of a stack back where it was.
class StackGuard
{
public:
    explicit StackGuard(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    ~StackGuard() { lua_settop(m_state, m_top); }

private:
    lua_State* m_state;
    int m_top;
};

/// Pushes what the registry holds under an address.
inline void PushRegistered(lua_State* state, void* key)
{
    lua_pushlightuserdata(state, key);
    lua_rawget(state, LUA_REGISTRYINDEX);
}

/// Enters the value on top of the stack in the registry under an address, and leaves it on the stack.
inline void Register(lua_State* state, void* key)
{
    lua_pushlightuserdata(state, key);
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

/// What the binding keeps for one Lua state and its coroutines. References share it, so it may outlive the state.
class Runtime
{
public:
    using ErrorLog = std::function<void(const std::string&)>;

    explicit Runtime(lua_State* main) : m_main(main)
    {
        lua_pushcfunction(main, AddTraceback);
        m_errorHandler = luaL_ref(main, LUA_REGISTRYINDEX);
    }

    /// The first call for a state must come from its main thread, which Lua 5.1 cannot find from a coroutine.
    static const std::shared_ptr<Runtime>& Of(lua_State* state)
    {
        PushRegistered(state, &s_key);
        const auto* holder = static_cast<Holder*>(lua_touserdata(state, -1));
        lua_pop(state, 1);
        if (!holder)
            return Attach(state);
        if (!*holder)
            throw LuaException(CLOSED);
        return *holder;
    }

    bool IsOpen() const { return m_main != nullptr; }

    lua_State* GetMain() const
    {
        if (!m_main)
            throw LuaException(CLOSED);
        return m_main;
    }

    void SetErrorLog(ErrorLog log) { m_errorLog = std::move(log); }

    using ExceptionText = std::function<std::string(const std::exception&)>;
    void SetExceptionText(ExceptionText text) { m_exceptionText = std::move(text); }
    /// What a script is told of an exception that a bound function throws.
    std::string TextOf(const std::exception& exception) const
    {
        return m_exceptionText ? m_exceptionText(exception) : exception.what();
    }

    /// Pops a value into the registry and returns its slot.
    int Keep(lua_State* state)
    {
        ReleaseAbandoned();
        return luaL_ref(state, LUA_REGISTRYINDEX);
    }

    void Release(int slot)
    {
        if (m_main)
            luaL_unref(m_main, LUA_REGISTRYINDEX, slot);
    }

    /// Leaves a slot for the state's own thread to release. Safe from any thread.
    void Abandon(int slot)
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned.push_back(slot);
        m_hasAbandoned = true;
    }

    /// Pushes what `Call` needs below the function.
    void BeginCall() const { lua_rawgeti(GetMain(), LUA_REGISTRYINDEX, m_errorHandler); }

    /// Calls the function on the main stack in protected mode and leaves one result.
    void Call(int argumentCount)
    {
        if (m_depth == MAX_DEPTH)
            Fail("C stack overflow");
        ReleaseAbandoned();

        ++m_depth;
        const int status = lua_pcall(m_main, argumentCount, 1, -argumentCount - 2);
        --m_depth;
        if (status != 0)
            Fail(lua_isstring(m_main, -1) ? lua_tostring(m_main, -1) : "unknown script error");
    }

    /// Logs a script's failure, and throws its message without the traceback.
    [[noreturn]] void Fail(const std::string& report) const
    {
        if (const ErrorLog log = m_errorLog)
            log(report);
        throw LuaException(report.substr(0, report.rfind("\nstack traceback:")));
    }

private:
    using Holder = std::shared_ptr<Runtime>;

    /// LuaJIT itself lets scripts and native code call each other until the machine stack is gone.
    static constexpr int MAX_DEPTH = 100;
    static constexpr const char* CLOSED = "the Lua state is closed";

    static const Holder& Attach(lua_State* state)
    {
        const StackGuard guard(state);
        if (!lua_pushthread(state))
            throw LuaException("the binding was first used from a coroutine");

        const auto* holder = new (lua_newuserdata(state, sizeof(Holder))) Holder(std::make_shared<Runtime>(state));
        lua_newtable(state);
        lua_pushcfunction(state, Detach);
        lua_setfield(state, -2, "__gc");
        lua_setmetatable(state, -2);
        Register(state, &s_key);
        return *holder;
    }

    static int Detach(lua_State* state)
    {
        if (const Holder runtime = std::move(*static_cast<Holder*>(lua_touserdata(state, 1))))
            runtime->m_main = nullptr;
        return 0;
    }

    static int AddTraceback(lua_State* state)
    {
        if (!lua_isstring(state, 1) && !(luaL_callmeta(state, 1, "__tostring") && lua_isstring(state, -1)))
            lua_pushfstring(state, "(error object is a %s value)", luaL_typename(state, 1));
        luaL_traceback(state, state, "", 1);
        lua_concat(state, 2);
        return 1;
    }

    void ReleaseAbandoned()
    {
        if (!m_hasAbandoned)
            return;
        const std::lock_guard lock(m_mutex);
        for (const int slot : std::exchange(m_abandoned, {}))
            Release(slot);
        m_hasAbandoned = false;
    }

    static inline char s_key;

    lua_State* m_main;
    int m_errorHandler;
    int m_depth = 0;
    ErrorLog m_errorLog;
    ExceptionText m_exceptionText;

    std::mutex m_mutex;
    std::vector<int> m_abandoned;
    std::atomic<bool> m_hasAbandoned = false;
};

} // namespace luabridge::detail
