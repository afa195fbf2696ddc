#pragma once

#include <Engine/Immortal.h>
#include <Engine/Signal.h>

#include <map>
#include <string>

namespace Engine
{

/// A key of the device. Only the keys that mean something to the core are named.
enum class KeyCode
{
    BACK = 6,
};

/// Delivers named events and key releases to their listeners, at once. GL thread only.
class Events : public Immortal<Events>
{
public:
    [[nodiscard]] Listener Listen(const std::string& name, std::function<void()> handler)
    {
        return m_named[name].Listen(std::move(handler));
    }

    [[nodiscard]] Listener ListenForKeyRelease(std::function<void(KeyCode)> handler)
    {
        return m_keyReleases.Listen(std::move(handler));
    }

    void Dispatch(const std::string& name) { m_named[name].Emit(); }
    void DispatchKeyRelease(KeyCode key) const { m_keyReleases.Emit(key); }

private:
    std::map<std::string, Signal<>> m_named;
    Signal<KeyCode> m_keyReleases;
};

} // namespace Engine
