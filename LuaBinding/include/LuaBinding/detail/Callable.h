#pragma once

#include <LuaBinding/Stack.h>

#include <algorithm>
#include <tuple>

namespace luabridge::detail
{

template <class... Params>
struct ParamList
{};

/// The parameters of a function, a member function or a lambda. A member function's object comes first.
template <class R, class... Params>
ParamList<Params...> ParamsOf(R (*)(Params...));
template <class R, class C, class... Params>
ParamList<C&, Params...> ParamsOf(R (C::*)(Params...));
template <class R, class C, class... Params>
ParamList<C&, Params...> ParamsOf(R (C::*)(Params...) const);
template <class First, class... Rest>
ParamList<Rest...> WithoutFirst(ParamList<First, Rest...>);
template <class Lambda>
auto ParamsOf(const Lambda&) -> decltype(WithoutFirst(ParamsOf(&Lambda::operator())));

/// Reads a call's arguments from left to right, and knows which of them was refused.
class Arguments
{
public:
    explicit Arguments(lua_State* state) : m_state(state) {}

    /// A `lua_State*` parameter takes no argument: it is given the calling state.
    template <class Param>
    auto Read()
    {
        if constexpr (std::is_same_v<Param, lua_State*>)
            return m_state;
        else
        {
            m_count = std::max(m_count, ++m_position);
            return Stack<std::remove_cvref_t<Param>>::Get(m_state, m_position);
        }
    }

    void Finish() { m_position = 0; }

    /// The argument being read; 0 once all are.
    int GetPosition() const { return m_position; }

    /// The position of the argument that is the table; 0 when none is.
    int FindTable(const void* table) const
    {
        for (int position = 1; table && position <= m_count; ++position)
            if (lua_istable(m_state, position) && lua_topointer(m_state, position) == table)
                return position;
        return 0;
    }

private:
    lua_State* m_state;
    int m_position = 0;
    int m_count = 0; ///< Of the arguments read.
};

/// The values that are read for a call live until its result has been pushed, and with them the objects they pin.
template <class Callable, class... Params>
int Invoke(lua_State* state, Arguments& arguments, const Callable& callable, ParamList<Params...>)
{
    const auto call = [&](auto&&... values) {
        if constexpr (std::is_void_v<std::invoke_result_t<const Callable&, Params...>>)
        {
            std::invoke(callable, static_cast<Params>(std::move(values))...);
            return 0;
        }
        else
        {
            luabridge::Push(state, std::invoke(callable, static_cast<Params>(std::move(values))...));
            return 1;
        }
    };

    std::tuple<decltype(arguments.Read<Params>())...> values{arguments.Read<Params>()...};
    arguments.Finish();
    return std::apply(call, values);
}

/// Runs `body(arguments)` for a script and turns its exception into a script error.
///
/// Lua errors unwind as foreign exceptions, which a catch-all would swallow. LuaJIT itself stops the exceptions
/// that are no `std::exception`.
template <class Body>
int Guard(lua_State* state, const Body& body)
{
    Arguments arguments(state);
    int position = 0;
    try
    {
        return body(arguments);
    }
    catch (const FieldError& error)
    {
        position = arguments.GetPosition() > 0 ? arguments.GetPosition() : arguments.FindTable(error.GetTable());
        lua_pushstring(state, error.what());
    }
    catch (const ArgumentError& error)
    {
        position = error.GetPosition();
        lua_pushstring(state, error.what());
    }
    catch (const std::exception& exception)
    {
        position = arguments.GetPosition();
        lua_pushstring(state, Runtime::Of(state)->TextOf(exception).c_str());
    }

    const char* message = lua_tostring(state, -1);
    if (position > 0)
        return luaL_argerror(state, position, message);
    return luaL_error(state, "%s", message);
}

template <class Callable>
const Callable& BoundCallable(lua_State* state)
{
    return *static_cast<const Callable*>(lua_touserdata(state, lua_upvalueindex(1)));
}

template <class Callable, class Params>
int CallBound(lua_State* state)
{
    return Guard(state, [state](Arguments& arguments) {
        return Invoke(state, arguments, BoundCallable<Callable>(state), Params());
    });
}

inline int CallRaw(lua_State* state)
{
    return Guard(state, [state](Arguments&) { return BoundCallable<lua_CFunction>(state)(state); });
}

/// A native callable and the entry through which scripts reach it.
template <class Callable>
struct Closure
{
    static_assert(std::is_trivially_copyable_v<Callable>, "a bound lambda may capture only plain values");

    lua_CFunction entry;
    Callable callable;
};

template <class Callable>
Closure<Callable> BindFunction(Callable callable)
{
    return {CallBound<Callable, decltype(ParamsOf(callable))>, callable};
}

/// Whichever base declares the method, `self` is read as the registered class, and never as null.
template <class T, class Callable, class Self, class... Params>
Closure<Callable> BindMethod(Callable callable, ParamList<Self, Params...>)
{
    static_assert(std::is_convertible_v<T&, Self> && std::is_reference_v<Self>,
                  "a method takes its object first, by reference");
    return {CallBound<Callable, ParamList<T&, Params...>>, callable};
}

} // namespace luabridge::detail

namespace luabridge
{

template <class Callable>
struct Stack<detail::Closure<Callable>>
{
    static void Push(lua_State* state, const detail::Closure<Callable>& closure)
    {
        new (lua_newuserdata(state, sizeof(Callable))) Callable(closure.callable);
        lua_pushcclosure(state, closure.entry, 1);
    }
};

} // namespace luabridge
