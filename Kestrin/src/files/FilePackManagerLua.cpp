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
    const char* name = luaL_checkstring(state, 1);
    const std::string path = Engine::LuaStack::PathOfModule(name);
    const std::size_t slash = path.find('/');
    const auto packs = Kestrin::FindComp<Kestrin::FilePackManager>();
    if (!packs || slash == 0 || slash == std::string::npos)
        return 0;

    const std::string pack = path.substr(0, slash);
    if (Engine::Bytes chunk; packs->GetDataFromPack(path, chunk))
        return Engine::LuaStack::Instance()->PushModule(state, name, chunk, path, "the pack '" + pack + "'");

    // What `require` lists among the places that it looked in.
    if (packs->HasPack(pack))
        lua_pushfstring(state, "\n\tno entry '%s' in the pack '%s'", path.c_str() + slash + 1, pack.c_str());
    else
        lua_pushfstring(state, "\n\tno pack '%s' is loaded", pack.c_str());
    return 1;
}
