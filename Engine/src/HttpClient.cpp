/*
 * Sends requests through a transfer thread and brings each response back to its callback by way of
 * the frame loop's task queue. The callback waits in a map under the request's number.
 */
#include <Engine/HttpClient.h>

#include "HttpExchange.h"
#include "TransferThread.h"

#include <Engine/FrameLoop.h>

#include <cstdlib>

namespace Engine
{
namespace
{

HttpClient* sharedClient = nullptr;

} // namespace

bool HttpResponse::IsAccepted() const
{
    return succeeded && IsAcceptedStatus(status);
}

HttpClient& HttpClient::Shared()
{
    if (!sharedClient)
        sharedClient = new HttpClient;

    // Its thread must not run on while the process is torn down.
    [[maybe_unused]] static const int once = std::atexit(DestroyShared);
    return *sharedClient;
}

void HttpClient::DestroyShared()
{
    // Clearing the pointer lets a later `Shared` make a new client.
    delete std::exchange(sharedClient, nullptr);
}

HttpClient::HttpClient()
    : m_connectTimeout(DEFAULT_CONNECT_TIMEOUT), m_callbacks(std::make_shared<Callbacks>()),
      m_thread(std::make_unique<TransferThread>())
{}

HttpClient::~HttpClient() = default;

void HttpClient::Send(const std::shared_ptr<HttpRequest>& request, Callback callback)
{
    const std::uint64_t id = ++m_lastId;
    // The weak pointer lets a response that arrives after the client's end be dropped.
    auto handOver = [id, weakCallbacks = std::weak_ptr(m_callbacks)](HttpResponse response) {
        FrameLoop::Instance().RunOnGlThread([id, weakCallbacks, response = std::move(response)]() mutable {
            if (const auto callbacks = weakCallbacks.lock())
                if (const auto waiting = callbacks->extract(id); waiting.mapped())
                    waiting.mapped()(std::move(response));
        });
    };

    // Must come before `Add`, so that the entry exists whenever the response arrives.
    m_callbacks->emplace(id, std::move(callback));
    m_thread->Add(std::make_unique<HttpExchange>(request, m_connectTimeout, std::move(handOver)));
}

} // namespace Engine
