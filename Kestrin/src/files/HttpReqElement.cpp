#include <Kestrin/files/HttpReqElement.h>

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

bool IsHttpAddress(const std::string& url)
{
    return url.find("http:") != std::string::npos || url.find("https:") != std::string::npos;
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
