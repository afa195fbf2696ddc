#include <Sandbox/FrameServer.h>

#include "TcpConnection.h"

#include <algorithm>

namespace Sandbox
{

namespace asio = boost::asio;
using asio::ip::tcp;

/// The server's sockets. On the event loop only.
class FrameListener : public std::enable_shared_from_this<FrameListener>
{
public:
    FrameListener(EventLoop& loop, Dispatcher& dispatcher, std::uint16_t port)
        : m_loop(loop), m_dispatcher(dispatcher), m_portHolder(loop.GetContext(), tcp::v4()),
          m_acceptor(loop.GetContext())
    {
        m_portHolder.set_option(tcp::socket::reuse_address(true));
        m_portHolder.bind({asio::ip::address_v4::loopback(), port});
    }

    tcp::endpoint GetEndpoint() const { return m_portHolder.local_endpoint(); }

    void SetListening(bool isListening)
    {
        if (isListening == m_acceptor.is_open())
            return;
        if (!isListening)
            return m_acceptor.close();

        m_acceptor = tcp::acceptor(m_loop.GetContext(), GetEndpoint());
        Accept();
    }

    LinkOptions options;
    std::vector<std::shared_ptr<TcpConnection>> connections;

private:
    void Accept() { m_acceptor.async_accept(std::bind_front(&FrameListener::OnAccepted, shared_from_this())); }

    void OnAccepted(const boost::system::error_code& error, tcp::socket socket)
    {
        if (!m_acceptor.is_open() || error == asio::error::operation_aborted)
            return;

        if (!error)
            connections.emplace_back(std::make_shared<TcpConnection>(m_loop, std::move(socket), m_dispatcher, options))
                ->Start();
        Accept();
    }

    EventLoop& m_loop;
    Dispatcher& m_dispatcher;
    tcp::socket m_portHolder; ///< Keeps the port from other programs while nothing listens on it.
    tcp::acceptor m_acceptor;
};

FrameServer::FrameServer(std::shared_ptr<EventLoop> loop, std::uint16_t port) : Dispatcher(*loop), m_loop(loop)
{
    On(FRAME_LOGIN, AdmitAnyone());
    On(FRAME_KEEP_ALIVE, Echo());
    m_loop->Run([&] { m_listener = std::make_shared<FrameListener>(*m_loop, *this, port); });
    SetListening(true);
}

FrameServer::~FrameServer()
{
    m_loop->Run([this] {
        Stop();
        m_listener.reset();
    });
}

std::uint16_t FrameServer::GetPort() const
{
    return m_loop->Run([this] { return m_listener->GetEndpoint().port(); });
}

void FrameServer::SetListening(bool isListening)
{
    m_loop->Run([&] { m_listener->SetListening(isListening); });
}

void FrameServer::SplitWrites(std::size_t maxPieceSize)
{
    m_loop->Run([&] { m_listener->options.maxPieceSize = std::max<std::size_t>(maxPieceSize, 1); });
}

void FrameServer::NeverClose()
{
    m_loop->Run([this] { m_listener->options.neverCloses = true; });
}

void FrameServer::Stop()
{
    SetListening(false);
    ResetAll();
}

void FrameServer::PushBytes(const Bytes& bytes)
{
    for (Connection* const connection : GetConnections())
        connection->SendBytes(bytes);
}

void FrameServer::CloseAll()
{
    std::ranges::for_each(GetConnections(), &Connection::Close);
}

void FrameServer::ResetAll()
{
    std::ranges::for_each(GetConnections(), &Connection::Reset);
}

std::vector<Connection*> FrameServer::GetConnections() const
{
    return m_loop->Run([this] {
        std::vector<Connection*> connections;
        for (const auto& connection : m_listener->connections)
            connections.push_back(connection.get());
        return connections;
    });
}

std::size_t FrameServer::GetOpenConnectionCount() const
{
    return static_cast<std::size_t>(std::ranges::count_if(GetConnections(), &Connection::IsOpen));
}

} // namespace Sandbox
