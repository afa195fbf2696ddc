#include <Sandbox/MemberService.h>

#include "WebJson.h"

namespace Sandbox
{
namespace
{

constexpr char NO_MEMBER_YET[] = "0";
constexpr char BAD_TOKEN[] = "100";
constexpr char REFUSED[] = "-99";
constexpr int ALREADY_BOUND = 1001;

/// "Player", in Chinese and in Big5.
constexpr char NICKNAME_STEM[] = "\xAA\xB1\xAE\x61";

WebResponse XmlResponse(const std::string& fields)
{
    return {.body = "<?xml version=\"1.0\"?><RESULT>" + fields + "</RESULT>", .contentType = "text/xml"};
}

WebResponse Verdict(int state, const std::string& message)
{
    return XmlResponse("<STATE>" + std::to_string(state) + "</STATE><MESSAGE>" + message + "</MESSAGE>");
}

} // namespace

void MemberService::Mount(WebServer& server, Platform& platform)
{
    const auto service = std::make_shared<MemberService>(platform);
    const std::pair<const char*, WebResponse (MemberService::*)(const WebRequest&)> routes[] = {
        {FACEBOOK_PATH, &MemberService::LogInByFacebook}, {LINE_PATH, &MemberService::LogInByLine},
        {WECHAT_PATH, &MemberService::LogInByWeChat},     {SOCIAL_REGISTER_PATH, &MemberService::RegisterSocial},
        {REGISTER_PATH, &MemberService::RegisterMember},  {NICKNAME_PATH, &MemberService::RegisterNickname},
        {PROPOSAL_PATH, &MemberService::ProposeNickname}, {BIND_PATH, &MemberService::Bind},
    };
    for (const auto& route : routes)
        server.Route(route.first, [service, handler = route.second](const WebRequest& request) {
            const std::lock_guard lock(service->m_mutex);
            return std::invoke(handler, service, request);
        });
    server.Route(COUNT_PATH, WebResponse());
}

std::map<std::string, std::string> MemberService::GetSettings(const WebServer& server)
{
    return {
        {"FBID", "sample-facebook-app"},
        {"LineID", "sample-line-channel"},
        // The client uses it as it stands, and as the format of its backup log-in.
        {"FbLogin", server.Url(FACEBOOK_PATH) + "?app=%s&user=%s&token=%s"},
        {"facebookRegisterUrl", server.Url(SOCIAL_REGISTER_PATH)},
        {"facebookRegisterCountUrl", server.Url(COUNT_PATH)},
        {"GuestBindFBUrl", server.Url(BIND_PATH)},
        {"LineLogin", server.Url(LINE_PATH)},
        {"LineRegisterUrl", server.Url(SOCIAL_REGISTER_PATH)},
        {"WeChatLogin", server.Url(WECHAT_PATH)},
        {"WeChatRegisterUrl", server.Url(SOCIAL_REGISTER_PATH)},
        {"RegisterUrl", server.Url(REGISTER_PATH)},
        {"referUrl", server.Url("/member/")},
        {"nicknameRegister", server.Url(NICKNAME_PATH) + "?lc=%s"},
        {"nicknameReferer", server.Url("/nickname/")},
        {"randomNickname", server.Url(PROPOSAL_PATH)},
    };
}

WebResponse MemberService::LogInByFacebook(const WebRequest& request)
{
    if (const auto last = request.query.find("q_strLastAccount"); last != request.query.end())
        return LogInByBackup(last->second);

    const std::string token = ReadJsonObject(request.body)["AccessToken"].asString();
    WebResponse response;
    const std::string answer = token.empty() ? BAD_TOKEN : CodeOrInvitation("facebook:" + token, response);
    response.body = JsonResponse({{"response", answer}}).body;
    return response;
}

WebResponse MemberService::LogInByLine(const WebRequest& request)
{
    const Json::Value body = ReadJsonObject(request.body);
    if (body.isNull())
        return LogInByBackup(request.GetForm()["f_strLastAccount"]);

    const std::string token = body["IdentityToken"].asString();
    return JsonResponse({{"response", token.empty() ? BAD_TOKEN : CodeOf("line:" + token)}});
}

WebResponse MemberService::LogInByWeChat(const WebRequest& request)
{
    const std::string code = request.GetForm()["code"];
    WebResponse response;
    response.body = code.empty() ? REFUSED : CodeOrInvitation("wechat:" + code, response);
    return response;
}

WebResponse MemberService::LogInByBackup(const std::string& lastAccount)
{
    if (lastAccount.empty())
        return {.body = REFUSED};

    const std::string code = CodeOf("backup:" + lastAccount);
    m_platform.AddIdentity(code, lastAccount);
    return {.body = code};
}

WebResponse MemberService::RegisterSocial(const WebRequest& request)
{
    const std::string cookies = request.GetHeader("Cookie").value_or("");
    for (const auto& [cookie, account] : m_invitations)
        if (cookies.find(cookie + ';') != std::string::npos)
            return XmlResponse("<LC>" + CodeOf(account) + "</LC>");
    return Verdict(1, "Sign in first");
}

WebResponse MemberService::RegisterMember(const WebRequest& request)
{
    auto form = request.GetForm();
    if (form["f_strPasswordTemp"] != form["f_strPasswordTempCheck"])
        return Verdict(1, "The passwords differ");
    if (!m_userNames.insert(form["f_strID"]).second)
        return Verdict(2, "The account is taken");

    m_platform.AddAccount(form["f_strID"], form["f_strPasswordTemp"]);
    return Verdict(0, "OK");
}

WebResponse MemberService::RegisterNickname(const WebRequest& request)
{
    const bool isNew = m_nicknames.insert(request.GetForm()["f_strNickname"]).second;
    return isNew ? Verdict(0, "OK") : Verdict(2, "The nickname is taken");
}

WebResponse MemberService::ProposeNickname(const WebRequest&)
{
    return {.body = R"({"strNickname": ")" + (NICKNAME_STEM + std::to_string(++m_proposalCount)) + "\"}"};
}

WebResponse MemberService::Bind(const WebRequest& request)
{
    if (!m_boundUsers.insert(ReadJsonObject(request.body)["UID"].asString()).second)
        return JsonResponse({{"returnCode", ALREADY_BOUND}, {"msg", "already bound"}});
    return JsonResponse({{"returnCode", 0}, {"msg", "ok"}});
}

std::string MemberService::CodeOf(const std::string& account)
{
    return m_codes.try_emplace(account, "member" + std::to_string(m_codes.size() + 1)).first->second;
}

std::string MemberService::CodeOrInvitation(const std::string& account, WebResponse& response)
{
    if (m_codes.contains(account))
        return CodeOf(account);

    const std::string cookie = "invitation=" + std::to_string(m_invitations.size() + 1);
    m_invitations[cookie] = account;
    response.headers.emplace_back("Set-Cookie", cookie);
    return NO_MEMBER_YET;
}

} // namespace Sandbox
