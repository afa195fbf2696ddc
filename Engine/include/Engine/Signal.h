#pragma once

#include <Tezzo/ExceptionCatcher.h>

#include <functional>
#include <memory>
#include <vector>

namespace Engine
{

/// Keeps a handler subscribed for as long as it is held. `reset()` removes the handler, also from inside it.
using Listener = std::shared_ptr<void>;

/// Handlers that are called in the order of their subscription. One that is added during a call first hears the
/// next; one that is removed is not called again; one that throws does not stop the others. GL thread only.
template <typename... Args>
class Signal
{
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Listener Listen(Handler handler)
    {
        std::erase_if(m_handlers, [](const auto& entry) { return entry.expired(); });
        auto listener = std::make_shared<Handler>(std::move(handler));
        m_handlers.push_back(listener);
        return listener;
    }

    void Emit(Args... args) const
    {
        const auto handlers = m_handlers;
        for (const auto& entry : handlers)
            if (const auto handler = entry.lock())
                Tezzo::RunGuarded(*handler, args...);
    }

private:
    std::vector<std::weak_ptr<Handler>> m_handlers;
};

} // namespace Engine
