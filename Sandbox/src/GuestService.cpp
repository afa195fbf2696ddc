#include <Sandbox/GuestService.h>

#include "WebJson.h"

#include <cstring>

namespace Sandbox
{
namespace
{

constexpr unsigned int FIRST_DEVICE_NUMBER = 501;
constexpr unsigned int FIRST_GUEST_NUMBER = 1001;

WebResponse Refusal(const char* message)
{
    return JsonResponse({{"status", "fail"}, {"message", message}});
}

void FillIfEmpty(std::string& id, const std::string& value)
{
    if (id.empty())
        id = value;
}

} // namespace

std::shared_ptr<GuestService> GuestService::Mount(WebServer& server)
{
    const auto service = std::make_shared<GuestService>();
    const auto route = [&](const char* path, WebResponse (GuestService::*handler)(const WebRequest&)) {
        server.Route(path, [service, handler](const WebRequest& request) {
            const std::lock_guard lock(service->m_mutex);
            return std::invoke(handler, service, request);
        });
    };
    route(DEVICE_PATH, &GuestService::NumberDevice);
    route(BIND_PATH, &GuestService::Bind);
    route(TOKEN_PATH, &GuestService::IssueToken);
    route(CODE_PATH, &GuestService::IssueCode);
    route(WEB_LOGIN_PATH, &GuestService::LogInByWeb);
    return service;
}

std::map<std::string, std::string> GuestService::GetSettings(const WebServer& server)
{
    return {
        {"GuestDeviceUrl", server.Url(DEVICE_PATH)},
        {"GuestBindIDUrl", server.Url(BIND_PATH)},
        {"sessionTokenUrl", server.Url(TOKEN_PATH) + "%s?game=%s"},
        {"GuestLcUrl", server.Url(CODE_PATH)},
        {"GuestLoginUrl", server.Url(WEB_LOGIN_PATH)},
    };
}

void GuestService::ExpireNextTokens(int count)
{
    const std::lock_guard lock(m_mutex);
    m_tokensToExpire = count;
}

WebResponse GuestService::NumberDevice(const WebRequest& request)
{
    const std::string mac = ReadJsonObject(request.body)["duc"]["MAC"].asString();
    const auto next = FIRST_DEVICE_NUMBER + static_cast<unsigned int>(m_deviceNumbers.size());
    return JsonResponse({{"ST", ""}, {"DD", m_deviceNumbers.try_emplace(mac, next).first->second}});
}

WebResponse GuestService::Bind(const WebRequest& request)
{
    if (request.method == "GET")
        return Recover(request);

    const Json::Value body = ReadJsonObject(request.body);
    if (body["DeviceStorageID"].asString().empty())
        return Refusal("No device-storage id");

    Guest& guest = FindOrAdopt(body["DeviceStorageID"].asString());
    guest.appStorageId = body["AppStorageID"].asString();
    return Complete(guest);
}

WebResponse GuestService::Recover(const WebRequest& request)
{
    auto query = request.query;
    Guest& guest = FindOrAdopt(query["device-storage-installation"], query["device"]);
    FillIfEmpty(guest.appStorageId, query["app-storage-installation"]);
    return Complete(guest);
}

WebResponse GuestService::IssueToken(const WebRequest& request)
{
    const std::string deviceStorageId = request.path.substr(std::strlen(TOKEN_PATH));
    if (deviceStorageId.empty())
        return Refusal("No device-storage id");

    const std::string token = "token" + std::to_string(++m_lastToken);
    m_tokens[token] = &FindOrAdopt(deviceStorageId);
    return Identity(*m_tokens[token], token);
}

WebResponse GuestService::IssueCode(const WebRequest& request)
{
    const auto token = m_tokens.find(ReadJsonObject(request.body)["S_TOKEN"].asString());
    if (token == m_tokens.end())
        return JsonResponse({{"result", "Failed"}, {"msg", "Unknown token"}});
    if (m_tokensToExpire == 0)
        return JsonResponse({{"result", "Succeed"}, {"account", token->second->GetCode()}});

    --m_tokensToExpire;
    m_tokens.erase(token);
    return JsonResponse({{"result", "Failed"}, {"msg", "Token is over-time"}});
}

WebResponse GuestService::LogInByWeb(const WebRequest& request)
{
    const Json::Value body = ReadJsonObject(request.body);
    std::string id = body["DeviceStorageID"].asString();
    FillIfEmpty(id, body["WebDeviceStorageID"].asString());
    if (id.empty())
        return JsonResponse({{"returnCode", 1}, {"msg", "No device-storage id"}});

    const Guest& guest = FindOrAdopt(id);
    return JsonResponse({{"returnCode", 0},
                         {"WebDeviceNo", guest.number},
                         {"WebAppStorageID", body["WebAppStorageID"]},
                         {"WebDeviceStorageID", body["WebDeviceStorageID"]},
                         {"Account", guest.GetCode()}});
}

GuestService::Guest& GuestService::FindOrAdopt(const std::string& deviceStorageId, const std::string& deviceId)
{
    const auto matches = [](const std::string& given, const std::string& held) {
        return !given.empty() && given == held;
    };
    for (Guest& guest : m_guests)
        if (matches(deviceStorageId, guest.deviceStorageId) || matches(deviceId, guest.deviceId))
            return guest;

    const auto number = FIRST_GUEST_NUMBER + static_cast<unsigned int>(m_guests.size());
    return m_guests.emplace_back(Guest{.number = number, .deviceStorageId = deviceStorageId, .deviceId = deviceId});
}

/// Issues the ids that the guest lacks.
WebResponse GuestService::Complete(Guest& guest)
{
    const std::string number = std::to_string(guest.number);
    FillIfEmpty(guest.deviceStorageId, "storage" + number);
    FillIfEmpty(guest.appStorageId, "app" + number);
    FillIfEmpty(guest.deviceId, "device" + number);
    return Identity(guest, "");
}

WebResponse GuestService::Identity(const Guest& guest, const std::string& token)
{
    const Json::Value data = JsonObject({{"DeviceID", guest.deviceId},
                                         {"AppStorageID", guest.appStorageId},
                                         {"DeviceStorageID", guest.deviceStorageId},
                                         {"SessionToken", token}});
    return JsonResponse({{"status", "success"}, {"data", data}});
}

} // namespace Sandbox
