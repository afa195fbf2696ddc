#pragma once

#include <Engine/LuaStack.h>
#include <Kestrin/core/FindComp.h>
#include <LuaBinding/LuaException.h>
#include <LuaBinding/Namespace.h>
#include <Tezzo/ExceptionCatcher.h>

// How the framework shows itself to scripts and calls them back. GL thread only.

namespace Kestrin
{

using luabridge::LuaRef;

/// The global table `Kestrin`.
inline luabridge::Namespace ScriptNamespace()
{
    return luabridge::Namespace(Engine::LuaState()).Open("Kestrin");
}

/// Registers a component's class, and the function that gives scripts the live component or nil:
///
///     RegisterComp<FileManager>("FileManager", "GetFileMgr").Method("LoadGameData", &FileManager::LoadGameData);
template <class T>
luabridge::ClassTable<T> RegisterComp(const char* className, const char* accessor)
{
    return ScriptNamespace().Function(accessor, &FindComp<T>).template Class<T>(className);
}

/// Makes a call into scripts. A script's error ends only this call: the Lua stack has told it already, with its
/// traceback, so it is not told again; anything else is traced. True when the call returned normally.
template <class F>
bool RunScriptCall(F&& call)
{
    bool isDone = false;
    Tezzo::RunGuarded([&] {
        try
        {
            call();
            isDone = true;
        }
        catch (const luabridge::LuaException&)
        {}
    });
    return isDone;
}

/// Calls a script's callback if it is a function, and returns its result. An error is told once and ends only this
/// delivery; the result is then nil. The script may replace the callback meanwhile.
template <class... Args>
LuaRef CallScript(const LuaRef& function, Args&&... args)
{
    LuaRef result;
    if (function.IsFunction())
        RunScriptCall([&] { result = function(std::forward<Args>(args)...); });
    return result;
}

/// Whether the value is a table with a function under each of the names. A table that lacks one is refused in a
/// warning in the caller's name that gives the first it lacks, once for each caller and name. Any other value is no
/// table, which callers take for "no callbacks", and is not named.
bool AcceptCallbacks(const char* caller, const LuaRef& table, std::initializer_list<const char*> names);

/// For a bound function whose table argument must have each of the methods: throws what the script is told of the
/// first that it lacks, as of a refused field: "bad argument #1 to 'Execute' (field 'HandleColumnEnd' expected
/// function, got nil)".
void RequireMethods(const LuaRef& table, std::initializer_list<const char*> names);

/// For a bound function's argument that must be a table: throws "bad argument #2 to 'Join' (table expected, got nil)",
/// which the script is told at its line.
void RequireTable(const LuaRef& value, int position, const char* function);

/// Names a callback table that lacks a function its component calls, once for each name.
void WarnOfMissingMethod(std::string_view name);

/// The same for `table:name(args...)`. Nothing happens when the table is nil or has no such function just now; the
/// latter is named once.
template <class... Args>
LuaRef CallScriptMethod(LuaRef table, std::string_view name, Args&&... args)
{
    LuaRef method;
    if (table.IsNil() || !RunScriptCall([&] { method = table[name]; }))
        return {};
    if (!method.IsFunction())
        WarnOfMissingMethod(name);
    return CallScript(method, table, std::forward<Args>(args)...);
}

} // namespace Kestrin
