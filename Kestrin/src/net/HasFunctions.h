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

} // namespace Kestrin
