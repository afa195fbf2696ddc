#pragma once

#include <LuaBinding/Namespace.h>

#include <gmock/gmock.h>

/// A fresh Lua state, whose stack every test must leave empty.
class ScriptTest : public testing::Test
{
protected:
    using LuaRef = luabridge::LuaRef;

    ScriptTest() { luaL_openlibs(state); }
    ~ScriptTest() override { Close(); }

    void Close()
    {
        if (!state)
            return;
        EXPECT_EQ(lua_gettop(state), 0);
        lua_close(std::exchange(state, nullptr));
    }

    LuaRef Run(const std::string& script) { return LuaRef::Globals(state)["loadstring"](script, "=test")(); }

    /// The message of the `LuaException` that `action` throws.
    static std::string ErrorOf(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const luabridge::LuaException& exception)
        {
            return exception.what();
        }
        return "no error";
    }

    std::string ErrorOf(const std::string& script)
    {
        return ErrorOf([&] { Run(script); });
    }

    lua_State* state = luaL_newstate();
    luabridge::Namespace globals{state};
};
