#include <Kestrin/files/ResourceManager.h>

#include <Kestrin/bridge/GoogleAnalyticsCross.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Tezzo/ExceptionCatcher.h>

namespace Kestrin
{
namespace
{

template <class Callback, class... Args>
void Notify(const Callback& callback, const Args&... args)
{
    if (callback)
        Tezzo::RunGuarded(callback, args...);
}

int GetPercentReceived(const Engine::HttpRequest& request)
{
    const std::uint64_t expected = request.expectedBytes;
    return expected == 0 ? 0 : static_cast<int>(request.receivedBytes * 100 / expected);
}

} // namespace

bool ResourceManager::IsReadyToStart()
{
    return AreStartedUp({CompId::TASK_QUEUE});
}

void ResourceManager::LoadHttpRequest(HttpReqElement element)
{
    m_queue.push_back({std::move(element)});
}

void ResourceManager::LoadHttpRequest(const std::string& url, HttpReqElement::Variables variables,
                                      HttpReqElement::Headers headers, Engine::HttpMethod type,
                                      HttpReqElement::ResponseCallback onResponse,
                                      HttpReqElement::ProgressCallback onProgress, std::int32_t attempts,
                                      std::int32_t priority, std::uint32_t connectTimeout, bool logToAnalytics)
{
    LoadHttpRequest({.url = url,
                     .type = type,
                     .headers = std::move(headers),
                     .variables = std::move(variables),
                     .attempts = attempts,
                     .priority = priority,
                     .connectTimeout = connectTimeout,
                     .logToAnalytics = logToAnalytics,
                     .onResponse = std::move(onResponse),
                     .onProgress = std::move(onProgress)});
}

void ResourceManager::StopLoadingByURL(const std::string& url)
{
    for (Queued& queued : m_queue)
        if (queued.element.url == url)
            queued.isStopped = true;
}

void ResourceManager::StopAllRequestLoadingByURL()
{
    for (Queued& queued : m_queue)
        queued.isStopped = true;
}

void ResourceManager::Process(float /*seconds*/)
{
    switch (m_state.Tick())
    {
    case RESOURCE_IDLE:
        if (!m_queue.empty())
            m_state = RESOURCE_EXECUTING;
        return;
    case RESOURCE_EXECUTING:
        return ProcessExecuting();
    case RESOURCE_FINISHED:
        return ProcessFinished();
    }
}

void ResourceManager::ProcessExecuting()
{
    if (m_state.IsJustEntered())
        return ExecuteRequest();

    ReportProgress();
    if (m_isAnswered)
        m_state = RESOURCE_FINISHED;
}

void ResourceManager::ProcessFinished()
{
    if (!m_state.IsJustEntered())
        m_state = RESOURCE_IDLE;
    else if (m_queue.front().attemptsLeft <= 0)
        RemoveFront();
}

void ResourceManager::ExecuteRequest()
{
    m_queue.sort([](const Queued& a, const Queued& b) { return a.priority < b.priority; });
    Queued& front = m_queue.front();
    front.attemptsLeft = front.isStopped ? 0 : front.attemptsLeft - 1;

    m_isAnswered = front.isStopped || !IsHttpAddress(front.element.url);
    if (!m_isAnswered)
        Send(front);
}

void ResourceManager::Send(Queued& queued)
{
    m_sent.Start();
    queued.request = MakeHttpRequest(queued.element);

    Engine::HttpClient& client = Engine::HttpClient::Shared();
    client.SetConnectTimeout(std::chrono::seconds(queued.element.connectTimeout));
    client.Send(queued.request, [weakSelf = weak_from_this()](Engine::HttpResponse&& response) {
        if (const auto self = weakSelf.lock())
            self->OnHttpResponseHandler(std::move(response));
    });
}

void ResourceManager::ReportProgress() const
{
    const Queued& front = m_queue.front();
    if (front.request && !front.isStopped)
        Notify(front.element.onProgress, front.element.url, GetPercentReceived(*front.request));
}

void ResourceManager::OnHttpResponseHandler(Engine::HttpResponse&& response)
{
    m_isAnswered = true;
    Queued& front = m_queue.front();
    if (front.isStopped)
        return;

    if (front.element.logToAnalytics)
        GoogleAnalyticsCross::SendEventTracker("HttpResponseHandler", GetDeviceVersion(), front.element.url,
                                               static_cast<int>(m_sent.TicksSinceStart()));

    if (response.succeeded || response.isRefused)
        front.attemptsLeft = 0;
    else
        --front.priority; // The retry goes ahead of its equals.

    front.hasResponded = front.attemptsLeft <= 0;
    if (front.hasResponded && front.element.onResponse)
        Tezzo::RunGuarded(front.element.onResponse, std::move(response));
}

void ResourceManager::RemoveFront()
{
    const Queued removed = std::move(m_queue.front());
    m_queue.pop_front();
    if (!removed.hasResponded)
        Notify(removed.element.onDropped);
}

} // namespace Kestrin
