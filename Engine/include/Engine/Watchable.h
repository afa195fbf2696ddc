#pragma once

#include <Engine/Signal.h>

#include <string>

namespace Engine
{

/// Base of the services that would draw or make sound on a device. It tells what was asked of them, as the
/// operation's name and, after a space, its main argument: "UnloadEffect win.mp3". GL thread only.
class Watchable
{
public:
    [[nodiscard]] Listener Watch(std::function<void(const std::string& call)> watcher)
    {
        return m_calls.Listen(std::move(watcher));
    }

protected:
    ~Watchable() = default;

    void Announce(const std::string& operation) const { m_calls.Emit(operation); }
    void Announce(const std::string& operation, const std::string& argument) const
    {
        Announce(operation + ' ' + argument);
    }

private:
    Signal<const std::string&> m_calls;
};

} // namespace Engine
