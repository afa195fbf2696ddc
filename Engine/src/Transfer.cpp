#include "Transfer.h"

#include <algorithm>
#include <utility>

namespace Engine
{
namespace
{

constexpr std::chrono::seconds STALL_LIMIT{30};
constexpr long MAX_CONNECT_SECONDS = 24 * 60 * 60; // libcurl refuses what overflows its milliseconds.
constexpr long MAX_REDIRECTS = 10;
constexpr const char* PROTOCOLS = "http,https";

} // namespace

Transfer::Transfer(const std::string& url, std::chrono::seconds connectTimeout)
    : m_handle(curl_easy_init(), curl_easy_cleanup), m_lastProgress(Tezzo::Clock::Steady())
{
    if (url.find('\0') != std::string::npos)
        Refuse(CURLE_URL_MALFORMAT, "The URL holds a zero byte");

    Set(CURLOPT_URL, url.c_str());
    Set(CURLOPT_PATH_AS_IS, 1L);
    Set(CURLOPT_PROTOCOLS_STR, PROTOCOLS);
    Set(CURLOPT_REDIR_PROTOCOLS_STR, PROTOCOLS);
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    Set(CURLOPT_PROXY, ""); // None, whatever the environment says.
    Set(CURLOPT_CONNECTTIMEOUT, std::clamp<long>(connectTimeout.count(), 0, MAX_CONNECT_SECONDS));
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_QUICK_EXIT, 1L); // Abandoning a transfer does not wait for its name look-up.
    Set(CURLOPT_ERRORBUFFER, m_errorText);

    Set(CURLOPT_HEADERFUNCTION, &Receive<&Transfer::OnHeader>);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Receive<&Transfer::OnBody>);
    Set(CURLOPT_WRITEDATA, this);
    Set(CURLOPT_XFERINFOFUNCTION, &NoteUpload);
    Set(CURLOPT_XFERINFODATA, this);
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_PREREQFUNCTION, &CheckRequestIsFirst);
    Set(CURLOPT_PREREQDATA, this);
}

std::optional<Transfer::Outcome> Transfer::FindFailure() const
{
    if (Tezzo::Clock::Steady() - m_lastProgress >= STALL_LIMIT)
        return Outcome{CURLE_OPERATION_TIMEDOUT, "The transfer stalled"};
    return m_refusal;
}

Transfer::Outcome Transfer::Describe(CURLcode code) const
{
    if (code == CURLE_OK)
        return {code, {}};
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
    return static_cast<std::uint64_t>(std::max<curl_off_t>(size, 0));
}

template <bool (Transfer::*Handler)(std::string_view)>
std::size_t Transfer::Receive(char* data, std::size_t, std::size_t size, void* transfer) noexcept
{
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

int Transfer::NoteUpload(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) noexcept
{
    auto& self = *static_cast<Transfer*>(transfer);
    if (std::exchange(self.m_sentBytes, sent) != sent)
        self.m_lastProgress = Tezzo::Clock::Steady();
    return 0;
}

/// When a reused connection closes before any answer, libcurl sends the request again on a new one; but the server
/// may have acted on the first. So a request goes out only as the first, or after an answer, as a redirect does.
int Transfer::CheckRequestIsFirst(void* transfer, char*, char*, int, int) noexcept
{
    auto& self = *static_cast<Transfer*>(transfer);
    self.m_isResendRefused = std::exchange(self.m_isAwaitingAnswer, true);
    return self.m_isResendRefused ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

} // namespace Engine
