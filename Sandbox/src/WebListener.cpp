#include "WebListener.h"

#include <httplib.h>

#include <system_error>
#include <utility>

namespace Sandbox
{
namespace
{

constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* ANY_PATH = R"([\s\S]*)";
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view HEAD_END = "\r\n\r\n";

/// A blocking socket that remembers the head of the request being read.
class SocketStream : public httplib::Stream
{
public:
    explicit SocketStream(int socket) : m_socket(socket) {}
    ~SocketStream() override { close(m_socket); }

    void Shutdown() const { shutdown(m_socket, SHUT_RDWR); }

    void WaitForShutdown()
    {
        while (Fill())
            continue;
    }

    std::vector<std::string> TakeHeaderLines()
    {
        std::istringstream head(std::exchange(m_head, {}));
        std::vector<std::string> lines;
        std::string line;
        std::getline(head, line); // The request line.
        while (std::getline(head, line) && line.size() >= LINE_END.size())
            lines.push_back(line.substr(0, line.size() - 1));
        return lines;
    }

    ssize_t read(char* data, std::size_t size) override
    {
        if (m_unread.empty() && !Fill())
            return -1;

        const std::size_t count = m_unread.copy(data, size);
        m_unread.remove_prefix(count);
        if (!m_head.ends_with(HEAD_END))
            m_head.append(data, count);
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* data, std::size_t size) override { return send(m_socket, data, size, MSG_NOSIGNAL); }
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    void get_remote_ip_and_port(std::string& ip, int&) const override { ip = LOOPBACK; }
    void get_local_ip_and_port(std::string& ip, int&) const override { ip = LOOPBACK; }
    socket_t socket() const override { return m_socket; }

private:
    bool Fill()
    {
        const ssize_t count = TEMP_FAILURE_RETRY(recv(m_socket, m_buffer.data(), m_buffer.size(), 0));
        m_unread = {m_buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))};
        return count > 0;
    }

    const int m_socket;
    std::array<char, 16 * 1024> m_buffer;
    std::string_view m_unread;
    std::string m_head;
};

/// The connection that the calling thread serves.
thread_local SocketStream* currentStream = nullptr;
/// Whether it closes once the answer being made has gone.
thread_local bool isClosingAfterAnswer = false;

/// Whether the fault breaks the answer off.
bool IsBroken(WebFault fault)
{
    return fault == WebFault::DROP || fault == WebFault::CUT || fault == WebFault::STALL;
}

/// Sends the body piece by piece, and gives up where the fault says.
httplib::ContentProvider ProvideBody(WebResponse answer)
{
    return [answer = std::move(answer)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        const std::size_t size = answer.body.size() * answer.repeats;
        const std::size_t end = IsBroken(answer.fault) ? size / 2 : size;
        if (offset < end)
        {
            const auto piece = std::string_view(answer.body).substr(offset % answer.body.size(), end - offset);
            return sink.write(piece.data(), piece.size());
        }

        if (answer.fault == WebFault::STALL)
            currentStream->WaitForShutdown();
        currentStream->Shutdown();
        return false;
    };
}

/// Sends the body whole, and then more of it, past the length that the answer states.
httplib::ContentProvider ProvideOverrun(std::string body)
{
    return [body = std::move(body)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset == 0 && !sink.write(body.data(), body.size()))
            return false;
        while (currentStream->write(body.data(), body.size()) > 0)
            continue;
        currentStream->Shutdown();
        return false;
    };
}

/// Sends one byte after each pause. A stopped server ends it within one pause.
httplib::ContentProvider ProvideDrip(WebResponse answer)
{
    return [answer = std::move(answer)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        std::this_thread::sleep_for(answer.dripPause);
        return sink.write(&answer.body[offset % answer.body.size()], 1);
    };
}

httplib::ContentProviderWithoutLength ProvideEndlessly(std::string body)
{
    return
        [body = std::move(body)](std::size_t, httplib::DataSink& sink) { return sink.write(body.data(), body.size()); };
}

std::string Repeat(const std::string& text, std::size_t count)
{
    std::string whole;
    whole.reserve(text.size() * count);
    for (std::size_t done = 0; done < count; ++done)
        whole += text;
    return whole;
}

void SetBody(httplib::Response& response, WebResponse answer)
{
    const std::size_t stated = answer.body.size();
    const std::size_t size = stated * answer.repeats;
    const std::string contentType = answer.contentType;
    if (answer.fault == WebFault::ENDLESS && size > 0)
        response.set_chunked_content_provider(contentType, ProvideEndlessly(Repeat(answer.body, answer.repeats)));
    else if (answer.fault == WebFault::OVERRUN && size > 0)
        response.set_content_provider(stated, contentType, ProvideOverrun(std::move(answer.body)));
    else if (answer.fault == WebFault::DRIP && size > 0)
        response.set_content_provider(size, contentType, ProvideDrip(std::move(answer)));
    else if (size > 0)
        response.set_content_provider(size, contentType, ProvideBody(std::move(answer)));
}

void Fill(httplib::Response& response, WebResponse answer)
{
    const std::size_t size = answer.body.size() * answer.repeats;
    if (answer.fault == WebFault::STALL && size == 0)
        currentStream->WaitForShutdown();
    if (answer.fault == WebFault::DROP || (IsBroken(answer.fault) && size == 0))
        currentStream->Shutdown();
    isClosingAfterAnswer = answer.fault == WebFault::CLOSE;

    response.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        response.set_header(name, value);
    SetBody(response, std::move(answer));
}

} // namespace

std::map<std::string, std::string> DecodeForm(const std::string& text)
{
    httplib::Params fields;
    httplib::detail::parse_query_text(text, fields);
    return {fields.begin(), fields.end()};
}

class WebListener::Protocol : public httplib::Server
{
public:
    explicit Protocol(WebServer::Handler handler) : m_handler(std::move(handler))
    {
        const auto withoutBody = [this](const httplib::Request& request, httplib::Response& response) {
            Respond(request, request.body, response);
        };
        // Read here, because the library refuses form bodies above 8 KB when it reads them itself.
        const auto withBody = [this](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& read) {
            std::string body;
            if (read([&](const char* data, std::size_t size) {
                    body.append(data, size);
                    return true;
                }))
                Respond(request, std::move(body), response);
        };
        Get(ANY_PATH, withoutBody).Delete(ANY_PATH, withoutBody).Post(ANY_PATH, withBody).Put(ANY_PATH, withBody);
        set_socket_options([](socket_t) {}); // The default would let another server share the port.
        set_tcp_nodelay(true);
    }

    ~Protocol() override { close(GetSocket()); }

    int Listen()
    {
        const int port = bind_to_any_port(LOOPBACK);
        if (port < 0 || ::listen(GetSocket(), SOMAXCONN) != 0)
            throw std::system_error(errno, std::generic_category(), "The web server cannot listen");
        return port;
    }

    int GetSocket() const { return svr_sock_; }

    void Serve(SocketStream& stream)
    {
        currentStream = &stream;
        isClosingAfterAnswer = false;
        for (bool closed = false; !closed && process_request(stream, false, closed, nullptr) && !isClosingAfterAnswer;)
            stream.TakeHeaderLines(); // Those of a request that reached no handler.
        stream.Shutdown();
    }

private:
    void Respond(const httplib::Request& request, std::string body, httplib::Response& response) const
    {
        Fill(response, m_handler({.method = request.method,
                                  .target = request.target,
                                  .path = request.path,
                                  .query = {request.params.begin(), request.params.end()},
                                  .headerLines = currentStream->TakeHeaderLines(),
                                  .body = std::move(body)}));
    }

    const WebServer::Handler m_handler;
};

class WebListener::Connection
{
public:
    Connection(Protocol& protocol, int socket, std::atomic<std::size_t>& openCount)
        : m_stream(socket), m_thread([this, &protocol, &openCount] {
              protocol.Serve(m_stream);
              --openCount;
              m_finished = true;
          })
    {}

    ~Connection()
    {
        m_stream.Shutdown();
        m_thread.join();
    }

    bool IsFinished() const { return m_finished; }

private:
    SocketStream m_stream;
    std::atomic<bool> m_finished = false;
    std::thread m_thread;
};

WebListener::WebListener(WebServer::Handler handler)
    : m_protocol(std::make_unique<Protocol>(std::move(handler))), m_port(m_protocol->Listen()),
      m_acceptor(&WebListener::Accept, this)
{}

WebListener::~WebListener()
{
    shutdown(m_protocol->GetSocket(), SHUT_RDWR);
    m_acceptor.join();
}

void WebListener::Accept()
{
    while (true)
    {
        const int socket = accept4(m_protocol->GetSocket(), nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        if (socket < 0)
            return;

        ++m_connectionCount;
        ++m_openConnectionCount;
        m_connections.remove_if([](const Connection& connection) { return connection.IsFinished(); });
        m_connections.emplace_back(*m_protocol, socket, m_openConnectionCount);
    }
}

} // namespace Sandbox
