#pragma once

#include <Engine/Bytes.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct zip;

namespace Engine
{

/// What an archive may unpack to. The sizes that it states are judged before anything is read or written, and no entry
/// gives more than it states.
struct UnpackLimits
{
    std::uint64_t bytes = std::uint64_t{1} << 30;       ///< All that unpacking writes.
    std::uint64_t entries = 65535;                      ///< Files and folders that unpacking makes.
    std::uint64_t readBytes = std::uint64_t{256} << 20; ///< One entry read into memory.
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

    /// Unpacks every entry into the folder, which is made if need be, and replaces each file whole or not at all.
    /// An archive with an absolute name, a ".." segment or a link, or one beyond the limits, is refused before
    /// anything is written.
    bool ExtractTo(const std::string& folder);

private:
    ZipReader(zip* archive, UnpackLimits limits) : m_archive(archive), m_limits(limits) {}

    std::optional<std::uint64_t> GetStatedSize(std::uint64_t index) const;
    bool IsWithinLimits(std::uint64_t count) const;
    bool IsSafe(std::uint64_t index) const;
    bool Extract(std::uint64_t index, const std::string& folder);
    bool Stream(std::uint64_t index, const std::function<bool(ByteView)>& sink);

    zip* m_archive;
    UnpackLimits m_limits;
};

/// Unpacks an archive file as `ZipReader::ExtractTo` does. Paths are taken as `FileSystem` takes them. Any thread.
bool Unzip(const std::string& archivePath, const std::string& folder, UnpackLimits limits = {});

} // namespace Engine
