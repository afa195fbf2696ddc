#pragma once

#include <LuaBinding/Stack.h>
#include <LuaBinding/detail/Anchor.h>

namespace luabridge
{

/// A script value held by native code. Whatever goes wrong with it is thrown as a `LuaException`; no Lua error
/// passes through the caller. It works on the main state, whichever coroutine it came from.
///
/// Any thread may copy a reference, destroy it and ask its type, so a callback that holds one may travel. Everything
/// else belongs to the thread that runs the scripts. A reference may outlive its state; using it then throws.
class LuaRef
{
public:
    /// Nil.
    LuaRef() = default;

    template <class T>
    LuaRef(lua_State* state, T&& value)
    {
        const auto& runtime = detail::Runtime::Of(state);
        luabridge::Push(state, std::forward<T>(value));
        *this = Pop(runtime, state);
    }

    LuaRef(const LuaRef&) = default;
    LuaRef(LuaRef&&) = default;

    // Not for temporaries: `table[key] = value` would change nothing. Use `Set`.
    LuaRef& operator=(const LuaRef&) & = default;
    LuaRef& operator=(LuaRef&&) & = default;

    static LuaRef FromStack(lua_State* state, int index)
    {
        if (lua_isnoneornil(state, index))
            return {};
        const auto& runtime = detail::Runtime::Of(state);
        lua_pushvalue(state, index);
        return Pop(runtime, state);
    }

    static LuaRef Globals(lua_State* state) { return FromStack(state, LUA_GLOBALSINDEX); }

    static LuaRef NewTable(lua_State* state)
    {
        const detail::StackGuard guard(state);
        lua_newtable(state);
        return FromStack(state, -1);
    }

    /// One of Lua's `LUA_T...` numbers.
    int GetType() const { return m_anchor ? m_anchor->GetType() : LUA_TNIL; }
    bool IsNil() const { return !m_anchor; }
    bool IsBool() const { return GetType() == LUA_TBOOLEAN; }
    bool IsNumber() const { return GetType() == LUA_TNUMBER; }
    bool IsString() const { return GetType() == LUA_TSTRING; }
    bool IsTable() const { return GetType() == LUA_TTABLE; }
    bool IsFunction() const { return GetType() == LUA_TFUNCTION; }

    /// Converts as an argument of a bound function is converted. `As<std::optional<T>>()` lets nil pass.
    template <class T>
    T As() const
    {
        static_assert(!std::is_same_v<T, std::string_view>, "the view would outlive its text");
        if constexpr (requires { Stack<T>::NIL_IS_EMPTY; })
            if (IsNil())
                return T();
        const Pushed self(*this, "convert");
        return Stack<T>::Get(self.state, -1);
    }

    /// Reads a field as `operator[]` does, and converts it as `As<T>` does. A value that is refused is a `FieldError`
    /// that names the field; an argument of a bound function that was this table is named too.
    template <class T, class Key>
    T Get(const Key& key) const
    {
        const Pushed self(*this, "index");
        const void* table = lua_istable(self.state, -1) ? lua_topointer(self.state, -1) : nullptr;
        PushField(self, key);
        if constexpr (requires { Stack<T>::NIL_IS_EMPTY; })
            if (lua_isnil(self.state, -1))
                return T();
        try
        {
            return Stack<T>::Get(self.state, -1);
        }
        catch (const LuaException& error)
        {
            throw FieldError(table, DescribeKey(key), error);
        }
    }

    /// The length of a table or a string; 0 for anything else.
    int Length() const
    {
        if (!IsTable() && !IsString())
            return 0;
        const Pushed self(*this, "measure");
        return static_cast<int>(lua_objlen(self.state, -1));
    }

    /// Reads a field as a script would, metatables included.
    template <class Key>
    LuaRef operator[](const Key& key) const
    {
        const Pushed self(*this, "index");
        PushField(self, key);
        return Pop(self.runtime, self.state);
    }

    /// Writes a field as a script would, metatables included.
    template <class Key, class Value>
    const LuaRef& Set(const Key& key, Value&& value) const
    {
        const Pushed self(*this, "index");
        self.runtime->BeginCall();
        lua_pushcfunction(self.state, SetField);
        Call(self, *this, key, std::forward<Value>(value));
        return *this;
    }

    template <class Value>
    const LuaRef& Append(Value&& value) const
    {
        return Set(Length() + 1, std::forward<Value>(value));
    }

    /// A table's own keys and values as they are now, in no particular order.
    std::vector<std::pair<LuaRef, LuaRef>> Pairs() const
    {
        const Pushed self(*this, "walk");
        if (!IsTable())
            detail::ThrowMismatch(self.state, -1, "table");

        std::vector<std::pair<LuaRef, LuaRef>> pairs;
        for (lua_pushnil(self.state); lua_next(self.state, -2); lua_pop(self.state, 1))
            pairs.emplace_back(FromStack(self.state, -2), FromStack(self.state, -1));
        return pairs;
    }

    /// Calls the value and returns its first result. The script may replace or destroy this reference meanwhile.
    template <class... Args>
    LuaRef operator()(Args&&... args) const
    {
        const Pushed self(*this, "call");
        self.runtime->BeginCall();
        lua_insert(self.state, -2);
        Call(self, std::forward<Args>(args)...);
        return Pop(self.runtime, self.state);
    }

    /// `value:name(args...)`, under the same terms as a plain call.
    template <class... Args>
    LuaRef CallMethod(std::string_view name, Args&&... args) const
    {
        const Pushed self(*this, "index");
        self.runtime->BeginCall();
        lua_pushvalue(self.state, -2);
        PushField(self, name);
        if (lua_isnil(self.state, -1))
            self.runtime->Fail("attempt to call method '" + std::string(name) + "' (a nil value)");

        lua_insert(self.state, -2);
        (luabridge::Push(self.state, std::forward<Args>(args)), ...);
        self.runtime->Call(1 + sizeof...(Args));
        return Pop(self.runtime, self.state);
    }

    void Push(lua_State* state) const
    {
        m_anchor && m_anchor->GetRuntime()->IsOpen() ? m_anchor->Push(state) : lua_pushnil(state);
    }

private:
    /// The value on top of the main stack, for the length of one operation.
    struct Pushed
    {
        Pushed(const LuaRef& value, const char* operation)
            : runtime(value.GetRuntime(operation)), state(runtime->GetMain()), guard(state)
        {
            value.m_anchor->Push(state);
        }

        std::shared_ptr<detail::Runtime> runtime;
        lua_State* state;
        detail::StackGuard guard;
    };

    const std::shared_ptr<detail::Runtime>& GetRuntime(const char* operation) const
    {
        if (!m_anchor)
            throw LuaException(std::string("attempt to ") + operation + " a nil value");
        return m_anchor->GetRuntime();
    }

    static LuaRef Pop(const std::shared_ptr<detail::Runtime>& runtime, lua_State* state)
    {
        LuaRef value;
        if (lua_isnil(state, -1))
            lua_pop(state, 1);
        else
            value.m_anchor = std::make_shared<detail::Anchor>(runtime, state);
        return value;
    }

    template <class... Args>
    static void Call(const Pushed& self, Args&&... args)
    {
        (luabridge::Push(self.state, std::forward<Args>(args)), ...);
        self.runtime->Call(sizeof...(Args));
    }

    /// Pushes a field of the value on top of the stack.
    template <class Key>
    static void PushField(const Pushed& self, const Key& key)
    {
        lua_State* const state = self.state;
        if (lua_istable(state, -1))
        {
            luabridge::Push(state, key);
            lua_rawget(state, -2);
            if (!lua_isnil(state, -1) || !lua_getmetatable(state, -2))
                return;
            lua_pop(state, 2);
        }

        self.runtime->BeginCall();
        lua_pushcfunction(state, GetField);
        lua_pushvalue(state, -3);
        luabridge::Push(state, key);
        self.runtime->Call(2);
        lua_remove(state, -2);
    }

    template <class Key>
    static std::string DescribeKey(const Key& key)
    {
        if constexpr (std::is_arithmetic_v<Key>)
            return "element " + std::to_string(key);
        else
            return "field '" + std::string(key) + "'";
    }

    static int GetField(lua_State* state)
    {
        lua_gettable(state, 1);
        return 1;
    }

    static int SetField(lua_State* state)
    {
        lua_settable(state, 1);
        return 0;
    }

    std::shared_ptr<const detail::Anchor> m_anchor;
};

template <>
struct Stack<LuaRef>
{
    static constexpr bool NIL_IS_EMPTY = true;

    static void Push(lua_State* state, const LuaRef& value) { value.Push(state); }
    static LuaRef Get(lua_State* state, int index) { return LuaRef::FromStack(state, index); }
};

/// Shows `log` the message and traceback of every script that fails under a `LuaRef`, before the exception is thrown.
inline void SetErrorLog(lua_State* state, std::function<void(const std::string&)> log)
{
    detail::Runtime::Of(state)->SetErrorLog(std::move(log));
}

/// Turns an exception that a bound function throws into the text of the script error that it raises; by default, its
/// `what()`.
inline void SetExceptionText(lua_State* state, std::function<std::string(const std::exception&)> text)
{
    detail::Runtime::Of(state)->SetExceptionText(std::move(text));
}

} // namespace luabridge
