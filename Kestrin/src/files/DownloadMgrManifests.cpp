// Fetching the server's manifest, comparing it with the local one, and keeping that up to date.

#include <Kestrin/files/DownloadMgr.h>

#include "AssetManifest.h"

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/ThreadPool/Barriers.h>

#include <filesystem>
#include <unordered_map>

namespace Kestrin
{

using enum PatchFailureReason;
using Engine::FileSystem;
using Tezzo::Sprintf;

/// A set that ships with the app says what it holds, so that only the differences are fetched.
void DownloadMgr::AdoptInstalledLocalVersion() const
{
    const auto& files = FileSystem::Instance();
    if (!files.IsFile(PathOf(LOCAL_VERSION_FILE)))
        if (const auto installed = files.ReadFile(JoinPath(m_set.installedFolder, LOCAL_VERSION_FILE)))
            files.WriteFile(PathOf(LOCAL_VERSION_FILE), *installed);
}

void DownloadMgr::RequestVersionFile(const std::string& revision)
{
    const auto duringThisRun = [this](auto handler) {
        return [weakSelf = weak_from_this(), run = m_runNumber, handler](auto&&... args) {
            if (const auto self = weakSelf.lock(); self && self->m_runNumber == run && !self->IsStopped())
                std::invoke(handler, *self, std::forward<decltype(args)>(args)...);
        };
    };
    const auto onDropped = [](DownloadMgr& self) { self.OnVersionFileFailed("The request was dropped"); };

    const auto resources = FindComp<ResourceManager>();
    if (!resources)
        return onDropped(*this);
    resources->LoadHttpRequest({.url = Sprintf("%s/%s?revision=%d", m_set.baseUri, VERSION_FILE, revision),
                                .onResponse = duringThisRun(&DownloadMgr::OnVersionFileResponse),
                                .onDropped = duringThisRun(onDropped)});
}

/// The manifest may list hundreds of thousands of files, so it is stored, read and compared by a worker.
void DownloadMgr::OnVersionFileResponse(Engine::HttpResponse&& response)
{
    if (response.isRefused)
        NoRetryCanHelp();
    if (!response.IsAccepted())
        return OnVersionFileFailed(response.succeeded ? Sprintf("HTTP status %d", response.status)
                                                      : response.errorText);

    SubmitComparison([this, body = std::move(response.body)] {
        if (!FileSystem::Instance().WriteText(PathOf(VERSION_FILE), body))
            return OnVersionFileFailed("The file cannot be written");
        AdoptInstalledLocalVersion();
        CheckAssetsVersion();
        if (!ShowRecordedFailure())
            Finish();
    });
}

void DownloadMgr::OnVersionFileFailed(const std::string& reason)
{
    Fail(VERSION_DOWNLOAD_FAIL, m_set.folder,
         Sprintf("%s Version Download Fail.\nFile: %s/Version.json ,\nReason: %s ,\nFrom: %s", m_set.appVersion,
                 m_set.folder, reason, ShownAddress(m_set.baseUri)));
}

/// It takes turns with the works that write the local manifest, which it reads and replaces.
void DownloadMgr::SubmitComparison(std::function<void()> compare)
{
    SubmitWork("DownloadMgr::CheckAssetsVersion",
               [this, compare = std::move(compare)] {
                   if (!IsStopped())
                       compare();
               },
               {std::make_shared<Tezzo::ThreadPool::OrderBarrier>(m_listingOrder)});
}

/// Ends the run, unless there are files to fetch. On a worker, and not under the lock, which the GL thread takes each
/// frame: the manifests may be large.
void DownloadMgr::CheckAssetsVersion()
{
    const auto server = ReadServerVersion();
    const auto local = server ? ReadLocalVersion() : std::nullopt;
    if (!local)
        return;

    auto folders = server->GetFolders();
    folders.insert(UNPACKED_FOLDER);
    RemoveHalfFetched(folders);
    Compare(*server, *local);
    // A file that is about to change is struck off first.
    if (!GetLastValidatingAssetsResult() || !FileSystem::Instance().IsFile(PathOf(LOCAL_VERSION_FILE)))
        WriteLocalVersion(PathOf(LOCAL_VERSION_FILE));

    if (GetLastValidatingAssetsResult() && !ShowRecordedFailure())
        m_set.tracksProgress ? Finish() : CheckAllFile(*server);
}

/// What a run that was cut off left half-fetched is of no use to this one, whether it fetches or not. It lies beside
/// the files that the set lists, or in the set's folder, and only there is it looked for: an archive may have made a
/// great many folders. The folders that an unpacking left may hold as many.
void DownloadMgr::RemoveHalfFetched(const std::set<std::string>& subfolders) const
{
    for (const std::string& folder : Engine::RemoveTemporaryFiles(m_set.folder, subfolders))
        FileSystem::Instance().RemoveDirectory(folder);
}

std::optional<AssetManifest> DownloadMgr::ReadServerVersion()
{
    const std::string path = PathOf(VERSION_FILE);
    if (!FileSystem::Instance().IsFile(path))
    {
        FailUnchecked(path);
        return std::nullopt;
    }

    auto manifest = AssetManifest::Parse(FileSystem::Instance().ReadText(path));
    if (manifest.errorCode == 0)
        return manifest;

    Fail(VERSION_PARSE_FAIL, path,
         Sprintf("%s Version Parse Fail.\nFile: %s ,\nReason: %s-%d ,\nFrom: %s", m_set.appVersion, path,
                 manifest.errorCode, manifest.errorOffset, ShownAddress(m_set.baseUri)));
    return std::nullopt;
}

std::optional<AssetManifest> DownloadMgr::ReadLocalVersion()
{
    const std::string path = PathOf(LOCAL_VERSION_FILE);
    const std::string text = FileSystem::Instance().IsFile(path) ? FileSystem::Instance().ReadText(path) : "{}";
    auto manifest = AssetManifest::Parse(text);
    if (manifest.errorCode == 0)
        return manifest;

    Fail(VERSION_PARSE_FAIL, text,
         Sprintf("%s Version Fail.\nFile: %s ,\nReason: %s-%d", m_set.appVersion, path, manifest.errorCode,
                 manifest.errorOffset));
    return std::nullopt;
}

/// A download that has files to fetch counts what the set holds already against its budget, whichever run fetched it,
/// once the files that have left the set are gone; the files that it keeps count as its progress so far. A set that
/// is up to date, and a check, take no room, so they need not look.
void DownloadMgr::Compare(const AssetManifest& server, const AssetManifest& local)
{
    const std::unordered_map<std::string_view, std::string_view> listed(local.files.begin(), local.files.end());
    Digests pending;
    std::vector<const std::pair<std::string, std::string>*> kept;
    for (const auto& file : server.files)
    {
        if (const auto found = listed.find(file.first); found != listed.end() && found->second == file.second)
            kept.push_back(&file);
        else
            pending.emplace_hint(pending.end(), file.first, file.second);
    }
    // Only a manifest that is to be written needs its copy, which takes as long to make as the comparison.
    m_localVersion = Vek::JsonValue::EmptyObject();
    if (!pending.empty() || !FileSystem::Instance().IsFile(PathOf(LOCAL_VERSION_FILE)))
        for (const auto* file : kept)
            m_localVersion.SetString(file->first, file->second);

    Stock stock;
    if (m_set.fetches && !pending.empty())
    {
        stock = TakeStock(server, local, pending);
        stock.heldBytes -= RemoveLeftovers(stock);
    }

    const std::uint64_t budget = server.GetBudgetBytes(SET_BUDGET_BYTES);
    const std::lock_guard lock(m_mutex);
    m_run.isUpToDate = pending.empty();
    m_run.fileCount = pending.size();
    m_run.pending = std::move(pending);
    m_run.listedCount = kept.size();
    m_run.totalSize = server.totalSize;
    // Without a stated size, the first file's own becomes the whole, so nothing may count before it.
    m_run.receivedSize = m_set.tracksProgress && server.totalSize > 0 ? static_cast<double>(stock.inPlaceBytes) : 0;
    m_run.maxFileBytes = server.GetMaxFileBytes();
    m_run.budget = std::make_shared<Engine::ByteAllowance>(budget - std::min(budget, stock.heldBytes));
}

/// The manifest is written whole, so the files that are put in place wait for a share of those listed to gather
/// before it is written again, and it is always written at the end. That keeps the bytes written within a few times
/// its final size. A run cut off meanwhile leaves the waiting files unlisted, and the next run fetches them again.
void DownloadMgr::SaveFileNameToLocalversion(const File& file)
{
    const std::lock_guard lock(m_mutex);
    m_run.unlisted.emplace(file.path, file.digest);
    ListWhenDue();
}

/// Under the lock.
void DownloadMgr::ListWhenDue()
{
    // The manifest grows by a quarter at least between two writes, which writes it five times its size at most.
    constexpr std::size_t LISTED_PER_UNLISTED = 4;

    const std::size_t waiting = m_run.unlisted.size();
    const bool isEnd = IsStopped() || m_run.finishedCount + waiting == m_run.fileCount;
    if (m_run.isListing || waiting == 0 || (!isEnd && waiting * LISTED_PER_UNLISTED < m_run.listedCount))
        return;

    m_run.isListing = true;
    SubmitWork("DownloadMgr::ListUnlistedFiles", [this] { ListUnlistedFiles(); },
               {std::make_shared<Tezzo::ThreadPool::OrderBarrier>(m_listingOrder)});
}

void DownloadMgr::ListUnlistedFiles()
{
    std::unique_lock lock(m_mutex);
    const Digests files = std::exchange(m_run.unlisted, {});
    m_run.listedCount += files.size();
    lock.unlock();

    for (const auto& [path, digest] : files)
        m_localVersion.SetString(path, digest);
    WriteLocalVersion(files.begin()->first);

    lock.lock();
    m_run.isListing = false;
    CountFinished(files.size());
}

void DownloadMgr::WriteLocalVersion(const std::string& subject)
{
    const std::string path = PathOf(LOCAL_VERSION_FILE);
    if (!FileSystem::Instance().WriteText(path, m_localVersion.ToString()))
        Fail(LOCAL_VERSION_OPEN_FAIL, subject,
             Sprintf("%s Version Open File Fail.\nFile:[%s]-(orfs)", m_set.appVersion, path));
}

/// Ends the run: well, if nothing has failed and every file of the server's manifest is there. On a worker, and not
/// under the lock, for it may look for a great many files.
void DownloadMgr::CheckAllFile()
{
    if (IsStopped() || ShowRecordedFailure())
        return;

    const std::string manifestPath = PathOf(VERSION_FILE);
    const auto manifest = AssetManifest::Parse(FileSystem::Instance().ReadText(manifestPath));
    if (manifest.errorCode != 0)
        return FailOutOfDate(VERSION_PARSE_FAIL, manifestPath,
                             Sprintf("%s Version Parse Fail.\nFile:[%s],\nReason:[%s-%d]-(caf)", m_set.appVersion,
                                     manifestPath, manifest.errorCode, manifest.errorOffset));
    CheckAllFile(manifest);
}

/// Once the set is complete, what the last versions of the archives that this run unpacked had alone unpacked has left
/// it.
void DownloadMgr::CheckAllFile(const AssetManifest& server)
{
    for (const auto& [path, digest] : server.files)
        if (!AssetManifest::IsArchive(path) && !IsPresent(path))
            return FailOutOfDate(FILE_NOT_EXIST, JoinPath(m_set.name, path),
                                 Sprintf("%s Version Open File Fail.\nFile: %s", m_set.appVersion, PathOf(path)));

    const bool hasUnpacked = [this] {
        const std::lock_guard lock(m_mutex);
        return m_run.hasUnpacked;
    }();
    if (hasUnpacked)
        RemoveLeftovers(TakeStock(server, {}, {}));
    Finish();
}

void DownloadMgr::FailOutOfDate(PatchFailureReason reason, const std::string& subject, const std::string& message)
{
    {
        const std::lock_guard lock(m_mutex);
        m_run.isUpToDate = false;
    }
    Fail(reason, subject, message);
}

bool DownloadMgr::IsPresent(const std::string& path) const
{
    const auto& files = FileSystem::Instance();
    return files.IsFile(PathOf(path)) || files.IsFile(JoinPath(m_set.installedFolder, path));
}

} // namespace Kestrin
