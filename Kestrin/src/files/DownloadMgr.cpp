// How a run begins and ends, and the workers that serve it.

#include <Kestrin/files/DownloadMgr.h>

#include <Engine/FrameLoop.h>
#include <Kestrin/bridge/GoogleAnalyticsCross.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

#include <ranges>

namespace Kestrin
{
namespace
{

using enum PatchFailureReason;
using Tezzo::Sprintf;

constexpr std::uint32_t POOL_THREADS = 3;
constexpr double COMPLETE = 100;

constexpr std::pair<PatchFailureReason, const char*> EVENT_NAMES[] = {
    {VERSION_DOWNLOAD_FAIL, "VERSION_DOWNLOAD_FAIL"},
    {VERSION_PARSE_FAIL, "VERSION_PARSE_FAIL"},
    {FILE_NOT_EXIST, "FILE_NOT_EXIST"},
    {LOCAL_VERSION_OPEN_FAIL, "LOCAL_VERSION_OPEN_FAIL"},
    {MD5_DIFFERENT_FAIL, "MD5_DIFFERENT_FAIL"},
    {DOWNLOAD_FAIL, "DOWNLOAD_FAIL"},
    {UNZIP_FAIL, "UNZIP_FAIL"},
};

/// Traces a failure with its code, the name of its cause if it has one, and its message, a detail line for each of its
/// lines, once for each message.
void WarnOfFailure(PatchFailureReason reason, std::string_view name, const std::string& message,
                   const std::string& detail)
{
    if (!Tezzo::Report::IsFirstTime("DownloadMgr " + message))
        return;
    auto report = Tezzo::Report::Warning("DownloadMgr", "Hot update failed");
    if (name.empty())
        report.Detail("  code: %d", static_cast<int>(reason));
    else
        report.Detail("  code: %d %s", static_cast<int>(reason), name);
    for (const auto line : std::views::split(std::string_view(message), '\n'))
        report.Detail("  %s", std::string(line.begin(), line.end()));
    if (!detail.empty())
        report.Detail("  %s", detail);
}

bool HasEnded(const std::future<void>& worker)
{
    return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

DownloadMgr::DownloadMgr()
    : m_downloader({.onSuccess = std::bind_front(&DownloadMgr::onFileSuccess, this),
                    .onError = std::bind_front(&DownloadMgr::onError, this),
                    .onProgress = std::bind_front(&DownloadMgr::onProgress, this)})
{
    Tezzo::ThreadPool::Startup(POOL_THREADS);
}

DownloadMgr::~DownloadMgr()
{
    StopDownload();
    WaitForWorkers();
    Tezzo::ThreadPool::Shutdown();
}

void DownloadMgr::DownloadAssetsVersion(const std::string& baseUri, const std::string& name, bool tracksProgress,
                                        FailureCallback onFailure, const std::string& revision)
{
    Begin(DescribeSet(baseUri, name, tracksProgress, false), std::move(onFailure), [this, revision] {
        if (const auto files = FindComp<FileManager>())
            files->GuaranteeDirectory(m_set.name, FileManager::FOLDER_HOT_UPDATE);
        RequestVersionFile(revision);
    });
}

void DownloadMgr::DownloadAssets(const std::string& baseUri, const std::string& name, bool tracksProgress,
                                 FailureCallback onFailure)
{
    Begin(DescribeSet(baseUri, name, tracksProgress, true), std::move(onFailure), [this] {
        // The files are asked for from the GL thread, as their news comes there.
        SubmitComparison([this, weakSelf = weak_from_this(), run = m_runNumber] {
            CheckAssetsVersion();
            Engine::FrameLoop::Instance().RunOnGlThread([weakSelf, run] {
                if (const auto self = weakSelf.lock(); self && self->m_runNumber == run && !self->IsStopped())
                    self->RequestFile();
            });
        });
    });
}

void DownloadMgr::StopDownload()
{
    ++m_startNumber;
    m_isStarting = false;
    Finish();
}

float DownloadMgr::GetPercentage() const
{
    const std::lock_guard lock(m_mutex);
    if (IsFinish())
        return COMPLETE;
    if (m_isStarting)
        return 0;
    return m_run.totalSize > 0 ? std::min(m_run.receivedSize * COMPLETE / m_run.totalSize, COMPLETE) : 0;
}

bool DownloadMgr::GetLastValidatingAssetsResult() const
{
    const std::lock_guard lock(m_mutex);
    return m_run.isUpToDate;
}

bool DownloadMgr::CanRetryHelp() const
{
    const std::lock_guard lock(m_mutex);
    return m_run.canRetryHelp;
}

void DownloadMgr::NoRetryCanHelp()
{
    const std::lock_guard lock(m_mutex);
    m_run.canRetryHelp = false;
}

bool DownloadMgr::HasDownload(const std::string& name)
{
    const auto files = FindComp<FileManager>();
    return files && files->IsFileExist(JoinPath(name, LOCAL_VERSION_FILE), FileManager::FOLDER_HOT_UPDATE);
}

DownloadMgr::AssetSet DownloadMgr::DescribeSet(const std::string& baseUri, const std::string& name, bool tracksProgress,
                                               bool fetches) const
{
    const auto files = FindComp<FileManager>();
    TEZZO_CHECK(files != nullptr);
    return {.name = name,
            .baseUri = baseUri,
            .folder = files->GetPathFromHotUpdateAssets(name),
            .installedFolder = files->GetPathFromDefaultAssets(name),
            .appVersion = GetDeviceVersion(),
            .tracksProgress = tracksProgress,
            .fetches = fetches};
}

void DownloadMgr::Begin(AssetSet set, FailureCallback onFailure, std::function<void()> start)
{
    // Whatever the workers of a stopped run still do, they do to that run.
    StopDownload();
    m_isStarting = true;
    BeginOnceWorkersEnd(m_startNumber, [this, set = std::move(set), onFailure = std::move(onFailure), start] {
        {
            const std::lock_guard lock(m_mutex);
            m_set = set;
            m_run = Run();
            m_run.onFailure = onFailure;
        }
        ++m_runNumber;
        m_isRunning = true;
        m_isStarting = false;
        start();
    });
}

/// The GL thread comes back each frame until they have, unless the run has been stopped or replaced meanwhile.
void DownloadMgr::BeginOnceWorkersEnd(std::uint64_t startNumber, const std::function<void()>& begin)
{
    if (startNumber != m_startNumber)
        return;
    if (!HasWorkers())
        return begin();

    Engine::FrameLoop::Instance().RunOnGlThread([weakSelf = weak_from_this(), startNumber, begin] {
        if (const auto self = weakSelf.lock())
            self->BeginOnceWorkersEnd(startNumber, begin);
    });
}

void DownloadMgr::Finish()
{
    const std::lock_guard lock(m_mutex);
    m_run.onFailure = nullptr;
    DropPending();
    m_run.inFlight.clear();
    m_isRunning = false;
    ListWhenDue(); // What is in place stays.
}

/// The work touches nothing of this, so it may outlive it, and the next run need not wait for it.
void DownloadMgr::DropPending()
{
    if (m_run.pending.empty())
        return;
    Tezzo::ThreadPool::SubmitWork(
        "DownloadMgr::DropPending", "operator()",
        [dropped = std::make_shared<Digests>(std::exchange(m_run.pending, {}))] { dropped->clear(); });
}

void DownloadMgr::SetFailureReason(PatchFailureReason reason)
{
    const std::lock_guard lock(m_mutex);
    if (m_run.failureReason == NONE)
        m_run.failureReason = reason;
}

void DownloadMgr::ShowFailedMsg(PatchFailureReason reason, const std::string& message)
{
    const std::lock_guard lock(m_mutex);
    if (const FailureCallback callback = m_run.onFailure)
        Tezzo::RunGuarded(callback, reason, message);
    Finish();
}

/// False when there is none.
bool DownloadMgr::ShowRecordedFailure()
{
    const std::lock_guard lock(m_mutex);
    if (m_run.failureReason != NONE)
        ShowFailedMsg(m_run.failureReason, {});
    return m_run.failureReason != NONE;
}

void DownloadMgr::Fail(PatchFailureReason reason, const std::string& subject, const std::string& message,
                       const std::string& detail)
{
    SetFailureReason(reason);
    for (const auto& [named, event] : EVENT_NAMES)
        if (named == reason)
        {
            WarnOfFailure(reason, event, message, detail);
            GoogleAnalyticsCross::SendEventTracker(event, subject, message, 0);
        }

    if (reason <= FILE_NOT_EXIST)
        ShowFailedMsg(reason, message);
}

/// A download with no check before it has no manifest to parse. It ends with the code of a manifest that is not
/// valid, which analytics counts under that code's name; the trace names the cause alone.
void DownloadMgr::FailUnchecked(const std::string& path)
{
    NoRetryCanHelp();
    SetFailureReason(VERSION_PARSE_FAIL);
    const std::string message = Sprintf("%s Version Not Checked.\nFile: %s ,\nReason: The set has not been checked: "
                                        "CheckAssetsVersion comes before DownloadAssets",
                                        m_set.appVersion, path);
    WarnOfFailure(VERSION_PARSE_FAIL, {}, message, {});
    GoogleAnalyticsCross::SendEventTracker("VERSION_PARSE_FAIL", path, message, 0);
    ShowFailedMsg(VERSION_PARSE_FAIL, message);
}

void DownloadMgr::SubmitWork(const char* name, std::function<void()> job, Tezzo::ThreadPool::Barriers barriers)
{
    const auto task = std::make_shared<std::packaged_task<void()>>([this, job = std::move(job)] {
        // A job that throws would leave its file uncounted, and the run without an end.
        if (const Tezzo::ExceptionCatcher<void> outcome(job); outcome.IsCaught())
            ShowFailedMsg(DOWNLOAD_FAIL, outcome.GetReason());
    });
    const auto body = [task] { (*task)(); };

    const std::lock_guard lock(m_mutex);
    std::erase_if(m_workers, HasEnded);
    m_workers.push_back(task->get_future());
    Tezzo::ThreadPool::SubmitWork(name, "operator()", body, std::move(barriers));
}

bool DownloadMgr::HasWorkers()
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_workers, HasEnded);
    return !m_workers.empty();
}

/// Not under the lock, which the workers need. They may start others meanwhile.
void DownloadMgr::WaitForWorkers()
{
    const auto takeWorkers = [this] {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_workers, {});
    };
    for (auto workers = takeWorkers(); !workers.empty(); workers = takeWorkers())
        std::ranges::for_each(workers, &std::future<void>::wait);
}

} // namespace Kestrin
