#pragma once

#include <Tezzo/Clock.h>

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

constexpr std::chrono::seconds DEFAULT_CONNECT_TIMEOUT{30};

/// What bounds one attempt, whatever the server does. Past any of them, the attempt fails.
struct TransferLimits
{
    std::chrono::seconds connectTimeout = DEFAULT_CONNECT_TIMEOUT;
    std::chrono::seconds deadline;       ///< From the start to the last byte.
    std::uint64_t maxBodyBytes;          ///< Of the reply's body.
    std::uint64_t minBytesPerSecond = 0; ///< On average over each `speedWindow` from the start; 0 for no floor.
    std::chrono::seconds speedWindow = {};
};

constexpr bool IsAcceptedStatus(int status)
{
    return status >= 200 && status <= 299;
}

/// One exchange with a web server. It is set up on the caller's thread and then belongs to a `TransferThread`,
/// which makes every virtual call.
class Transfer
{
public:
    struct Outcome
    {
        CURLcode code;
        std::string errorText;
        bool isRefused = false; ///< By the client's own rules, which another attempt meets alike.
    };

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    virtual ~Transfer() = default;

    CURL* GetHandle() const { return m_handle.get(); }

    /// The failure of a transfer that was refused, has stalled or is past a limit, which libcurl must not carry on.
    std::optional<Outcome> FindFailure();
    Outcome Describe(CURLcode code) const;

    /// The last call, made once, unless the transfer is abandoned.
    virtual void OnFinished(const Outcome& outcome) = 0;

protected:
    Transfer(const std::string& url, const TransferLimits& limits);

    template <typename Value>
    void Set(CURLoption option, Value value)
    {
        if (const CURLcode code = curl_easy_setopt(GetHandle(), option, value); code != CURLE_OK)
            Refuse(code, curl_easy_strerror(code));
    }

    /// Makes the transfer fail without being sent.
    void Refuse(CURLcode code, std::string reason) { m_refusal = {code, std::move(reason), true}; }

    /// Of the latest response; 0 before the first.
    int GetStatus() const;
    /// The size of the latest response's body; 0 when it is unknown.
    std::uint64_t GetExpectedBytes() const;

    /// Returning false, or throwing, fails the transfer.
    virtual bool OnHeader(std::string_view) { return true; }
    virtual bool OnBody(std::string_view bytes) = 0;

private:
    template <bool (Transfer::*Handler)(std::string_view)>
    static std::size_t Receive(char* data, std::size_t, std::size_t size, void* transfer) noexcept;
    static int NoteUpload(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) noexcept;
    static int CheckRequestIsFirst(void* transfer, char*, char*, int, int) noexcept;
    static curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address) noexcept;

    void LimitProtocols(const std::string& url);
    bool TakeBody(std::string_view bytes); ///< Counts the bytes against the limit before they are handed on.
    bool CountBody(std::size_t size);
    std::optional<Outcome> FindSlowness();

    const TransferLimits m_limits;
    const Tezzo::Clock::Duration m_start;
    bool m_isHttpsOnly = false;
    std::uint64_t m_bodyBytes = 0;
    /// The start of the current window of the speed floor, and the bytes received before it.
    Tezzo::Clock::Duration m_windowStart;
    std::uint64_t m_windowBaseBytes = 0;

    char m_errorText[CURL_ERROR_SIZE] = {};
    std::unique_ptr<CURL, void (*)(CURL*)> m_handle;
    std::optional<Outcome> m_refusal;
    Tezzo::Clock::Duration m_lastProgress;
    curl_off_t m_sentBytes = 0;
    bool m_isAwaitingAnswer = false; ///< A request has gone out, and no answer to it has begun.
    bool m_isResendRefused = false;
};

} // namespace Engine
