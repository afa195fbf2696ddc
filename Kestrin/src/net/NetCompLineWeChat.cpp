// The LINE and WeChat log-ins, and the hooks for a platform that has Apple's.

#include <Kestrin/net/NetComp.h>

#include "MemberRequest.h"

#include <Kestrin/bridge/LineCross.h>

namespace Kestrin
{

void NetComp::StartLineLogin()
{
    if (!Admit("StartLineLogin", CanSupersede()))
        return;

    BeginLogin(LOGIN_TYPE_LINE, STATE_LINE_LOGIN);
    if (!m_lineToken.empty())
        return RequestLcWithLineToken();

    OnLineLoginFuncCheckResult(
        LineCross::StartLineLogin(ReadSetting(SettingXML::TAG_LINE_ID), Weakly(&NetComp::OnLineLoginResult)));
}

void NetComp::OnLineLoginResult(bool ok, const Text& token, const Text& code)
{
    TakeSignIn({ok, token, code}, {STATE_LINE_LOGIN, STATE_LINE_WAIT}, STATE_LINE_LOGIN_RESULT);
}

void NetComp::ReadLineSignIn()
{
    const SignIn signIn = GetSignIn();
    m_errorCode = signIn.code;
    if (!signIn.ok)
        return OnLineLoginFailed(signIn.text);

    m_lineToken = signIn.text;
    RequestLcWithLineToken();
}

void NetComp::RequestLcWithLineToken()
{
    Vek::JsonValue body;
    body.SetString("IdentityToken", m_lineToken);
    AwaitReply(JsonRequest(ReadSetting(SettingXML::TAG_LINE_LOGIN), body), STATE_LINE_WAIT,
               [](NetComp& self, const Response& response) {
                   if (const auto code = self.ReadTokenReply(response, LINE, "RequestLcWithLineToken"))
                       self.AcceptCode(LINE, *code);
               });
}

void NetComp::ShareToLineForLua(const Text& text, const Text& link) const
{
    LineCross::ShareMsg(text, link);
}

void NetComp::StartWeChatLogin()
{
    if (!Admit("StartWeChatLogin", CanSupersede()))
        return;

    BeginLogin(LOGIN_TYPE_WECHAT, STATE_WECHAT_LOGIN);
    OnWeChatLoginFuncCheckResult(
        m_weChat.StartWeChatLogin(ReadSetting(SettingXML::TAG_WECHAT_ID), Weakly(&NetComp::OnWeChatLoginResult)));
}

void NetComp::OnWeChatLoginResult(bool ok, const Text& code)
{
    TakeSignIn({ok, code}, {STATE_WECHAT_LOGIN, STATE_WECHAT_WAIT}, STATE_WECHAT_LOGIN_RESULT);
}

void NetComp::ReadWeChatSignIn()
{
    const SignIn signIn = GetSignIn();
    signIn.ok ? RequestLcWithWeChatToken(signIn.text) : OnWeChatLoginFailed(signIn.text);
}

void NetComp::RequestLcWithWeChatToken(const Text& code)
{
    auto form = DeviceForm();
    form["code"] = code;
    AwaitReply(FormRequest(ReadSetting(SettingXML::TAG_WECHAT_LOGIN), std::move(form)), STATE_WECHAT_WAIT,
               &NetComp::OnWeChatReply);
}

void NetComp::OnWeChatReply(const Response& response)
{
    if (!response.succeeded)
        OnWeChatLoginFailed("RequestLcWithWeChatToken Fail msg:" + response.errorText);
    else if (response.body == NO_MEMBER_YET || ReadXmlFields(response.body))
        RequestWeChatRegister(CollectCookies(response.headerText, MarkerCase::EXACT));
    else if (response.body == FORM_REFUSED)
        OnWeChatLoginFailed("responseStr: " + response.body);
    else
        AcceptCode(WECHAT, response.body);
}

/// No start leads here on this platform, so the result is taken whenever no other log-in is under way.
void NetComp::OnAppleLoginResult(bool ok, const Text& message, const Text& code)
{
    TakeSignIn({ok, message, code}, {STATE_IDLE}, STATE_APPLE_LOGIN_RESULT);
}

void NetComp::ReadAppleSignIn()
{
    const SignIn signIn = GetSignIn();
    m_errorCode = signIn.code;
    if (!signIn.ok)
        OnAppleLoginFailed(signIn.text);
}

} // namespace Kestrin
