#include <Engine/ZipReader.h>

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>

#include <array>
#include <new>

#include <sys/stat.h>
#include <zip.h>

namespace Engine
{
namespace
{

constexpr std::size_t CHUNK_SIZE = 32 * 1024;
constexpr int UNIX_MODE_SHIFT = 16;

} // namespace

std::unique_ptr<ZipReader> ZipReader::Open(ByteView bytes, UnpackLimits limits)
{
    // libzip would take no bytes for a new archive.
    if (bytes.empty())
        return nullptr;

    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    if (zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr))
        return std::unique_ptr<ZipReader>(new ZipReader(archive, limits));
    zip_source_free(source);
    return nullptr;
}

std::unique_ptr<ZipReader> ZipReader::OpenFile(const std::string& path, UnpackLimits limits)
{
    zip_t* archive = zip_open(FileSystem::Instance().FindFile(path).c_str(), ZIP_RDONLY, nullptr);
    return std::unique_ptr<ZipReader>(archive ? new ZipReader(archive, limits) : nullptr);
}

ZipReader::~ZipReader()
{
    zip_discard(m_archive);
}

std::optional<Bytes> ZipReader::Read(const std::string& name)
try
{
    const zip_int64_t index = zip_name_locate(m_archive, name.c_str(), 0);
    if (index < 0 || name.find('\0') != std::string::npos)
        return std::nullopt;
    if (const auto size = GetStatedSize(static_cast<std::uint64_t>(index)); !size || *size > m_limits.readBytes)
        return std::nullopt;

    // The buffer grows with what really arrives, whatever size the archive claims.
    Bytes content;
    const auto append = [&content](ByteView chunk) {
        content.insert(content.end(), chunk.begin(), chunk.end());
        return true;
    };
    if (!Stream(static_cast<std::uint64_t>(index), append))
        return std::nullopt;
    return content;
}
catch (const std::bad_alloc&)
{
    return std::nullopt;
}

bool ZipReader::ExtractTo(const std::string& folder)
{
    const auto count = static_cast<std::uint64_t>(zip_get_num_entries(m_archive, 0));
    if (!IsWithinLimits(count))
        return false;
    for (std::uint64_t index = 0; index < count; ++index)
        if (!IsSafe(index))
            return false;

    const auto& files = FileSystem::Instance();
    if (!files.CreateDirectory(folder))
        return false;

    const std::string fullFolder = folder.starts_with('/') ? folder : files.GetWritablePath() + folder;
    for (std::uint64_t index = 0; index < count; ++index)
        if (!Extract(index, fullFolder))
            return false;
    return true;
}

std::optional<std::uint64_t> ZipReader::GetStatedSize(std::uint64_t index) const
{
    zip_stat_t facts;
    if (zip_stat_index(m_archive, index, 0, &facts) != 0 || !(facts.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return facts.size;
}

/// By the sizes that the archive states, which `Stream` holds each entry to.
bool ZipReader::IsWithinLimits(std::uint64_t count) const
{
    if (count > m_limits.entries)
        return false;
    std::uint64_t total = 0;
    for (std::uint64_t index = 0; index < count; ++index)
    {
        const auto size = GetStatedSize(index);
        if (!size || *size > m_limits.bytes - total)
            return false;
        total += *size;
    }
    return true;
}

bool ZipReader::IsSafe(std::uint64_t index) const
{
    const char* name = zip_get_name(m_archive, index, 0);
    zip_uint32_t attributes = 0;
    return name && StaysInsideFolder(name) &&
           zip_file_get_external_attributes(m_archive, index, 0, nullptr, &attributes) == 0 &&
           !S_ISLNK(attributes >> UNIX_MODE_SHIFT);
}

bool ZipReader::Extract(std::uint64_t index, const std::string& folder)
{
    const std::string path = folder + '/' + zip_get_name(m_archive, index, 0);
    if (!FileSystem::Instance().CreateDirectory(path.substr(0, path.rfind('/'))))
        return false;
    if (path.ends_with('/'))
        return true;

    AtomicFile file(path);
    return Stream(index, [&file](ByteView chunk) { return file.Append(chunk); }) && file.Commit();
}

/// True when the entry arrived whole, with the size and checksum that the archive states.
bool ZipReader::Stream(std::uint64_t index, const std::function<bool(ByteView)>& sink)
{
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(m_archive, index, 0), zip_fclose);
    const auto stated = GetStatedSize(index);
    if (!entry || !stated)
        return false;

    std::array<std::uint8_t, CHUNK_SIZE> chunk;
    std::uint64_t remaining = *stated;
    zip_int64_t count = 0;
    while ((count = zip_fread(entry.get(), chunk.data(), chunk.size())) > 0)
    {
        const auto size = static_cast<std::size_t>(count);
        if (size > remaining || !sink({chunk.data(), size}))
            return false;
        remaining -= size;
    }
    return count == 0 && remaining == 0;
}

bool Unzip(const std::string& archivePath, const std::string& folder, UnpackLimits limits)
{
    const auto reader = ZipReader::OpenFile(archivePath, limits);
    return reader && reader->ExtractTo(folder);
}

} // namespace Engine
