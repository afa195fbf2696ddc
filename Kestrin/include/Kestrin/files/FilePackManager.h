#pragma once

#include <Engine/LuaStack.h>
#include <Engine/PropertyList.h>
#include <Kestrin/core/Component.h>
#include <Kestrin/files/XxTeaHelper.h>

#include <unordered_map>

struct lua_State;

namespace Kestrin
{

/// Keeps packs open in memory, reads files that may be enciphered, and stores the scripts' secure game data and
/// temporary files. Failures are results, never exceptions. GL thread only.
///
/// The pack "Name" is the ZIP archive "Name/Lua.fpa", enciphered or plain. The pack path "Name/a/b" is its entry "a/b".
class FilePackManager : public Component<CompId::FILE_PACK_MANAGER>, public ILuaBridge
{
public:
    bool IsReadyToStart() override;
    void OnStart() override;
    void OnStop() override { m_packs.clear(); }
    void RegisterLua() override;

    void SetResourceXxTeaKeyAndSign(Engine::ByteView key, Engine::ByteView sign);

    /// Opens the hot-update copy, or else the installed one. When neither opens, no pack is left under the name, the
    /// result is false, and a warning names the pack and why, once.
    bool LoadPack(const std::string& name);
    /// `LoadPack` for a caller that tells of the failure itself.
    bool TryLoadPack(const std::string& name);
    void FreePack(const std::string& name) { m_packs.erase(name); }
    bool HasPack(const std::string& name) const { return m_packs.contains(name); }
    /// False for an empty entry too.
    bool GetDataFromPack(const std::string& packPath, Engine::Bytes& data) const;
    /// The script's integer result; 0 when it is missing or fails.
    int ExecuteScriptFromPack(const std::string& packPath) const;
    /// Nothing when the pack has no such script.
    std::optional<Engine::LuaStack::Outcome> RunScriptFromPack(const std::string& packPath) const;

    // Through the engine's search paths. A file that cannot be deciphered is read as it is stored.
    bool GetDataFromFile(const std::string& path, Engine::Bytes& data) const;
    std::string GetStringFromFile(const std::string& path) const;
    /// True when the file was read. One that is no property list gives the empty map.
    bool GetValueMapFromFile(const std::string& path, Engine::ValueMap& map) const;

    // The same for the hot-update copy of an asset if there is one, otherwise for the installed one.
    std::string GetGamingAssetFilePath(const std::string& path) const;
    bool GetDataFromGamingAssetFile(const std::string& path, Engine::Bytes& data) const;
    std::string GetStringFromGamingAssetFile(const std::string& path) const;
    bool GetValueMapFromGamingAssetFile(const std::string& path, Engine::ValueMap& map) const;

    // With the game-data cipher, which is this installation's own. What fails gives the empty text.
    std::string EncryptToBase64String(const std::string& plain) const;
    std::string DecryptFromBase64String(const std::string& text) const;
    /// A value that cannot be enciphered leaves the stored one as it is.
    void SaveSecurityGameData(const std::string& key, const std::string& value) const;
    std::string LoadSecurityGameData(const std::string& key) const;

    // Never enciphered.
    bool SaveStringToTempFile(const std::string& name, const std::string& text) const;
    std::string GetStringFromTempFile(const std::string& name) const;
    void ClearTempFolder() const;

private:
    struct Pack;

    bool LoadPackFrom(const std::string& name, const std::string& fullPath);
    void UpdateGameDataCryptography();

    std::unordered_map<std::string, std::shared_ptr<Pack>> m_packs;
    XxTeaHelper m_resourceCipher;
    XxTeaHelper m_gameDataCipher;
};

} // namespace Kestrin

/// The searcher by which `require "Name.a.b"` finds the entry "a/b.lua" of the loaded pack "Name".
extern "C" int kestrin_pack_lua_loader(lua_State* state);
