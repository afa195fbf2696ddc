// The starts of the log-ins that need no SDK.

#include <Kestrin/net/NetComp.h>

#include "MemberRequest.h"
#include <Kestrin/core/utils/Decimal.h>
#include <Tezzo/Report.h>
#include <Tezzo/String.h>

#include <limits>

namespace Kestrin
{
namespace
{

constexpr std::uint32_t RECONNECT_INTERVAL = 10;

/// The kind of phone log-in that the servers know by an option of its own.
constexpr char PHONE_KIND_WITH_OPTION[] = "2";

const char* DescribeForStart(NetComp::STATE state)
{
    switch (state)
    {
    case NetComp::STATE_STOPPED:
        return "stopped until the scene change completes";
    case NetComp::STATE_IDLE:
        return "no log-in is under way";
    case NetComp::STATE_CONNECTED_ENTRY:
    case NetComp::STATE_CONNECTED:
        return "connected";
    case NetComp::STATE_DISCONNECTED:
        return "disconnecting";
    default:
        return "a log-in is under way";
    }
}

/// Cuts the text so that a terminator fits.
template <std::size_t SIZE>
void FillField(char (&field)[SIZE], const std::string& text)
{
    std::ranges::fill(field, '\0');
    text.copy(field, SIZE - 1);
}

/// A dotted address, or "localhost" or "any" in any case.
std::optional<Tezzo::IpAddress> ReadAddress(SettingProblem& problem, const char* tag)
{
    const std::optional<std::string> text = problem.Text(tag);
    if (!text)
        return std::nullopt;
    if (Tezzo::IpAddress address; address.TryParse(*text))
        return address;
    if (const Tezzo::CainString name = *text; name == "localhost" || name == "any")
        return Tezzo::IpAddress(*text);
    problem.NoteWrongValue(tag, *text, "an IPv4 address");
    return std::nullopt;
}

/// The game kind: 16 bits, which a setting may give signed or unsigned. Whatever is wrong with it, one range is named.
std::optional<std::int16_t> ReadGameKind(SettingProblem& problem)
{
    const std::optional<std::string> text = problem.Text(SettingXML::TAG_GAME_KIND);
    if (!text)
        return std::nullopt;
    const std::optional<std::int32_t> kind = ParseDecimal<std::int32_t>(*text);
    if (kind && *kind >= std::numeric_limits<std::int16_t>::min() && *kind <= std::numeric_limits<std::uint16_t>::max())
        return static_cast<std::int16_t>(*kind);
    problem.NoteWrongValue(SettingXML::TAG_GAME_KIND, *text, "a 16-bit number from -32768 to 65535");
    return std::nullopt;
}

} // namespace

bool NetComp::Admit(const char* call, bool isAllowed, const char* reason)
{
    const std::pair<std::string_view, STATE> refusal(call, GetAskedState());
    if (isAllowed)
        m_refusals.clear();
    else if (m_refusals.insert(refusal).second)
        Tezzo::Report::Warning(call, reason)
            .WarningDetail("  state: %d, %s", refusal.second, DescribeForStart(refusal.second));
    return isAllowed;
}

void NetComp::StartLoginByAccount(const Text& account, const Text& password, const Text& verifyCode)
{
    if (!Admit("StartLoginByAccount", CanStartLogin()))
        return;

    if (!PrepareLogin(MakeParameters(account, password), Vek::LOGIN_OPTION_ACCOUNT))
        return;
    if (!IsIn({STATE_VERIFY_CODE_INPUT}))
        return BeginLogin(LOGIN_TYPE_ACCOUNT, STATE_ACCOUNT_LOGIN);

    m_loginType = LOGIN_TYPE_ACCOUNT;
    m_verifier->RequestToVerifyPic(account, ReadDecimal<std::int32_t>(verifyCode, "verifyCode"));
    m_state = STATE_VERIFY_CODE_CHECK;
}

/// Only a log-in that waits for its code takes one; an empty code fails that log-in, and no other.
void NetComp::StartLoginByLc(const Text& code, const Text& kind)
{
    // The script may have its Yahoo code at once, inside the callback that asks for it.
    if (!Admit("StartLoginByLc",
               IsAskedIn({STATE_FB_LC_READY, STATE_LINE_LC_READY, STATE_WECHAT_LC_READY, STATE_YAHOO_LOGIN,
                          STATE_YAHOO_WAIT, STATE_APPLE_LC_READY, STATE_GUEST_LOGIN, STATE_PHONE_LOGIN}),
               "A code is taken only by a log-in that waits for one"))
        return;
    if (code.empty())
        return Fail(STATE_CONNECT_FAILED, Device()->GetFailureText());

    const bool hasOwnOption = IsAskedIn({STATE_PHONE_LOGIN}) && kind == PHONE_KIND_WITH_OPTION;
    if (PrepareLogin(ConvertToConnectParamFromFBLc(code),
                     hasOwnOption ? Vek::LOGIN_OPTION_PHONE : Vek::LOGIN_OPTION_CODE))
        m_state = STATE_ACCOUNT_LOGIN;
}

void NetComp::StartGuestLogin(bool web)
{
    if (!Admit("StartGuestLogin", CanStartLogin()))
        return;

    m_guestRequest.RequestUserLC(web);
    BeginLogin(LOGIN_TYPE_GUEST, STATE_GUEST_LOGIN);
}

void NetComp::PollGuestCode()
{
    if (Text code; m_guestRequest.GetUserLC(code))
        StartLoginByLc(code, {});
}

void NetComp::StartLoginByPhone(const Text& code, const Text& kind)
{
    if (!Admit("StartLoginByPhone", CanStartLogin()))
        return;

    m_phoneCode = code;
    m_phoneKind = kind;
    SavePhoneLogin(code, kind);
    BeginLogin(LOGIN_TYPE_PHONE, STATE_PHONE_LOGIN);
}

void NetComp::StartYahooLogin()
{
    if (Admit("StartYahooLogin", CanSupersede()))
        BeginLogin(LOGIN_TYPE_YAHOO, STATE_YAHOO_LOGIN);
}

/// The session of a failed log-in may still be trying, and must not speak into this one; nor may the reply to a web
/// request of a superseded one.
void NetComp::BeginLogin(LoginType type, STATE state)
{
    AbandonSession();
    ++m_requestSerial;
    m_loginType = type;
    m_state = state;
}

Vek::ConnectParameters NetComp::MakeParameters(const Text& userName, const Text& password)
{
    Vek::ConnectParameters parameters;
    parameters.m_userName = userName;
    parameters.m_password = password;
    return parameters;
}

/// Completes the parameters from the settings and the device. False, with the log-in failed in a sentence that names
/// the setting, when one cannot be used; nothing else changes then.
bool NetComp::PrepareLogin(Vek::ConnectParameters parameters, Vek::LoginOption option)
{
    SettingProblem problem;
    const std::optional<Tezzo::IpAddress> host = ReadAddress(problem, SettingXML::TAG_LOGIN_IP);
    const std::optional<std::uint16_t> port = problem.Decimal<std::uint16_t>(SettingXML::TAG_LOGIN_PORT);
    const std::optional<std::string> gameName = problem.Text(SettingXML::TAG_INIT_GAME_NAME);
    const std::optional<std::int16_t> gameKind = ReadGameKind(problem);
    if (problem.IsFound())
    {
        Fail(STATE_CONNECT_FAILED, problem.GetSentence());
        return false;
    }

    const auto device = Device();
    parameters.m_loginServer = {*host, *port};
    parameters.m_gameName = *gameName;
    parameters.m_clientKey = {*gameKind, static_cast<Vek::UserClientType>(device->GetUserClientType(true))};
    parameters.m_reconnectInterval = RECONNECT_INTERVAL;
    parameters.m_loginOption = option;
    m_parameters = std::move(parameters);

    m_transferRequest.loginKind = option;
    m_transferRequest.gameKind = static_cast<std::uint16_t>(m_parameters.m_clientKey.gameKind);
    m_transferRequest.clientType = static_cast<std::uint16_t>(m_parameters.m_clientKey.clientType);
    FillField(m_transferRequest.clientVersion, device->GetVersion());
    FillField(m_transferRequest.deviceId, device->GetDeviceId(false));
    return true;
}

} // namespace Kestrin
