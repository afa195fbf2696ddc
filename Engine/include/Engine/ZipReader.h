#pragma once

#include <Engine/Bytes.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct zip;

namespace Engine
{

/// Reads a ZIP archive. Failures are results, never exceptions. One thread at a time.
class ZipReader
{
public:
    /// Reads the bytes in place, so they must outlive the reader. Null when they are no archive.
    static std::unique_ptr<ZipReader> Open(ByteView bytes);
    /// Null when the file is missing or no archive.
    static std::unique_ptr<ZipReader> OpenFile(const std::string& path);

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    /// Nothing when the entry is missing or damaged.
    std::optional<Bytes> Read(const std::string& name);

    /// Unpacks every entry into the folder, which is made if need be, and replaces each file whole or not at all.
    /// An archive with an absolute name, a ".." segment or a link is refused before anything is written.
    bool ExtractTo(const std::string& folder);

private:
    explicit ZipReader(zip* archive) : m_archive(archive) {}

    bool IsSafe(std::uint64_t index) const;
    bool Extract(std::uint64_t index, const std::string& folder);
    bool Stream(std::uint64_t index, const std::function<bool(ByteView)>& sink);

    zip* m_archive;
};

/// Unpacks an archive file as `ZipReader::ExtractTo` does. Paths are taken as `FileSystem` takes them. Any thread.
bool Unzip(const std::string& archivePath, const std::string& folder);

} // namespace Engine
