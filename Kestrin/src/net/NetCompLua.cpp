#include <Kestrin/net/NetComp.h>

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>
#include <Tezzo/Report.h>
#include <Tezzo/Unicode.h>

namespace Kestrin
{
namespace
{

using Tezzo::Report;

constexpr int UNKNOWN = -1;
constexpr double MONEY_SCALE = 10000;

Vek::CurrencyType ReadCurrency(const LuaRef& value)
try
{
    return value.IsNil() ? Vek::CURRENCY_GOLD_COINS : value.As<Vek::CurrencyType>();
}
catch (const luabridge::LuaException&)
{
    return {};
}

std::string ReadCustomStatus(const Tezzo::SharedBuffer& bytes)
{
    std::string status = "{}";
    if (bytes.Size() > 0)
        Tezzo::RunGuarded([&] { status = Tezzo::MemoryReader(bytes.Data(), bytes.Size()).ReadString(); });
    return status;
}

LuaRef MakeThemeTable(const Vek::ThemeInfo& theme)
{
    return LuaRef::NewTable(Engine::LuaState())
        .Set("themeName", theme.themeName)
        .Set("themeTitle", Tezzo::NarrowString(theme.themeTitle))
        .Set("themeDesc", Tezzo::NarrowString(theme.themeDesc))
        .Set("maxPlayers", theme.maxPlayers)
        .Set("numPlayers", theme.numPlayers)
        .Set("maxRooms", theme.maxRooms)
        .Set("numPlayingRooms", theme.numPlayingRooms)
        .Set("gameServerType", theme.gameServerType)
        .Set("customStatus", ReadCustomStatus(theme.customStatus));
}

} // namespace

void NetComp::RegiterCallback(const LuaRef& table)
{
    const bool isComplete = AcceptCallbacks("RegisterCallback", table,
                                            {"OnConnected", "OnConnectFailed", "OnAccessDenied", "OnFacebookLoginError",
                                             "OnFacebookAutoLogin", "OnLineLoginError", "OnWeChatLoginError",
                                             "OnAppleLoginError", "OnAppleAutoLogin"});
    m_callbacks = isComplete ? table : LuaRef();
}

void NetComp::RegiterOnCommand(const LuaRef& table)
{
    if (AcceptCallbacks("RegisterOnCommand", table, {"OnCommand"}))
        m_processor.RegisterCallback(table);
}

double NetComp::GetMoneyForLua(const LuaRef& currency) const
{
    const auto session = GetUserClient();
    return session ? static_cast<double>(session->GetMoney(ReadCurrency(currency))) / MONEY_SCALE : 0;
}

int NetComp::GetWebDomainTypeForLua() const
{
    const auto session = GetUserClient();
    return session ? session->GetUserProfile().domain.type : UNKNOWN;
}

int NetComp::GetDisconnectReasonForLua() const
{
    const auto session = GetUserClient();
    return session && session->IsDisconnected() ? session->GetDisconnectReason() : UNKNOWN;
}

std::uint32_t NetComp::GetCheckKeyForLua() const
{
    const auto session = GetUserClient();
    return session ? session->GetConnectParameters().m_checkKey : 0;
}

LuaRef NetComp::GetUserStatusForLua() const
{
    const LuaRef table = LuaRef::NewTable(Engine::LuaState());
    const auto session = GetUserClient();
    if (!session)
        return table;

    const Vek::UserStatus status = session->GetUserStatus();
    return table.Set("verified", status.verified)
        .Set("bonusPoints", status.bonusPoints)
        .Set("depositTimes", status.depositTimes)
        .Set("depositRepayPoints", status.depositRepayPoints)
        .Set("monthlyFeed", status.monthlyFeed)
        .Set("monthlyFeedExpires", status.monthlyFeedExpires.ToString())
        .Set("vipLevel", status.vipLevel)
        .Set("isMute", status.isMute)
        .Set("muteDeadline", status.muteDeadline.ToString());
}

LuaRef NetComp::GetAllThemeInfoForLua() const
{
    // A copy, since making tables may run a script's finalizer, which may call here.
    std::unique_lock lock(m_themesMutex);
    const auto themes = m_themes;
    lock.unlock();

    const LuaRef list = LuaRef::NewTable(Engine::LuaState());
    for (const Vek::ThemeInfo& theme : themes)
        list.Append(MakeThemeTable(theme));
    return list;
}

void NetComp::FindThemesForLua(const LuaRef& callback)
{
    if (!HasLiveSession())
        return AnswerLater("FindThemes", [callback] { CallScript(callback, LuaRef::NewTable(Engine::LuaState())); });
    if (m_themeQuery.Add([this, callback] { CallScript(callback, GetAllThemeInfoForLua()); }))
        GetUserClient()->FindThemes(ReadSetting(SettingXML::TAG_INIT_GAME_NAME));
}

void NetComp::ReqLcCodeForLua(const LuaRef& callback)
{
    QueryLcEncode("ReqLcCode", [callback](const Text& code) { CallScript(callback, code); });
}

void NetComp::RegisterLua()
{
    auto table = RegisterComp<NetComp>("NetComp", "GetNetComp");
    CommandProcessor<NetComp>::AddMethods(table, &NetComp::m_processor);
    table.Method("RegisterCallback", &NetComp::RegiterCallback)
        .Method("RegisterOnCommand", &NetComp::RegiterOnCommand)
        .Method("ClearOnCommand", &NetComp::ClearOnCommand)
        .Method("IsDirectLogin", &NetComp::IsDirectLogin)
        .Method("StartGuestLogin", &NetComp::StartGuestLogin)
        .Method("StartLoginByAccount", &NetComp::StartLoginByAccount)
        .Method("StartLoginByFB", &NetComp::StartLoginByFB)
        .Method("StartAppleLogin", &NetComp::StartAppleLogin)
        .Method("StartLoginByPhone", &NetComp::StartLoginByPhone)
        .Method("StartYahooLogin", &NetComp::StartYahooLogin)
        .Method("StartAutoLogin", &NetComp::StartAutoLogin)
        .Method("SaveAccountAndPassward", &NetComp::SaveAccountAndPassward)
        .Method("ClearLastLoginType", &NetComp::ClearLastLoginType)
        .Method("GetMoney", &NetComp::GetMoneyForLua)
        .Method("GetWebDomainType", &NetComp::GetWebDomainTypeForLua)
        .Method("StartLoginByLc", &NetComp::StartLoginByLc)
        .Method("RegisterMember", &NetComp::RegisterMember)
        .Method("GetLastLoginInfo", &NetComp::GetLastLoginInfo)
        .Method("RegisterNickname", &NetComp::RegisterNickname)
        .Method("RequestRandomNickname", &NetComp::RequestRandomNickname)
        .Method("GetAllThemeInfo", &NetComp::GetAllThemeInfoForLua)
        .Method("GetLoginType", &NetComp::GetLoginType)
        .Method("GetDisconnectReason", &NetComp::GetDisconnectReasonForLua)
        .Method("GetCheckKey", &NetComp::GetCheckKeyForLua)
        .Method("ReqLcCode", &NetComp::ReqLcCodeForLua)
        .Method("OnYahooLoginFailed", &NetComp::OnYahooLoginFailed)
        .Method("FindThemes", &NetComp::FindThemesForLua)
        .Method("GetUserStatus", &NetComp::GetUserStatusForLua)
        .Method("GetAccount", &NetComp::GetAccount)
        .Method("GetVIP", &NetComp::GetVIPForLua)
        .Method("IsAlias", &NetComp::IsAlias)
        .Method("FacebookGetFriends", &NetComp::FacebookGetFriends)
        .Method("GetFBFriendsForLua", &NetComp::GetFBFriendsForLua)
        .Method("FBFriendsCallback", &NetComp::FBFriendsCallback)
        .Method("PostToFBWallWithCb", &NetComp::PostToFBWallForLua)
        .Method("ShareToLine", &NetComp::ShareToLineForLua)
        .Method("StartLineLogin", &NetComp::StartLineLogin)
        .Method("StartWeChatLogin", &NetComp::StartWeChatLogin)
        .Method("IsNetworkConnected", &NetComp::IsNetworkConnected)
        .Method("StartBackupLogin", &NetComp::StartBackupLogin)
        .Method("GuestBindFB", &NetComp::GuestBindFB)
        .Method("SendCommand", &NetComp::SendCommandForLua)
        .Method("SetFBAccessToken", &NetComp::SetFBAccessToken);
}

} // namespace Kestrin
