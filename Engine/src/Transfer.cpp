/*
 * Sets up one libcurl exchange, bounds it and words its failure. The constructor gives libcurl the
 * options and the static callbacks, which find their object through the void pointer they are
 * handed. While the transfer runs, those callbacks note progress, count the body and store a
 * refusal. FindFailure compares that state with the limits on the engine's clock, and Describe
 * turns libcurl's closing code into an outcome. FindFailure has to be asked before the handle is
 * started, because a failed option is only recorded, not thrown.
 */
#include "Transfer.h"

#include <Tezzo/Sprintf.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <utility>

#include <sys/socket.h>

namespace Engine
{
namespace
{

// The longest time without a byte in either direction. The wait for the first byte counts too,
// connecting included.
constexpr std::chrono::seconds STALL_LIMIT{30};
constexpr long MAX_CONNECT_SECONDS = 24 * 60 * 60; // libcurl refuses what overflows its milliseconds.
constexpr long MAX_REDIRECTS = 10;
constexpr const char* PROTOCOLS = "http,https";
constexpr const char* SECURE_PROTOCOLS = "https";

bool IsRedirect(int status)
{
    return status >= 300 && status <= 399;
}

std::string DescribeBodyLimit(std::uint64_t limit)
{
    return Tezzo::Sprintf("The reply is larger than the limit of %llu bytes", static_cast<unsigned long long>(limit));
}

} // namespace

Transfer::Transfer(const std::string& url, const TransferLimits& limits)
    : m_limits(limits), m_start(Tezzo::Clock::Steady()), m_windowStart(m_start),
      m_handle(curl_easy_init(), curl_easy_cleanup), m_lastProgress(m_start)
{
    // c_str() below would end at the zero, and a shorter URL than the caller's would be fetched.
    if (url.find('\0') != std::string::npos)
        Refuse(CURLE_URL_MALFORMAT, "The URL holds a zero byte");

    Set(CURLOPT_URL, url.c_str());
    Set(CURLOPT_PATH_AS_IS, 1L);
    LimitProtocols(url);
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    Set(CURLOPT_PROXY, ""); // None, whatever the environment says.
    // libcurl reads 0 as its own default, so a zero or negative timeout does not mean an instant
    // failure.
    Set(CURLOPT_CONNECTTIMEOUT, std::clamp<long>(limits.connectTimeout.count(), 0, MAX_CONNECT_SECONDS));
    // The option is signed, hence the cap. To libcurl 0 means no limit, but CountBody still
    // refuses the first byte then.
    Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::uint64_t>(limits.maxBodyBytes, INT64_MAX)));
    Set(CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_QUICK_EXIT, 1L); // Abandoning a transfer does not wait for its name look-up.
    // libcurl keeps this pointer, so the buffer must outlive the handle: it is declared before
    // m_handle and thus destroyed after it.
    Set(CURLOPT_ERRORBUFFER, m_errorText);

    Set(CURLOPT_HEADERFUNCTION, &Receive<&Transfer::OnHeader>);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Receive<&Transfer::TakeBody>);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &NoteUpload);
    Set(CURLOPT_XFERINFODATA, this);
    // Without this libcurl never calls the progress function.
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_PREREQFUNCTION, &CheckRequestIsFirst);
    Set(CURLOPT_PREREQDATA, this);
}

/// A transfer that starts protected stays so: its redirects may lead to https alone.
void Transfer::LimitProtocols(const std::string& url)
{
    m_isHttpsOnly = boost::istarts_with(url, "https:");
    Set(CURLOPT_PROTOCOLS_STR, PROTOCOLS);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, m_isHttpsOnly ? SECURE_PROTOCOLS : PROTOCOLS);
}

std::optional<Transfer::Outcome> Transfer::FindFailure()
{
    const Tezzo::Clock::Duration now = Tezzo::Clock::Steady();
    if (m_refusal)
        return m_refusal;
    if (now - m_lastProgress >= STALL_LIMIT)
        return Outcome{CURLE_OPERATION_TIMEDOUT, "The transfer stalled"};
    // Counted from construction, so time spent waiting to be started uses up the deadline.
    if (now - m_start >= m_limits.deadline)
        return Outcome{CURLE_OPERATION_TIMEDOUT,
                       Tezzo::Sprintf("The transfer did not end within %d s", int(m_limits.deadline.count()))};
    return FindSlowness();
}

/// Like libcurl's low-speed limit, on the engine's clock.
std::optional<Transfer::Outcome> Transfer::FindSlowness()
{
    const Tezzo::Clock::Duration now = Tezzo::Clock::Steady();
    if (m_limits.minBytesPerSecond == 0 || now - m_windowStart < m_limits.speedWindow)
        return std::nullopt;

    // With 100 bytes a second over 10 s the floor is 1000. If the window began at 5000 bytes, 5999
    // now is a failure, while 6000 passes and becomes the base of the next window.
    const std::uint64_t floor = m_limits.minBytesPerSecond * static_cast<std::uint64_t>(m_limits.speedWindow.count());
    if (m_bodyBytes - m_windowBaseBytes < floor)
        return Outcome{CURLE_OPERATION_TIMEDOUT,
                       Tezzo::Sprintf("The transfer was slower than %llu bytes a second over %d s",
                                      static_cast<unsigned long long>(m_limits.minBytesPerSecond),
                                      int(m_limits.speedWindow.count()))};
    m_windowStart = now;
    m_windowBaseBytes = m_bodyBytes;
    return std::nullopt;
}

Transfer::Outcome Transfer::Describe(CURLcode code) const
{
    if (code == CURLE_OK)
        return {code, {}};
    // When a callback fails the transfer, libcurl itself knows only of a write error; the refusal
    // holds the cause.
    if (m_refusal)
        return *m_refusal;
    if (code == CURLE_FILESIZE_EXCEEDED)
        return {code, DescribeBodyLimit(m_limits.maxBodyBytes), true};
    // The status is still the redirect's, as nothing was requested after it. A libcurl without TLS
    // gives the same code with status 0, and falls through.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && m_isHttpsOnly && IsRedirect(GetStatus()))
        return {code, "A redirect leads away from https, and is not followed", true};
    if (m_isResendRefused)
        return {CURLE_GOT_NOTHING, "The connection closed without an answer, and the request is not sent again"};
    return {code, m_errorText[0] != '\0' ? m_errorText : curl_easy_strerror(code)};
}

int Transfer::GetStatus() const
{
    long status = 0;
    curl_easy_getinfo(GetHandle(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

std::uint64_t Transfer::GetExpectedBytes() const
{
    curl_off_t size = 0;
    curl_easy_getinfo(GetHandle(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    // libcurl gives -1 for an unknown size, which would turn into a huge unsigned number.
    return static_cast<std::uint64_t>(std::max<curl_off_t>(size, 0));
}

template <bool (Transfer::*Handler)(std::string_view)>
std::size_t Transfer::Receive(char* data, std::size_t, std::size_t size, void* transfer) noexcept
{
    // An exception must not pass through libcurl's C frames, so it ends here as a failed write.
    try
    {
        auto& self = *static_cast<Transfer*>(transfer);
        self.m_lastProgress = Tezzo::Clock::Steady();
        self.m_isAwaitingAnswer = false;
        return (self.*Handler)({data, size}) ? size : CURL_WRITEFUNC_ERROR;
    }
    catch (const std::exception&)
    {
        return CURL_WRITEFUNC_ERROR;
    }
}

bool Transfer::TakeBody(std::string_view bytes)
{
    // In this order the piece that crosses the limit never reaches OnBody, though earlier pieces
    // have.
    return CountBody(bytes.size()) && OnBody(bytes);
}

/// libcurl's own check needs a stated length; this one counts what arrives.
bool Transfer::CountBody(std::size_t size)
{
    m_bodyBytes += size;
    if (m_bodyBytes <= m_limits.maxBodyBytes)
        return true;
    Refuse(CURLE_FILESIZE_EXCEEDED, DescribeBodyLimit(m_limits.maxBodyBytes));
    return false;
}

int Transfer::NoteUpload(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) noexcept
{
    auto& self = *static_cast<Transfer*>(transfer);
    // libcurl also calls this when nothing moves, so only a changed count is progress.
    if (std::exchange(self.m_sentBytes, sent) != sent)
        self.m_lastProgress = Tezzo::Clock::Steady();
    return 0;
}

/// When a reused connection closes before any answer, libcurl sends the request again on a new one; but the server
/// may have acted on the first. So a request goes out only as the first, or after an answer, as a redirect does.
int Transfer::CheckRequestIsFirst(void* transfer, char*, char*, int, int) noexcept
{
    auto& self = *static_cast<Transfer*>(transfer);
    // The first request finds false and leaves true. An answer's first header resets it in
    // Receive, so a redirect finds false again; a resend finds true and is aborted.
    self.m_isResendRefused = std::exchange(self.m_isAwaitingAnswer, true);
    return self.m_isResendRefused ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

/// So that no program that the process starts inherits a connection.
curl_socket_t Transfer::OpenSocket(void*, curlsocktype, curl_sockaddr* address) noexcept
{
    // Setting the flag at creation leaves no moment in which another thread could fork and pass
    // the socket on.
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

} // namespace Engine
