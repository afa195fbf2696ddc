#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class TransferThread;

enum class HttpMethod
{
    GET = 0,
    POST = 1,
    PUT = 2,
    DELETE = 3,
};

struct HttpRequest
{
    HttpMethod method = HttpMethod::GET;
    std::string url;                  ///< Sent as it stands. Only http and https, in redirects too.
    std::string tag;                  ///< For the sender's own use.
    std::vector<std::string> headers; ///< Whole lines, sent as given. A line break in one fails the request.
    std::string body;                 ///< Sent with POST and PUT.

    /// How far the response's body has come. The expected size is 0 while it is unknown.
    std::atomic<std::uint64_t> receivedBytes = 0;
    std::atomic<std::uint64_t> expectedBytes = 0;
};

struct HttpResponse
{
    std::shared_ptr<const HttpRequest> request;
    bool succeeded = false; ///< The transfer completed, whatever the status.
    int status = 0;         ///< 0 when no answer came.
    std::string body;       ///< Empty when the transfer failed.
    std::string headerText; ///< As received, with CRLF line ends; the headers of redirects come first.
    std::string errorText;  ///< Empty when the transfer completed.
    /// The transfer failed by the client's own rules, which another attempt meets alike: a reply past the limit, or a
    /// redirect away from https.
    bool isRefused = false;

    /// The transfer completed with a status of 200 to 299.
    bool IsAccepted() const;
};

/// Runs requests side by side on a thread of its own, reusing connections. Certificates are verified, and a
/// transfer that starts as https is redirected only to https. An attempt fails when it makes no progress for 30 s,
/// has not ended within `DEADLINE`, or its reply's body grows past `MAX_BODY_BYTES`. GL thread only.
class HttpClient
{
public:
    /// It may take the response's body, which may be large.
    using Callback = std::function<void(HttpResponse&&)>;

    static constexpr std::chrono::seconds DEADLINE{120};
    static constexpr std::uint64_t MAX_BODY_BYTES = 16 * 1024 * 1024;

    /// The process's client, made on first use and again after `DestroyShared`.
    static HttpClient& Shared();
    static void DestroyShared();

    HttpClient();
    /// Abandons the requests in flight at once; their callbacks are destroyed, never called.
    ~HttpClient();

    /// For the requests sent from now on.
    void SetConnectTimeout(std::chrono::seconds timeout) { m_connectTimeout = timeout; }
    std::chrono::seconds GetConnectTimeout() const { return m_connectTimeout; }

    /// The callback is called exactly once, in a later frame, and never leaves the GL thread.
    void Send(const std::shared_ptr<HttpRequest>& request, Callback callback);

private:
    using Callbacks = std::map<std::uint64_t, Callback>;

    std::chrono::seconds m_connectTimeout;
    std::uint64_t m_lastId = 0;
    std::shared_ptr<Callbacks> m_callbacks;
    std::unique_ptr<TransferThread> m_thread;
};

} // namespace Engine
