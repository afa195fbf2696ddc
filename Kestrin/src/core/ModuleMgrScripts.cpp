#include <Kestrin/core/ModuleMgr.h>

#include <Engine/LuaStack.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/FilePackManager.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

constexpr char MAIN_PACK[] = "KestrinAssets";
constexpr char MAIN_SCRIPT[] = "KestrinAssets/Lua/main.lua";
constexpr std::string_view SCRIPT_EXTENSION = ".lua";

/// The names that the script's file may have: enciphered, compiled, or as it stands.
std::vector<std::string> FileNamesOf(const std::string& path)
{
    const std::size_t extension = path.rfind(SCRIPT_EXTENSION);
    if (extension == std::string::npos)
        return {path};

    const auto with = [&](const char* other) {
        return path.substr(0, extension) + other + path.substr(extension + SCRIPT_EXTENSION.size());
    };
    return {with(".dat"), with(".luac"), path};
}

void RunScriptFile(const FileManager& files, const std::string& path)
{
    for (const auto folder : {FileManager::FOLDER_HOT_UPDATE, FileManager::FOLDER_DEFAULT_ASSETS})
        if (std::ranges::any_of(FileNamesOf(path), [&](const auto& name) { return files.IsFileExist(name, folder); }))
        {
            Engine::LuaStack::Instance()->RunScriptFile(files.GetAbsolutePath(path, folder));
            return;
        }
}

} // namespace

void ModuleMgr::StartLua()
{
    m_state = STATE_AWAIT_TABLE;
    if (const auto packs = FindComp<FilePackManager>())
        packs->LoadPack(MAIN_PACK);
    LoadScript(MAIN_SCRIPT);
}

void ModuleMgr::LoadScript(const std::string& path)
{
    if (const auto packs = FindComp<FilePackManager>(); packs && packs->ExecuteScriptFromPack(path) != 0)
        return;
    if (const auto files = FindComp<FileManager>())
        RunScriptFile(*files, path);
}

} // namespace Kestrin
