#include "MemberRequest.h"

#include <Kestrin/core/FindComp.h>
#include <Kestrin/core/utils/StringUtils.h>
#include <Kestrin/files/ResourceManager.h>
#include <Tezzo/Report.h>

#include <tinyxml2.h>

namespace Kestrin
{

std::shared_ptr<DeviceUtility> Device()
{
    auto device = FindComp<DeviceUtility>();
    TEZZO_CHECK(device);
    return device;
}

HttpReqElement JsonRequest(std::string url, const Vek::JsonValue& body)
{
    HttpReqElement request = MakeRawPost(std::move(url), {"Content-Type: application/json"}, body.ToString());
    request.logToAnalytics = true;
    return request;
}

HttpReqElement FormRequest(std::string url, HttpReqElement::Variables form, HttpReqElement::Headers headers)
{
    for (auto& [name, value] : form)
        value = FormEncode(value);
    return {.url = std::move(url),
            .type = Engine::HttpMethod::POST,
            .headers = std::move(headers),
            .variables = std::move(form)};
}

HttpReqElement::Variables DeviceForm()
{
    const auto device = Device();
    return {
        {"mode", "1"},
        {"gametype", "ZKW"},
        {"f_strSdkDeviceID", device->GetNewDeviceId(true)},
        {"f_strSdkAppStorageInstallationID", device->GetUUIDFromAppStorage(true)},
        {"f_strSdkDeviceStorageInstallationID", device->GetUUIDFromDeviceStorage(true)},
        {"f_nSdkDeviceType", "1"},
        {"f_nDeviceNo", device->GetDeviceId(true)},
    };
}

std::string RefererOf(const char* tag)
{
    return "Referer:" + ReadSetting(tag);
}

void SendMemberRequest(HttpReqElement request, HttpReqElement::ResponseCallback handler)
{
    const auto requests = FindComp<ResourceManager>();
    if (!requests)
        return handler(FailedTransfer(REQUEST_NOT_SENT));

    const char* const dropReason = IsHttpAddress(request.url) ? REQUEST_STOPPED : REQUEST_NOT_SENT;
    request.onDropped = [handler, dropReason] { handler(FailedTransfer(dropReason)); };
    request.onResponse = std::move(handler);
    requests->LoadHttpRequest(std::move(request));
}

std::string CollectCookies(const std::string& headerText, MarkerCase markerCase)
{
    const auto fold = [&](const std::string& text) {
        return markerCase == MarkerCase::ANY ? StringUtils::ToUpperCase(text) : text;
    };
    const std::string marker = fold("Set-Cookie:");
    const std::string searched = fold(headerText);

    std::string cookies;
    for (std::size_t at = searched.find(marker); at != std::string::npos; at = searched.find(marker, at))
    {
        const std::size_t begin = at + marker.size();
        at = headerText.find_first_of("\r\n", begin);
        cookies += headerText.substr(begin, at - begin) + ';';
    }
    return cookies;
}

std::optional<std::vector<XmlField>> ReadXmlFields(const std::string& text)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;

    std::vector<XmlField> fields;
    const tinyxml2::XMLElement* const root = document.RootElement();
    for (auto* child = root ? root->FirstChildElement() : nullptr; child; child = child->NextSiblingElement())
        fields.push_back({child->Name(), child->GetText() ? child->GetText() : ""});
    return fields;
}

} // namespace Kestrin
