#include <Kestrin/files/FileManager.h>

#include <Engine/FileSystem.h>
#include <Engine/KeyValueStore.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/TaskQueue.h>
#include <Tezzo/Exception.h>

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace Kestrin
{
namespace
{

Engine::FileSystem& Files()
{
    return Engine::FileSystem::Instance();
}

void ReadAsHex(const std::string& path, FileManager::TextCallback callback, const std::weak_ptr<TaskQueue>& tasks)
{
    std::string text = boost::algorithm::hex(Files().ReadText(path));
    if (const auto queue = tasks.lock())
        queue->PushTask([callback = std::move(callback), text = std::move(text)] { callback(text); });
}

} // namespace

void FileManager::OnStart()
{
    m_defaultAssetsRoot = Files().GetResourceRoot() + "Assets/";
    m_hotUpdateRoot = GetWritablePath() + "HotUpdateAssets/";
    m_tempHotUpdateRoot = GetWritablePath() + "TempHotUpdateAssets/";

    for (const auto& folder : {GetWritablePath(), m_defaultAssetsRoot, m_hotUpdateRoot})
        Files().AddSearchPath(folder, true);
    const auto searchPaths = Files().GetSearchPaths();
    m_rememberedSearchPaths.assign(searchPaths.begin(), searchPaths.end());
}

std::string FileManager::CheckPrefixPath(const std::string& path, const std::string& root)
{
    return path.find(root) != std::string::npos ? path : root + path;
}

std::string FileManager::GetAbsolutePath(const std::string& path, APP_FOLDER folder) const
{
    switch (folder)
    {
    case FOLDER_DEFAULT_ASSETS:
        return GetPathFromDefaultAssets(path);
    case FOLDER_HOT_UPDATE:
        return GetPathFromHotUpdateAssets(path);
    case FOLDER_WRITABLE:
        return GetPathFromWritable(path);
    case FOLDER_TEMP_HOT_UPDATE:
        return CheckPrefixPath(path, m_tempHotUpdateRoot);
    }
    throw Tezzo::Exception("GetAbsolutePath", Tezzo::Exception::NOT_IMPLEMENTED);
}

std::string FileManager::GetPathFromHotUpdateAssets(const std::string& path) const
{
    return CheckPrefixPath(path, m_hotUpdateRoot);
}

std::string FileManager::GetWritablePath() const
{
    return Files().GetWritablePath();
}

std::string FileManager::GetGamingAssetFilePath(const std::string& path) const
{
    return GetGamingAssetPath(path, &FileManager::IsFileExist);
}

std::string FileManager::GetGamingAssetFolderPath(const std::string& path) const
{
    return GetGamingAssetPath(path, &FileManager::IsDirectory);
}

std::string FileManager::GetGamingAssetPath(const std::string& path, ExistenceTest exists) const
{
    return GetAbsolutePath(path, (this->*exists)(path, FOLDER_HOT_UPDATE) ? FOLDER_HOT_UPDATE : FOLDER_DEFAULT_ASSETS);
}

bool FileManager::IsFileExist(const std::string& path, APP_FOLDER folder) const
{
    return Files().IsFile(GetAbsolutePath(path, folder));
}

bool FileManager::IsDirectory(const std::string& path, APP_FOLDER folder) const
{
    return Files().IsDirectory(GetAbsolutePath(path, folder));
}

std::string FileManager::ReadTextFile(const std::string& path, APP_FOLDER folder) const
{
    return Files().ReadText(GetAbsolutePath(path, folder));
}

Engine::Bytes FileManager::ReadFile(const std::string& path, APP_FOLDER folder) const
{
    return Files().ReadFile(GetAbsolutePath(path, folder)).value_or(Engine::Bytes());
}

std::string FileManager::GuaranteeDirectory(const std::string& path, APP_FOLDER folder) const
{
    std::string directory = GetAbsolutePath(path, folder);
    if (!Files().IsDirectory(directory))
    {
        // A file's name cannot end in a slash.
        Files().RemoveFile(directory.substr(0, directory.find_last_not_of('/') + 1));
        Files().CreateDirectory(directory);
    }
    return directory;
}

void FileManager::SaveFile(const std::string& path, Engine::ByteView content) const
{
    Files().WriteFile(GetPathFromWritable(path), content);
}

void FileManager::RemoveFile(const std::string& path) const
{
    Files().RemoveFile(GetPathFromWritable(path));
}

bool FileManager::createDirectory(const std::string& path) const
{
    return Files().CreateDirectory(GetPathFromWritable(path));
}

void FileManager::removeDirectory(const std::string& path) const
{
    Files().RemoveDirectory(GetPathFromWritable(path));
}

void FileManager::AddSearchPath(const std::string& path, bool front, bool remember)
{
    const std::string installed = GetPathFromDefaultAssets(path);
    const std::string updated = GetPathFromHotUpdateAssets(path);
    AddSearchPathImpl(front ? installed : updated, front, remember);
    AddSearchPathImpl(front ? updated : installed, front, remember);
}

void FileManager::AddSearchPathImpl(const std::string& path, bool front, bool remember)
{
    Files().AddSearchPath(path, front);

    auto& remembered = m_rememberedSearchPaths;
    if (remember && std::ranges::find(remembered, path) == remembered.end())
        remembered.insert(front ? remembered.begin() : remembered.end(), path);
}

void FileManager::RecoverSearchPath() const
{
    Files().SetSearchPaths({m_rememberedSearchPaths.begin(), m_rememberedSearchPaths.end()});
}

std::string FileManager::LoadGameData(const std::string& key) const
{
    return key.empty() ? std::string() : Engine::KeyValueStore::Instance().GetString(key);
}

void FileManager::SaveGameData(const std::string& key, const std::string& value) const
{
    if (!key.empty())
        Engine::KeyValueStore::Instance().SetString(key, value);
}

void FileManager::GetFileDataToString(const std::string& path, TextCallback callback) const
{
    std::thread([path, callback = std::move(callback), tasks = std::weak_ptr(FindComp<TaskQueue>())]() mutable {
        Tezzo::RunGuarded(ReadAsHex, path, std::move(callback), tasks);
    }).detach();
}

int CharHexToInt(char digit)
{
    const char text[] = {digit, '\0'};
    return static_cast<int>(std::strtol(text, nullptr, 16));
}

} // namespace Kestrin
