#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Sandbox
{

class WebListener;

struct WebRequest
{
    std::string method;
    std::string target;                       ///< Path and query, exactly as sent.
    std::string path;                         ///< Decoded.
    std::map<std::string, std::string> query; ///< Decoded.
    std::vector<std::string> headerLines;     ///< Exactly as sent, in order, without their line ends.
    std::string body;

    /// The value of the first header of that name, in any case.
    std::optional<std::string> GetHeader(const std::string& name) const;
    /// The decoded fields of a form body.
    std::map<std::string, std::string> GetForm() const;
};

/// A way for a response to go wrong.
enum class WebFault
{
    NONE,
    DROP,    ///< The connection closes with no answer.
    CUT,     ///< The connection closes after half of the body.
    STALL,   ///< Nothing follows half of the body, until the client gives up or the server stops.
    CLOSE,   ///< The answer is whole, and then the connection closes, although the answer did not say it would.
    ENDLESS, ///< The body, `repeats` times, is one chunk, sent again and again until the client gives up or the server
             ///< stops.
    OVERRUN, ///< The answer states the length of one body, and then sends the body again and again.
    DRIP,    ///< The body goes one byte at a time, with a pause of `dripPause` before each.
};

struct WebResponse
{
    int status = 200;
    std::string body = {};
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers = {};
    WebFault fault = WebFault::NONE;
    std::size_t repeats = 1; ///< How many times the body is sent, for a large answer that takes no memory.
    std::chrono::milliseconds dripPause{20};

    /// An answer that sends the client on to another address, of any scheme.
    static WebResponse Redirect(const std::string& location, int status = 302);
};

/// An HTTP server on a free port of 127.0.0.1, listening from construction to destruction. Services add their routes
/// to it; any other path is answered with 404. Any thread.
class WebServer
{
public:
    /// Called on the connection's own thread, so possibly several at once. It may block, but the server's destructor
    /// waits for it.
    using Handler = std::function<WebResponse(const WebRequest&)>;

    WebServer();
    ~WebServer();

    int GetPort() const;
    /// The address of a target that begins with "/".
    std::string Url(const std::string& target = {}) const;

    /// Serves a path for every method, in place of its earlier route. A path that ends in "/" also serves
    /// everything below it; the longest fitting path wins.
    /// A template, so that a braced `WebResponse` is never taken for a handler.
    template <std::invocable<const WebRequest&> F>
    void Route(const std::string& path, F&& handler)
    {
        SetRoute(path, Handler(std::forward<F>(handler)));
    }
    void Route(const std::string& path, WebResponse response);

    /// In the order of arrival. A request is listed before it is answered.
    std::vector<WebRequest> GetRequests() const;
    /// Those that a route of this path would serve.
    std::vector<WebRequest> GetRequests(const std::string& path) const;
    void ClearRequests();

    /// How many connections have been accepted so far.
    std::size_t GetConnectionCount() const;
    /// How many of those the server has not closed yet.
    std::size_t GetOpenConnectionCount() const;

private:
    WebResponse Answer(const WebRequest& request);
    void SetRoute(const std::string& path, Handler handler);
    std::shared_ptr<Handler> RecordAndFindHandler(const WebRequest& request);

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Handler>> m_routes;
    std::vector<WebRequest> m_requests;
    std::unique_ptr<WebListener> m_listener;
};

} // namespace Sandbox
