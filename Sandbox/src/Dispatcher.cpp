#include <Sandbox/Dispatcher.h>

#include <exception>
#include <utility>

namespace Sandbox
{

Handler Dispatcher::On(std::uint8_t type, Handler handler)
{
    return m_loop.Run([&] {
        Handler& standing = m_handlers.try_emplace(type, m_defaultHandler).first->second;
        return std::exchange(standing, std::move(handler));
    });
}

void Dispatcher::Otherwise(Handler handler)
{
    m_loop.Run([&] { m_defaultHandler = std::move(handler); });
}

void Dispatcher::Once(std::uint8_t type, Handler handler)
{
    m_loop.Run([&] { m_singleUseHandlers.emplace(type, std::move(handler)); });
}

void Dispatcher::Misbehave(std::uint8_t type, Misdeed misdeed)
{
    m_loop.Run([&] {
        const Handler handler = GetStandingHandler(type);
        // As a frame that has just come: a handler that fails resets the connection.
        const Handler hold = [this, handler](Connection& client, const Frame& frame) {
            m_held.push_back([&client, frame, handler] {
                try
                {
                    handler(client, frame);
                }
                catch (const std::exception&)
                {
                    client.Reset();
                }
            });
        };
        const Handler misbehaving[] = {InTurn({handler, handler}), StaySilent(),         Unheard(handler),
                                       ResetConnection(),          RepeatFirst(handler), hold};
        m_singleUseHandlers.emplace(type, misbehaving[static_cast<int>(misdeed)]);
    });
}

void Dispatcher::ReleaseHeld()
{
    m_loop.Run([this] {
        for (const auto& answer : std::exchange(m_held, {}))
            answer();
    });
}

std::vector<Frame> Dispatcher::GetFrames() const
{
    return m_loop.Run([this] { return m_frames; });
}

std::vector<Frame> Dispatcher::GetFrames(std::uint8_t type) const
{
    auto frames = GetFrames();
    std::erase_if(frames, [type](const Frame& frame) { return frame.type != type; });
    return frames;
}

void Dispatcher::ClearFrames()
{
    m_loop.Run([this] { m_frames.clear(); });
}

void Dispatcher::StopRecording()
{
    m_loop.Run([this] { m_isRecording = false; });
}

void Dispatcher::Dispatch(Connection& connection, const Frame& frame)
{
    if (m_isRecording)
        m_frames.push_back(frame);
    TakeHandler(frame.type)(connection, frame);
}

Handler Dispatcher::TakeHandler(std::uint8_t type)
{
    if (const auto [first, last] = m_singleUseHandlers.equal_range(type); first != last)
        return std::move(m_singleUseHandlers.extract(first).mapped());
    return GetStandingHandler(type);
}

Handler Dispatcher::GetStandingHandler(std::uint8_t type) const
{
    const auto standing = m_handlers.find(type);
    return standing != m_handlers.end() ? standing->second : m_defaultHandler;
}

} // namespace Sandbox
