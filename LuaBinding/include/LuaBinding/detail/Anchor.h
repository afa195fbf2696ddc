#pragma once

#include <LuaBinding/detail/Runtime.h>

#include <thread>

namespace luabridge::detail
{

/// Keeps one script value from the collector. It may be destroyed on any thread.
class Anchor
{
public:
    /// Pops the value.
    Anchor(std::shared_ptr<Runtime> runtime, lua_State* state)
        : m_runtime(std::move(runtime)), m_type(lua_type(state, -1)), m_slot(m_runtime->Keep(state))
    {}

    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    ~Anchor()
    {
        if (std::this_thread::get_id() == m_thread)
            m_runtime->Release(m_slot);
        else
            m_runtime->Abandon(m_slot);
    }

    const std::shared_ptr<Runtime>& GetRuntime() const { return m_runtime; }
    int GetType() const { return m_type; }
    void Push(lua_State* state) const { lua_rawgeti(state, LUA_REGISTRYINDEX, m_slot); }

private:
    std::shared_ptr<Runtime> m_runtime;
    int m_type;
    int m_slot;
    std::thread::id m_thread = std::this_thread::get_id();
};

} // namespace luabridge::detail
