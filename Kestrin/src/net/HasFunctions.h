#pragma once

#include <LuaBinding/LuaRef.h>

#include <algorithm>

namespace Kestrin
{

/// Whether the value is a table with a function under each of the names.
inline bool HasFunctions(const luabridge::LuaRef& value, std::initializer_list<const char*> names)
{
    return value.IsTable() && std::ranges::all_of(names, [&](const char* name) { return value[name].IsFunction(); });
}

/// The first of the names under which the table has no function; null when it has all.
inline const char* FindMissingFunction(const luabridge::LuaRef& table, std::initializer_list<const char*> names)
{
    const auto missing = std::ranges::find_if(names, [&](const char* name) { return !table[name].IsFunction(); });
    return missing != names.end() ? *missing : nullptr;
}

} // namespace Kestrin
