#pragma once

struct lua_State;

namespace Engine
{

/// Makes the script table `Engine`.
void RegisterEngineLua(lua_State* state);

} // namespace Engine
