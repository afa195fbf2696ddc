#pragma once

#include <Engine/Bytes.h>
#include <Kestrin/core/Component.h>

#include <deque>
#include <functional>
#include <string>

namespace luabridge
{
class LuaRef;
}

namespace Kestrin
{

/// Knows the app's four folders, and orders the engine's search paths so that a hot-update copy wins over the installed
/// one. Nothing is deciphered here, and a file that cannot be read reads as empty.
///
/// Starting it and changing the search paths belong to the GL thread. Any thread may use the writable folder and the
/// game data, and the other folders once the manager has started.
class FileManager : public Component<CompId::FILE_MANAGER>, public ILuaBridge
{
public:
    enum APP_FOLDER : int
    {
        FOLDER_DEFAULT_ASSETS = 0,
        FOLDER_HOT_UPDATE = 1,
        FOLDER_WRITABLE = 2,
        FOLDER_TEMP_HOT_UPDATE = 3,
    };

    using TextCallback = std::function<void(const std::string&)>;

    void OnStart() override;
    void RegisterLua() override;

    /// The path under the root, unless it already contains the root.
    static std::string CheckPrefixPath(const std::string& path, const std::string& root);
    /// The root of the installed assets is put in front even of a path that contains it. Throws for an unknown folder.
    std::string GetAbsolutePath(const std::string& path, APP_FOLDER folder) const;
    std::string GetPathFromDefaultAssets(const std::string& path) const { return m_defaultAssetsRoot + path; }
    std::string GetPathFromHotUpdateAssets(const std::string& path) const;
    std::string GetPathFromWritable(const std::string& path) const { return CheckPrefixPath(path, GetWritablePath()); }
    std::string GetWritablePath() const;

    // The hot-update copy if there is one, otherwise the installed one.
    std::string GetGamingAssetFilePath(const std::string& path) const;
    std::string GetGamingAssetFolderPath(const std::string& path) const;

    bool IsFileExist(const std::string& path, APP_FOLDER folder) const;
    bool IsDirectory(const std::string& path, APP_FOLDER folder) const;
    std::string ReadTextFile(const std::string& path, APP_FOLDER folder) const;
    Engine::Bytes ReadFile(const std::string& path, APP_FOLDER folder) const;
    /// Makes the directory, in place of a file of that name. Returns its absolute path, whether or not that worked.
    std::string GuaranteeDirectory(const std::string& path, APP_FOLDER folder) const;

    // In the writable folder.
    void SaveFile(const std::string& path, Engine::ByteView content) const;
    void RemoveFile(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    void removeDirectory(const std::string& path) const;

    /// Adds the hot-update and the installed folder of that name, to be searched in this order.
    void AddSearchPath(const std::string& path, bool front, bool remember);
    /// Drops the search paths that were added without `remember`. Every scene change does.
    void RecoverSearchPath() const;

    // Texts that outlive the process. The empty key holds nothing.
    std::string LoadGameData(const std::string& key) const;
    void SaveGameData(const std::string& key, const std::string& value) const;

    /// Reads a file on a thread of its own. The callback gets two hexadecimal digits per byte, on the GL thread, unless
    /// the framework shuts down first.
    void GetFileDataToString(const std::string& path, TextCallback callback) const;
    void GetFileDataToStringForLua(const std::string& path, const luabridge::LuaRef& function) const;

private:
    using ExistenceTest = bool (FileManager::*)(const std::string&, APP_FOLDER) const;

    std::string GetGamingAssetPath(const std::string& path, ExistenceTest exists) const;
    void AddSearchPathImpl(const std::string& path, bool front, bool remember);

    std::deque<std::string> m_rememberedSearchPaths;
    // Empty until the start.
    std::string m_defaultAssetsRoot;
    std::string m_hotUpdateRoot;
    std::string m_tempHotUpdateRoot;
};

/// The value of a hexadecimal digit; 0 for any other character.
int CharHexToInt(char digit);

} // namespace Kestrin
