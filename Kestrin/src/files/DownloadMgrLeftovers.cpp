// The files that have left a set: what the set's folder holds that no manifest names, nor an archive of the set
// unpacked.

#include <Kestrin/files/DownloadMgr.h>

#include "AssetManifest.h"

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>
#include <Kestrin/core/MD5Checksum.h>
#include <Tezzo/Report.h>

#include <deque>
#include <filesystem>
#include <ranges>
#include <unordered_set>

namespace Kestrin
{
namespace
{

namespace fs = std::filesystem;

constexpr char NAME_END = '\0'; ///< No path holds it.

/// Removes the folders that the file's removal left empty, up to the set's, so that none stands where a file of the
/// set is to come.
void RemoveEmptyFoldersAbove(const fs::path& file, const fs::path& top)
{
    std::error_code error;
    for (fs::path folder = file.parent_path(); folder != top && folder.native().starts_with(top.native());
         folder = folder.parent_path())
        if (!fs::is_empty(folder, error) || error || !fs::remove(folder, error))
            return;
}

} // namespace

/// The set's names are its manifests' and those of the records of the archives that they name, with the records'
/// own. An archive in place without a record may have unpacked any file of the folder, so then nothing is a leftover.
DownloadMgr::Stock DownloadMgr::TakeStock(const AssetManifest& server, const AssetManifest& local,
                                          const Digests& pending) const
{
    std::unordered_set<std::string_view> serverNames(server.files.size());
    for (const auto& path : server.files | std::views::keys)
        serverNames.insert(path);
    std::deque<std::string> owned; // The names that only records hold.
    std::unordered_set<std::string_view> otherNames;
    for (const auto& path : local.files | std::views::keys)
        otherNames.insert(path);

    std::string unrecorded;
    for (const AssetManifest* manifest : {&server, &local})
        for (const auto& path : manifest->files | std::views::keys)
        {
            const bool isServers = manifest == &server;
            if (!AssetManifest::IsArchive(path) || (!isServers && serverNames.contains(path)))
                continue;
            if (auto names = ReadUnpackedRecord(path))
            {
                otherNames.insert(owned.emplace_back(JoinPath(UNPACKED_FOLDER, CMD5Checksum::GetMD5OfString(path))));
                for (std::string& name : *names)
                    otherNames.insert(owned.emplace_back(std::move(name)));
            }
            else if (isServers && !pending.contains(path))
                unrecorded = path;
        }

    Stock stock;
    const fs::path top(m_set.folder);
    const std::size_t prefix = top.native().size() + (top.native().ends_with('/') ? 0 : 1);
    std::error_code error;
    for (fs::recursive_directory_iterator entry(top, error), end; !error && entry != end; entry.increment(error))
    {
        std::error_code ignored;
        if (entry->is_symlink(ignored) || !entry->is_regular_file(ignored))
            continue;
        const std::string_view path = std::string_view(entry->path().native()).substr(prefix);
        if (path == VERSION_FILE || path == LOCAL_VERSION_FILE)
            continue;

        const std::uint64_t size = entry->file_size(ignored);
        stock.heldBytes += size;
        if (serverNames.contains(path))
            stock.inPlaceBytes += pending.contains(std::string(path)) ? 0 : size;
        else if (!otherNames.contains(path) && !Engine::IsTemporaryName(entry->path().filename()))
            stock.leftovers.emplace_back(entry->path(), size);
    }

    if (!unrecorded.empty())
    {
        if (!stock.leftovers.empty() && Tezzo::Report::IsFirstTime("DownloadMgr unrecorded " + m_set.folder))
            Tezzo::Report::Warning("DownloadMgr", "Files that may have left the set stay: an archive in place has no "
                                                  "record of what it unpacked")
                .Detail("  set: %s, archive: %s", m_set.name, unrecorded);
        stock.leftovers.clear();
    }
    return stock;
}

std::string DownloadMgr::RecordPathOf(const std::string& archive) const
{
    return PathOf(JoinPath(UNPACKED_FOLDER, CMD5Checksum::GetMD5OfString(archive)));
}

/// The archive's path, then the names of its files, each ended by a character that no path holds.
std::string DownloadMgr::MakeUnpackedRecord(const std::string& archive, const std::vector<std::string>& names)
{
    std::string record = archive + NAME_END;
    for (const std::string& name : names)
        record += name + NAME_END;
    return record;
}

/// Nothing when there is none, or it is not the archive's.
std::optional<std::vector<std::string>> DownloadMgr::ReadUnpackedRecord(const std::string& archive) const
{
    const std::string path = RecordPathOf(archive);
    if (!Engine::FileSystem::Instance().IsFile(path))
        return std::nullopt;
    const std::string record = Engine::FileSystem::Instance().ReadText(path);
    if (!record.starts_with(archive + NAME_END) || !record.ends_with(NAME_END))
        return std::nullopt;

    std::vector<std::string> names;
    for (const auto name : std::views::split(std::string_view(record).substr(archive.size() + 1), NAME_END))
        if (!name.empty())
            names.emplace_back(name.begin(), name.end());
    return names;
}

/// One warning says how much went.
std::uint64_t DownloadMgr::RemoveLeftovers(const Stock& stock) const
{
    const fs::path top(m_set.folder);
    std::uint64_t removedBytes = 0;
    std::size_t removedCount = 0;
    for (const auto& [path, size] : stock.leftovers)
    {
        std::error_code error;
        if (!fs::remove(path, error) || error)
            continue;
        removedBytes += size;
        ++removedCount;
        RemoveEmptyFoldersAbove(path, top);
    }
    if (removedCount > 0)
        Tezzo::Report::Warning("DownloadMgr", "Files that have left the set give way to those that it names")
            .Detail("  set: %s, files removed: %u, bytes: %u", m_set.name, removedCount, removedBytes);
    return removedBytes;
}

} // namespace Kestrin
