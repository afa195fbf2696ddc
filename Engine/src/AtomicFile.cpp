/*
 * Writes a file under a temporary name in the target's folder and renames it over the target once
 * it is whole, so a reader finds the old content or the new, never a part. The first error is kept
 * in the object and makes the later steps fail, so a caller may append and commit and look at the
 * result once. A file that isn't committed is removed by the destructor. What a killed process
 * left behind is recognised by its name and cleared by a separate sweep.
 */
#include <Engine/AtomicFile.h>

#include <Tezzo/Report.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

namespace Engine
{
namespace
{

// The process's umask takes bits away: 022 leaves 0644.
constexpr mode_t FILE_MODE = 0666;

/// The entries of the folder whose names `MakeTemporaryPath` gives.
std::vector<std::filesystem::path> FindTemporaryNames(const std::string& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // An error turns the iterator into the end, so a folder that is missing or can't be read gives
    // an empty or shorter list.
    for (std::filesystem::directory_iterator entry(folder, error), end; entry != end; entry.increment(error))
    {
        // A set's folder may hold hundreds of thousands of files, few of them with a temporary name.
        const std::string& path = entry->path().native();
        // The first character is compared before the name is copied out, which spares a string for
        // nearly every file.
        if (const std::size_t name = path.rfind('/') + 1;
            path.compare(name, 1, ".") == 0 && IsTemporaryName(path.substr(name)))
            found.push_back(entry->path());
    }
    return found;
}

/// Removes a file. A folder is given a new name instead, which is returned.
std::optional<std::string> RemoveOrRename(const std::filesystem::path& path)
{
    std::error_code error;
    // The link itself is looked at, not its target, so a link to a folder is removed like a file
    // and the target is left alone.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
    {
        std::filesystem::remove(path, error);
        return std::nullopt;
    }
    std::string renamed = MakeTemporaryPath(path.string());
    std::filesystem::rename(path, renamed, error);
    return error ? std::nullopt : std::optional(std::move(renamed));
}

} // namespace

std::string MakeTemporaryPath(const std::string& path)
{
    // Process id and counter together keep names apart between live processes and between threads.
    // For "/data/a.txt", process 812 first gets "/data/.812-1.tmp". Staying in the same folder
    // keeps the later rename within one file system.
    static std::atomic<std::uint64_t> count;
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    return folder + '.' + std::to_string(getpid()) + '-' + std::to_string(++count) + ".tmp";
}

bool IsTemporaryName(const std::string& name)
{
    return fnmatch(".[0-9]*-[0-9]*.tmp", name.c_str(), 0) == 0;
}

std::vector<std::string> RemoveTemporaryFiles(const std::string& folder, const std::set<std::string>& subfolders)
{
    // All names are gathered before anything is renamed, because a renamed folder again has a
    // temporary name and could be met a second time.
    std::vector<std::filesystem::path> found = FindTemporaryNames(folder);
    for (const std::string& subfolder : subfolders)
        std::ranges::move(FindTemporaryNames(folder + '/' + subfolder), std::back_inserter(found));

    std::vector<std::string> folders;
    for (const auto& path : found)
        if (auto renamed = RemoveOrRename(path))
            folders.push_back(std::move(*renamed));
    return folders;
}

AtomicFile::AtomicFile(std::string path) : m_path(std::move(path))
{
    // A zero byte would end the C string early and name another file.
    if (m_path.empty() || m_path.find('\0') != std::string::npos)
    {
        m_error = EINVAL;
        return;
    }

    std::string temporaryPath;
    do
    {
        temporaryPath = MakeTemporaryPath(m_path);
        // O_EXCL refuses a name that exists, such as one left by an earlier process with the same
        // id. The loop then tries the next number.
        m_descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_MODE);
    } while (m_descriptor < 0 && errno == EEXIST);

    // The path is stored only after a successful open, so the destructor never unlinks a file that
    // this object didn't create.
    if (Check(m_descriptor >= 0))
        m_temporaryPath = std::move(temporaryPath);
}

AtomicFile::~AtomicFile()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    if (!m_temporaryPath.empty())
        unlink(m_temporaryPath.c_str());
}

bool AtomicFile::Append(ByteView bytes)
{
    // A write may take only part of the bytes: if 4 of 10 are taken, the next round offers the
    // other 6. An interrupted call is repeated.
    while (m_error == 0 && !bytes.empty())
    {
        const ssize_t written = write(m_descriptor, bytes.data(), bytes.size());
        if (written >= 0)
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        else if (errno != EINTR)
            m_error = errno;
    }
    return m_error == 0;
}

bool AtomicFile::Commit(Survive survive)
{
    // The order matters: the data reaches the disk before the name points to it. With
    // Survive::CRASH the sync is skipped, since the kernel keeps written data when only the
    // process dies. The descriptor is set to -1 before the result of close is known, so the
    // destructor can't close it twice. After any failure the temporary path remains set and the
    // destructor removes the file.
    const bool committed = m_error == 0 && (survive == Survive::CRASH || Check(fsync(m_descriptor) == 0)) &&
                           Check(close(std::exchange(m_descriptor, -1)) == 0) &&
                           Check(std::rename(m_temporaryPath.c_str(), m_path.c_str()) == 0);
    if (committed)
        m_temporaryPath.clear();
    return committed;
}

bool AtomicFile::Check(bool succeeded)
{
    // Must directly follow the system call, before another one can change errno.
    if (!succeeded)
        m_error = errno;
    return succeeded;
}

bool WriteFileAtomically(const std::string& path, ByteView content, Survive survive)
{
    AtomicFile file(path);
    if (file.Append(content) && file.Commit(survive))
        return true;
    WarnOfFailedWrite(path, file.GetError());
    return false;
}

void WarnOfFailedWrite(const std::string& path, int error)
{
    WarnOfFailedWrite(path, std::generic_category().message(error));
}

void WarnOfFailedWrite(const std::string& path, const std::string& reason)
{
    Tezzo::Report::WarningOnce("WriteFile", "File cannot be written", "file: " + path + ", reason: " + reason)
        .Detail("  file: %s, reason: %s", path, reason);
}

} // namespace Engine
