#pragma once

#include <string>

namespace Kestrin
{

// The folders of the identity files, as the Java side tells them. File names are appended as they stand.
std::string GetAppPath();
std::string GetDevicePath();

/// The push token that was last set. GL thread only.
extern std::string fcmToken;

/// Facts about the device and the app, from the Java side. A text that it does not tell is empty. GL thread only.
class DeviceCross
{
public:
    class UUID;

    /// "8.8.8" when the Java side does not tell.
    static std::string GetVersion();
    static std::string GetMacAddress();
    static std::string GetPackageName();
    static std::string GetOSVersion();
    static std::string GetDeviceModel();
    static std::string GetFCMtoken();
    static void SetFCMtoken(const std::string& token) { fcmToken = token; }

    // These have other answers only on iOS.
    static bool IsDeviceIsPad() { return false; }
    static std::string GetiOSIDFV() { return {}; }
    static std::string GetiOSADID() { return {}; }

    static void Share();
    static bool CheckAppIsInstalled(const std::string& name);
    static void LaunchApp(const std::string& name, const std::string& url, const std::string& storeUrl);

    /// The answer goes to the script's "OnRequestEmail".
    static void RequestMail();
};

/// The files that keep a guest's identity: one in the app's own storage, one in the device's shared storage, each in a
/// native and a web form. Every environment but production has files of its own. The readers give a file's text as it
/// stands, or the empty text.
class DeviceCross::UUID
{
public:
    static std::string GetUUIDFromAppStorage(bool web);
    static std::string GetUUIDFromDeviceStorage(bool web);
    static std::string GetLoginFlagToStorage();

    static void SaveUUIDAppStorage(const std::string& appStorageId, const std::string& deviceId, bool web);
    static void SaveUUIDDeviceStorage(const std::string& deviceStorageId, const std::string& deviceId,
                                      const std::string& webDeviceNo, bool web);
    static void SaveLoginFlagToStorage(const std::string& flag);

    static std::string GetAdvertisingId();
    static std::string GetAndroidId();

    /// This platform does not tell it.
    static std::string GetIMEIFromDevice() { return {}; }
};

} // namespace Kestrin
