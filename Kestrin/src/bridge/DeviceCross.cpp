/*
 * Asks the Java activity about the device and the app, and has it share, launch another app or
 * request a mail address. Each question is a fresh call, and a failed one gives the fallback
 * chosen in its method.
 */
#include <Kestrin/bridge/DeviceCross.h>

#include "JavaSide.h"

namespace Kestrin
{

std::string fcmToken;

std::string DeviceCross::GetVersion()
{
    // A failed call gives this fixed version instead of an empty text.
    return Java::Call<std::string>(APP_ACTIVITY, "getVersion").value_or("8.8.8");
}

std::string DeviceCross::GetMacAddress()
{
    return AskText(APP_ACTIVITY, "getMacAddress");
}

std::string DeviceCross::GetPackageName()
{
    return AskText(APP_ACTIVITY, "getPackageString");
}

std::string DeviceCross::GetOSVersion()
{
    return AskText(APP_ACTIVITY, "getOSVersion");
}

std::string DeviceCross::GetDeviceModel()
{
    return AskText(APP_ACTIVITY, "getDeviceModel");
}

std::string DeviceCross::GetFCMtoken()
{
    return AskText(APP_ACTIVITY, "getFCMtoken");
}

void DeviceCross::Share()
{
    Java::Call(APP_ACTIVITY, "Share");
}

bool DeviceCross::CheckAppIsInstalled(const std::string& name)
{
    // A call that fails reads as not installed.
    return Java::Call<bool>(APP_ACTIVITY, "CheckAppIsInstalled", name).value_or(false);
}

void DeviceCross::LaunchApp(const std::string& name, const std::string& url, const std::string& storeUrl)
{
    Java::Call(APP_ACTIVITY, "LaunchApp", name, url, storeUrl);
}

void DeviceCross::RequestMail()
{
    Java::Call(APP_ACTIVITY, "RequestMail");
}

} // namespace Kestrin
