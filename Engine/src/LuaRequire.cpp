// `require` as the Lua library has it, but for how it tells of a module that it cannot find.

#include <Engine/LuaStack.h>

#include <Tezzo/Report.h>

#include <lua.hpp>

namespace Engine
{
namespace
{

/// Stands in `package.loaded` while its module loads, so that a module that requires itself is told of.
int g_loading;

/// The searchers of the Lua library list each path that they tried as "\tno file 'PATH'", and the preload table as
/// "\tno field package.preload['NAME']". Those lie outside the app.
bool IsLibraryLine(std::string_view line)
{
    return line.starts_with("\tno field package.preload[") || (line.starts_with("\tno file '") && line.ends_with('\''));
}

/// What the app's searchers said, on one line; what the library's tried goes to the verbose trace.
std::string Condense(const char* name, std::string_view said)
{
    std::string condensed = Tezzo::Sprintf("module '%s' not found:", name);
    std::string tried;
    for (std::size_t next = said.find('\n'); next != std::string_view::npos;)
    {
        const std::size_t end = said.find('\n', next + 1);
        const std::string_view line = said.substr(next + 1, end == std::string_view::npos ? end : end - next - 1);
        if (IsLibraryLine(line))
            tried.append(tried.empty() ? "" : "\n").append(line);
        else if (!line.empty())
            condensed.append(condensed.ends_with(':') ? " " : "; ").append(line.substr(line.starts_with('\t')));
        next = end;
    }
    if (!tried.empty())
        Tezzo::Report::Verbose("require", "Module not found").VerboseDetail("%s", condensed).VerboseDetail("%s", tried);
    return condensed;
}

/// Leaves the loader that a searcher found on the stack, or raises the error that none did.
void FindLoader(lua_State* state, const char* name)
{
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaders");
    if (!lua_istable(state, -1))
        luaL_error(state, "'package.loaders' must be a table");
    const int loaders = lua_gettop(state);

    std::string said;
    for (int i = 1;; ++i)
    {
        lua_rawgeti(state, loaders, i);
        if (lua_isnil(state, -1))
            luaL_error(state, "%s", Condense(name, said).c_str());
        lua_pushstring(state, name);
        lua_call(state, 1, 1);
        if (lua_isfunction(state, -1))
            break;
        if (lua_isstring(state, -1))
            said += lua_tostring(state, -1);
        lua_pop(state, 1);
    }
    lua_replace(state, loaders - 1);
    lua_settop(state, loaders - 1);
}

} // namespace

int LuaStack::Require(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    lua_settop(state, 1);
    lua_getfield(state, LUA_REGISTRYINDEX, "_LOADED");
    constexpr int LOADED = 2;
    lua_getfield(state, LOADED, name);
    if (lua_toboolean(state, -1))
    {
        if (lua_touserdata(state, -1) == &g_loading)
            return luaL_error(state, "loop or previous error loading module '%s'", name);
        return 1;
    }
    lua_pop(state, 1);

    FindLoader(state, name);
    lua_pushlightuserdata(state, &g_loading);
    lua_setfield(state, LOADED, name);
    lua_pushstring(state, name);
    lua_call(state, 1, 1);
    if (!lua_isnil(state, -1))
        lua_setfield(state, LOADED, name);
    lua_getfield(state, LOADED, name);
    if (lua_touserdata(state, -1) == &g_loading)
    {
        lua_pushboolean(state, 1);
        lua_pushvalue(state, -1);
        lua_setfield(state, LOADED, name);
    }
    return 1;
}

void LuaStack::WrapRequire(lua_State* state)
{
    lua_pushcfunction(state, Require);
    lua_setglobal(state, "require");
}

int LuaStack::PushModule(lua_State* state, const std::string& name, ByteView chunk, const std::string& chunkName,
                         const std::string& foundIn) const
{
    if (Compile(state, chunk, chunkName))
        return 1;
    // Told at the line that requires it, as a module that is not found is.
    luaL_where(state, 2);
    lua_pushfstring(state, "error loading module '%s' from %s: %s", name.c_str(), foundIn.c_str(),
                    lua_tostring(state, -2));
    lua_concat(state, 2);
    return lua_error(state);
}

} // namespace Engine
