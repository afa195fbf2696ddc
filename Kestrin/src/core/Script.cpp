#include <Kestrin/core/Script.h>

#include <Engine/LuaStack.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

#include <algorithm>
#include <string>

namespace Kestrin
{

bool AcceptCallbacks(const char* caller, const LuaRef& table, std::initializer_list<const char*> names)
{
    if (!table.IsTable())
        return false;
    // A metatable's lookup that raises refuses the table; the Lua stack has told its error.
    const char* const* missing = nullptr;
    if (!RunScriptCall([&] {
            missing = std::ranges::find_if(names, [&](const char* name) { return !table[name].IsFunction(); });
        }))
        return false;
    if (missing == names.end())
        return true;
    Tezzo::Report::WarningOnce(caller, "Callback table lacks a function and is refused",
                               std::string("function: ") + *missing)
        .Detail("  function: %s", *missing);
    return false;
}

void RequireMethods(const LuaRef& table, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const LuaRef method = table[name]; method.IsNil())
        {
            lua_State* const state = Engine::LuaState();
            luabridge::Push(state, table);
            const void* const pointer = lua_topointer(state, -1);
            lua_pop(state, 1);
            throw luabridge::FieldError(pointer, "field '" + std::string(name) + '\'',
                                        luabridge::TypeMismatch("function", "nil"));
        }
}

void RequireTable(const LuaRef& value, int position, const char* function)
{
    if (!value.IsTable())
        throw luabridge::LuaException(Tezzo::Sprintf("bad argument #%d to '%s' (table expected, got %s)", position,
                                                     function, lua_typename(Engine::LuaState(), value.GetType())));
}

void WarnOfMissingMethod(std::string_view name)
{
    Tezzo::Report::WarningOnce("CallScriptMethod", "Callback table lacks a function that is called",
                               "function: " + std::string(name))
        .Detail("  function: %s", std::string(name));
}

} // namespace Kestrin
