#include "AssetManifest.h"

#include <Engine/Downloader.h>
#include <Engine/FileSystem.h>
#include <Kestrin/core/RapidJson.h>

#include <algorithm>
#include <unordered_map>

namespace Kestrin
{
namespace
{

std::string_view TextOf(const rapidjson::Value& value)
{
    return {value.GetString(), value.GetStringLength()};
}

constexpr std::uint64_t FILE_SIZE_MARGIN = 1024 * 1024;

bool IsForOtherPlatforms(std::string_view path)
{
    return path.find(".m4a") != std::string::npos || path.find(".wav") != std::string::npos;
}

/// Fills a manifest member by member. A path that comes again keeps its place and takes the later digest, as JSON
/// readers commonly take the last of repeated keys. The texts that it is given must outlive it.
class ManifestReader
{
public:
    explicit ManifestReader(std::size_t memberCount)
    {
        m_manifest.files.reserve(memberCount);
        m_places.reserve(memberCount);
    }

    bool ReadMember(std::string_view key, const rapidjson::Value& value)
    {
        if (key == "totalSize")
        {
            m_manifest.totalSize = value.IsInt() ? value.GetInt() : 0;
            return value.IsInt();
        }

        if (!value.IsString() || !Engine::StaysInsideFolder(std::string(key)))
            return false;
        if (key != "version" && !IsForOtherPlatforms(key))
            AddFile(key, TextOf(value));
        return true;
    }

    AssetManifest Take() { return std::move(m_manifest); }

private:
    void AddFile(std::string_view path, std::string_view digest)
    {
        const auto [place, isNew] = m_places.try_emplace(path, m_manifest.files.size());
        if (isNew)
            m_manifest.files.emplace_back(path, digest);
        else
            m_manifest.files[place->second].second = digest;
    }

    AssetManifest m_manifest;
    std::unordered_map<std::string_view, std::size_t> m_places;
};

} // namespace

AssetManifest AssetManifest::Parse(std::string_view text)
{
    // Iteratively, so that no depth of nesting overflows the stack.
    rapidjson::Document document;
    if (document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size()).HasParseError())
        return {document.GetParseError(), document.GetErrorOffset()};
    if (!document.IsObject())
        return {rapidjson::kParseErrorValueInvalid};

    ManifestReader reader(document.MemberCount());
    for (const auto& member : document.GetObject())
        if (!reader.ReadMember(TextOf(member.name), member.value))
            return {rapidjson::kParseErrorValueInvalid};
    return reader.Take();
}

std::uint64_t AssetManifest::GetMaxFileBytes() const
{
    if (totalSize <= 0)
        return Engine::DownloadTask::DEFAULT_MAX_BYTES;
    const auto stated = static_cast<std::uint64_t>(totalSize);
    return stated + stated / 4 + FILE_SIZE_MARGIN;
}

std::uint64_t AssetManifest::GetBudgetBytes(std::uint64_t limit) const
{
    // Deflate packs at most 1032 bytes into one, so no real set unpacks to more than a thousand times its size.
    constexpr std::uint64_t UNPACKED_PER_STATED = 1024;
    if (totalSize <= 0)
        return limit;
    return std::min(limit, static_cast<std::uint64_t>(totalSize) * UNPACKED_PER_STATED + FILE_SIZE_MARGIN);
}

std::set<std::string> AssetManifest::GetFolders() const
{
    std::set<std::string> folders;
    for (const auto& [path, digest] : files)
        if (const std::size_t end = path.rfind('/'); end != std::string::npos)
            folders.insert(path.substr(0, end));
    return folders;
}

} // namespace Kestrin
