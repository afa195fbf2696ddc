#include "TcpConnection.h"

#include <iostream>

namespace Sandbox
{

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

void TcpConnection::Start()
{
    error_code ignored;
    m_socket.set_option(tcp::no_delay(true), ignored);
    Read();
}

void TcpConnection::SendBytes(const Bytes& bytes)
{
    m_loop.Run([&] {
        if (m_isClosing || !m_socket.is_open())
            return;
        m_waiting += bytes;
        if (m_writing.empty())
            Write();
    });
}

void TcpConnection::Close()
{
    m_loop.Run([this] {
        m_isClosing = true;
        CloseIfDue();
    });
}

void TcpConnection::Reset()
{
    m_loop.Run([this] {
        error_code ignored;
        m_socket.set_option(tcp::socket::linger(true, 0), ignored);
        m_socket.close(ignored);
    });
}

bool TcpConnection::IsOpen() const
{
    return m_loop.Run([this] { return m_socket.is_open() && !m_isClosing && !m_hasClientClosed; });
}

void TcpConnection::Read()
{
    m_socket.async_read_some(asio::buffer(m_readBuffer), std::bind_front(&TcpConnection::OnRead, shared_from_this()));
}

void TcpConnection::OnRead(const error_code& error, std::size_t size)
{
    if (error || !m_socket.is_open())
        m_readBuffer = std::vector<char>();
    if (!m_socket.is_open())
        return;

    if (error)
    {
        m_hasClientClosed = true;
        m_isClosing = m_isClosing || !m_options.neverCloses;
        return CloseIfDue();
    }

    m_received.append(m_readBuffer.data(), size);
    DispatchFrames();
    Read();
}

void TcpConnection::DispatchFrames()
try
{
    std::string_view rest = m_received;
    for (std::optional<Frame> frame; m_socket.is_open() && (frame = Decode(rest));)
        m_dispatcher.Dispatch(*this, *frame);
    m_received.erase(0, m_received.size() - rest.size());
}
catch (const std::exception& e)
{
    std::cerr << "Sandbox: a handler failed: " << e.what() << '\n';
    Reset();
}

void TcpConnection::Write()
{
    if (m_writtenSize == m_writing.size())
    {
        m_writing = std::exchange(m_waiting, {});
        m_writtenSize = 0;
    }
    if (m_writing.empty())
        return CloseIfDue();

    const std::size_t pieceSize = m_options.maxPieceSize ? 1 + m_random() % *m_options.maxPieceSize : m_writing.size();
    m_socket.async_write_some(asio::buffer(asio::buffer(m_writing) + m_writtenSize, pieceSize),
                              std::bind_front(&TcpConnection::OnWritten, shared_from_this()));
}

void TcpConnection::OnWritten(const error_code& error, std::size_t size)
{
    if (!m_socket.is_open())
        return;
    if (error)
        return Reset();

    m_writtenSize += size;
    Write();
}

void TcpConnection::CloseIfDue()
{
    if (!m_isClosing || !m_writing.empty())
        return;

    // Closing before the client has would answer its next frame with a reset.
    error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_send, ignored);
    if (m_hasClientClosed)
        m_socket.close(ignored);
}

} // namespace Sandbox
