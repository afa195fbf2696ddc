// The record of the last log-in, and the automatic and the backup log-in that build on it.

#include <Kestrin/net/NetComp.h>

#include "MemberRequest.h"

#include <Kestrin/core/Script.h>
#include <Kestrin/files/FilePackManager.h>

namespace Kestrin
{
namespace
{

// Keys of the enciphered game data. The scripts write the first two.
constexpr char LAST_LOGIN_TYPE[] = "LAST_LOGIN_TYPE";
constexpr char LAST_LOGIN_ACCOUNT[] = "LAST_LOGIN_ACCOUNT";
constexpr char LOGIN_ACCOUNT[] = "LOGIN_ACCOUNT";
constexpr char LOGIN_PASSWORD[] = "LOGIN_PASSWORD";
constexpr char LAST_PHONE_LC[] = "LAST_PHONE_LC";
constexpr char LAST_PHONE_LOGIN_TYPE[] = "LAST_PHONE_LOGIN_TYPE";

constexpr char KIND_FACEBOOK[] = "facebook";
constexpr char KIND_LINE[] = "line";

std::string Load(const char* key)
{
    const auto packs = FindComp<FilePackManager>();
    return packs ? packs->LoadSecurityGameData(key) : std::string();
}

void Save(const char* key, const std::string& value)
{
    if (const auto packs = FindComp<FilePackManager>())
        packs->SaveSecurityGameData(key, value);
}

} // namespace

bool NetComp::IsDirectLogin() const
{
    return IsIn({STATE_IDLE}) && !Load(LAST_LOGIN_TYPE).empty();
}

void NetComp::SaveAccountAndPassward(const Text& account, const Text& password) const
{
    Save(LOGIN_ACCOUNT, account);
    Save(LOGIN_PASSWORD, password);
}

void NetComp::SavePhoneLogin(const Text& code, const Text& kind)
{
    Save(LAST_PHONE_LC, code);
    Save(LAST_PHONE_LOGIN_TYPE, kind);
}

LuaRef NetComp::GetLastLoginInfo() const
{
    return LuaRef::NewTable(Engine::LuaState())
        .Set("account", Load(LOGIN_ACCOUNT))
        .Set("password", Load(LOGIN_PASSWORD));
}

void NetComp::ClearLastLoginType() const
{
    if (Load(LAST_LOGIN_TYPE) == KIND_FACEBOOK)
        FacebookCross::startLogout();
    Save(LAST_LOGIN_TYPE, {});
}

void NetComp::StartAutoLogin(bool web)
{
    if (!Admit("StartAutoLogin", IsAskedIn({STATE_IDLE})))
        return;

    const Text kind = Load(LAST_LOGIN_TYPE);
    if (kind == KIND_FACEBOOK)
    {
        StartLoginByFB();
        CallScriptMethod(m_callbacks, "OnFacebookAutoLogin");
    }
    else if (kind == "pellorn")
        RepeatAccountLogin();
    else if (kind == "guest")
        StartGuestLogin(web);
    else if (kind == "yahoo")
        StartYahooLogin();
    else if (kind == KIND_LINE)
        StartLineLogin();
    else if (kind == "wechat")
        StartWeChatLogin();
    else if (kind == "apple")
        CallScriptMethod(m_callbacks, "OnAppleAutoLogin");
    else if (kind == "phone")
        StartLoginByPhone(Load(LAST_PHONE_LC), Load(LAST_PHONE_LOGIN_TYPE));
}

void NetComp::RepeatAccountLogin()
{
    const Text account = Load(LOGIN_ACCOUNT);
    const Text password = Load(LOGIN_PASSWORD);
    if (account.empty() || password.empty())
        Save(LAST_LOGIN_TYPE, {});
    else
        StartLoginByAccount(account, password, "0");
}

void NetComp::RunBackupLogin()
{
    const bool isFacebook = m_loginType == LOGIN_TYPE_FACEBOOK;
    if (!isFacebook && m_loginType != LOGIN_TYPE_LINE)
        return EndFailedLogin();

    const SocialKind kind = isFacebook ? FACEBOOK : LINE;
    const Text accounts = Load(LAST_LOGIN_ACCOUNT);
    if (accounts.empty())
    {
        m_hasBackupFailed = true;
        m_state = kind.failed;
        return;
    }

    AbandonSession();
    const Text account = TextOf(ParseJson(accounts).value_or(Vek::JsonValue()), isFacebook ? KIND_FACEBOOK : KIND_LINE);
    const char* const prefix = isFacebook ? "FB_BackupLoginFail Fail msg:" : "LINE_BackupLoginFail Fail msg:";
    AwaitReply(isFacebook ? MakeFbBackupRequest(account) : MakeLineBackupRequest(account), STATE_BACKUP_LOGIN_WAIT,
               [kind, prefix](NetComp& self, const Response& reply) { self.OnBackupReply(kind, prefix, reply); });
}

HttpReqElement NetComp::MakeFbBackupRequest(const Text& account) const
{
    const auto device = Device();
    const std::pair<const char*, Text> query[] = {
        {"q_strWebDeviceID", device->GetNewDeviceId(true)},
        {"q_strWebAppStorageInstallationID", device->GetUUIDFromAppStorage(true)},
        {"q_strWebDeviceStorageInstallationID", device->GetUUIDFromDeviceStorage(true)},
        {"q_nSdkDeviceType", "1"},
        {"q_nDeviceNo", device->GetDeviceId(true)},
        {"q_strLastAccount", account},
        {"q_strLastErrorCode", m_errorCode},
        {"q_strLastErrorDesc", GetErrorText()},
    };

    Text url = FormatAddress(SettingXML::TAG_FB_LOGIN, ReadSetting(SettingXML::TAG_FB_ID),
                             FormEncode(FacebookCross::getUserId()), Text());
    for (const auto& [name, value] : query)
        url += Tezzo::Sprintf("&%s=%s", name, FormEncode(value));
    return {.url = std::move(url)};
}

HttpReqElement NetComp::MakeLineBackupRequest(const Text& account) const
{
    auto form = DeviceForm();
    form["access_token"] = "";
    form["f_strLastAccount"] = account;
    form["f_strLastErrorCode"] = m_errorCode;
    form["f_strLastErrorDesc"] = GetErrorText();
    return FormRequest(ReadSetting(SettingXML::TAG_LINE_LOGIN), std::move(form));
}

void NetComp::OnBackupReply(const SocialKind& kind, const Text& failurePrefix, const Response& response)
{
    if (response.succeeded && response.body != FORM_REFUSED)
        return AcceptCode(kind, response.body);

    m_hasBackupFailed = true;
    Fail(kind.failed, response.succeeded ? "responseStr: " + response.body : failurePrefix + response.errorText);
}

} // namespace Kestrin
