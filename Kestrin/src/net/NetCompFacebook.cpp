// The Facebook log-in, a guest's binding to Facebook, friends and wall posts.

#include <Kestrin/net/NetComp.h>

#include "MemberRequest.h"

#include <Kestrin/core/Script.h>

namespace Kestrin
{
namespace
{

constexpr char BIND_FAILED[] = "-2";

Vek::JsonValue MakeLoginBody()
{
    const auto device = Device();
    Vek::JsonValue body;
    body.SetInt("Mode", 1);
    body.SetString("AppID", ReadSetting(SettingXML::TAG_FB_ID));
    body.SetString("UID", "1");
    body.SetString("AccessToken", FacebookCross::getAccessToken());
    body.SetString("WebDeviceID", device->GetNewDeviceId(true));
    // The service is given the device-storage id under both names.
    body.SetString("WebAppStorageID", device->GetUUIDFromDeviceStorage(true));
    body.SetString("WebDeviceStorageID", device->GetUUIDFromDeviceStorage(true));
    body.SetInt("DeviceType", 1);
    body.SetString("AndroidID", device->GetAndroidId());
    const std::string deviceNumber = device->GetDeviceId(true);
    body.SetString("DeviceNo", deviceNumber.empty() ? "0" : deviceNumber);
    return body;
}

/// A null would convert to 0, which means success.
std::string ReadReturnCode(const Vek::JsonValue& reply)
{
    Vek::JsonValue member;
    int code = 0;
    const bool isGiven = reply.QueryValue("returnCode", member) && member.GetType() != Vek::JSON_NULL;
    return isGiven && member.TryAsInt(code) ? std::to_string(code) : BIND_FAILED;
}

void AnswerBind(const LuaRef& callbacks, const std::string& code, const std::string& message)
{
    CallScriptMethod(callbacks, "OnGuestBindFB", code, message);
}

} // namespace

void NetComp::StartLoginByFB()
{
    if (!Admit("StartLoginByFB", CanStartLogin()))
        return;

    BeginLogin(LOGIN_TYPE_FACEBOOK, STATE_FB_LOGIN);
    if (!SignInToFacebook(Weakly(&NetComp::OnFBLoginResult)))
        OnFBLoginResult(false, "call Func Error", "CALL_FUNC_ERROR");
}

bool NetComp::SignInToFacebook(FacebookCross::LoginCallback onResult)
{
    m_friends.clear();
    return FacebookCross::startLogin(std::move(onResult), Deferred(&NetComp::OnFBGetFriendsResult),
                                     Deferred(&NetComp::OnFBInviteFriendSuccess));
}

void NetComp::OnFBLoginResult(bool ok, const Text& message, const Text& code)
{
    TakeSignIn({ok, message, code}, {STATE_FB_LOGIN}, STATE_FB_LOGIN_RESULT);
}

void NetComp::ReadFBSignIn()
{
    const SignIn signIn = GetSignIn();
    SetErrorText(signIn.text);
    m_errorCode = signIn.code;
    signIn.ok ? RequestFbLogin() : OnFBLoginFailed();
}

void NetComp::RequestFbLogin()
{
    AwaitReply(JsonRequest(ReadSetting(SettingXML::TAG_FB_LOGIN), MakeLoginBody()), STATE_FB_REQUEST_LC,
               &NetComp::OnFbLoginReply);
}

void NetComp::OnFbLoginReply(const Response& response)
{
    const auto result = ReadTokenReply(response, FACEBOOK, "RequestFbLogin");
    if (result == NO_MEMBER_YET)
        RequestFbRegister(CollectCookies(response.headerText, MarkerCase::ANY));
    else if (result)
        AcceptCode(FACEBOOK, *result);
}

void NetComp::GuestBindFB(const LuaRef& callbacks)
{
    m_bindCallbacks = callbacks;
    FacebookCross::startLogout();
    if (!SignInToFacebook(Deferred(&NetComp::OnBindFBResult)))
        AnswerBind(std::exchange(m_bindCallbacks, {}), "GuestBindFB", "call function error");
}

void NetComp::OnBindFBResult(bool ok, const Text& message, const Text& code)
{
    if (!ok)
        return AnswerBind(m_bindCallbacks, code, message);

    const auto session = GetUserClient();
    if (!session)
        return AnswerBind(m_bindCallbacks, BIND_FAILED, "Bind FB - Not logged in");

    Vek::JsonValue body;
    body.SetUint("id", session->GetAccountId());
    body.SetString("UID", FacebookCross::getUserId());
    body.SetString("AccessToken", FacebookCross::getAccessToken());
    SendMemberRequest(JsonRequest(ReadSetting(SettingXML::TAG_GUEST_BIND_FB_URL), body),
                      Weakly(&NetComp::OnBindFBReply));
}

void NetComp::OnBindFBReply(const Response& response)
{
    if (!response.succeeded)
        AnswerBind(m_bindCallbacks, BIND_FAILED, response.errorText);
    else if (const auto reply = ParseJson(response.body))
        AnswerBind(m_bindCallbacks, ReadReturnCode(*reply), TextOf(*reply, "msg"));
    else
        AnswerBind(m_bindCallbacks, BIND_FAILED, "Bind FB - Json Parse is Failed");
}

void NetComp::FacebookGetFriends() const
{
    if (m_loginType == LOGIN_TYPE_FACEBOOK)
        FacebookCross::FacebookGetFriends();
}

void NetComp::FBFriendsCallback(const LuaRef& callbacks)
{
    const bool isComplete =
        AcceptCallbacks("FBFriendsCallback", callbacks, {"OnFBGetFriendsResult", "OnFBInviteFriendsResult"});
    m_friendsCallbacks = isComplete ? callbacks : LuaRef();
}

void NetComp::OnFBGetFriendsResult(const FacebookCross::Texts& names, const FacebookCross::Texts& pictureUrls)
{
    m_friends.clear();
    for (std::size_t i = 0; i < std::min(names.size(), pictureUrls.size()); ++i)
        m_friends.push_back({names[i], pictureUrls[i]});
    CallScriptMethod(m_friendsCallbacks, "OnFBGetFriendsResult", m_friends.size());
}

void NetComp::OnFBInviteFriendSuccess(int count) const
{
    CallScriptMethod(m_friendsCallbacks, "OnFBInviteFriendsResult", count);
}

LuaRef NetComp::GetFBFriendsForLua() const
{
    lua_State* const state = Engine::LuaState();
    const LuaRef list = LuaRef::NewTable(state);
    if (m_loginType == LOGIN_TYPE_FACEBOOK)
        for (const auto& [name, picUrl] : m_friends)
            list.Append(LuaRef::NewTable(state).Set("name", name).Set("picUrl", picUrl));
    return list;
}

/// A table that cannot take the result leaves it to the table of the post before.
void NetComp::PostToFBWallForLua(const LuaRef& callbacks, const Text& name, const Text& caption,
                                 const Text& description, const Text& link, const Text& picture)
{
    static constexpr char RESULT_METHOD[] = "OnFBPostWallResult";
    if (AcceptCallbacks("PostToFBWallWithCb", callbacks, {RESULT_METHOD}))
        m_wallPostCallbacks = callbacks;

    FacebookCross::PostToFBWall(
        name, caption, description, link, picture,
        Deferred([table = m_wallPostCallbacks](NetComp&, bool ok) { CallScriptMethod(table, RESULT_METHOD, ok); }));
}

} // namespace Kestrin
