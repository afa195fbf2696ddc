#pragma once

#include <LuaBinding/detail/Runtime.h>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

namespace luabridge::detail
{

/// Its address stands for the class, in handles and as the registry key of their metatable.
template <class T>
inline char classKey;

/// A number as Lua writes it.
inline std::string NumberText(lua_Number number)
{
    char text[LUAI_MAXNUMBER2STR];
    std::snprintf(text, sizeof text, LUA_NUMBER_FMT, number);
    return text;
}

template <class T>
std::string RangeOf(T min, T max)
{
    return "whole number from " + std::to_string(+min) + " to " + std::to_string(+max);
}

/// Whether T holds the number exactly. The bounds are powers of two, which a double holds exactly.
template <std::integral T>
bool IsWholeIn(lua_Number number)
{
    constexpr int BITS = std::numeric_limits<T>::digits;
    constexpr lua_Number END = 2 * static_cast<lua_Number>(std::uint64_t{1} << (BITS - 1));
    constexpr lua_Number START = std::is_signed_v<T> ? -END : 0;
    return number >= START && number < END && std::trunc(number) == number;
}

[[noreturn]] inline void ThrowMismatch(lua_State* state, int index, const std::string& expected)
{
    throw TypeMismatch(expected, luaL_typename(state, index));
}

/// An object in use by native code, kept alive for as long as this value is.
template <class T>
struct Pinned
{
    std::shared_ptr<void> life;
    T* object = nullptr;

    operator T*() const { return object; }
    operator T&() const { return *object; }
};

/// The userdata by which a script knows a native object.
class Handle
{
public:
    /// `owner` is set only when the object is the script's.
    template <class T>
    static void Push(lua_State* state, T* object, std::weak_ptr<void> life, std::shared_ptr<void> owner = nullptr)
    {
        const void* identity = object;
        if constexpr (std::is_polymorphic_v<T>)
            identity = dynamic_cast<const void*>(object);

        PushMetatable(state, &classKey<T>);
        new (lua_newuserdata(state, sizeof(Handle)))
            Handle(&classKey<T>, object, identity, std::move(life), std::move(owner));
        lua_insert(state, -2);
        lua_setmetatable(state, -2);
    }

    /// Throws unless the value is a handle on a live `T`.
    template <class T>
    static Pinned<T> Pin(lua_State* state, int index)
    {
        void* const key = &classKey<std::remove_const_t<T>>;
        const Handle* handle = At(state, index);
        if (!handle || handle->m_class != key)
            ThrowMismatch(state, index, ClassName(state, key));

        Pinned<T> pinned{handle->m_life.lock(), static_cast<T*>(handle->m_object)};
        if (!pinned.life)
            throw LuaException("this " + ClassName(state, key) + " no longer exists");
        return pinned;
    }

    /// Pushes the metatable of a class's handles. Until the class is registered it has no methods.
    static void PushMetatable(lua_State* state, void* key)
    {
        PushRegistered(state, key);
        if (!lua_isnil(state, -1))
            return;

        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushcfunction(state, Collect);
        lua_setfield(state, -2, "__gc");
        PushEquals(state);
        lua_setfield(state, -2, "__eq");
        lua_pushboolean(state, false);
        lua_setfield(state, -2, "__metatable");
        lua_pushliteral(state, "native object");
        lua_setfield(state, -2, "__name");
        Register(state, key);
    }

private:
    Handle(void* key, void* object, const void* identity, std::weak_ptr<void> life, std::shared_ptr<void> owner)
        : m_class(key), m_object(object), m_identity(identity), m_life(std::move(life)), m_owner(std::move(owner))
    {}

    static Handle* At(lua_State* state, int index)
    {
        auto* handle = static_cast<Handle*>(lua_touserdata(state, index));
        return handle && lua_objlen(state, index) == sizeof(Handle) && handle->m_mark == &s_mark ? handle : nullptr;
    }

    static std::string ClassName(lua_State* state, void* key)
    {
        const StackGuard guard(state);
        PushMetatable(state, key);
        lua_getfield(state, -1, "__name");
        return lua_tostring(state, -1);
    }

    /// Empties the handle and leaves it valid: another finalizer may still reach it.
    static int Collect(lua_State* state)
    {
        if (Handle* handle = At(state, 1))
        {
            handle->m_life.reset();
            handle->m_owner.reset();
        }
        return 0;
    }

    /// Lua compares two userdata only if both have the very same function for it.
    static void PushEquals(lua_State* state)
    {
        PushRegistered(state, &s_mark);
        if (!lua_isnil(state, -1))
            return;

        lua_pop(state, 1);
        lua_pushcfunction(state, Equals);
        Register(state, &s_mark);
    }

    static int Equals(lua_State* state)
    {
        const Handle* left = At(state, 1);
        const Handle* right = At(state, 2);
        lua_pushboolean(state, left && right && left->IsSameObject(*right));
        return 1;
    }

    bool IsSameObject(const Handle& other) const
    {
        // The address of a dead object may have been given to another.
        const bool bothAlive = !m_life.expired() && !other.m_life.expired();
        const bool sameLife = !m_life.owner_before(other.m_life) && !other.m_life.owner_before(m_life);
        return m_identity == other.m_identity && (bothAlive || sameLife);
    }

    static inline char s_mark;

    const void* m_mark = &s_mark; ///< Tells a handle from other userdata of its size.
    void* m_class;
    void* m_object;
    const void* m_identity; ///< The same through whichever base the object was handed over.
    std::weak_ptr<void> m_life;
    std::shared_ptr<void> m_owner;
};

} // namespace luabridge::detail
