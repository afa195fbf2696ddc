#include <Kestrin/core/Environment.h>

#include <Kestrin/core/Script.h>

namespace Kestrin
{

void Environment::RegisterLua()
{
    RegisterComp<Environment>("Environment", "GetEnvironment")
        .Method("ReloadSetting", &Environment::ReloadSetting)
        .Method("SetEnvironmentType", &Environment::SetEnvironmentType)
        .Method("GetEnvironmentType", &Environment::GetEnvironmentType)
        .Method("GetEnvironmentTypeTag", &Environment::GetEnvironmentTypeTag)
        .Method("GetSetting", &Environment::GetSetting)
        .Method("IsProgram", &Environment::IsProgram)
        .Method("IsDelvelop", &Environment::IsDelvelop)
        .Method("IsTesting", &Environment::IsTesting)
        .Method("IsProduction", &Environment::IsProduction)
        .Method("IsIOSTesting", &Environment::IsIOSTesting)
        .Method("IsCloudTesting", &Environment::IsCloudTesting)
        .Method("SetAppPatchTimeStamp", &Environment::SetAppPatchTimeStamp)
        .Method("GetAppPatchTimeStamp", &Environment::GetAppPatchTimeStamp)
        .Method("ValidateAppPatchTimeStamp", &Environment::ValidateAppPatchTimeStamp)
        .Method("ReloadEnvironment", &Environment::ReloadEnvironment);
    // Scripts hold the reader of this component, which names a setting that they miss.
    ScriptNamespace()
        .Class<SettingXML>("SettingXML")
        .Method("GetTagData", [](const SettingXML&, const std::string& tag) { return Kestrin::ReadSetting(tag); });
}

} // namespace Kestrin
