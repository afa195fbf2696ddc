#include <Kestrin/files/FileManager.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{

void FileManager::RegisterLua()
{
    RegisterComp<FileManager>("FileManager", "GetFileMgr")
        .Constructor()
        .Method("LoadGameData", &FileManager::LoadGameData)
        .Method("SaveGameData", &FileManager::SaveGameData)
        .Method("AddSearchPath", &FileManager::AddSearchPath)
        .Method("IsFileExist", &FileManager::IsFileExist)
        .Method("IsDirectory", &FileManager::IsDirectory)
        .Method("GetFileDataToString", &FileManager::GetFileDataToStringForLua)
        .Method("GetPathFromDefaultAssets", &FileManager::GetPathFromDefaultAssets)
        .Method("GetPathFromHotUpdateAssets", &FileManager::GetPathFromHotUpdateAssets)
        .Method("GetPathFromWritable", &FileManager::GetPathFromWritable)
        .Method("GetGamingAssetFolderPath", &FileManager::GetGamingAssetFolderPath)
        .Method("GetGamingAssetFilePath", &FileManager::GetGamingAssetFilePath);
}

void FileManager::GetFileDataToStringForLua(const std::string& path, const LuaRef& function) const
{
    GetFileDataToString(path, [function](const std::string& text) { CallScript(function, text); });
}

} // namespace Kestrin
