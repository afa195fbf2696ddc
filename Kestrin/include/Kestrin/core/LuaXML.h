#pragma once

struct lua_State;

namespace tinyxml2
{
class XMLNode;
}

namespace Kestrin
{

/// Fills the table on top of the stack from a node. An element gives "name" and, if it has any, its attributes as
/// "attr". Child elements and texts go to the indices from 1, and "n" counts them if the node has children of any kind.
void LuaXML_ParseNode(lua_State* state, const tinyxml2::XMLNode* node);

/// Sets the global `ParseXML(text)`, which gives the table of a document. It reports no parse errors.
void RegisterLuaXML(lua_State* state);

/// Registers the engine's script modules and `ParseXML`.
void lua_module_register(lua_State* state);

} // namespace Kestrin
