// The way of one file: requested, verified, and put in place or unpacked.

#include <Kestrin/files/DownloadMgr.h>

#include "AssetManifest.h"

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>
#include <Engine/ZipReader.h>
#include <Kestrin/bridge/GoogleAnalyticsCross.h>
#include <Kestrin/core/MD5Checksum.h>
#include <Kestrin/files/HttpReqElement.h>
#include <Tezzo/Sprintf.h>

#include <filesystem>

namespace Kestrin
{
namespace
{

using enum PatchFailureReason;
using Engine::FileSystem;
using Tezzo::Sprintf;

constexpr std::size_t MAX_IN_FLIGHT = 3;

constexpr const char* BUDGET_SPENT = "The run has spent what the set may write";

/// A folder that cannot be made shows as a failed download.
void CreateFolder(const std::string& filePath)
{
    FileSystem::Instance().CreateDirectory(filePath.substr(0, filePath.rfind('/')));
}

} // namespace

void DownloadMgr::RequestFile()
{
    const std::lock_guard lock(m_mutex);
    while (m_run.inFlight.size() < MAX_IN_FLIGHT && !m_run.pending.empty())
    {
        const auto next = m_run.pending.extract(m_run.pending.begin());
        const File file{.path = next.key(),
                        .digest = next.mapped(),
                        .url = Sprintf("%s/%s?md5=%s", m_set.baseUri, next.key(), next.mapped()),
                        .temporaryPath = Engine::MakeTemporaryPath(PathOf(next.key()))};

        CreateFolder(file.temporaryPath);
        m_run.inFlight.emplace(file.temporaryPath, file);
        m_downloader.Start({file.url, file.temporaryPath, file.path, m_run.maxFileBytes, m_run.budget});
    }
}

// The transfers of a stopped run go on, and their news finds them no longer in flight.

void DownloadMgr::onProgress(const Engine::DownloadTask& task, const Engine::DownloadProgress& progress)
{
    const std::lock_guard lock(m_mutex);
    if (!m_set.tracksProgress || !m_run.inFlight.contains(task.path))
        return;

    m_run.receivedSize += static_cast<double>(progress.newBytes);
    if (m_run.totalSize == 0)
        m_run.totalSize = static_cast<double>(progress.expectedBytes);
}

void DownloadMgr::onError(const Engine::DownloadTask& task, const Engine::DownloadError& error)
{
    const std::lock_guard lock(m_mutex);
    const auto entry = m_run.inFlight.extract(task.path);
    if (entry && error.code == Engine::DownloadError::ALLOWANCE_SPENT)
        StopForBudget(entry.mapped(), DOWNLOAD_FAIL, DescribeFailedDownload(entry.mapped(), BUDGET_SPENT));
    else if (entry)
    {
        // The manifest is the same on a retry, and so is its bound.
        if (error.code == Engine::DownloadError::TOO_LARGE)
            NoRetryCanHelp();
        FailDownload(entry.mapped(), error.text);
    }
    RequestFile();
}

void DownloadMgr::onFileSuccess(const Engine::DownloadTask& task)
{
    const std::lock_guard lock(m_mutex);
    if (const auto entry = m_run.inFlight.extract(task.path))
    {
        RequestFile();
        return SubmitStep("DownloadMgr::HandleFile", &DownloadMgr::HandleFile, entry.mapped());
    }

    FileSystem::Instance().RemoveFile(task.path);
    GoogleAnalyticsCross::SendEventTracker("FILE_DIFFERENT", task.identifier,
                                           Sprintf("%s Version fileName different.\nFile: %s,\nFrom URL: %s",
                                                   m_set.appVersion, task.identifier, ShownAddress(task.url)),
                                           0);
}

/// The step is dropped, with its file, if the run has been stopped by its turn.
void DownloadMgr::SubmitStep(const char* name, void (DownloadMgr::*step)(const File&), File file)
{
    SubmitWork(name, [this, step, file = std::move(file)] {
        if (IsStopped())
            FileSystem::Instance().RemoveFile(file.temporaryPath);
        else
            (this->*step)(file);
    });
}

void DownloadMgr::HandleFile(const File& file)
{
    // The download took the file's bytes from the budget as they came. They stay spent while the file is kept.
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(file.temporaryPath, error);
    if (!ValidateFileMd5(file))
        return Refund(error ? 0 : size);

    if (AssetManifest::IsArchive(file.path))
        SubmitStep("DownloadMgr::Unzip", &DownloadMgr::Unzip, file);
    else
        PutInPlace(file);
}

bool DownloadMgr::ValidateFileMd5(const File& file)
{
    // A file that cannot be read has the empty digest, which a manifest might give too.
    const std::string digest = CMD5Checksum::GetMD5(file.temporaryPath);
    if (!file.digest.empty() && digest == file.digest)
        return true;

    GiveUp(file, MD5_DIFFERENT_FAIL,
           Sprintf("%s Version MD5 different.\nFile: %s,\nFrom URL: %s", m_set.appVersion, file.path,
                   ShownAddress(file.url)),
           Sprintf("manifest digest: %s, file digest: %s", file.digest, digest));
    return false;
}

/// The file that it replaces, which the set held when the run began, gives its bytes back.
void DownloadMgr::PutInPlace(const File& file)
{
    std::error_code error;
    const std::string path = PathOf(file.path);
    const std::uint64_t replaced =
        std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    if (!FileSystem::Instance().RenameFile(file.temporaryPath, path))
        return FailDownload(file, "The file cannot be put in place");
    Refund(error ? 0 : replaced);
    SaveFileNameToLocalversion(file);
}

/// The archive's own bytes are given back once it is gone, unpacked or not. It is listed only once the names of its
/// files are recorded, so that none of them is taken for a file that has left the set: until then, the next run fetches
/// it again and takes what it unpacked for such files.
void DownloadMgr::Unzip(const File& file)
{
    const std::string message =
        Sprintf("%s Version Unzip File Fail.\nFile:[%s]-(orfs)", m_set.appVersion, PathOf(file.path));
    std::error_code error;
    const std::uint64_t archiveBytes = std::filesystem::file_size(file.temporaryPath, error);
    const auto refundArchive = [&] { Refund(error ? 0 : archiveBytes); };
    const auto giveUp = [&](std::uint64_t unwritten) {
        Refund(unwritten);
        GiveUp(file, UNZIP_FAIL, message);
        refundArchive();
    };

    const auto archive = Engine::ZipReader::OpenFile(file.temporaryPath);
    const auto size = archive ? archive->GetUnpackedSize() : std::nullopt;
    const std::string record = archive ? MakeUnpackedRecord(file.path, archive->GetFileNames()) : "";
    if (size && !Spend(*size + record.size()))
    {
        StopForBudget(file, UNZIP_FAIL, message, Sprintf("%s, unpacked size: %u", BUDGET_SPENT, *size));
        return refundArchive();
    }
    if (!size)
        return giveUp(0);
    if (!archive->ExtractTo(m_set.folder))
        return giveUp(*size + record.size());
    // What it unpacked stays unlisted.
    if (!WriteUnpackedRecord(file.path, record))
        return giveUp(record.size());

    FileSystem::Instance().RemoveFile(file.temporaryPath);
    refundArchive();
    {
        const std::lock_guard lock(m_mutex);
        m_run.hasUnpacked = true;
    }
    SaveFileNameToLocalversion(file);
}

bool DownloadMgr::WriteUnpackedRecord(const std::string& archive, const std::string& record) const
{
    const std::string path = RecordPathOf(archive);
    return FileSystem::Instance().CreateDirectory(PathOf(UNPACKED_FOLDER)) &&
           Engine::WriteFileAtomically(path, Engine::AsBytes(record));
}

std::string DownloadMgr::DescribeFailedDownload(const File& file, const std::string& reason) const
{
    return Sprintf("%s Version Download Fail.\nFile: %s,\nFrom: %s\nReason: %s", m_set.appVersion, file.path,
                   ShownAddress(file.url), reason);
}

void DownloadMgr::FailDownload(const File& file, const std::string& reason)
{
    GiveUp(file, DOWNLOAD_FAIL, DescribeFailedDownload(file, reason));
}

/// The set holds all that it may, so the files still to come cannot fit, and no retry makes room. The first file to
/// find it so is named; those in flight that find it too fail with it, without a word, and no more are asked for.
void DownloadMgr::StopForBudget(const File& file, PatchFailureReason reason, const std::string& message,
                                const std::string& detail)
{
    const std::lock_guard lock(m_mutex);
    NoRetryCanHelp();
    m_run.finishedCount += m_run.pending.size();
    DropPending();
    if (!std::exchange(m_run.isBudgetSpent, true))
        return GiveUp(file, reason, message, detail);

    FileSystem::Instance().RemoveFile(file.temporaryPath);
    SetFailureReason(reason);
    CountFinished(1);
}

void DownloadMgr::GiveUp(const File& file, PatchFailureReason reason, const std::string& message,
                         const std::string& detail)
{
    FileSystem::Instance().RemoveFile(file.temporaryPath);
    Fail(reason, file.path, message, detail);
    CountFinished(1);
}

bool DownloadMgr::Spend(std::uint64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    return m_run.budget->Take(bytes);
}

/// What a file or an archive that is gone had taken.
void DownloadMgr::Refund(std::uint64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_run.budget->Give(bytes);
}

/// A file is finished when it has been listed or given up.
void DownloadMgr::CountFinished(std::size_t count)
{
    const std::lock_guard lock(m_mutex);
    m_run.finishedCount += count;
    if (m_run.finishedCount == m_run.fileCount && !IsStopped())
        SubmitWork("DownloadMgr::CheckAllFile", [this] { CheckAllFile(); });
    else
        ListWhenDue();
}

} // namespace Kestrin
