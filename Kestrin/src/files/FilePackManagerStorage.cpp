// Secure game data and temporary files.

#include <Kestrin/files/FilePackManager.h>

#include <Engine/FileSystem.h>
#include <Engine/KeyValueStore.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Tezzo/Sprintf.h>

#include <BuildSettings.h>

#include <ctime>

namespace Kestrin
{
namespace
{

constexpr char SEED_KEY[] = "AppTimeStamp";
constexpr int GAME_DATA_ROUNDS = 4;
constexpr char TEMP_FOLDER[] = "Temp/";

/// The time of the first start. Game data can be read only while it stays the same.
std::string GetInstallSeed()
{
    auto& store = Engine::KeyValueStore::Instance();
    std::string seed = store.GetString(SEED_KEY);
    if (seed.empty())
    {
        seed = std::to_string(std::time(nullptr));
        store.SetString(SEED_KEY, seed);
    }
    return seed;
}

} // namespace

void FilePackManager::UpdateGameDataCryptography()
{
    const std::string seed = GetInstallSeed();
    const std::string key = Tezzo::Sprintf(BuildSettings::GAME_DATA_KEY_TEMPLATE, seed, seed, seed, seed, seed);
    const std::string sign = Tezzo::Sprintf(BuildSettings::GAME_DATA_SIGN_TEMPLATE, seed, seed, seed);
    m_gameDataCipher.SetKeyAndSign(Engine::AsBytes(key), Engine::AsBytes(sign), GAME_DATA_ROUNDS);
}

std::string FilePackManager::EncryptToBase64String(const std::string& plain) const
{
    std::string text;
    m_gameDataCipher.EncryptToBase64(plain, text);
    return text;
}

std::string FilePackManager::DecryptFromBase64String(const std::string& text) const
{
    std::string plain;
    m_gameDataCipher.DecryptFromBase64(text, plain);
    return plain;
}

void FilePackManager::SaveSecurityGameData(const std::string& key, const std::string& value) const
{
    std::string text;
    if (const auto files = FindComp<FileManager>(); files && m_gameDataCipher.EncryptToBase64(value, text))
        files->SaveGameData(key, text);
}

std::string FilePackManager::LoadSecurityGameData(const std::string& key) const
{
    const auto files = FindComp<FileManager>();
    return files ? DecryptFromBase64String(files->LoadGameData(key)) : std::string();
}

bool FilePackManager::SaveStringToTempFile(const std::string& name, const std::string& text) const
{
    const auto files = FindComp<FileManager>();
    if (!files || name.empty())
        return false;

    const std::string folder = files->GuaranteeDirectory(TEMP_FOLDER, FileManager::FOLDER_WRITABLE);
    return Engine::FileSystem::Instance().WriteText(folder + name, text);
}

std::string FilePackManager::GetStringFromTempFile(const std::string& name) const
{
    const auto files = FindComp<FileManager>();
    return files ? files->ReadTextFile(TEMP_FOLDER + name, FileManager::FOLDER_WRITABLE) : std::string();
}

void FilePackManager::ClearTempFolder() const
{
    if (const auto files = FindComp<FileManager>())
        files->removeDirectory(TEMP_FOLDER);
}

} // namespace Kestrin
