/*
 * Finds the handler for each incoming frame: the oldest single-use one of its type, else the
 * standing one, else the default. `Dispatch` records the frame and then calls that handler, while
 * the setters and getters go through `m_loop.Run`, so that they take turns with the handlers and
 * need no lock. A late answer takes two steps: a handler made by `AnswerLate` sets it aside, and
 * `SendLateAnswers` sends it.
 */
#include <Sandbox/Dispatcher.h>

#include <exception>
#include <utility>

namespace Sandbox
{

Handler Dispatcher::On(std::uint8_t type, Handler handler)
{
    return m_loop.Run([&] {
        // A type without a handler is first given the default one, so the caller gets back what
        // has served it so far and can restore it.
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
        // Taken now, so a later `On` does not change what the misdeed wraps.
        const Handler handler = GetStandingHandler(type);
        // Must keep the order of `Misdeed`, whose value is the index below.
        const Handler misbehaving[] = {InTurn({handler, handler}), StaySilent(),
                                       Unheard(handler),           ResetConnection(),
                                       AnswerLate(handler, false), AnswerLate(handler, true),
                                       RepeatFirst(handler)};
        m_singleUseHandlers.emplace(type, misbehaving[static_cast<int>(misdeed)]);
    });
}

Handler Dispatcher::AnswerLate(Handler handler, bool isAnsweredNow)
{
    return Rework(std::move(handler), [this, isAnsweredNow](Connection& client, std::vector<Bytes>& sent) {
        if (sent.empty())
            return;
        // With `isAnsweredNow` the answer also stays in `sent`, so it goes out now and once more
        // later.
        m_lateAnswers.push_back({&client.Origin(), sent.back()});
        if (!isAnsweredNow)
            sent.pop_back();
    });
}

void Dispatcher::SendLateAnswers()
{
    m_loop.Run([this] {
        for (const auto& [client, bytes] : std::exchange(m_lateAnswers, {}))
            client->SendBytes(bytes);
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
    // Equal keys keep their order of insertion, so the first is the oldest. It leaves the table
    // before it is called, and so may add another for its type.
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
