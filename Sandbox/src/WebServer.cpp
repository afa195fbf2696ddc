#include <Sandbox/WebServer.h>

#include "WebListener.h"

#include <algorithm>
#include <ranges>

#include <strings.h>

namespace Sandbox
{
namespace
{

constexpr int NOT_FOUND = 404;

bool Serves(const std::string& route, const std::string& path)
{
    return route.ends_with('/') ? path.starts_with(route) : path == route;
}

} // namespace

WebResponse WebResponse::Redirect(const std::string& location, int status)
{
    return {.status = status, .body = "moved", .headers = {{"Location", location}}};
}

std::optional<std::string> WebRequest::GetHeader(const std::string& name) const
{
    const std::string prefix = name + ':';
    for (const std::string& line : headerLines)
        if (strncasecmp(line.c_str(), prefix.c_str(), prefix.size()) == 0)
            return line.substr(std::min(line.find_first_not_of(' ', prefix.size()), line.size()));
    return std::nullopt;
}

std::map<std::string, std::string> WebRequest::GetForm() const
{
    return DecodeForm(body);
}

WebServer::WebServer()
    : m_listener(std::make_unique<WebListener>([this](const WebRequest& request) { return Answer(request); }))
{}

WebServer::~WebServer() = default;

int WebServer::GetPort() const
{
    return m_listener->GetPort();
}

std::string WebServer::Url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(GetPort()) + target;
}

void WebServer::SetRoute(const std::string& path, Handler handler)
{
    const std::lock_guard lock(m_mutex);
    m_routes[path] = std::make_shared<Handler>(std::move(handler));
}

void WebServer::Route(const std::string& path, WebResponse response)
{
    SetRoute(path, [response = std::move(response)](const WebRequest&) { return response; });
}

std::vector<WebRequest> WebServer::GetRequests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<WebRequest> WebServer::GetRequests(const std::string& path) const
{
    auto requests = GetRequests();
    std::erase_if(requests, [&](const WebRequest& request) { return !Serves(path, request.path); });
    return requests;
}

void WebServer::ClearRequests()
{
    const std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::size_t WebServer::GetConnectionCount() const
{
    return m_listener->GetConnectionCount();
}

std::size_t WebServer::GetOpenConnectionCount() const
{
    return m_listener->GetOpenConnectionCount();
}

WebResponse WebServer::Answer(const WebRequest& request)
{
    const auto handler = RecordAndFindHandler(request);
    return handler ? (*handler)(request) : WebResponse{NOT_FOUND, "Not found"};
}

std::shared_ptr<WebServer::Handler> WebServer::RecordAndFindHandler(const WebRequest& request)
{
    const std::lock_guard lock(m_mutex);
    m_requests.push_back(request);

    // A path sorts after its prefixes, so the longest is met first.
    for (const auto& [route, handler] : m_routes | std::views::reverse)
        if (Serves(route, request.path))
            return handler;
    return nullptr;
}

} // namespace Sandbox
