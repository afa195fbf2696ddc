// What the native and the web chain share.

#include <Kestrin/device/DeviceUtility.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Report.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Kestrin
{

void DeviceUtility::RequestUserLC(bool web)
{
    ++m_loginSerial;
    m_failureText.clear();
    m_isCodeWanted = true;
    m_isCodeReady = false;
    m_userLC.clear();

    if (web)
        CheckAllIdentifiersForWeb(WEB_MODE_LOGIN);
    else
        RequestDeviceID();
}

bool DeviceUtility::GetUserLC(std::string& code) const
{
    if (m_isCodeReady)
        code = m_userLC;
    return m_isCodeReady;
}

void DeviceUtility::Send(const char* settingTag, HttpReqElement request, ReplyHandler handler)
{
    const auto requests = FindComp<ResourceManager>();
    if (!requests || !IsHttpAddress(request.url))
        return (this->*handler)(FailedTransfer(REQUEST_NOT_SENT));

    request.onResponse = [weakSelf = weak_from_this(), handler, settingTag](const Response& response) {
        if (!response.IsAccepted())
            Tezzo::Report::Warning("Send", "Guest request failed")
                .Detail("  setting: %s, address: %s, status: %d, error: %s", settingTag,
                        ShownAddress(response.request->url), response.status, response.errorText);
        if (const auto self = weakSelf.lock())
            std::invoke(handler, self, response);
    };
    // A log-in that began after this request does not wait for it.
    request.onDropped = [weakSelf = weak_from_this(), handler, serial = m_loginSerial] {
        if (const auto self = weakSelf.lock(); self && self->m_loginSerial == serial)
            std::invoke(handler, self, FailedTransfer(REQUEST_STOPPED));
    };
    requests->LoadHttpRequest(std::move(request));
}

DeviceUtility::Ids DeviceUtility::LoadNativeIds()
{
    Ids stored;
    if (const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromAppStorage(false)))
    {
        m_native.appStorage = stored.appStorage = TextOf(*record, KEY_APP_UUID);
        m_native.device = stored.device = TextOf(*record, KEY_DEVICE_ID);
    }
    if (const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromDeviceStorage(false)))
    {
        m_native.deviceStorage = stored.deviceStorage = TextOf(*record, KEY_DEVICE_UUID);
        record->QueryString(KEY_DEVICE_ID, stored.device);
        if (m_native.device.empty())
            m_native.device = stored.device;
        if (m_deviceNumber.empty())
            m_deviceNumber = TextOf(*record, KEY_WEB_DEVICE_NO);
    }
    return stored;
}

void DeviceUtility::SaveIds(const Ids& ids, bool web) const
{
    DeviceCross::UUID::SaveUUIDDeviceStorage(ids.deviceStorage, ids.device, m_deviceNumber, web);
    DeviceCross::UUID::SaveUUIDAppStorage(ids.appStorage, ids.device, web);
}

void DeviceUtility::CreateUUID(std::string& first, std::string& second)
{
    boost::uuids::random_generator generate;
    second = to_string(generate());
    first = to_string(generate());
}

std::string DeviceUtility::LoadGameData(const std::string& key)
{
    const auto files = FindComp<FileManager>();
    return files ? files->LoadGameData(key) : std::string();
}

void DeviceUtility::SaveGameData(const std::string& key, const std::string& value)
{
    if (const auto files = FindComp<FileManager>())
        files->SaveGameData(key, value);
}

std::string DeviceUtility::GetServiceOSName() const
{
    return IsiOS() ? "IOS" : IsAndroid() ? "ANDROID" : "WIN32";
}

} // namespace Kestrin
