#pragma once

#include <Engine/Bytes.h>

#include <set>
#include <string>
#include <vector>

namespace Engine
{

/// What a finished file must survive.
enum class Survive
{
    CRASH,
    POWER_LOSS, ///< Waits for the disk, which takes milliseconds.
};

/// Writes a file under a temporary name beside its path and renames it when it is whole, so that the path holds the
/// old content or the new and never a part. Without a successful `Commit` nothing is left behind.
class AtomicFile
{
public:
    /// The folder must exist.
    explicit AtomicFile(std::string path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    /// After one failure, opening included, every further step fails.
    bool Append(ByteView bytes);
    bool Commit(Survive survive = Survive::CRASH);

    /// The `errno` of the first failure, or 0.
    int GetError() const { return m_error; }

private:
    bool Check(bool succeeded);

    std::string m_path;
    std::string m_temporaryPath; ///< Empty while there is no file to clean up.
    int m_descriptor = -1;
    int m_error = 0;
};

/// Replaces the file at the path through an `AtomicFile`, and names a failure with `WarnOfFailedWrite`. Any thread.
bool WriteFileAtomically(const std::string& path, ByteView content, Survive survive = Survive::CRASH);

/// Names a write that failed, with the system's reason, in one warning for each file and reason however often it
/// fails. Any thread.
void WarnOfFailedWrite(const std::string& path, int error);
void WarnOfFailedWrite(const std::string& path, const std::string& reason);

/// A name beside the path that this process has not given out before. Any thread.
std::string MakeTemporaryPath(const std::string& path);

/// Whether a file's name, without its folder, is one that `MakeTemporaryPath` gives.
bool IsTemporaryName(const std::string& name);

/// Removes the files of such names, as a killed process leaves them, in a folder that nobody writes to and in the given
/// folders under it: not in the folders below those. Folders of such names, which an unpacking that was cut off leaves
/// and which may hold a great many of their own, are given names of the same kind that this process has not given out
/// before, and returned for the caller to remove where it may take its time.
[[nodiscard]] std::vector<std::string> RemoveTemporaryFiles(const std::string& folder,
                                                            const std::set<std::string>& subfolders = {});

} // namespace Engine
