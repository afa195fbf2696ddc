#include <Kestrin/files/FilePackManager.h>

#include <Engine/FileSystem.h>
#include <Engine/LuaStack.h>
#include <Engine/ZipReader.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{

using Engine::Bytes;

struct FilePackManager::Pack
{
    Bytes archive;
    std::unique_ptr<Engine::ZipReader> reader; ///< Reads `archive` in place.
};

namespace
{

constexpr std::size_t MAX_CHUNK_NAME = 43;

/// Lua cuts long names at their end, which is what tells scripts apart.
std::string ChunkNameOf(const std::string& packPath)
{
    return packPath.size() <= MAX_CHUNK_NAME ? packPath : "..." + packPath.substr(packPath.size() - MAX_CHUNK_NAME);
}

} // namespace

bool FilePackManager::IsReadyToStart()
{
    return AreStartedUp({CompId::FILE_MANAGER});
}

void FilePackManager::OnStart()
{
    Engine::LuaStack::Instance()->AddSearcher(kestrin_pack_lua_loader);
    UpdateGameDataCryptography();
}

void FilePackManager::SetResourceXxTeaKeyAndSign(Engine::ByteView key, Engine::ByteView sign)
{
    m_resourceCipher.SetKeyAndSign(key, sign, 0);
}

bool FilePackManager::LoadPack(const std::string& name)
{
    if (TryLoadPack(name))
        return true;

    const std::string fileName = name + "/Lua.fpa";
    const auto files = FindComp<FileManager>();
    const bool isThere = files && (files->IsFileExist(fileName, FileManager::FOLDER_HOT_UPDATE) ||
                                   files->IsFileExist(fileName, FileManager::FOLDER_DEFAULT_ASSETS));
    const char* reason = isThere ? "not a pack that this build can open; it may be cut short, or made with another key"
                                 : "no such file in the hot-update folder or the installed assets";
    Tezzo::Report::WarningOnce("LoadPack", "Pack cannot be loaded",
                               Tezzo::Sprintf("pack: %s, reason: %s", name, reason))
        .Detail("  pack: %s, file: %s, reason: %s", name, fileName, reason);
    return false;
}

bool FilePackManager::TryLoadPack(const std::string& name)
{
    // First, so that the old pack and the new are never in memory together.
    FreePack(name);

    const std::string fileName = name + "/Lua.fpa";
    const auto files = FindComp<FileManager>();
    return files && (LoadPackFrom(name, files->GetPathFromHotUpdateAssets(fileName)) ||
                     LoadPackFrom(name, files->GetPathFromDefaultAssets(fileName)));
}

bool FilePackManager::LoadPackFrom(const std::string& name, const std::string& fullPath)
{
    const auto pack = std::make_shared<Pack>();
    if (GetDataFromFile(fullPath, pack->archive))
        pack->reader = Engine::ZipReader::Open(pack->archive);
    if (pack->reader)
        m_packs[name] = pack;
    return pack->reader != nullptr;
}

bool FilePackManager::GetDataFromPack(const std::string& packPath, Bytes& data) const
{
    const std::size_t slash = packPath.find('/');
    if (slash == 0 || slash == std::string::npos)
        return false;

    const auto pack = m_packs.find(packPath.substr(0, slash));
    auto entry = pack != m_packs.end() ? pack->second->reader->Read(packPath.substr(slash + 1)) : std::nullopt;
    if (!entry)
        return false;

    data = std::move(*entry);
    return !data.empty();
}

int FilePackManager::ExecuteScriptFromPack(const std::string& packPath) const
{
    return RunScriptFromPack(packPath).value_or(Engine::LuaStack::Outcome()).result;
}

std::optional<Engine::LuaStack::Outcome> FilePackManager::RunScriptFromPack(const std::string& packPath) const
{
    Bytes chunk;
    if (!GetDataFromPack(packPath, chunk))
        return std::nullopt;
    return Engine::LuaStack::Instance()->Run(chunk, ChunkNameOf(packPath));
}

bool FilePackManager::GetDataFromFile(const std::string& path, Bytes& data) const
{
    auto stored = Engine::FileSystem::Instance().ReadFile(path);
    if (stored && !m_resourceCipher.Decrypt(*stored, data))
        data = std::move(*stored);
    return stored.has_value();
}

std::string FilePackManager::GetStringFromFile(const std::string& path) const
{
    Bytes data;
    GetDataFromFile(path, data);
    return {data.begin(), data.end()};
}

bool FilePackManager::GetValueMapFromFile(const std::string& path, Engine::ValueMap& map) const
{
    Bytes data;
    const bool wasRead = GetDataFromFile(path, data);
    map = Engine::ParsePropertyList(Engine::AsText(data)).value_or(Engine::ValueMap());
    return wasRead;
}

std::string FilePackManager::GetGamingAssetFilePath(const std::string& path) const
{
    const auto files = FindComp<FileManager>();
    return files ? files->GetGamingAssetFilePath(path) : std::string();
}

bool FilePackManager::GetDataFromGamingAssetFile(const std::string& path, Bytes& data) const
{
    return GetDataFromFile(GetGamingAssetFilePath(path), data);
}

std::string FilePackManager::GetStringFromGamingAssetFile(const std::string& path) const
{
    return GetStringFromFile(GetGamingAssetFilePath(path));
}

bool FilePackManager::GetValueMapFromGamingAssetFile(const std::string& path, Engine::ValueMap& map) const
{
    return GetValueMapFromFile(GetGamingAssetFilePath(path), map);
}

} // namespace Kestrin
