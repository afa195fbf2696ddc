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

using Outcome = Engine::LuaStack::Outcome;

constexpr char MAIN_PACK[] = "KestrinAssets";
constexpr char MAIN_SCRIPT[] = "KestrinAssets/Lua/main.lua";
constexpr char MAIN_PACK_FILE[] = "KestrinAssets/Lua.fpa";
constexpr char MAIN_SCRIPT_MISSING[] = "KestrinAssets/Lua/main.lua: not in the pack, and no such file";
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

std::optional<Outcome> RunScriptFile(const FileManager& files, const std::string& path)
{
    for (const auto folder : {FileManager::FOLDER_HOT_UPDATE, FileManager::FOLDER_DEFAULT_ASSETS})
        if (std::ranges::any_of(FileNamesOf(path), [&](const auto& name) { return files.IsFileExist(name, folder); }))
            return Engine::LuaStack::Instance()->RunFile(files.GetAbsolutePath(path, folder));
    return std::nullopt;
}

/// Why the installed main pack did not open.
std::string DescribeUnopenedPack()
{
    const auto files = FindComp<FileManager>();
    if (!files)
        return "there is no file manager to find " + std::string(MAIN_PACK_FILE);
    const std::string path = files->GetPathFromDefaultAssets(MAIN_PACK_FILE);
    if (!files->IsFileExist(MAIN_PACK_FILE, FileManager::FOLDER_DEFAULT_ASSETS))
        return path + ": no such pack";
    return path + ": no pack that this build can open; it may be cut short, or made with another key";
}

} // namespace

void ModuleMgr::StartLua()
{
    m_state = STATE_AWAIT_TABLE;
    const auto packs = FindComp<FilePackManager>();
    const bool isPackOpen = packs && packs->TryLoadPack(MAIN_PACK);
    if (const auto outcome = LoadScript(MAIN_SCRIPT))
        m_bootFailure = outcome->error;
    else
        m_bootFailure = isPackOpen ? MAIN_SCRIPT_MISSING : DescribeUnopenedPack();
    m_hasTriedMainScript = true;
}

std::optional<Outcome> ModuleMgr::LoadScript(const std::string& path)
{
    const auto packs = FindComp<FilePackManager>();
    const auto fromPack = packs ? packs->RunScriptFromPack(path) : std::nullopt;
    if (fromPack && fromPack->result != 0)
        return fromPack;

    const auto files = FindComp<FileManager>();
    const auto fromFile = files ? RunScriptFile(*files, path) : std::nullopt;
    return fromFile ? fromFile : fromPack;
}

} // namespace Kestrin
