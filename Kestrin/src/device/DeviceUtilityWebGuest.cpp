// The web chain: one exchange, in which all ids of the device buy the code.

#include <Kestrin/device/DeviceUtility.h>

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/utils/JsonText.h>

namespace Kestrin
{
namespace
{

constexpr unsigned int GAME_NO = 3012;

enum WebPlatform : unsigned int
{
    PLATFORM_OTHER = 0,
    PLATFORM_ANDROID = 1,
    PLATFORM_IOS = 2,
};

} // namespace

void DeviceUtility::StartWebChain(int mode)
{
    m_isRefusalReported = false;
    m_isWebMode = true;
    LoadNativeIds();
    LoadWebIds();
    if (m_web.deviceStorage.empty() && m_web.appStorage.empty() && m_web.device.empty())
    {
        CreateUUID(m_web.deviceStorage, m_web.appStorage);
        SaveIds(m_web, true);
    }
    RequesWebtDeviceID(mode);
}

/// The game data stands in for what the records lack.
void DeviceUtility::LoadWebIds()
{
    m_web.appStorage.clear();
    m_web.deviceStorage.clear();

    if (const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromAppStorage(true)))
    {
        m_web.appStorage = TextOf(*record, KEY_WEB_APP_UUID);
        m_web.device = TextOf(*record, KEY_WEB_DEVICE_ID);
    }
    if (const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromDeviceStorage(true)))
    {
        m_web.deviceStorage = TextOf(*record, KEY_WEB_DEVICE_UUID);
        record->QueryString(KEY_WEB_DEVICE_ID, m_web.device);
        if (m_deviceNumber.empty())
            m_deviceNumber = TextOf(*record, KEY_WEB_DEVICE_NO);
    }

    if (m_web.device.empty())
        m_web.device = LoadGameData(KEY_WEB_DEVICE_ID);
    if (m_web.deviceStorage.empty())
        m_web.deviceStorage = LoadGameData(KEY_WEB_DEVICE_UUID);
    if (m_web.appStorage.empty())
        m_web.appStorage = LoadGameData(KEY_WEB_APP_UUID);
}

void DeviceUtility::RequesWebtDeviceID(int mode)
{
    m_failureText.clear();

    Vek::JsonValue body;
    body.SetString("OS", GetServiceOSName());
    body.SetUint("GameNo", GAME_NO);
    body.SetUint("Platform", IsiOS() ? PLATFORM_IOS : IsAndroid() ? PLATFORM_ANDROID : PLATFORM_OTHER);
    body.SetUint("Mode", static_cast<unsigned int>(mode));
    body.SetString(KEY_DEVICE_ID, m_native.device);
    body.SetString(KEY_APP_UUID, m_native.appStorage);
    body.SetString(KEY_DEVICE_UUID, m_native.deviceStorage);
    body.SetString(KEY_WEB_APP_UUID, m_web.appStorage);
    body.SetString(KEY_WEB_DEVICE_UUID, m_web.deviceStorage);
    body.SetString(KEY_ANDROID_ID, GetAndroidId());
    const char* const tag = SettingXML::TAG_GUEST_LOGIN_RUL;
    Send(tag, MakeRawPost(ReadSetting(tag), {"Content-Type: application/json"}, body.ToString()),
         &DeviceUtility::OnWebResponse);
}

void DeviceUtility::OnWebResponse(const Response& response)
{
    m_failureText = AcceptWebReply(response);
    EndChain();
}

/// The body decides, whatever the HTTP status.
std::string DeviceUtility::AcceptWebReply(const Response& response)
{
    if (!response.succeeded)
        return "Response Failed:" + response.errorText;

    const auto reply = ParseJson(response.body);
    if (!reply)
        return "GuestRequest Json Parse is Failed";

    if (int code = 0; reply->QueryInt("returnCode", code) && code != 0)
        return reply->Contains("msg") ? "GuestRequest is Failed, Msg :" + TextOf(*reply, "msg") : "";

    unsigned int number = 0;
    reply->QueryUint(KEY_WEB_DEVICE_NO, number);
    m_deviceNumber = std::to_string(number);
    reply->QueryString(KEY_WEB_APP_UUID, m_web.appStorage);
    reply->QueryString(KEY_WEB_DEVICE_UUID, m_web.deviceStorage);
    reply->QueryString("Account", m_userLC);

    if (!m_web.deviceStorage.empty())
        SaveGameData(KEY_WEB_DEVICE_UUID, m_web.deviceStorage);
    if (!m_web.appStorage.empty())
        SaveGameData(KEY_WEB_APP_UUID, m_web.appStorage);
    return m_userLC.empty() ? "Account is empty" : "";
}

} // namespace Kestrin
