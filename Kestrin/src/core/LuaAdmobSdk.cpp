#include <Kestrin/core/LuaAdmobSdk.h>

#include <Engine/LuaStack.h>
#include <LuaBinding/Namespace.h>

namespace Kestrin
{

LuaAdmobSdk* LuaAdmobSdk::GetInstance()
{
    static auto* const instance = new LuaAdmobSdk;
    return instance;
}

void LuaAdmobSdk::RegisterLua()
{
    luabridge::Namespace(Engine::LuaState())
        .Open("Pellorn")
        .Class<LuaAdmobSdk>("LuaAdmobSdk")
        .Constructor()
        .Static("GetInstance", &GetInstance)
        .Method("AdmobBanner", &LuaAdmobSdk::AdmobBanner)
        .Method("AdmobVideo", &LuaAdmobSdk::AdmobVideo)
        .Method("IsRewarded", &LuaAdmobSdk::IsRewarded)
        .Method("GetAdState", &LuaAdmobSdk::GetAdState)
        .Method("GetLoadError", &LuaAdmobSdk::GetLoadError)
        .Method("ResetAdState", &LuaAdmobSdk::ResetAdState)
        .Method("AdmobUpdate", &LuaAdmobSdk::AdmobUpdate);
}

} // namespace Kestrin
