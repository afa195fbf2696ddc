// What the native and the web chain share.

#include <Kestrin/device/DeviceUtility.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <utility>

namespace Kestrin
{
namespace
{

/// What a script is told of a step of the guest log-in that gave no code. The address shows no path or query.
std::string DescribeStep(const char* settingTag, const std::string& address, const Engine::HttpResponse& response)
{
    if (!response.succeeded)
        return Tezzo::Sprintf("The guest log-in's %s request could not reach %s: %s", settingTag, address,
                              response.errorText);
    if (!response.IsAccepted())
        return Tezzo::Sprintf("The guest log-in's %s request to %s was answered with status %d", settingTag, address,
                              response.status);
    return Tezzo::Sprintf("The guest log-in's %s request to %s got a reply that it cannot use", settingTag, address);
}

} // namespace

void DeviceUtility::RequestUserLC(bool web)
{
    m_failureText.clear();
    m_stepFailure.clear();
    m_isCodeWanted = true;
    m_isCodeReady = false;
    m_userLC.clear();

    if (web)
        StartWebChain(WEB_MODE_LOGIN);
    else
        StartNativeChain();
}

void DeviceUtility::RequestDeviceID()
{
    if (!IsChainRefused("RequestDeviceID"))
        StartNativeChain();
}

void DeviceUtility::CheckAllIdentifiersForWeb(int mode)
{
    if (!IsChainRefused("CheckAllIdentifiersForWeb"))
        StartWebChain(mode);
}

bool DeviceUtility::IsChainRefused(const char* call)
{
    if (m_waitingStep.expired())
        return false;
    if (!std::exchange(m_isRefusalReported, true))
        Tezzo::Report::Warning(call, "A chain of the guest identity is under way; another is refused until it ends");
    return true;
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
    m_waitingStep.reset();
    if (!requests || !IsHttpAddress(request.url))
    {
        m_stepFailure = Tezzo::Sprintf("The guest log-in's %s request cannot be sent: %s", settingTag,
                                       requests ? "the setting holds no web address" : "no request service runs");
        return (this->*handler)(FailedTransfer(REQUEST_NOT_SENT));
    }

    const std::string address = ShownAddress(request.url);
    const auto step = std::make_shared<const char>();
    m_waitingStep = step;
    // A log-in that began after this request does not wait for it.
    const auto take = [weakSelf = weak_from_this(), handler, settingTag, address, step](const Response& response) {
        const auto self = weakSelf.lock();
        if (!self || self->m_waitingStep.lock() != step)
            return;
        self->m_waitingStep.reset();
        self->m_stepFailure = DescribeStep(settingTag, address, response);
        std::invoke(handler, self, response);
    };
    request.onResponse = [take, settingTag, address](const Response& response) {
        if (!response.IsAccepted())
            Tezzo::Report::Warning("Send", "Guest request failed")
                .Detail("  setting: %s, address: %s, status: %d, error: %s", settingTag, address, response.status,
                        response.errorText);
        take(response);
    };
    request.onDropped = [take] { take(FailedTransfer(REQUEST_STOPPED)); };
    requests->LoadHttpRequest(std::move(request));
}

void DeviceUtility::EndChain()
{
    if (m_userLC.empty() && m_failureText.empty())
        m_failureText = m_stepFailure;
    m_isCodeReady = true;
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
