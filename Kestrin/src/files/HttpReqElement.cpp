#include <Kestrin/files/HttpReqElement.h>

#include <algorithm>
#include <cctype>

namespace Kestrin
{
namespace
{

/// A form is text, so it ends at a zero byte.
std::string JoinForm(const HttpReqElement::Variables& variables)
{
    std::string form;
    for (const auto& [key, value] : variables)
        form += (form.empty() ? "" : "&") + key + '=' + value;
    return form.substr(0, form.find('\0'));
}

} // namespace

HttpReqElement MakeRawPost(std::string url, HttpReqElement::Headers headers, std::string body)
{
    return {.url = std::move(url),
            .type = Engine::HttpMethod::POST,
            .headers = std::move(headers),
            .isRawBody = true,
            .body = std::move(body)};
}

HttpReqElement MakeUploadPost(std::string url, std::string form)
{
    HttpReqElement::Headers headers = {"Content-Type: application/x-www-form-urlencoded",
                                       "Content-Length: " + std::to_string(form.size())};
    return MakeRawPost(std::move(url), std::move(headers), std::move(form));
}

bool IsHttpAddress(const std::string& url)
{
    return url.find("http:") != std::string::npos || url.find("https:") != std::string::npos;
}

std::string ShownAddress(const std::string& url)
{
    const std::size_t schemeEnd = url.find("://");
    const auto isSchemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    if (schemeEnd == std::string::npos || schemeEnd == 0 ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(schemeEnd), isSchemeChar))
        return "(no address)";
    const std::size_t hostStart = schemeEnd + 3;
    const std::string authority = url.substr(hostStart, url.find_first_of("/?#", hostStart) - hostStart);
    return url.substr(0, hostStart) + authority.substr(authority.rfind('@') + 1);
}

Engine::HttpResponse FailedTransfer(const char* reason)
{
    Engine::HttpResponse response;
    response.errorText = reason;
    return response;
}

std::shared_ptr<Engine::HttpRequest> MakeHttpRequest(const HttpReqElement& element)
{
    auto request = std::make_shared<Engine::HttpRequest>();
    request->url = element.url;
    request->tag = element.url;
    request->method = element.type;
    request->headers = element.headers;
    if (element.type == Engine::HttpMethod::POST)
        request->body = element.isRawBody ? element.body : JoinForm(element.variables);
    return request;
}

} // namespace Kestrin
