#pragma once

#include <Engine/Bytes.h>
#include <Engine/Immortal.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{

/// The app's files. An absolute path is used as it stands. A relative one is looked up in the search paths for
/// reading, afresh each time, and lies under the writable path for changing. An empty path, or one with a zero byte,
/// names nothing. Failures are results, never exceptions. Any thread.
class FileSystem : public Immortal<FileSystem>
{
public:
    FileSystem();

    /// Both folders are absolute and end in "/". They start as the working directory.
    /// Setting the resource root makes it the only search path.
    void SetResourceRoot(const std::string& folder);
    std::string GetResourceRoot() const;
    void SetWritablePath(const std::string& folder);
    std::string GetWritablePath() const;

    /// A relative search path lies under the resource root. A path that is added twice is listed twice.
    void AddSearchPath(const std::string& folder, bool front = false);
    void SetSearchPaths(const std::vector<std::string>& folders);
    std::vector<std::string> GetSearchPaths() const;

    /// The full path of the file, or the empty text when there is no such file.
    std::string FindFile(const std::string& path) const;
    bool IsFile(const std::string& path) const;
    bool IsDirectory(const std::string& path) const;

    std::optional<Bytes> ReadFile(const std::string& path) const;
    /// Empty when the file cannot be read.
    std::string ReadText(const std::string& path) const;

    /// Replaces the file whole or not at all. Its folder must exist.
    bool WriteFile(const std::string& path, ByteView content) const;
    bool WriteText(const std::string& path, std::string_view text) const { return WriteFile(path, AsBytes(text)); }
    /// Replaces a file of the new name.
    bool RenameFile(const std::string& from, const std::string& to) const;
    bool RemoveFile(const std::string& path) const;

    /// With its missing parents. True when the directory is there afterwards.
    bool CreateDirectory(const std::string& path) const;
    /// With everything in it. True when no directory is there afterwards.
    bool RemoveDirectory(const std::string& path) const;

private:
    std::string Find(const std::string& path, bool (*isWanted)(const std::string&)) const;
    std::string PathToChange(const std::string& path) const;

    mutable std::mutex m_mutex;
    std::string m_resourceRoot;
    std::string m_writablePath;
    std::vector<std::string> m_searchPaths;
};

/// Whether a path from outside names something below the folder that it is joined to: it is relative, and has no ".."
/// segment and no zero byte.
bool StaysInsideFolder(const std::string& path);

} // namespace Engine
