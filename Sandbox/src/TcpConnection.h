#pragma once

#include <Sandbox/Dispatcher.h>

#include <boost/asio/ip/tcp.hpp>

#include <random>
#include <vector>

namespace Sandbox
{

/// How all the connections of one server behave.
struct LinkOptions
{
    std::optional<std::size_t> maxPieceSize;
    bool neverCloses = false;
};

/// Once its socket is closed it no longer touches its server, which pending operations may outlive.
class TcpConnection final : public Connection, public std::enable_shared_from_this<TcpConnection>
{
public:
    TcpConnection(EventLoop& loop, boost::asio::ip::tcp::socket socket, Dispatcher& dispatcher,
                  const LinkOptions& options)
        : m_loop(loop), m_socket(std::move(socket)), m_dispatcher(dispatcher), m_options(options)
    {}

    void Start();

    void SendBytes(const Bytes& bytes) override;
    void Close() override;
    void Reset() override;
    bool IsOpen() const override;

private:
    void Read();
    void OnRead(const boost::system::error_code& error, std::size_t size);
    void DispatchFrames();
    void Write();
    void OnWritten(const boost::system::error_code& error, std::size_t size);
    void CloseIfDue();

    EventLoop& m_loop;
    boost::asio::ip::tcp::socket m_socket;
    Dispatcher& m_dispatcher;
    const LinkOptions& m_options;

    std::vector<char> m_readBuffer = std::vector<char>(8192); ///< Released after the last read.
    Bytes m_received;
    Bytes m_writing; ///< Empty unless a write is under way.
    std::size_t m_writtenSize = 0;
    Bytes m_waiting;
    std::minstd_rand m_random;
    bool m_isClosing = false;
    bool m_hasClientClosed = false;
};

} // namespace Sandbox
