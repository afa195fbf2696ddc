#pragma once

#include <Sandbox/WebServer.h>

#include <deque>

namespace Sandbox
{

/// The member web services that recognise a guest's device and hand out log-in codes. Any thread.
///
/// A guest's code is always the same, so the `Platform` gives it the same account. Ids that are unknown, as those from
/// before a restart, are adopted.
class GuestService
{
public:
    static constexpr const char* DEVICE_PATH = "/guest/device";
    static constexpr const char* BIND_PATH = "/guest/bind";
    static constexpr const char* TOKEN_PATH = "/guest/token/";
    static constexpr const char* CODE_PATH = "/guest/code";
    static constexpr const char* WEB_LOGIN_PATH = "/guest/login";

    /// Adds the routes, which keep the service alive.
    static std::shared_ptr<GuestService> Mount(WebServer& server);

    /// The addresses on that server, by the names of the client's settings.
    static std::map<std::string, std::string> GetSettings(const WebServer& server);

    /// Refuses the next requests for a code as over-time, and revokes their tokens.
    void ExpireNextTokens(int count);

private:
    struct Guest
    {
        unsigned int number;
        std::string deviceStorageId;
        std::string appStorageId = {};
        std::string deviceId = {};

        std::string GetCode() const { return "guest" + std::to_string(number); }
    };

    WebResponse NumberDevice(const WebRequest& request);
    WebResponse Bind(const WebRequest& request);
    WebResponse Recover(const WebRequest& request);
    WebResponse IssueToken(const WebRequest& request);
    WebResponse IssueCode(const WebRequest& request);
    WebResponse LogInByWeb(const WebRequest& request);

    Guest& FindOrAdopt(const std::string& deviceStorageId, const std::string& deviceId = {});
    static WebResponse Complete(Guest& guest);
    static WebResponse Identity(const Guest& guest, const std::string& token);

    std::mutex m_mutex;
    std::map<std::string, unsigned int> m_deviceNumbers; ///< By MAC address.
    std::deque<Guest> m_guests;
    std::map<std::string, const Guest*> m_tokens;
    unsigned int m_lastToken = 0;
    int m_tokensToExpire = 0;
};

} // namespace Sandbox
