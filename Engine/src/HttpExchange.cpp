/*
 * Sets up one libcurl transfer from a request, gathers the response in memory and hands it over at
 * the end. The constructor sets all options; the header and body callbacks then fill the response
 * until `OnFinished` moves it away.
 */
#include "HttpExchange.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace Engine
{
namespace
{

using namespace std::string_view_literals;

// The `sv` literal keeps the NUL in the set, where a plain C string would end before it.
constexpr std::string_view LINE_BREAKS = "\r\n\0"sv;

TransferLimits LimitsOf(std::chrono::seconds connectTimeout)
{
    return {
        .connectTimeout = connectTimeout, .deadline = HttpClient::DEADLINE, .maxBodyBytes = HttpClient::MAX_BODY_BYTES};
}

} // namespace

HttpExchange::HttpExchange(std::shared_ptr<HttpRequest> request, std::chrono::seconds connectTimeout,
                           std::function<void(HttpResponse)> onResponse)
    : Transfer(request->url, LimitsOf(connectTimeout)), m_request(std::move(request)),
      m_onResponse(std::move(onResponse))
{
    // The request is shared with the caller and carries the progress, so one that is sent again
    // must start from zero.
    m_request->receivedBytes = 0;
    m_request->expectedBytes = 0;
    SetMethodAndBody();
    SetHeaders();
}

bool HttpExchange::HasBody() const
{
    return m_request->method == HttpMethod::POST || m_request->method == HttpMethod::PUT;
}

void HttpExchange::SetMethodAndBody()
{
    if (HasBody())
    {
        // The size must be set first: libcurl copies that many bytes in the next call, and without
        // it would stop at the first NUL.
        Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request->body.size()));
        Set(CURLOPT_COPYPOSTFIELDS, m_request->body.data());
    }
    // The body options have made this a POST, so only the method's name is replaced.
    if (m_request->method == HttpMethod::PUT)
        Set(CURLOPT_CUSTOMREQUEST, "PUT");
    if (m_request->method == HttpMethod::DELETE)
        Set(CURLOPT_CUSTOMREQUEST, "DELETE");
}

void HttpExchange::SetHeaders()
{
    for (const std::string& line : m_request->headers)
    {
        const std::size_t colon = line.find(':');
        const std::string name = line.substr(0, colon);
        // Without a colon, `npos + 1` wraps to 0 and the value is the whole line, which is thus
        // added unchanged.
        const std::string value = boost::trim_copy(line.substr(colon + 1));

        // libcurl writes the same length itself, and leaves it out when a redirect drops the body.
        if (HasBody() && boost::iequals(name, "Content-Length") && value == std::to_string(m_request->body.size()))
            continue;

        // A line break would let one entry go out as several headers.
        if (line.find_first_of(LINE_BREAKS) != std::string::npos)
            Refuse(CURLE_BAD_FUNCTION_ARGUMENT, "A header line holds a line break");
        else
            AddHeader(value.empty() ? name + ';' : line); // "Name;" makes libcurl send an empty "Name:".
    }
    AddHeader("Expect:"); // Makes libcurl send a large body without asking first.
    // libcurl keeps only the pointer, so `m_headers` must outlive the transfer.
    Set(CURLOPT_HTTPHEADER, m_headers.get());
}

void HttpExchange::AddHeader(const std::string& line)
{
    // On failure the old list stays intact and owned. On success the head changes only for the
    // first line; resetting to the same head later would free the list in use.
    curl_slist* const head = curl_slist_append(m_headers.get(), line.c_str());
    if (!head)
        Refuse(CURLE_OUT_OF_MEMORY, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    else if (!m_headers)
        m_headers.reset(head);
}

bool HttpExchange::OnHeader(std::string_view line)
{
    m_response.headerText += line;
    return true;
}

bool HttpExchange::OnBody(std::string_view bytes)
{
    m_response.body += bytes;
    m_request->expectedBytes = GetExpectedBytes();
    m_request->receivedBytes = m_response.body.size();
    return true;
}

void HttpExchange::OnFinished(const Outcome& outcome)
{
    m_response.request = m_request;
    m_response.succeeded = outcome.code == CURLE_OK;
    m_response.status = GetStatus();
    m_response.errorText = outcome.errorText;
    m_response.isRefused = outcome.isRefused;
    if (!m_response.succeeded)
        m_response.body.clear(); // A part of a body would pass for a whole one.
    m_onResponse(std::move(m_response));
}

} // namespace Engine
