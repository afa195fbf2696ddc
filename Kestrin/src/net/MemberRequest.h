#pragma once

// Requests to the member web service. GL thread only.

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{

// Answers that stand in the place of a log-in code.
inline constexpr char NO_MEMBER_YET[] = "0";
inline constexpr char FORM_REFUSED[] = "-99";

/// Throws when the component is missing.
std::shared_ptr<DeviceUtility> Device();

HttpReqElement JsonRequest(std::string url, const Vek::JsonValue& body);
/// It encodes the values.
HttpReqElement FormRequest(std::string url, HttpReqElement::Variables form, HttpReqElement::Headers headers = {});

/// The variables with which a LINE or WeChat form names the game and the device.
HttpReqElement::Variables DeviceForm();

/// The header line that names a setting's page as the referrer.
std::string RefererOf(const char* tag);

/// The address that a setting gives as a format. When the two do not fit it is empty, so that the request fails; so it
/// is when the setting is not configured, which has been named already.
template <class... Args>
std::string FormatAddress(const char* tag, const Args&... args)
{
    const std::string format = ReadSetting(tag);
    return Tezzo::ExceptionCatcher<std::string>(
               [&] { return format.empty() ? format : Tezzo::Sprintf(format, args...); })
        .GetResult();
}

/// The handler is called once. A request that is stopped, or has no address, counts as a failed transfer.
void SendMemberRequest(HttpReqElement request, HttpReqElement::ResponseCallback handler);

enum class MarkerCase
{
    EXACT,
    ANY,
};

/// The value of every "Set-Cookie:" line, each followed by ";".
std::string CollectCookies(const std::string& headerText, MarkerCase markerCase);

struct XmlField
{
    std::string name;
    std::string text;
};

/// The children of the root element, in order. Nothing unless the text is XML.
std::optional<std::vector<XmlField>> ReadXmlFields(const std::string& text);

} // namespace Kestrin
