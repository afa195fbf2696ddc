#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestrin
{

/// The files of an asset set, as one JSON object: each path with its MD5 digest, beside "version" and "totalSize".
struct AssetManifest
{
    /// A member of the wrong kind, and a path that leads out of the set's folder, are errors like bad syntax.
    static AssetManifest Parse(std::string_view text);

    static bool IsArchive(const std::string& path) { return path.find(".zip") != std::string::npos; }

    /// What one file of the set may grow to as it downloads: the whole set's stated size, a quarter of it and
    /// 1 MiB more, for a stated size that is a little short; without a stated size, the downloader's own limit.
    std::uint64_t GetMaxFileBytes() const;

    /// What the downloads of the set may write in all, within `limit`: 1024 times the stated size and 1 MiB more, for
    /// deflate packs little more than that into a byte; without a stated size, `limit`.
    std::uint64_t GetBudgetBytes(std::uint64_t limit) const;

    /// The folders in which the files lie, within the set's.
    std::set<std::string> GetFolders() const;

    int errorCode = 0; ///< RapidJSON's.
    std::size_t errorOffset = 0;

    std::int32_t totalSize = 0;
    /// In the order of the text, each path once with its last digest, and without the sound formats of other
    /// platforms.
    std::vector<std::pair<std::string, std::string>> files = {};
};

} // namespace Kestrin
