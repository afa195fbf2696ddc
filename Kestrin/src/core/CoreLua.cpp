// What scripts see of the centre and its four core objects. Calling one of these classes makes a separate object that
// the framework never uses.

#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Kestrin/core/Processor.h>
#include <Kestrin/core/Script.h>

namespace Kestrin
{

void Dari::RegisterLua()
{
    ScriptNamespace()
        .Class<Dari>("Dari")
        .Constructor()
        .Static("GetInstance", &Dari::GetInstance)
        .Method("GetCompMgr", &Dari::GetCompMgr)
        .Method("Vibrate", &Dari::Vibrate)
        .Method("IsUsingHotUpdate", &Dari::IsUsingHotUpdate)
        .Method("IsDebugMode", &Dari::IsDebugMode)
        .Method("GetEngineVersion", &Dari::GetEngineVersion)
        .Method("GetMD5", &Dari::GetMD5)
        .Method("NotifyOnWindowSizeDidChanged", &Dari::NotifyOnWindowSizeDidChanged)
        .Method("GetGameWidth", &Dari::GetGameWidth)
        .Method("GetGameHeight", &Dari::GetGameHeight);
}

void Processor::RegisterLua()
{
    ScriptNamespace()
        .Class<Processor>("Processor")
        .Constructor()
        .Method("AddProcessorModule", &Processor::AddProcessorModule)
        .Method("RemoveProcessorModule", &Processor::RemoveProcessorModule);
}

void CompMgr::RegisterLua()
{
    ScriptNamespace()
        .Function("GetCompMgr", &GetCompMgrForLua)
        .Class<CompMgr>("CompMgr")
        .Constructor()
        .Method("IsContain", &CompMgr::IsContain);
}

void ModuleMgr::RegisterLua()
{
    ScriptNamespace()
        .Function("GetModuleMgr", &GetModuleMgrForLua)
        .Class<ModuleMgr>("ModuleMgr")
        .Constructor()
        .Method("RegisterCallback", &ModuleMgr::RegisterCallbackFromLua);
}

void CoreStrategy::RegisterLua()
{
    ScriptNamespace()
        .Function("GetCore", &GetCoreForLua)
        .Class<CoreStrategy>("CoreStrategy")
        .Constructor()
        .Method("AddSceneModules", &CoreStrategy::AddSceneModulesFromLua)
        .Method("ChangeScene", &CoreStrategy::ChangeSceneForLua)
        .Method("GetCurrentSceneId", &CoreStrategy::GetCurrentSceneId);
}

// A script's finalizer may ask at exit, when the centre is gone.

std::shared_ptr<CompMgr> CompMgr::GetCompMgrForLua()
{
    return Dari::Instance() ? Dari::Instance()->GetCompMgr() : nullptr;
}

std::shared_ptr<ModuleMgr> ModuleMgr::GetModuleMgrForLua()
{
    return Dari::Instance() ? Dari::Instance()->GetModuleMgr() : nullptr;
}

std::shared_ptr<CoreStrategy> CoreStrategy::GetCoreForLua()
{
    return Dari::Instance() ? Dari::Instance()->GetCoreStrategy() : nullptr;
}

} // namespace Kestrin
