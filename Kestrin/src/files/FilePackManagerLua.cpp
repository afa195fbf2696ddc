#include <Kestrin/files/FilePackManager.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{

void FilePackManager::RegisterLua()
{
    RegisterComp<FilePackManager>("FilePackManager", "GetFilePackMgr")
        .Constructor()
        .Method("LoadPack", &FilePackManager::LoadPack)
        .Method("FreePack", &FilePackManager::FreePack)
        .Method("EncryptToBase64String", &FilePackManager::EncryptToBase64String)
        .Method("DecryptFromBase64String", &FilePackManager::DecryptFromBase64String)
        .Method("GetStringFromFile", &FilePackManager::GetStringFromFile)
        .Method("GetStringFromGamingAssetFile", &FilePackManager::GetStringFromGamingAssetFile)
        .Method("SaveSecurityGameData", &FilePackManager::SaveSecurityGameData)
        .Method("LoadSecurityGameData", &FilePackManager::LoadSecurityGameData)
        .Method("SaveStringToTempFile", &FilePackManager::SaveStringToTempFile)
        .Method("GetStringFromTempFile", &FilePackManager::GetStringFromTempFile)
        .Method("ClearTempFolder", &FilePackManager::ClearTempFolder);
}

} // namespace Kestrin

int kestrin_pack_lua_loader(lua_State* state)
{
    const std::string path = Engine::LuaStack::PathOfModule(luaL_checkstring(state, 1));
    const auto packs = Kestrin::FindComp<Kestrin::FilePackManager>();

    Engine::Bytes chunk;
    if (!packs || !packs->GetDataFromPack(path, chunk))
        return 0;

    // For a chunk that does not compile this leaves the message, which `require` adds to its error.
    Engine::LuaStack::Instance()->LoadBuffer(state, chunk, path);
    return 1;
}
