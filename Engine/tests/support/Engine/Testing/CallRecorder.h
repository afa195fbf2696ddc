#pragma once

#include <Engine/Watchable.h>

#include <utility>

namespace Engine::Testing
{

/// Collects what is asked of the audio, the caches or a web view while it lives.
class CallRecorder
{
public:
    explicit CallRecorder(Watchable& watched)
        : m_listener(watched.Watch([this](const std::string& call) { m_calls.push_back(call); }))
    {}

    CallRecorder(const CallRecorder&) = delete;

    /// The calls since the last time.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    std::vector<std::string> m_calls;
    Listener m_listener;
};

} // namespace Engine::Testing
