#pragma once

#include <LuaBinding/LuaRef.h>
#include <LuaBinding/detail/Callable.h>

namespace luabridge
{

/// The table of a registered class, to which its members are added.
template <class T>
class ClassTable
{
public:
    ClassTable(lua_State* state, LuaRef table) : m_state(state), m_table(std::move(table)) {}

    /// Lets scripts call the class to make an object of their own, which the collector frees.
    template <class... Params>
    ClassTable& Constructor()
    {
        const detail::StackGuard guard(m_state);
        m_table.Push(m_state);
        lua_newtable(m_state);
        Push(m_state, detail::BindFunction([](const LuaRef& /*classTable*/, Params... params) {
                 return std::make_shared<T>(std::forward<Params>(params)...);
             }));
        lua_setfield(m_state, -2, "__call");
        lua_setmetatable(m_state, -2);
        return *this;
    }

    /// Takes a member function of `T` or of a base, or a function or lambda whose first parameter is a reference
    /// to the object. An object owned by a `std::shared_ptr` stays alive until the call has ended.
    template <class Callable>
    ClassTable& Method(const char* name, Callable callable)
    {
        m_table.Set(name, detail::BindMethod<T>(callable, decltype(detail::ParamsOf(callable))()));
        return *this;
    }

    template <class Callable>
    ClassTable& Static(const char* name, Callable callable)
    {
        m_table.Set(name, detail::BindFunction(callable));
        return *this;
    }

private:
    lua_State* m_state;
    LuaRef m_table;
};

/// A script table to which functions, classes and further tables are added:
///
///     luabridge::Namespace(state).Open("Shop")
///         .Function("GetTill", &GetTill)
///         .Class<Till>("Till")
///         .Method("GetTotal", &Till::GetTotal)
///         .Method("Add", [](Till& till, const LuaRef& item) { till.Add(item["m_price"].As<int>()); });
///
/// Arguments and results are converted by `Stack`. A missing argument is nil and further ones are ignored. A refused
/// argument, a wrong or dead `self` and an exception all become script errors.
class Namespace
{
public:
    /// The global table.
    explicit Namespace(lua_State* state) : Namespace(state, LuaRef::Globals(state)) {}

    /// The table of that name, made if there is none. One that exists keeps its entries.
    Namespace Open(const char* name) const
    {
        const detail::StackGuard guard(m_state);
        m_table.Push(m_state);
        return {m_state, OpenField(name)};
    }

    /// Takes a function or a lambda.
    template <class Callable>
    const Namespace& Function(const char* name, Callable callable) const
    {
        m_table.Set(name, detail::BindFunction(callable));
        return *this;
    }

    /// Takes a function that works on the Lua stack itself.
    const Namespace& RawFunction(const char* name, lua_CFunction function) const
    {
        m_table.Set(name, detail::Closure<lua_CFunction>{detail::CallRaw, function});
        return *this;
    }

    /// A class registered before keeps its members.
    template <class T>
    ClassTable<T> Class(const char* name) const
    {
        return {m_state, OpenClass(name, &detail::classKey<T>)};
    }

private:
    Namespace(lua_State* state, LuaRef table) : m_state(state), m_table(std::move(table)) {}

    /// Opens a field of the table on top of the stack. Raw, since scripts may guard their globals.
    LuaRef OpenField(const char* name) const
    {
        const detail::StackGuard guard(m_state);
        lua_pushstring(m_state, name);
        lua_rawget(m_state, -2);
        if (lua_istable(m_state, -1))
            return LuaRef::FromStack(m_state, -1);

        LuaRef table = LuaRef::NewTable(m_state);
        lua_pushstring(m_state, name);
        table.Push(m_state);
        lua_rawset(m_state, -4);
        return table;
    }

    LuaRef OpenClass(const char* name, void* key) const
    {
        const detail::StackGuard guard(m_state);
        detail::Handle::PushMetatable(m_state, key);
        lua_pushstring(m_state, name);
        lua_setfield(m_state, -2, "__name");
        LuaRef members = OpenField("__index");
        m_table.Set(name, members);
        return members;
    }

    lua_State* m_state;
    LuaRef m_table;
};

} // namespace luabridge
