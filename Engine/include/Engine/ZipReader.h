#pragma once

#include <Engine/Bytes.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace Engine
{

/// What an archive may unpack to. The sizes and names that it states are judged before anything is read or written,
/// and no entry gives more than it states.
struct UnpackLimits
{
    std::uint64_t bytes = std::uint64_t{1} << 30;       ///< All that unpacking writes.
    std::uint64_t entries = 65535;                      ///< Files, and the folders that their names imply, each once.
    std::uint64_t readBytes = std::uint64_t{256} << 20; ///< One entry read into memory.
    std::size_t nameBytes = 1024;                       ///< An entry's whole name: four times what assets use.
    std::size_t nameDepth = 32;                         ///< The folders in an entry's name.
};

/// Reads a ZIP archive. Failures are results, never exceptions. One thread at a time.
class ZipReader
{
public:
    /// Reads the bytes in place, so they must outlive the reader. Null when they are no archive.
    static std::unique_ptr<ZipReader> Open(ByteView bytes, UnpackLimits limits = {});
    /// Null when the file is missing or no archive.
    static std::unique_ptr<ZipReader> OpenFile(const std::string& path, UnpackLimits limits = {});

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    /// Nothing when the entry is missing, damaged or larger than the limit.
    std::optional<Bytes> Read(const std::string& name);

    /// Unpacks every entry into the folder, which is made if need be, or none: the entries go into a temporary folder
    /// inside it first, and are moved into place once all have arrived whole. An archive with an absolute name, a
    /// ".." segment or a link, one beyond the limits, and one whose files or folders would take the place of folders
    /// or files already there, are refused before anything is written.
    bool ExtractTo(const std::string& folder);

    /// What unpacking writes, by the sizes that the archive states; nothing when that is beyond the limits, or the
    /// archive does not say.
    std::optional<std::uint64_t> GetUnpackedSize() const;

    /// The names of the files that unpacking writes, each once, as paths within the folder: without its folders, and
    /// without "." segments or doubled slashes.
    std::vector<std::string> GetFileNames() const;

private:
    ZipReader(zip* archive, UnpackLimits limits) : m_archive(archive), m_limits(limits) {}

    std::uint64_t CountEntries() const;
    const char* GetName(std::uint64_t index) const;
    std::optional<std::uint64_t> GetStatedSize(std::uint64_t index) const;
    bool AreNamesWithinLimits() const;
    bool IsSafe(std::uint64_t index) const;
    bool FitsInto(const std::string& folder) const;
    bool ExtractAll(const std::string& staging);
    bool Extract(std::uint64_t index, const std::string& folder);
    bool MoveAll(const std::string& staging, const std::string& folder) const;
    bool Stream(std::uint64_t index, const std::function<bool(ByteView)>& sink);

    zip* m_archive;
    UnpackLimits m_limits;
};

/// Unpacks an archive file as `ZipReader::ExtractTo` does. Paths are taken as `FileSystem` takes them. Any thread.
bool Unzip(const std::string& archivePath, const std::string& folder, UnpackLimits limits = {});

} // namespace Engine
