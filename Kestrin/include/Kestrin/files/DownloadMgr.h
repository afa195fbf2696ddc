#pragma once

#include <Engine/Downloader.h>
#include <Tezzo/Mutex.h>
#include <Tezzo/ThreadPool/ThreadPool.h>
#include <Vek/JsonValue.h>

#include <atomic>
#include <future>
#include <list>
#include <optional>
#include <set>
#include <vector>

namespace Engine
{
struct HttpResponse;
}

namespace Kestrin
{

struct AssetManifest;

enum class PatchFailureReason : int
{
    NONE = 0,

    // These end a run at once.
    VERSION_DOWNLOAD_FAIL = 4,
    VERSION_PARSE_FAIL = 5,
    FILE_NOT_EXIST = 6,

    // After these the other files are still fetched. The first is reported at the end, without a message.
    LOCAL_VERSION_OPEN_FAIL = 7,
    MD5_DIFFERENT_FAIL = 8,
    DOWNLOAD_FAIL = 9,
    UNZIP_FAIL = 10,
};

/// Keeps a set of hot-update assets in step with the content server, one run at a time.
///
/// The set's folder holds a copy of the server's manifest, "Version.json", and "LocalVersion.json", which lists the
/// files that are in place. A file arrives under a temporary name, is verified, is renamed or unpacked, and only then
/// is listed. So a run may be cut off anywhere, and the next one does what is left.
///
/// It is owned by a shared pointer and used on the GL thread. The manifests are stored and compared, and files are
/// verified, unpacked and listed, by workers of the thread pool, so that no manifest or file holds a frame.
class DownloadMgr : public std::enable_shared_from_this<DownloadMgr>
{
public:
    /// Called at most once, before `IsFinish` turns true: on any thread, even inside the call that starts the run, and
    /// under the downloader's lock. It must not start a run.
    using FailureCallback = std::function<void(PatchFailureReason reason, const std::string& message)>;

    DownloadMgr();
    /// Abandons the transfers and waits for the workers.
    virtual ~DownloadMgr();

    // Each takes the place of a run under way. With `tracksProgress` the percentage is kept, and a set that is up to
    // date is not searched for missing files.

    /// Fetches the server's manifest and compares it with the local one.
    void DownloadAssetsVersion(const std::string& baseUri, const std::string& name, bool tracksProgress,
                               FailureCallback onFailure, const std::string& revision);
    /// Fetches the files in which the manifest of the last check differs from the local one.
    void DownloadAssets(const std::string& baseUri, const std::string& name, bool tracksProgress,
                        FailureCallback onFailure);
    void StopDownload();

    bool IsFinish() const { return !m_isRunning && !m_isStarting; }
    /// 100 while no run is under way.
    float GetPercentage() const;
    /// Whether the last run found the set up to date.
    bool GetLastValidatingAssetsResult() const;
    /// Whether a retry of the run might fare better (see `NoRetryCanHelp`). Any thread.
    bool CanRetryHelp() const;

    static bool HasDownload(const std::string& name);

    /// What the set's folder may hold, but for its manifests, however many runs there are: what it holds when a run
    /// begins counts against it, and so do the files that the run fetches, as their bytes arrive, so that the files in
    /// flight together keep within it too, and what their archives unpack. A file that replaces one gives the old one's
    /// bytes back. A manifest that states its size makes it smaller (`AssetManifest::GetBudgetBytes`). A file past it
    /// fails with `DOWNLOAD_FAIL`, an archive with `UNZIP_FAIL`, and neither leaves anything behind. Files that neither
    /// manifest names any more give way to those that the set names: a download that has files to fetch removes them
    /// first, and one that has unpacked an archive removes what the archive's last version alone had unpacked once the
    /// set is complete.
    static constexpr std::uint64_t SET_BUDGET_BYTES = std::uint64_t{1} << 30;
    static std::string JoinPath(const std::string& a, const std::string& b) { return a + '/' + b; }

private:
    using Digests = std::map<std::string, std::string>; ///< By path within the set.

    static constexpr const char* VERSION_FILE = "Version.json";
    static constexpr const char* LOCAL_VERSION_FILE = "LocalVersion.json";
    /// Holds, for each archive unpacked, the names of the files that it unpacked, so that they are not taken for files
    /// that have left the set.
    static constexpr const char* UNPACKED_FOLDER = ".unpacked";

    class ThreadOrder : public Tezzo::ThreadPool::Schedulable
    {};

    /// What a run is about. It is fixed while there are workers, so they need neither the lock nor a component.
    struct AssetSet
    {
        std::string name;
        std::string baseUri;
        std::string folder;
        std::string installedFolder;
        std::string appVersion; ///< Every message begins with it.
        bool tracksProgress = false;
        bool fetches = false; ///< A download, not a check.
    };

    /// What the set's folder holds when a download compares its manifests, or when it has unpacked archives and ends.
    struct Stock
    {
        std::uint64_t heldBytes = 0;    ///< All but the manifests.
        std::uint64_t inPlaceBytes = 0; ///< Of the files that the server's manifest names and the run keeps.
        /// The files that no manifest names, nor an archive of the set unpacked, with their sizes: the files that have
        /// left the set. Empty when an archive of the set in place is not known to have listed what it unpacked.
        std::vector<std::pair<std::string, std::uint64_t>> leftovers;
    };

    /// A requested file.
    struct File
    {
        std::string path; ///< Within the set.
        std::string digest;
        std::string url;
        std::string temporaryPath; ///< No two requests have the same.
    };

    /// How far a run has come.
    struct Run
    {
        FailureCallback onFailure;
        PatchFailureReason failureReason = PatchFailureReason::NONE;
        bool isUpToDate = true;
        bool canRetryHelp = true;
        bool isBudgetSpent = false; ///< Then nothing more is asked for.
        bool hasUnpacked = false;   ///< Then the files of an archive's last version may have left the set.

        Digests pending;
        std::map<std::string, File> inFlight; ///< By temporary path.
        Digests unlisted;                     ///< In place, and waiting to be written to the local manifest.
        std::size_t listedCount = 0;          ///< In the local manifest, or on their way into it.
        bool isListing = false;               ///< A work is writing the local manifest, or waits to.
        std::size_t fileCount = 0;
        std::size_t finishedCount = 0;

        double totalSize = 0;
        double receivedSize = 0;
        std::uint64_t maxFileBytes = Engine::DownloadTask::DEFAULT_MAX_BYTES; ///< What the manifest lets a file be.
        /// What is left of the set's budget. The downloads take from it as their bytes arrive.
        std::shared_ptr<Engine::ByteAllowance> budget = std::make_shared<Engine::ByteAllowance>(SET_BUDGET_BYTES);
    };

    // A run's life.
    /// Stops the run under way. The next one begins once the workers of that one have ended: at once when they have,
    /// otherwise in a later frame, so that the GL thread does not wait for them.
    void Begin(AssetSet set, FailureCallback onFailure, std::function<void()> start);
    AssetSet DescribeSet(const std::string& baseUri, const std::string& name, bool tracksProgress, bool fetches) const;
    void BeginOnceWorkersEnd(std::uint64_t startNumber, const std::function<void()>& begin);
    bool IsStopped() const { return !m_isRunning; }
    void Finish();
    /// Under the lock. A set may have hundreds of thousands of files waiting, more than a frame frees, so a worker
    /// frees them.
    void DropPending();
    void SetFailureReason(PatchFailureReason reason);
    /// For a failure that would come again: the set cannot take its files, a file or the manifest is past its bound,
    /// or no check came first.
    void NoRetryCanHelp();
    void ShowFailedMsg(PatchFailureReason reason, const std::string& message);
    bool ShowRecordedFailure();
    /// Records the reason and tells analytics. Some reasons end the run at once.
    /// The detail goes to the trace alone.
    void Fail(PatchFailureReason reason, const std::string& subject, const std::string& message,
              const std::string& detail = {});
    void FailUnchecked(const std::string& path);
    std::string PathOf(const std::string& file) const { return JoinPath(m_set.folder, file); }

    // The workers.
    void SubmitWork(const char* name, std::function<void()> job, Tezzo::ThreadPool::Barriers barriers = {});
    bool HasWorkers();
    void WaitForWorkers();

    // The manifests.
    void AdoptInstalledLocalVersion() const;
    void RequestVersionFile(const std::string& revision);
    void OnVersionFileResponse(Engine::HttpResponse&& response);
    void OnVersionFileFailed(const std::string& reason);
    void SubmitComparison(std::function<void()> compare);
    void CheckAssetsVersion();
    void RemoveHalfFetched(const std::set<std::string>& subfolders) const;
    std::optional<AssetManifest> ReadServerVersion();
    std::optional<AssetManifest> ReadLocalVersion();
    void Compare(const AssetManifest& server, const AssetManifest& local);
    void SaveFileNameToLocalversion(const File& file);
    void ListWhenDue();
    void ListUnlistedFiles();
    void WriteLocalVersion(const std::string& subject);
    void CheckAllFile();
    void CheckAllFile(const AssetManifest& server);
    void FailOutOfDate(PatchFailureReason reason, const std::string& subject, const std::string& message);
    bool IsPresent(const std::string& path) const;

    // The files that have left the set.
    Stock TakeStock(const AssetManifest& server, const AssetManifest& local, const Digests& pending) const;
    std::string RecordPathOf(const std::string& archive) const;
    std::optional<std::vector<std::string>> ReadUnpackedRecord(const std::string& archive) const;
    static std::string MakeUnpackedRecord(const std::string& archive, const std::vector<std::string>& names);
    bool WriteUnpackedRecord(const std::string& archive, const std::string& record) const;
    /// Returns the bytes removed.
    std::uint64_t RemoveLeftovers(const Stock& stock) const;

    // The files.
    void RequestFile();
    void onProgress(const Engine::DownloadTask& task, const Engine::DownloadProgress& progress);
    void onError(const Engine::DownloadTask& task, const Engine::DownloadError& error);
    void onFileSuccess(const Engine::DownloadTask& task);
    void SubmitStep(const char* name, void (DownloadMgr::*step)(const File&), File file);
    void HandleFile(const File& file);
    bool ValidateFileMd5(const File& file);
    void PutInPlace(const File& file);
    void Unzip(const File& file);
    std::string DescribeFailedDownload(const File& file, const std::string& reason) const;
    void FailDownload(const File& file, const std::string& reason);
    void StopForBudget(const File& file, PatchFailureReason reason, const std::string& message,
                       const std::string& detail = {});
    void GiveUp(const File& file, PatchFailureReason reason, const std::string& message,
                const std::string& detail = {});
    void CountFinished(std::size_t count);
    /// Takes the bytes from the run's budget, when it has them. Any thread.
    bool Spend(std::uint64_t bytes);
    void Refund(std::uint64_t bytes);

    AssetSet m_set;
    std::uint64_t m_runNumber = 0;
    std::atomic<bool> m_isRunning = false;
    /// A run that waits for the workers of the last one to end. Its number changes with each stop.
    std::uint64_t m_startNumber = 0;
    std::atomic<bool> m_isStarting = false;

    mutable Tezzo::Mutex m_mutex;
    Run m_run;
    std::list<std::future<void>> m_workers;

    /// Once a run has workers, only the works that take turns on `m_listingOrder` touch it.
    Vek::JsonValue m_localVersion;
    ThreadOrder m_listingOrder;

    Engine::Downloader m_downloader;
};

} // namespace Kestrin
