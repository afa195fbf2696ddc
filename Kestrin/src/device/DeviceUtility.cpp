#include <Kestrin/device/DeviceUtility.h>

#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Tezzo/Sprintf.h>

#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast/try_lexical_convert.hpp>

namespace Kestrin
{

std::int32_t ConvertVersionToVersionCode(const std::string& version)
{
    using boost::conversion::try_lexical_convert;
    constexpr std::size_t PIECE_COUNT = 3;

    std::vector<std::string> pieces;
    boost::split(pieces, version, [](char c) { return c == '.'; });
    if (pieces.size() != PIECE_COUNT)
        return 0;

    std::int32_t number = 0;
    std::string digits;
    for (const std::string& piece : pieces)
    {
        if (!try_lexical_convert(piece, number))
            return 0;
        digits += Tezzo::Sprintf("%03d", number);
    }
    return try_lexical_convert(digits, number) ? number : 0;
}

std::string GetDeviceVersion()
{
    const auto device = FindComp<DeviceUtility>();
    return device ? device->GetVersion() : std::string();
}

bool DeviceUtility::IsReadyToStart()
{
    return AreStartedUp({CompId::ENVIRONMENT, CompId::RESOURCE_MANAGER, CompId::FILE_MANAGER});
}

void DeviceUtility::OnStart()
{
    m_isCodeWanted = false;

    // The Java side is asked once up front; the answers are not kept.
    GetVersion();
    GetMacAddress();
    GetPackageName();
}

std::int32_t DeviceUtility::GetVersionCode()
{
    if (!m_versionCode)
        m_versionCode = ConvertVersionToVersionCode(GetVersion());
    return *m_versionCode;
}

void DeviceUtility::LaunchApp(const std::string& name, const std::string& url, const std::string& storeUrl) const
{
    DeviceCross::LaunchApp(name, url, storeUrl);
}

std::string DeviceUtility::GetDeviceId(bool web)
{
    m_isWebMode |= web;
    if (!m_deviceNumber.empty())
        return m_deviceNumber;

    if (const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromDeviceStorage(m_isWebMode)))
    {
        Ids& ids = m_isWebMode ? m_web : m_native;
        ids.deviceStorage = TextOf(*record, m_isWebMode ? KEY_WEB_DEVICE_UUID : KEY_DEVICE_UUID);
        ids.device = TextOf(*record, m_isWebMode ? KEY_WEB_DEVICE_ID : KEY_DEVICE_ID);
        m_deviceNumber = TextOf(*record, KEY_WEB_DEVICE_NO);
    }
    return m_deviceNumber;
}

std::string DeviceUtility::GetNewDeviceId(bool web)
{
    m_isWebMode |= web;
    std::string& id = (m_isWebMode ? m_web : m_native).device;
    if (id.empty())
        if (const auto record = ParseJson(DeviceCross::UUID::GetUUIDFromDeviceStorage(m_isWebMode)))
            id = TextOf(*record, m_isWebMode ? KEY_WEB_DEVICE_ID : KEY_DEVICE_ID);
    return id;
}

std::string DeviceUtility::GetLoginFlagToStorage()
{
    if (m_loginFlag.empty())
        if (const auto record = ParseJson(DeviceCross::UUID::GetLoginFlagToStorage()))
            m_loginFlag = TextOf(*record, "Is_Login");
    return m_loginFlag;
}

} // namespace Kestrin
