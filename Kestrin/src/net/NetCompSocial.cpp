// What the social log-ins share: the SDK's result, the trade of its token for a code, and a new member's registration.

#include <Kestrin/net/NetComp.h>

#include "MemberRequest.h"

namespace Kestrin
{
namespace
{

constexpr std::string_view REFUSALS[] = {"100", "101", "102"};

/// The first one of that name under the root.
std::optional<std::string> FindXmlField(const std::string& document, const std::string& name)
{
    for (XmlField& field : ReadXmlFields(document).value_or(std::vector<XmlField>()))
        if (field.name == name)
            return std::move(field.text);
    return std::nullopt;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

/// The error texts keep the spellings that the scripts and the support staff know.
struct NetComp::Registration
{
    SocialKind kind;
    STATE waiting;
    const char* addressTag;
    const char* countAddressTag; ///< Where each new member is reported. Null for nowhere.
    const char* failedPrefix;
    const char* messagePrefix;
    const char* otherFormText;
    bool quotesOtherForm;
};

void NetComp::TakeSignIn(SignIn signIn, std::initializer_list<STATE> waiting, STATE next)
{
    const std::lock_guard lock(m_state.GetMutex());
    if (m_state.Next() != next && std::ranges::count(waiting, m_state.Next()) == 0)
        return;

    m_signIn = std::move(signIn);
    m_state = next;
}

NetComp::SignIn NetComp::GetSignIn() const
{
    const std::lock_guard lock(m_state.GetMutex());
    return m_signIn;
}

void NetComp::CheckSdkCall(STATE waiting, const SocialKind& kind)
{
    if (m_isSdkCalled)
        FollowWith(waiting);
    else
        Fail(kind.failed, "Call Func Error");
}

void NetComp::AwaitReply(HttpReqElement request, STATE waiting, std::function<void(NetComp&, const Response&)> handler)
{
    m_state = waiting;
    SendMemberRequest(std::move(request),
                      Weakly([waiting, handler, serial = ++m_requestSerial](NetComp& self, const Response& response) {
                          if (self.m_requestSerial != serial || self.m_state.Next() != waiting)
                              return;
                          if (const Tezzo::ExceptionCatcher<void> reply(handler, self, response); reply.IsCaught())
                              self.Fail(STATE_CONNECT_FAILED, reply.GetReason());
                      }));
}

void NetComp::AcceptCode(const SocialKind& kind, Text code)
{
    m_loginCode = std::move(code);
    m_state = kind.codeReady;
}

std::optional<NetComp::Text> NetComp::ReadTokenReply(const Response& response, const SocialKind& kind,
                                                     const Text& request)
{
    const auto json = ParseJson(response.body);
    Text result = response.body;
    if (json)
        json->QueryString("response", result);

    if (!response.succeeded)
        Fail(kind.failed, request + " Fail msg:" + response.errorText);
    else if (!json)
        Fail(kind.failed, request + " -  Json Parse is Failed");
    else if (std::ranges::count(REFUSALS, result) > 0)
        Fail(kind.failed, "responseStr: " + result);
    else
        return result;
    return std::nullopt;
}

void NetComp::RequestFbRegister(const Text& cookies)
{
    RequestRegister(
        {FACEBOOK, STATE_FB_REGISTER, SettingXML::TAG_FB_REGISTER_RUL, SettingXML::TAG_FB_REGISTER_COUNT_RUL,
         "RequestFbRegister Fail msg:", "RequestFbRegister MESSAGE Fail msg:", "RequestFbRegister Unknow Fail", false},
        cookies);
}

void NetComp::RequestLineRegister(const Text& cookies)
{
    RequestRegister(
        {LINE, STATE_LINE_REGISTER, SettingXML::TAG_LINE_REGISTER_RUL, nullptr,
         "RequestLineRegister Fail msg:", "RequestLineRegister MESSAGE msg:", "RequestLineRegister Unkonw msg:", true},
        cookies);
}

void NetComp::RequestWeChatRegister(const Text& cookies)
{
    RequestRegister({WECHAT, STATE_WECHAT_REGISTER, SettingXML::TAG_WECHAT_REGISTER_RUL, nullptr,
                     "RequestWeChatRegister Fail msg:", "RequestWeChatRegister MESSAGE msg:",
                     "RequestWeChatRegister Unkonw msg:", true},
                    cookies);
}

void NetComp::RequestRegister(const Registration& registration, const Text& cookies)
{
    AwaitReply({.url = ReadSetting(registration.addressTag),
                .headers = {RefererOf(SettingXML::TAG_REFER_URL), "Cookie:" + cookies}},
               registration.waiting,
               [registration](NetComp& self, const Response& reply) { self.OnRegisterReply(registration, reply); });
}

void NetComp::OnRegisterReply(const Registration& registration, const Response& response)
{
    const STATE failed = registration.kind.failed;
    if (!response.succeeded)
        return Fail(failed, registration.failedPrefix + response.errorText);

    const Text& body = response.body;
    const bool mentionsCode = Contains(body, "<LC>");
    if (const auto code = FindXmlField(body, "LC"); mentionsCode && code)
    {
        if (registration.countAddressTag)
            SendMemberRequest({.url = ReadSetting(registration.countAddressTag)}, [](const Response&) {});
        AcceptCode(registration.kind, *code);
    }
    else if (!mentionsCode && Contains(body, "<MESSAGE>"))
        Fail(failed, registration.messagePrefix + FindXmlField(body, "MESSAGE").value_or(""));
    else
        Fail(failed, registration.otherFormText + (registration.quotesOtherForm ? body : ""));
}

} // namespace Kestrin
