// The native chain: the device number, then the ids (new, recovered or confirmed), a session token, and the code.

#include <Kestrin/device/DeviceUtility.h>

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{
namespace
{

using Vek::JsonValue;

constexpr const char* JSON_HEADER = "Content-Type: application/json; charset=utf-8";
constexpr int OS_TYPE_IOS = 1;
constexpr int OS_TYPE_OTHER = 2;
constexpr int MAX_TOKEN_REFRESHES = 3;

/// Only the POSTs are reported to analytics: the address of a GET holds the id that buys a log-in.
HttpReqElement Post(const char* tag, HttpReqElement::Headers headers, const JsonValue& body)
{
    HttpReqElement request = MakeRawPost(ReadSetting(tag), std::move(headers), body.ToString());
    request.logToAnalytics = true;
    return request;
}

/// Other apps can write the ids, so they are encoded.
std::string QueryPart(const std::string& name, const std::string& id)
{
    return id.empty() ? "" : '&' + name + '=' + PercentEncode(id);
}

void TakeUnlessEmpty(const JsonValue& json, const char* key, std::string& held)
{
    if (std::string text = TextOf(json, key); !text.empty())
        held = std::move(text);
}

} // namespace

void DeviceUtility::StartNativeChain()
{
    m_isRefusalReported = false;
    ClearSessionToken();
    m_tokenRefreshes = 0;

    JsonValue identifiers;
    identifiers.SetString("MAC", GetMacAddress());
    if (IsiOS())
    {
        identifiers.SetString("AdID", GetiOSADID());
        identifiers.SetString("IDFV", GetiOSIDFV());
    }
    else
        identifiers.SetString("IMEI_MEID", GetIMEIFromDevice());

    JsonValue body;
    body.SetValue("duc", identifiers);
    body.SetUint("pt", IsiOS() ? OS_TYPE_IOS : OS_TYPE_OTHER);
    body.SetString("gd", GD);
    const char* const tag = SettingXML::TAG_GUEST_DEVICE_RUL;
    Send(tag, Post(tag, {JSON_HEADER}, body), &DeviceUtility::OnDeviceIDResponse);
}

void DeviceUtility::OnDeviceIDResponse(const Response& response)
{
    const auto reply = ParseJson(response.body);
    if (!response.IsAccepted() || !reply)
        return EndChain();

    unsigned int number = 0;
    reply->QueryUint("DD", number);
    m_sessionToken = TextOf(*reply, "ST");
    m_deviceNumber = std::to_string(number);
    SaveGameData(DEVICE_ID_KEY, m_deviceNumber);
    CheckAllIdentifiers(number);
}

void DeviceUtility::CheckAllIdentifiers(unsigned int oldDeviceNumber)
{
    const Ids ids = LoadNativeIds();
    if (!ids.deviceStorage.empty() && !ids.appStorage.empty() && !ids.device.empty())
        RequestSessionToken(ids.deviceStorage);
    else if (ids.deviceStorage.empty() && ids.appStorage.empty() && ids.device.empty())
        RequestBindID(oldDeviceNumber);
    else
        RequestLostDeviceUniqueID(ids, oldDeviceNumber);
}

void DeviceUtility::RequestBindID(unsigned int oldDeviceNumber)
{
    Ids ids;
    CreateUUID(ids.appStorage, ids.deviceStorage);

    JsonValue info;
    info.SetString("MAC", GetMacAddress());
    info.SetString("OS", GetServiceOSName());
    info.SetString("Model", GetDeviceModel());

    JsonValue body;
    body.SetString(KEY_APP_UUID, ids.appStorage);
    body.SetString(KEY_DEVICE_UUID, ids.deviceStorage);
    body.SetInt("OSType", IsiOS() ? OS_TYPE_IOS : OS_TYPE_OTHER);
    body.SetInt("GameID", std::stoi(GD));
    if (oldDeviceNumber != 0)
        body.SetUint("OldDeviceID", oldDeviceNumber);
    body.SetValue("DeviceInfo", info);
    const char* const tag = SettingXML::TAG_GUEST_BIND_ID_URL;
    Send(tag, Post(tag, {JSON_HEADER}, body), &DeviceUtility::OnUUIDResponse);
}

void DeviceUtility::RequestLostDeviceUniqueID(const Ids& ids, unsigned int oldDeviceNumber)
{
    std::string url = ReadSetting(SettingXML::TAG_GUEST_BIND_ID_URL) + "?game=" + GD;
    url += QueryPart("device-storage-installation", ids.deviceStorage);
    url += QueryPart("app-storage-installation", ids.appStorage);
    url += QueryPart("device", ids.device);
    if (oldDeviceNumber != 0)
        url += QueryPart("old-device", std::to_string(oldDeviceNumber));
    Send(SettingXML::TAG_GUEST_BIND_ID_URL, {.url = url}, &DeviceUtility::OnUUIDResponse);
}

void DeviceUtility::OnUUIDResponse(const Response& response)
{
    if (!AcceptIdentity(response))
        EndChain();
    else if (m_sessionToken.empty())
        RequestSessionToken(m_native.deviceStorage);
    else
        DoRequestUserLC();
}

void DeviceUtility::RequestSessionToken(const std::string& deviceStorageId)
{
    // A setting that is no format for two texts leaves the address empty, and the request fails. One that is not
    // configured has been named already.
    const std::string format = ReadSetting(SettingXML::TAG_SESSION_TOKEN_URL);
    const Tezzo::ExceptionCatcher<std::string> url(
        [&] { return format.empty() ? format : Tezzo::Sprintf(format, PercentEncode(deviceStorageId), GD); });
    Send(SettingXML::TAG_SESSION_TOKEN_URL, {.url = url.GetResult()}, &DeviceUtility::OnSessionTokenResponse);
}

void DeviceUtility::OnSessionTokenResponse(const Response& response)
{
    if (AcceptIdentity(response) && !m_sessionToken.empty())
        DoRequestUserLC();
    else
        EndChain();
}

/// Keeps the ids and the token of a successful reply. What it leaves empty stays as it is.
bool DeviceUtility::AcceptIdentity(const Response& response)
{
    const auto reply = ParseJson(response.body);
    if (!response.IsAccepted() || !reply || TextOf(*reply, "status") != "success")
        return false;

    JsonValue data;
    reply->QueryValue("data", data);
    if (!TextOf(data, KEY_DEVICE_ID).empty())
        SaveGameData(NEW_DEVICE_ID_KEY, m_native.device); // Despite its name, the key holds the previous id.

    TakeUnlessEmpty(data, KEY_DEVICE_UUID, m_native.deviceStorage);
    TakeUnlessEmpty(data, KEY_APP_UUID, m_native.appStorage);
    TakeUnlessEmpty(data, KEY_DEVICE_ID, m_native.device);
    TakeUnlessEmpty(data, KEY_SESSION_TOKEN, m_sessionToken);
    SaveIds(m_native, false);
    return true;
}

void DeviceUtility::DoRequestUserLC()
{
    if (!m_isCodeWanted)
        return;

    JsonValue body;
    body.SetString("S_TOKEN", m_sessionToken);
    if (IsAndroid())
        body.SetInt("ad", std::stoi(DOST_ANDROID));
    else
        body.SetString("ad", IsWindows() ? GD : DOST_IOS);
    body.SetString("av", GetVersion());
    body.SetString("dosv", GetOSVersion());
    body.SetString("dost", IsiOS() ? DOST_IOS : OS_ANDROID);

    // The service expects these values, and the header lines, exactly so.
    body.SetInt("gn", 0);
    body.SetInt("sn", 1);
    body.SetString("dtz", "-8");
    body.SetString("dip", "192.168.0.1");
    body.SetString("dl", "zh-TW");
    const char* const tag = SettingXML::TAG_GUEST_LC_RUL;
    Send(tag, Post(tag, {"Content-Type:application/json", "charset:utf-8"}, body), &DeviceUtility::OnUserLCResponse);
}

void DeviceUtility::OnUserLCResponse(const Response& response)
{
    const auto reply = ParseJson(response.body);
    if (!response.succeeded || !reply)
        return EndChain();

    const std::string result = TextOf(*reply, "result");
    if (result == "Failed" && TextOf(*reply, "msg") == "Token is over-time")
        return RefreshSessionToken();

    if (result == "Succeed")
        TakeUnlessEmpty(*reply, "account", m_userLC);
    EndChain();
}

void DeviceUtility::RefreshSessionToken()
{
    const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromDeviceStorage(false));
    if (record && ++m_tokenRefreshes <= MAX_TOKEN_REFRESHES)
        RequestSessionToken(TextOf(*record, KEY_DEVICE_UUID));
    else
        EndChain();
}

} // namespace Kestrin
