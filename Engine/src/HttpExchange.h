#pragma once

#include "Transfer.h"

#include <Engine/HttpClient.h>

namespace Engine
{

/// The transfer of one `HttpRequest`, which collects the response in memory.
class HttpExchange : public Transfer
{
public:
    /// `onResponse` is called on the transfer thread.
    HttpExchange(std::shared_ptr<HttpRequest> request, std::chrono::seconds connectTimeout,
                 std::function<void(HttpResponse)> onResponse);

private:
    bool HasBody() const;
    void SetMethodAndBody();
    void SetHeaders();
    void AddHeader(const std::string& line);

    bool OnHeader(std::string_view line) override;
    bool OnBody(std::string_view bytes) override;
    void OnFinished(const Outcome& outcome) override;

    std::shared_ptr<HttpRequest> m_request;
    std::function<void(HttpResponse)> m_onResponse;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> m_headers{nullptr, curl_slist_free_all};
    HttpResponse m_response;
};

} // namespace Engine
