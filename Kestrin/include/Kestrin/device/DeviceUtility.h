#pragma once

#include <Kestrin/bridge/DeviceCross.h>
#include <Kestrin/core/Component.h>
#include <Kestrin/files/HttpReqElement.h>

#include <optional>

namespace luabridge
{
class LuaRef;
}

namespace Kestrin
{

/// "1.2.3" gives 1002003. Anything but three numbers whose code fits 32 bits gives 0.
std::int32_t ConvertVersionToVersionCode(const std::string& version);

/// The app's version, from the device utility. Empty without that component.
std::string GetDeviceVersion();

/// Answers questions about the device and the app, and keeps the identity by which a guest is recognised.
///
/// A chain of requests to the member web services turns that identity into a log-in code (LC). The chain always ends:
/// after any failure the code is empty. The identity has a native and a web form, each with its own chain. One chain
/// runs at a time: a log-in takes over the one under way, whose answers are then dropped, and a script's own chain is
/// refused while one runs. GL thread only.
class DeviceUtility : public Component<CompId::DEVICE_UTILITY>,
                      public ILuaBridge,
                      public std::enable_shared_from_this<DeviceUtility>
{
public:
    static constexpr const char* OS_UNKNOW = "UNKNOW";
    static constexpr const char* OS_ANDROID = "Android";
    static constexpr const char* OS_WINDOWS = "Windows";
    static constexpr const char* OS_IOS = "IOS";

    static constexpr const char* DEV_UNKNOW = "DevUnknow";
    static constexpr const char* DEV_IPHONE = "iPhone";
    static constexpr const char* DEV_IPAD = "iPad";

    // Keys of the game data.
    static constexpr const char* DEVICE_ID_KEY = "DEVICE_ID_KEY";
    static constexpr const char* NEW_DEVICE_ID_KEY = "NEW_DEVICE_ID_KEY";
    static constexpr const char* ASID_KEY = "AppStorageID";
    static constexpr const char* NewDeviceID_KEY = "NewDeviceID";

    // Members of the identity records, the requests and the replies.
    static constexpr const char* KEY_DEVICE_ID = "DeviceID";
    static constexpr const char* KEY_DEVICE_UUID = "DeviceStorageID";
    static constexpr const char* KEY_APP_UUID = "AppStorageID";
    static constexpr const char* KEY_SESSION_TOKEN = "SessionToken";
    static constexpr const char* KEY_WEB_DEVICE_ID = "WebDeviceID";
    static constexpr const char* KEY_WEB_DEVICE_UUID = "WebDeviceStorageID";
    static constexpr const char* KEY_WEB_APP_UUID = "WebAppStorageID";
    static constexpr const char* KEY_WEB_DEVICE_NO = "WebDeviceNo";
    static constexpr const char* KEY_ANDROID_ID = "AndroidID";

    // The app's game id on the platform, and its codes for each system.
    static constexpr const char* GD = "1019";
    static constexpr const char* DOST_IOS = "21019";
    static constexpr const char* DOST_ANDROID = "22019";

    bool IsReadyToStart() override;
    void OnStart() override;
    void RegisterLua() override;

    // The platform

    std::string GetOS() const { return OS_ANDROID; }
    bool IsAndroid() const { return GetOS() == OS_ANDROID; }
    bool IsiOS() const { return GetOS() == OS_IOS; }
    bool IsWindows() const { return GetOS() == OS_WINDOWS; }
    bool IsAndroidOfficial() const { return false; }
    std::string GetIOSDeviceType() const { return DEV_UNKNOW; }
    /// The argument makes no difference on this platform.
    int GetUserClientType(bool) const { return USER_CLIENT_TYPE; }
    int GetUserClientTypeForLua(bool flag) const { return GetUserClientType(flag); }

    // The app and the device

    std::string GetVersion() const { return DeviceCross::GetVersion(); }
    /// Converted once per run.
    std::int32_t GetVersionCode();
    std::string GetPackageName() const { return DeviceCross::GetPackageName(); }
    std::string GetMacAddress() const { return DeviceCross::GetMacAddress(); }
    std::string GetOSVersion() const { return DeviceCross::GetOSVersion(); }
    std::string GetDeviceModel() const { return DeviceCross::GetDeviceModel(); }
    std::string GetiOSIDFV() const { return DeviceCross::GetiOSIDFV(); }
    std::string GetiOSADID() const { return DeviceCross::GetiOSADID(); }
    std::string GetFCMToken() const { return DeviceCross::GetFCMtoken(); }
    std::string GetIMEIFromDevice() const { return DeviceCross::UUID::GetIMEIFromDevice(); }
    std::string GetAdvertisingId() const { return DeviceCross::UUID::GetAdvertisingId(); }
    std::string GetAndroidId() const { return DeviceCross::UUID::GetAndroidId(); }
    /// A list of `{attr = key, val = value}`, by key.
    luabridge::LuaRef GetAppsFlyerInfoForLua() const;

    void Share() const { DeviceCross::Share(); }
    void RequestMail() const { DeviceCross::RequestMail(); }
    bool CheckAppIsInstalled(const std::string& name) const { return DeviceCross::CheckAppIsInstalled(name); }
    void LaunchApp(const std::string& name, const std::string& url, const std::string& storeUrl) const;

    // The identity

    // The device number and the device id, read from the device's record while they are unknown. Once the web form
    // has been asked for, both use it for the rest of the run.
    std::string GetDeviceId(bool web);
    std::string GetNewDeviceId(bool web);

    // These two read no file.
    std::string GetUUIDFromAppStorage(bool web) const { return (web ? m_web : m_native).appStorage; }
    std::string GetUUIDFromDeviceStorage(bool web) const { return (web ? m_web : m_native).deviceStorage; }

    /// The first flag that is read holds for the run, whatever is saved later.
    std::string GetLoginFlagToStorage();
    void SaveLoginFlagToStorage(const std::string& flag) const { DeviceCross::UUID::SaveLoginFlagToStorage(flag); }

    // The chains

    /// Starts a chain afresh. Poll `GetUserLC` for its end.
    void RequestUserLC(bool web);
    /// False until the chain has ended.
    bool GetUserLC(std::string& code) const;
    /// Why the web chain ended without a code. It may be empty.
    const std::string& GetFailureText() const { return m_failureText; }

    /// The native chain, for scripts. It stops short of the code until `RequestUserLC` has been called once.
    void RequestDeviceID();
    /// The web chain, for scripts. The outcome of the last one stands until the reply comes.
    void CheckAllIdentifiersForWeb(int mode);

    void ClearSessionToken() { m_sessionToken.clear(); }
    /// Withdraws the outcome of the last chain.
    void OnFailed() { m_isCodeReady = false; }

private:
    using Response = Engine::HttpResponse;
    using ReplyHandler = void (DeviceUtility::*)(const Response&);

    static constexpr int USER_CLIENT_TYPE = 1057;
    static constexpr int WEB_MODE_LOGIN = 1;

    struct Ids
    {
        std::string deviceStorage;
        std::string appStorage;
        std::string device;
    };

    static void CreateUUID(std::string& first, std::string& second);
    static std::string LoadGameData(const std::string& key);
    static void SaveGameData(const std::string& key, const std::string& value);

    /// The name by which the member web services know the system.
    std::string GetServiceOSName() const;
    /// Takes in the native records, and returns the ids as they hold them.
    Ids LoadNativeIds();
    void SaveIds(const Ids& ids, bool web) const;
    /// While a chain runs, a script's call starts none. The first refusal of each chain is reported.
    bool IsChainRefused(const char* call);
    /// A request that cannot be sent, or is dropped, is handled as a failed transfer. The setting tag names the
    /// address in a warning, since the address itself may carry ids.
    void Send(const char* settingTag, HttpReqElement request, ReplyHandler handler);
    /// Without a code, and without a failure text of the service's, the script is told of the last step.
    void EndChain();

    void StartNativeChain();
    void OnDeviceIDResponse(const Response& response);
    void CheckAllIdentifiers(unsigned int oldDeviceNumber);
    void RequestBindID(unsigned int oldDeviceNumber);
    void RequestLostDeviceUniqueID(const Ids& ids, unsigned int oldDeviceNumber);
    void OnUUIDResponse(const Response& response);
    void RequestSessionToken(const std::string& deviceStorageId);
    void OnSessionTokenResponse(const Response& response);
    bool AcceptIdentity(const Response& response);
    void DoRequestUserLC();
    void OnUserLCResponse(const Response& response);
    void RefreshSessionToken();

    void StartWebChain(int mode);
    void LoadWebIds();
    void RequesWebtDeviceID(int mode);
    void OnWebResponse(const Response& response);
    /// Returns the failure text.
    std::string AcceptWebReply(const Response& response);

    Ids m_native;
    Ids m_web;
    std::string m_deviceNumber;
    bool m_isWebMode = false;
    std::string m_loginFlag;
    std::optional<std::int32_t> m_versionCode;

    /// Shared with the callbacks of the request that the chain waits for; an answer to any other request is dropped.
    /// Once it has expired no chain runs, however the last one ended: by an answer, or with its request dropped or
    /// discarded by the queue.
    std::weak_ptr<const void> m_waitingStep;
    bool m_isRefusalReported = false;
    std::string m_sessionToken;
    int m_tokenRefreshes = 0;
    bool m_isCodeWanted = false;
    bool m_isCodeReady = false;
    std::string m_userLC;
    std::string m_failureText;
    std::string m_stepFailure; ///< How the last step would have failed: its setting, its address and the outcome.
};

} // namespace Kestrin
