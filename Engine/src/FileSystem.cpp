/*
 * Turns the paths that callers give into full ones and carries out the file operations on them.
 * Reads and lookups go through the search folders in order and take the first match, while changes
 * go to the one writable folder; an absolute path bypasses both. Stored folders end in a slash, so
 * a full path is made by plain concatenation. The mutex guards the root, the writable path and the
 * search paths, and is released before a file is looked up, read or changed.
 */
#include <Engine/FileSystem.h>

#include <Engine/AtomicFile.h>
#include <Tezzo/FileStream.h>

#include <boost/filesystem/operations.hpp>

#include <cstdio>

#include <unistd.h>

namespace Engine
{
namespace
{

namespace fs = boost::filesystem;

// A NUL byte would end the path early in the system calls, which would then work on another file
// than the one named.
bool NamesSomething(const std::string& path)
{
    return !path.empty() && path.find('\0') == std::string::npos;
}

bool IsAbsolute(const std::string& path)
{
    return path.starts_with('/');
}

std::string Under(const std::string& root, const std::string& path)
{
    return IsAbsolute(path) ? path : root + path;
}

// The result ends in exactly the slash that `Find` and `Under` rely on: under "/game/", "res"
// gives "/game/res/", "/data" gives "/data/" and an empty path gives "/game/" itself.
std::string FolderUnder(const std::string& root, const std::string& path)
{
    const std::string folder = Under(root, path);
    return folder.ends_with('/') ? folder : folder + '/';
}

std::string WorkingDirectory()
{
    boost::system::error_code ignored;
    // `current_path` gives an empty path when it fails, which `FolderUnder` makes into "/".
    return FolderUnder("/", fs::current_path(ignored).string());
}

bool IsFileAt(const std::string& fullPath)
{
    boost::system::error_code ignored;
    return fs::is_regular_file(fullPath, ignored);
}

bool IsDirectoryAt(const std::string& fullPath)
{
    boost::system::error_code ignored;
    return fs::is_directory(fullPath, ignored);
}

template <typename Content>
std::optional<Content> ReadWhole(const std::string& fullPath)
{
    Tezzo::FileStream file;
    file.Open(fullPath, std::ios::in | std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the size; a failed stream reports -1.
    const std::streamsize size = file.tellg();
    if (size < 0)
        return std::nullopt;

    // An empty file passes through here and yields empty content, which differs from the nullopt
    // of an unreadable one.
    Content content(static_cast<std::size_t>(size), 0);
    if (!file.seekg(0).read(reinterpret_cast<char*>(content.data()), size))
        return std::nullopt;
    return content;
}

} // namespace

FileSystem::FileSystem()
    : m_resourceRoot(WorkingDirectory()), m_writablePath(m_resourceRoot), m_searchPaths{m_resourceRoot}
{}

void FileSystem::SetResourceRoot(const std::string& folder)
{
    const std::lock_guard lock(m_mutex);
    m_resourceRoot = FolderUnder(WorkingDirectory(), folder);
    // Drops the search folders added so far, since they were resolved against the old root. The
    // writable path stays as it was.
    m_searchPaths = {m_resourceRoot};
}

std::string FileSystem::GetResourceRoot() const
{
    const std::lock_guard lock(m_mutex);
    return m_resourceRoot;
}

void FileSystem::SetWritablePath(const std::string& folder)
{
    const std::lock_guard lock(m_mutex);
    m_writablePath = FolderUnder(WorkingDirectory(), folder);
}

std::string FileSystem::GetWritablePath() const
{
    const std::lock_guard lock(m_mutex);
    return m_writablePath;
}

void FileSystem::AddSearchPath(const std::string& folder, bool front)
{
    const std::lock_guard lock(m_mutex);
    // The folder is resolved now, against the present root. One put in front is searched first and
    // so can override files in the others.
    m_searchPaths.insert(front ? m_searchPaths.begin() : m_searchPaths.end(), FolderUnder(m_resourceRoot, folder));
}

void FileSystem::SetSearchPaths(const std::vector<std::string>& folders)
{
    const std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    for (const auto& folder : folders)
        m_searchPaths.push_back(FolderUnder(m_resourceRoot, folder));
}

std::vector<std::string> FileSystem::GetSearchPaths() const
{
    const std::lock_guard lock(m_mutex);
    // Hands out a copy, so `Find` can walk the folders without holding the lock.
    return m_searchPaths;
}

std::string FileSystem::FindFile(const std::string& path) const
{
    return Find(path, IsFileAt);
}

bool FileSystem::IsFile(const std::string& path) const
{
    return !FindFile(path).empty();
}

bool FileSystem::IsDirectory(const std::string& path) const
{
    return !Find(path, IsDirectoryAt).empty();
}

std::optional<Bytes> FileSystem::ReadFile(const std::string& path) const
{
    return ReadWhole<Bytes>(FindFile(path));
}

std::string FileSystem::ReadText(const std::string& path) const
{
    // A missing file and an empty one both give an empty text; `ReadFile` tells them apart.
    return ReadWhole<std::string>(FindFile(path)).value_or("");
}

bool FileSystem::WriteFile(const std::string& path, ByteView content) const
{
    return WriteFileAtomically(PathToChange(path), content);
}

bool FileSystem::RenameFile(const std::string& from, const std::string& to) const
{
    const std::string target = PathToChange(to);
    if (std::rename(PathToChange(from).c_str(), target.c_str()) == 0)
        return true;
    WarnOfFailedWrite(target, errno);
    return false;
}

bool FileSystem::RemoveFile(const std::string& path) const
{
    // A file that is not there counts as a failure, unlike a missing folder in `RemoveDirectory`.
    return unlink(PathToChange(path).c_str()) == 0;
}

bool FileSystem::CreateDirectory(const std::string& path) const
{
    const std::string fullPath = PathToChange(path);
    boost::system::error_code error;
    fs::create_directories(fullPath, error);
    // The folder's presence decides, because `create_directories` also returns false for one that
    // already exists.
    if (IsDirectoryAt(fullPath))
        return true;
    WarnOfFailedWrite(fullPath, error ? error.message() : "a file stands in its place");
    return false;
}

bool FileSystem::RemoveDirectory(const std::string& path) const
{
    const std::string fullPath = PathToChange(path);
    boost::system::error_code ignored;
    // Keeps `remove_all`, which would delete a plain file as well, to folders. After a failure
    // some of the content may be gone already.
    if (IsDirectoryAt(fullPath))
        fs::remove_all(fullPath, ignored);
    return !IsDirectoryAt(fullPath);
}

std::string FileSystem::Find(const std::string& path, bool (*isWanted)(const std::string&)) const
{
    if (!NamesSomething(path))
        return {};
    if (IsAbsolute(path))
        return isWanted(path) ? path : std::string();

    // Folders are tested one by one, as a folder's own name can hold a NUL byte too.
    for (const auto& folder : GetSearchPaths())
        if (NamesSomething(folder) && isWanted(folder + path))
            return folder + path;
    return {};
}

std::string FileSystem::PathToChange(const std::string& path) const
{
    return NamesSomething(path) ? Under(GetWritablePath(), path) : std::string();
}

// Slashes are put around the path so that ".." is found as a whole part at either end: "a/.."
// becomes "/a/../" and is rejected, while "a..b" passes. "a/../b" is rejected too, although it
// leads back inside.
bool StaysInsideFolder(const std::string& path)
{
    return NamesSomething(path) && !IsAbsolute(path) && ('/' + path + '/').find("/../") == std::string::npos;
}

} // namespace Engine
