/*
 * Reads zip archives through libzip and unpacks them within the caller's limits. Read returns one
 * entry; ExtractTo checks every entry's size, name and type before it writes, unpacks into a
 * staging folder and then moves the files to their places. Both get their content from Stream,
 * which holds an entry to its stated size. The later steps of ExtractTo rely on the earlier ones,
 * so their order matters.
 */
#include <Engine/ZipReader.h>

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <set>
#include <string_view>
#include <unordered_set>

#include <sys/stat.h>
#include <zip.h>

namespace Engine
{
namespace
{

constexpr std::size_t CHUNK_SIZE = 32 * 1024;
// The upper half of an entry's external attributes holds its Unix mode.
constexpr int UNIX_MODE_SHIFT = 16;

} // namespace

std::unique_ptr<ZipReader> ZipReader::Open(ByteView bytes, UnpackLimits limits)
{
    // libzip would take no bytes for a new archive.
    if (bytes.empty())
        return nullptr;

    // The 0 tells libzip not to free the bytes. It does not copy them either, so they have to
    // outlive the reader.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    if (zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr))
        return std::unique_ptr<ZipReader>(new ZipReader(archive, limits));
    // Only a successful open hands the source over to the archive; after a failed one it is still
    // ours to free.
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

// Running out of memory gives the same empty result as a missing entry.
std::optional<Bytes> ZipReader::Read(const std::string& name)
try
{
    const zip_int64_t index = zip_name_locate(m_archive, name.c_str(), 0);
    // libzip sees the name only up to a zero byte, so "a\0b" would find the entry "a".
    if (index < 0 || name.find('\0') != std::string::npos)
        return std::nullopt;
    // Refuses by the stated size before unpacking. Stream allows no more than that size, so the
    // content stays within readBytes as well.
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
    // The first call also bounds the number of entries, and with it the loops that follow.
    if (!GetUnpackedSize() || !AreNamesWithinLimits())
        return false;
    for (std::uint64_t index = 0; index < CountEntries(); ++index)
        if (!IsSafe(index))
            return false;

    const auto& files = FileSystem::Instance();
    if (!files.CreateDirectory(folder))
        return false;
    // A relative folder lies under the writable path. The full path is needed for the staging
    // folder's name as well as for the checks.
    const std::string fullFolder = folder.starts_with('/') ? folder : files.GetWritablePath() + folder;
    if (!FitsInto(fullFolder))
        return false;

    // Its name is that of a temporary file, so that one left by a killed process is cleared with them.
    const std::string staging = MakeTemporaryPath(fullFolder + '/');
    // Files move only once every entry has been unpacked and verified, so a damaged archive
    // replaces none of the folder's files.
    const bool isUnpacked = files.CreateDirectory(staging) && ExtractAll(staging) && MoveAll(staging, fullFolder);
    files.RemoveDirectory(staging);
    return isUnpacked;
}

std::optional<std::uint64_t> ZipReader::GetUnpackedSize() const
{
    const std::uint64_t count = CountEntries();
    if (count > m_limits.entries)
        return std::nullopt;
    std::uint64_t total = 0;
    for (std::uint64_t index = 0; index < count; ++index)
    {
        const auto size = GetStatedSize(index);
        // Comparing with what is left avoids an overflowing sum: with a limit of 100 and 70 used,
        // 30 passes and 31 fails. As total never exceeds the limit, the subtraction cannot wrap.
        if (!size || *size > m_limits.bytes - total)
            return std::nullopt;
        total += *size;
    }
    return total;
}

std::vector<std::string> ZipReader::GetFileNames() const
{
    // The set sorts the names and merges those that are equal once normalized, such as "a/./b" and
    // "a/b". Entries for folders are left out.
    std::set<std::string> names;
    for (std::uint64_t index = 0; index < CountEntries(); ++index)
        if (const char* const name = GetName(index); name && !std::string_view(name).ends_with('/'))
            names.insert(std::filesystem::path(name).lexically_normal().generic_string());
    return {names.begin(), names.end()};
}

std::uint64_t ZipReader::CountEntries() const
{
    // libzip reports an error as -1, which would otherwise become an enormous count.
    return static_cast<std::uint64_t>(std::max<zip_int64_t>(zip_get_num_entries(m_archive, 0), 0));
}

const char* ZipReader::GetName(std::uint64_t index) const
{
    return zip_get_name(m_archive, index, 0);
}

std::optional<std::uint64_t> ZipReader::GetStatedSize(std::uint64_t index) const
{
    zip_stat_t facts;
    // libzip marks which facts it knows; without this flag the size field means nothing.
    if (zip_stat_index(m_archive, index, 0, &facts) != 0 || !(facts.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return facts.size;
}

/// Each folder that a name implies counts once, however many entries lie in it, so that a few entries cannot make
/// a great many folders.
bool ZipReader::AreNamesWithinLimits() const
{
    std::unordered_set<std::string_view> folders; // The names stay with the archive while it is open.
    std::uint64_t fileCount = 0;
    for (std::uint64_t index = 0; index < CountEntries(); ++index)
    {
        const char* const name = GetName(index);
        if (!name)
            return false;
        const std::string_view text(name);
        // Depth is the number of slashes, so "a/b/c" has 2 and "a/b/" has 2 as well.
        if (text.size() > m_limits.nameBytes ||
            static_cast<std::size_t>(std::ranges::count(text, '/')) > m_limits.nameDepth)
            return false;
        fileCount += !text.ends_with('/');
        // "a/b/c.txt" adds one file and the folders "a" and "a/b", so 3 in all; "a/b/d.txt" after
        // it adds only 1.
        for (std::size_t end = text.find('/'); end != std::string_view::npos; end = text.find('/', end + 1))
            folders.insert(text.substr(0, end));
        // Checked after every entry, so that the set stops growing soon after the limit is passed.
        if (fileCount + folders.size() > m_limits.entries)
            return false;
    }
    return true;
}

bool ZipReader::IsSafe(std::uint64_t index) const
{
    const char* name = GetName(index);
    zip_uint32_t attributes = 0;
    // A link has a mode such as 0xA1FF in the upper 16 bits, which the shift brings down for
    // S_ISLNK. An entry whose attributes cannot be read is refused too.
    return name && StaysInsideFolder(name) &&
           zip_file_get_external_attributes(m_archive, index, 0, nullptr, &attributes) == 0 &&
           !S_ISLNK(attributes >> UNIX_MODE_SHIFT);
}

/// No file may take a folder's place, nor a folder a file's. Each folder is looked at once.
bool ZipReader::FitsInto(const std::string& folder) const
{
    const auto& files = FileSystem::Instance();
    std::unordered_set<std::string_view> folders;
    for (std::uint64_t index = 0; index < CountEntries(); ++index)
    {
        // A null name would be undefined behaviour here; ExtractTo has turned such entries away
        // through IsSafe.
        const std::string_view name = GetName(index);
        if (!name.ends_with('/') && files.IsDirectory(folder + '/' + std::string(name)))
            return false;
        for (std::size_t end = name.find('/'); end != std::string_view::npos; end = name.find('/', end + 1))
            if (folders.insert(name.substr(0, end)).second &&
                files.IsFile(folder + '/' + std::string(name.substr(0, end))))
                return false;
    }
    return true;
}

bool ZipReader::ExtractAll(const std::string& staging)
{
    for (std::uint64_t index = 0; index < CountEntries(); ++index)
        if (!Extract(index, staging))
            return false;
    return true;
}

bool ZipReader::Extract(std::uint64_t index, const std::string& folder)
{
    const std::string path = folder + '/' + GetName(index);
    // An archive need not list its folders, so the parent is made for each entry. For a name that
    // ends in a slash, this path is the folder itself and nothing is left to write.
    if (!FileSystem::Instance().CreateDirectory(path.substr(0, path.rfind('/'))))
        return false;
    if (path.ends_with('/'))
        return true;

    AtomicFile file(path);
    // Commit is reached only when Stream has confirmed the whole entry.
    return Stream(index, [&file](ByteView chunk) { return file.Append(chunk); }) && file.Commit();
}

/// An entry whose name comes twice has been moved with the first: the last one's content.
bool ZipReader::MoveAll(const std::string& staging, const std::string& folder) const
{
    const auto& files = FileSystem::Instance();
    for (std::uint64_t index = 0; index < CountEntries(); ++index)
    {
        const std::string name = GetName(index);
        const std::string target = folder + '/' + name;
        // Also makes the folders that hold no files, which the renames below would leave out.
        if (!files.CreateDirectory(target.substr(0, target.rfind('/'))))
            return false;
        if (const std::string staged = staging + '/' + name;
            !name.ends_with('/') && files.IsFile(staged) && !files.RenameFile(staged, target))
            return false;
    }
    return true;
}

/// True when the entry arrived whole, with the size and checksum that the archive states.
bool ZipReader::Stream(std::uint64_t index, const std::function<bool(ByteView)>& sink)
{
    // The deleter is not called for a null entry, so a failed open needs no extra care.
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
        // Tested before the sink is called, so that it never receives more than the stated size.
        if (size > remaining || !sink({chunk.data(), size}))
            return false;
        remaining -= size;
    }
    // The loop has to read on until 0, because libzip compares the checksum at the end and reports
    // a mismatch as -1. An entry of 40000 bytes may come as 32768 and 7232, then 0; one that ends
    // early leaves remaining above 0.
    return count == 0 && remaining == 0;
}

bool Unzip(const std::string& archivePath, const std::string& folder, UnpackLimits limits)
{
    const auto reader = ZipReader::OpenFile(archivePath, limits);
    return reader && reader->ExtractTo(folder);
}

} // namespace Engine
