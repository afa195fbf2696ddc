#pragma once

#include <Sandbox/Dispatcher.h>
#include <Sandbox/Handlers.h>

namespace Sandbox
{

class FrameListener;

/// A server of frames on 127.0.0.1, listening from its construction. Until it is given other handlers it lets anyone
/// log in, echoes keep-alives and answers nothing else. Any thread.
class FrameServer : public Dispatcher
{
public:
    /// Port 0 takes a free one.
    explicit FrameServer(std::shared_ptr<EventLoop> loop = std::make_shared<EventLoop>(), std::uint16_t port = 0);
    ~FrameServer();

    std::uint16_t GetPort() const;

    /// A server that is not listening refuses connections, and keeps its port.
    void SetListening(bool isListening);

    /// From now on, writes in pieces of random sizes up to this one.
    void SplitWrites(std::size_t maxPieceSize);

    /// From now on, leaves a connection open when the client ends its stream.
    void NeverClose();

    /// Resets every connection and stops listening. No handler runs afterwards.
    void Stop();

    /// To every open connection.
    void Push(const Frame& frame) { PushBytes(Encode(frame)); }
    void PushBytes(const Bytes& bytes);
    void CloseAll();
    void ResetAll();

    /// All that were ever accepted, the oldest first.
    std::vector<Connection*> GetConnections() const;
    std::size_t GetOpenConnectionCount() const;

private:
    std::shared_ptr<EventLoop> m_loop;
    std::shared_ptr<FrameListener> m_listener;
};

} // namespace Sandbox
