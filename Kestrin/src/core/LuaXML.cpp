#include <Kestrin/core/LuaXML.h>

#include <Engine/EngineLua.h>
#include <LuaBinding/Namespace.h>

#include <tinyxml2.h>

namespace Kestrin
{
namespace
{

constexpr int STACK_SLOTS_PER_NODE = 5;

void SetText(lua_State* state, const char* key, const char* text)
{
    lua_pushstring(state, text);
    lua_setfield(state, -2, key);
}

void SetNameAndAttributes(lua_State* state, const tinyxml2::XMLElement& element)
{
    SetText(state, "name", element.Name());
    if (!element.FirstAttribute())
        return;

    lua_newtable(state);
    for (const auto* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        SetText(state, attribute->Name(), attribute->Value());
    lua_setfield(state, -2, "attr");
}

/// False for a kind of node that scripts do not see.
bool PushChild(lua_State* state, const tinyxml2::XMLNode& child)
{
    if (child.ToText())
        lua_pushstring(state, child.Value());
    else if (child.ToElement())
    {
        lua_newtable(state);
        LuaXML_ParseNode(state, &child);
    }
    return child.ToText() || child.ToElement();
}

void SetChildren(lua_State* state, const tinyxml2::XMLNode& node)
{
    int count = 0;
    for (const auto* child = node.FirstChild(); child; child = child->NextSibling())
        if (PushChild(state, *child))
            lua_rawseti(state, -2, ++count);
    lua_pushinteger(state, count);
    lua_setfield(state, -2, "n");
}

int ParseXML(lua_State* state)
{
    const char* text = luaL_checkstring(state, 1);
    tinyxml2::XMLDocument document;
    document.Parse(text);

    lua_newtable(state);
    LuaXML_ParseNode(state, &document);
    return 1;
}

} // namespace

void LuaXML_ParseNode(lua_State* state, const tinyxml2::XMLNode* node)
{
    if (!node)
        return;

    luaL_checkstack(state, STACK_SLOTS_PER_NODE, "LuaXML_ParseNode : recursion too deep");
    if (const auto* element = node->ToElement())
        SetNameAndAttributes(state, *element);
    if (!node->NoChildren())
        SetChildren(state, *node);
}

void RegisterLuaXML(lua_State* state)
{
    luabridge::Namespace(state).RawFunction("ParseXML", ParseXML);
}

void lua_module_register(lua_State* state)
{
    Engine::RegisterEngineLua(state);
    RegisterLuaXML(state);
}

} // namespace Kestrin
