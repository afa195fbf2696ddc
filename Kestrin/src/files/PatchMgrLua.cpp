#include <Kestrin/files/PatchMgr.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

constexpr char ON_CHECK_RESULT[] = "OnCheckingAssetsVersionResult";
constexpr char ON_DOWNLOAD_RESULT[] = "OnResult";
constexpr char ON_PROGRESS[] = "OnProgress";

/// Empty unless the table has both functions. `call` is the script's name of the method that takes it.
PatchMgr::Callbacks ReadCallbacks(const char* call, const LuaRef& table, const char* onResult)
{
    if (!AcceptCallbacks(call, table, {onResult, ON_PROGRESS}))
        return {};

    const auto method = [&table](const char* name) {
        return [table, name](auto... args) { CallScriptMethod(table, name, args...); };
    };
    return {method(onResult), method(ON_PROGRESS)};
}

bool CheckAssetsVersionForLua(PatchMgr& patches, int scene, const LuaRef& table, const std::string& revision)
{
    return patches.CheckAssetsVersion(scene, ReadCallbacks("CheckAssetsVersion", table, ON_CHECK_RESULT), revision);
}

bool DownloadAssetsForLua(PatchMgr& patches, int scene, const LuaRef& table)
{
    return patches.DownloadAssets(scene, ReadCallbacks("DownloadAssets", table, ON_DOWNLOAD_RESULT));
}

void SetDownloadCBForLua(PatchMgr& patches, const LuaRef& table)
{
    if (auto callbacks = ReadCallbacks("SetDownloadCB", table, ON_DOWNLOAD_RESULT); callbacks.onResult)
        patches.SetDownloadCB(std::move(callbacks));
}

} // namespace

void PatchMgr::RegisterLua()
{
    RegisterComp<PatchMgr>("PatchMgr", "GetPatchMgr")
        .Method("IsFinish", &PatchMgr::IsFinish)
        .Method("IsSuccess", &PatchMgr::IsSuccess)
        .Method("CheckAssetsVersion", &CheckAssetsVersionForLua)
        .Method("DownloadAssets", &DownloadAssetsForLua)
        .Method("SetDownloadCB", &SetDownloadCBForLua)
        .Method("ClearCallback", &PatchMgr::ClearCallback)
        .Method("StopCheckSceneData", &PatchMgr::StopCheckSceneData)
        .Method("RegisterSceneRequireData", &PatchMgr::RegisterSceneRequireData)
        .Method("UnregisterAllSceneRequireDatas", &PatchMgr::UnregisterAllSceneRequireDatas)
        .Method("GetPercentage", &PatchMgr::GetPercentage)
        .Method("GetFailReason", &PatchMgr::GetFailReason)
        .Method("GetCurrentDonwloadSceneId", &PatchMgr::GetCurrentDonwloadSceneId);
}

} // namespace Kestrin
