#pragma once

#include <Kestrin/core/Component.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Kestrin/files/PictureWorks.h>
#include <Tezzo/FiniteState.h>
#include <Tezzo/TimedBool.h>

#include <list>

namespace Kestrin
{

/// The app's queue of HTTP requests, run one at a time by priority and then in the order of queueing, and its cache of
/// downloaded pictures. What a callback throws is traced. GL thread only.
class ResourceManager : public Component<CompId::RESOURCE_MANAGER>,
                        public IProcess,
                        public ILuaBridge,
                        public std::enable_shared_from_this<ResourceManager>
{
public:
    /// The path is empty unless `ok`.
    using ImageCallback = std::function<void(bool ok, const std::string& path)>;

    bool IsReadyToStart() override;
    void OnStart() override;
    void Process(float seconds) override;
    void RegisterLua() override;

    void LoadHttpRequest(HttpReqElement element);
    void LoadHttpRequest(const std::string& url, HttpReqElement::Variables variables, HttpReqElement::Headers headers,
                         Engine::HttpMethod type, HttpReqElement::ResponseCallback onResponse,
                         HttpReqElement::ProgressCallback onProgress, std::int32_t attempts, std::int32_t priority,
                         std::uint32_t connectTimeout, bool logToAnalytics);

    /// A stopped request gets no response and no more progress. It is dropped on its next turn.
    void StopLoadingByURL(const std::string& url);
    void StopAllRequestLoadingByURL();

    /// Fetches a picture into "image/FOLDER/FILE" under the writable folder, in the format that the file name asks for.
    /// One that is there already is reported at once, unless `force` is set.
    void LoadImageFromURL(const std::string& url, const std::string& folderName, const std::string& fileName,
                          bool force, ImageCallback onLoaded);

private:
    enum RESOURCE_STATE
    {
        RESOURCE_IDLE = 0,
        RESOURCE_EXECUTING = 1,
        RESOURCE_FINISHED = 2,
    };

    struct Queued
    {
        HttpReqElement element;
        std::int64_t attemptsLeft = element.attempts;
        std::int64_t priority = element.priority;
        bool isStopped = false;
        bool hasResponded = false;
        std::shared_ptr<Engine::HttpRequest> request = {}; ///< That of the latest attempt.
    };

    void ProcessExecuting();
    void ProcessFinished();

    void ExecuteRequest();
    void Send(Queued& queued);
    void ReportProgress() const;
    void OnHttpResponseHandler(Engine::HttpResponse&& response);
    void RemoveFront();

    /// The front is the request whose turn it is. Callbacks may queue more, which moves no element of a list.
    std::list<Queued> m_queue;
    Tezzo::FiniteState<RESOURCE_STATE> m_state;
    bool m_isAnswered = false;
    Tezzo::TimedBool m_sent;
    std::string m_imageFolder;
    PictureWorks m_pictures{"ResourceManager.Pictures"};
};

} // namespace Kestrin
