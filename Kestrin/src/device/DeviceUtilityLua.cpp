#include <Kestrin/device/DeviceUtility.h>

#include <Kestrin/bridge/AppsFlyerCross.h>
#include <Kestrin/core/Script.h>

namespace Kestrin
{

LuaRef DeviceUtility::GetAppsFlyerInfoForLua() const
{
    lua_State* const state = Engine::LuaState();
    const LuaRef list = LuaRef::NewTable(state);
    for (const auto& [key, value] : AppsFlyerCross::GetAppsFlyerInfo())
        list.Append(LuaRef::NewTable(state).Set("attr", key).Set("val", value));
    return list;
}

void DeviceUtility::RegisterLua()
{
    // Scripts call the accessor by this spelling.
    RegisterComp<DeviceUtility>("DeviceUtility", "GetDeviceUtiliy")
        .Method("GetVersion", &DeviceUtility::GetVersion)
        .Method("GetVersionCode", &DeviceUtility::GetVersionCode)
        .Method("IsAndroidOfficial", &DeviceUtility::IsAndroidOfficial)
        .Method("IsAndroid", &DeviceUtility::IsAndroid)
        .Method("IsiOS", &DeviceUtility::IsiOS)
        .Method("GetIOSDeviceType", &DeviceUtility::GetIOSDeviceType)
        .Method("GetiOSIDFV", &DeviceUtility::GetiOSIDFV)
        .Method("GetiOSADID", &DeviceUtility::GetiOSADID)
        .Method("GetPackageName", &DeviceUtility::GetPackageName)
        .Method("GetMacAddress", &DeviceUtility::GetMacAddress)
        .Method("GetUserClientType", &DeviceUtility::GetUserClientTypeForLua)
        .Method("Share", &DeviceUtility::Share)
        .Method("CheckAppIsInstalled", &DeviceUtility::CheckAppIsInstalled)
        .Method("LaunchApp", &DeviceUtility::LaunchApp)
        .Method("GetOS", &DeviceUtility::GetOS)
        .Method("GetOSVersion", &DeviceUtility::GetOSVersion)
        .Method("GetDeviceModel", &DeviceUtility::GetDeviceModel)
        .Method("GetDeviceId", &DeviceUtility::GetDeviceId)
        .Method("IsWindows", &DeviceUtility::IsWindows)
        .Method("GetNewDeviceId", &DeviceUtility::GetNewDeviceId)
        .Method("RequestMail", &DeviceUtility::RequestMail)
        .Method("GetAppsFlyerInfo", &DeviceUtility::GetAppsFlyerInfoForLua)
        .Method("GetIMEIFromDevice", &DeviceUtility::GetIMEIFromDevice)
        .Method("GetAdvertisingId", &DeviceUtility::GetAdvertisingId)
        .Method("GetAndroidId", &DeviceUtility::GetAndroidId)
        .Method("GetUUIDFromAppStorage", &DeviceUtility::GetUUIDFromAppStorage)
        .Method("GetUUIDFromDeviceStorage", &DeviceUtility::GetUUIDFromDeviceStorage)
        .Method("CheckAllIdentifiersForWeb", &DeviceUtility::CheckAllIdentifiersForWeb)
        .Method("RequestDeviceID", &DeviceUtility::RequestDeviceID)
        .Method("GetLoginFlagToStorage", &DeviceUtility::GetLoginFlagToStorage)
        .Method("SaveLoginFlagToStorage", &DeviceUtility::SaveLoginFlagToStorage)
        .Method("GetFCMToken", &DeviceUtility::GetFCMToken);
}

} // namespace Kestrin
