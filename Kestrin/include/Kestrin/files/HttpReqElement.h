#pragma once

#include <Engine/HttpClient.h>

namespace Kestrin
{

/// A request for the `ResourceManager`. Its callbacks are called on the GL thread, in a later frame, so they must hold
/// their targets weakly. Every request that leaves the queue has had one call of either `onResponse` or `onDropped`.
struct HttpReqElement
{
    using Variables = std::map<std::string, std::string>;
    using Headers = std::vector<std::string>;
    /// It may take the response's body.
    using ResponseCallback = std::function<void(Engine::HttpResponse&& response)>;
    using ProgressCallback = std::function<void(const std::string& url, int percent)>;

    static constexpr std::int32_t DEFAULT_ATTEMPTS = 3;
    static constexpr std::int32_t DEFAULT_PRIORITY = 1;
    static constexpr std::uint32_t DEFAULT_CONNECT_TIMEOUT = 5000;

    std::string url = {};
    Engine::HttpMethod type = Engine::HttpMethod::GET;
    Headers headers = {}; ///< Whole lines.

    // Only a POST has a body: the raw one if that is flagged, otherwise the form.
    Variables variables = {}; ///< Sent as they stand; callers encode them.
    bool isRawBody = false;
    std::string body = {};

    std::int32_t attempts = DEFAULT_ATTEMPTS;               ///< One is made in any case.
    std::int32_t priority = DEFAULT_PRIORITY;               ///< Lower values go first.
    std::uint32_t connectTimeout = DEFAULT_CONNECT_TIMEOUT; ///< The engine takes it as seconds.
    bool logToAnalytics = false;                            ///< Reports the URL and the time of each response.

    /// Gets the first transfer that completes, whatever its status, or else the last failure.
    ResponseCallback onResponse = {};
    /// Called each frame while the request is in flight.
    ProgressCallback onProgress = {};
    /// Tells that there will be no response: the request was stopped, or its URL is no HTTP address.
    std::function<void()> onDropped = {};
};

/// A POST of this body, with the default attempts, priority and time-out.
HttpReqElement MakeRawPost(std::string url, HttpReqElement::Headers headers, std::string body);

/// The same for the finished text of a form, with the header lines that the upload services expect.
HttpReqElement MakeUploadPost(std::string url, std::string form);

/// Whether a request for the URL would be sent at all.
bool IsHttpAddress(const std::string& url);

/// What a trace line may show of a request's URL: its scheme, host and port. The path, the query and a user's name or
/// password can carry credentials, such as the ids that buy a guest log-in.
std::string ShownAddress(const std::string& url);

inline constexpr char REQUEST_NOT_SENT[] = "The request cannot be sent";
inline constexpr char REQUEST_STOPPED[] = "The request was stopped";

/// Stands in for the response of a request that gets none.
Engine::HttpResponse FailedTransfer(const char* reason);

/// The engine's request for one attempt.
std::shared_ptr<Engine::HttpRequest> MakeHttpRequest(const HttpReqElement& element);

} // namespace Kestrin
