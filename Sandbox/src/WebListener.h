#pragma once

#include <Sandbox/WebServer.h>

#include <atomic>
#include <list>
#include <thread>

namespace Sandbox
{

std::map<std::string, std::string> DecodeForm(const std::string& text);

/// The sockets and threads of a `WebServer`. cpp-httplib speaks the protocol; the connections are kept here, so
/// that requests can be recorded byte for byte, answers broken off, and the server stopped at once.
class WebListener
{
public:
    explicit WebListener(WebServer::Handler handler);
    ~WebListener();

    int GetPort() const { return m_port; }
    std::size_t GetConnectionCount() const { return m_connectionCount; }
    std::size_t GetOpenConnectionCount() const { return m_openConnectionCount; }

private:
    class Protocol;
    class Connection;

    void Accept();

    std::unique_ptr<Protocol> m_protocol;
    int m_port;
    std::atomic<std::size_t> m_connectionCount = 0;
    std::atomic<std::size_t> m_openConnectionCount = 0;
    std::list<Connection> m_connections; ///< The accepting thread's own.
    std::thread m_acceptor;
};

} // namespace Sandbox
