#pragma once

#include <LuaBinding/Tracked.h>
#include <LuaBinding/detail/Handle.h>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace luabridge
{

/// How values of a type cross between C++ and scripts. Specialize it to add a type:
///
///     static void Push(lua_State*, const T&);    // leaves one value on the stack
///     static T Get(lua_State*, int index);       // throws LuaException for a value of another kind
///     static constexpr bool NIL_IS_EMPTY = true; // only where nil is read, as T()
///
/// Every other class is an object, which crosses as a handle. A handle does not keep its object alive, and using
/// one whose object is gone is a script error. For that the object's end must be seen: hand it over as a
/// `std::shared_ptr`, or by pointer or reference if it derives from `Tracked` or `std::enable_shared_from_this`.
template <class T>
struct Stack
{
    static void Push(lua_State* state, T& object) { Stack<T*>::Push(state, &object); }
    static detail::Pinned<T> Get(lua_State* state, int index) { return detail::Handle::Pin<T>(state, index); }
};

template <class T>
void Push(lua_State* state, T&& value)
{
    Stack<std::decay_t<T>>::Push(state, std::forward<T>(value));
}

template <class T>
struct Stack<T*>
{
    static constexpr bool NIL_IS_EMPTY = true;

    static void Push(lua_State* state, T* object)
    {
        if (!object)
            lua_pushnil(state);
        else if constexpr (std::derived_from<T, Tracked>)
            detail::Handle::Push(state, object, object->GetLife());
        else
        {
            static_assert(
                requires { object->weak_from_this(); },
                "hand the object over as a std::shared_ptr, or derive it from luabridge::Tracked");
            detail::Handle::Push(state, object, object->weak_from_this());
        }
    }

    static detail::Pinned<T> Get(lua_State* state, int index)
    {
        return lua_isnoneornil(state, index) ? detail::Pinned<T>() : detail::Handle::Pin<T>(state, index);
    }
};

/// An object that has no other owner when it is handed over becomes the script's, and the collector frees it.
template <class T>
struct Stack<std::shared_ptr<T>>
{
    static constexpr bool NIL_IS_EMPTY = true;

    static void Push(lua_State* state, std::shared_ptr<T> object)
    {
        if (!object)
            return lua_pushnil(state);
        const bool isLastOwner = object.use_count() == 1;
        detail::Handle::Push(state, object.get(), object, isLastOwner ? object : nullptr);
    }

    static std::shared_ptr<T> Get(lua_State* state, int index)
    {
        static_assert(!std::derived_from<T, Tracked>, "the handle of a tracked object has no ownership to share");
        const auto pinned = Stack<T*>::Get(state, index);
        return {pinned.life, pinned.object};
    }
};

template <>
struct Stack<std::nullptr_t>
{
    static void Push(lua_State* state, std::nullptr_t) { lua_pushnil(state); }
};

/// Everything but nil and false reads as true.
template <>
struct Stack<bool>
{
    static constexpr bool NIL_IS_EMPTY = true;

    static void Push(lua_State* state, bool value) { lua_pushboolean(state, value); }
    static bool Get(lua_State* state, int index) { return lua_toboolean(state, index); }
};

/// Numeric strings read as numbers.
template <std::floating_point T>
struct Stack<T>
{
    static void Push(lua_State* state, T value) { lua_pushnumber(state, value); }

    static T Get(lua_State* state, int index)
    {
        const lua_Number number = lua_tonumber(state, index);
        if (number == 0 && !lua_isnumber(state, index))
            detail::ThrowMismatch(state, index, "number");
        return static_cast<T>(number);
    }
};

/// Only a whole number that the type holds is taken; any other is refused with the type's range.
template <std::integral T>
struct Stack<T>
{
    static void Push(lua_State* state, T value) { lua_pushnumber(state, static_cast<lua_Number>(value)); }

    static T Get(lua_State* state, int index)
    {
        const lua_Number number = Stack<lua_Number>::Get(state, index);
        if (!detail::IsWholeIn<T>(number))
            throw TypeMismatch(detail::RangeOf(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()),
                               detail::NumberText(number));
        return static_cast<T>(number);
    }
};

/// Refuses an argument that its type holds but the call does not take, as the binding refuses one of the wrong type:
/// "bad argument #1 to 'Quit' (whole number from 0 to 255 expected, got 256)". `position` counts as Lua's own checks
/// do: a method's object is argument 1.
template <std::integral T>
void CheckRange(int position, T value, std::type_identity_t<T> min, std::type_identity_t<T> max)
{
    if (value < min || value > max)
        throw ArgumentError(position, TypeMismatch(detail::RangeOf(min, max), std::to_string(+value)).what());
}

/// Scripts can pass any number, so an enumeration that they pass needs a fixed underlying type.
template <class T>
requires std::is_enum_v<T>
struct Stack<T>
{
    using Number = std::underlying_type_t<T>;

    static void Push(lua_State* state, T value) { Stack<Number>::Push(state, static_cast<Number>(value)); }
    static T Get(lua_State* state, int index) { return static_cast<T>(Stack<Number>::Get(state, index)); }
};

/// Numbers read as their text.
template <>
struct Stack<std::string>
{
    static void Push(lua_State* state, std::string_view text)
    {
        lua_pushlstring(state, text.empty() ? "" : text.data(), text.size());
    }

    static std::string Get(lua_State* state, int index)
    {
        std::size_t size = 0;
        const char* text = lua_tolstring(state, index, &size);
        if (!text)
            detail::ThrowMismatch(state, index, "string");
        return {text, size};
    }
};

template <>
struct Stack<std::string_view> : Stack<std::string>
{};

template <>
struct Stack<const char*>
{
    static void Push(lua_State* state, const char* text) { lua_pushstring(state, text); }
};

template <class T>
struct Stack<std::optional<T>>
{
    static constexpr bool NIL_IS_EMPTY = true;

    static void Push(lua_State* state, const std::optional<T>& value)
    {
        value ? Stack<T>::Push(state, *value) : lua_pushnil(state);
    }

    static std::optional<T> Get(lua_State* state, int index)
    {
        if (lua_isnoneornil(state, index))
            return std::nullopt;
        return Stack<T>::Get(state, index);
    }
};

/// A table's own elements, from 1 to its length.
template <class T>
struct Stack<std::vector<T>>
{
    static void Push(lua_State* state, const std::vector<T>& elements)
    {
        lua_createtable(state, static_cast<int>(elements.size()), 0);
        int position = 0;
        for (const T& element : elements)
        {
            Stack<T>::Push(state, element);
            lua_rawseti(state, -2, ++position);
        }
    }

    static std::vector<T> Get(lua_State* state, int index)
    {
        if (!lua_istable(state, index))
            detail::ThrowMismatch(state, index, "table");

        std::vector<T> elements;
        const auto length = static_cast<int>(lua_objlen(state, index));
        for (int position = 1; position <= length; ++position)
        {
            const detail::StackGuard guard(state);
            lua_rawgeti(state, index, position);
            elements.push_back(Stack<T>::Get(state, -1));
        }
        return elements;
    }
};

} // namespace luabridge
