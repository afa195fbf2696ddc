#pragma once

#include <Sandbox/Platform.h>
#include <Sandbox/WebServer.h>

#include <set>

namespace Sandbox
{

/// The member web services: social log-ins, registration, nicknames and a guest's binding to Facebook. Any thread.
///
/// Any token but the empty one is taken, and stands for its own account. Facebook and WeChat accounts must register
/// first. A member's log-in code is always the same, so the `Platform` gives it the same account.
class MemberService
{
public:
    static constexpr const char* FACEBOOK_PATH = "/member/facebook";
    static constexpr const char* LINE_PATH = "/member/line";
    static constexpr const char* WECHAT_PATH = "/member/wechat";
    static constexpr const char* SOCIAL_REGISTER_PATH = "/member/social";
    static constexpr const char* COUNT_PATH = "/member/count";
    static constexpr const char* REGISTER_PATH = "/member/register";
    static constexpr const char* NICKNAME_PATH = "/member/nickname";
    static constexpr const char* PROPOSAL_PATH = "/member/proposal";
    static constexpr const char* BIND_PATH = "/member/bind";

    /// Adds the routes, which keep the service alive. The platform must outlive the server.
    static void Mount(WebServer& server, Platform& platform);

    /// The addresses on that server and the ids of the SDKs, by the names of the client's settings.
    static std::map<std::string, std::string> GetSettings(const WebServer& server);

    explicit MemberService(Platform& platform) : m_platform(platform) {}

private:
    WebResponse LogInByFacebook(const WebRequest& request);
    WebResponse LogInByLine(const WebRequest& request);
    WebResponse LogInByWeChat(const WebRequest& request);
    WebResponse RegisterSocial(const WebRequest& request);
    WebResponse RegisterMember(const WebRequest& request);
    WebResponse RegisterNickname(const WebRequest& request);
    WebResponse ProposeNickname(const WebRequest& request);
    WebResponse Bind(const WebRequest& request);

    /// Registers the social account if it is new.
    std::string CodeOf(const std::string& account);
    /// The code of a registered account. Otherwise "0", and the response gets the cookie to register with.
    std::string CodeOrInvitation(const std::string& account, WebResponse& response);
    WebResponse LogInByBackup(const std::string& lastAccount);

    Platform& m_platform;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_codes;       ///< By social account.
    std::map<std::string, std::string> m_invitations; ///< Social accounts, by cookie.
    std::set<std::string> m_userNames;
    std::set<std::string> m_nicknames;
    std::set<std::string> m_boundUsers; ///< Facebook's user ids.
    unsigned int m_proposalCount = 0;
};

} // namespace Sandbox
