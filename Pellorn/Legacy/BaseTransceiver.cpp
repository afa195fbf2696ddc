/*
 * Sends commands to games and services over a connection to the Base, and hands arriving commands
 * to an owner. The public send methods for games and services differ in envelope type and warning
 * text; SendRedirected wraps the command and sends it, or drops it with that warning when there is
 * no connection. Connect fills the login block before it starts connecting, and is allowed only in
 * the initial or disconnected state.
 */
#include <Vek/BaseTransceiver.h>

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

#include <algorithm>

namespace Vek
{
namespace
{

using Tezzo::Report;

enum CommandType : std::uint8_t
{
    B2U_USER_INFO = 38,
    U2B_REDIRECT_TO_GAME = 136,
    U2B_PASS_TO_GAME = 137,
    U2B_REDIRECT_TO_SERVICE = 168,
    U2B_PASS_TO_SERVICE = 169,
};

constexpr char GAME_DETAIL[] = "  state: %u, gameIndex: %u, cmdType: %u";
constexpr char SERVICE_DETAIL[] = "  state: %u, serviceType: %u, cmdType: %u";

} // namespace

/// A kind of envelope, and how to report one that cannot be sent.
struct BaseTransceiver::Redirect
{
    CommandType type;
    // Reported as the source of the warning. The callers pass their own __func__, since inside
    // SendRedirected it would name the helper.
    const char* function;
    // A format that takes three unsigned values in this order: connection state, target, type of
    // the wrapped command.
    const char* detail;
};

BaseTransceiver::BaseTransceiver(IBaseTransceiverOwner& owner) : Transceiver("BaseTransceiver"), m_owner(owner)
{
    // The clamp comes before the cast, so a huge setting can't turn negative: 4294967295 becomes
    // 2147483647.
    m_receiveLimit =
        static_cast<std::int32_t>(std::min<std::uint32_t>(m_config.GetUintValue("NumReceivePackets"), INT32_MAX));
    if (m_receiveLimit == 0)
        Report::Fail("BaseTransceiver", "Config value NumReceivePackets can't be 0")
            .Throw(Tezzo::Exception::INVALID_ARGUMENT);
}

void BaseTransceiver::Connect(const ConnectParameters& parameters)
{
    Tezzo::Check(CanConnect(), "Connect", "( S_INITIAL == m_state ) || ( S_DISCONNECTED == m_state )");

    m_isUserNameSecret = parameters.IsUserNameSecret();
    m_block.SetAccount(parameters.m_userName, parameters.m_password, m_isUserNameSecret);
    m_block.checkKey = parameters.m_checkKey;
    ConnectTo(parameters.m_loginServer);
}

void BaseTransceiver::SendCommandToGame(std::uint32_t gameIndex, const Command& command)
{
    SendRedirected({U2B_REDIRECT_TO_GAME, __func__, GAME_DETAIL}, gameIndex, command);
}

void BaseTransceiver::SendPassCommandToGame(std::uint32_t gameIndex, const Command& command)
{
    SendRedirected({U2B_PASS_TO_GAME, __func__, GAME_DETAIL}, gameIndex, command);
}

void BaseTransceiver::SendCommandToService(ServiceType service, const Command& command)
{
    SendRedirected({U2B_REDIRECT_TO_SERVICE, __func__, SERVICE_DETAIL}, service, command);
}

void BaseTransceiver::SendPassCommandToService(ServiceType service, const Command& command)
{
    SendRedirected({U2B_PASS_TO_SERVICE, __func__, SERVICE_DETAIL}, service, command);
}

void BaseTransceiver::SendRedirected(const Redirect& redirect, std::uint32_t target, const Command& command)
{
    if (GetState() == S_CONNECTED)
        SendCommand(OutputRedirectCommand(redirect.type, target, command));
    else
        Report::Warning(redirect.function, "Not connected")
            .Detail(redirect.detail, GetState(), target, command.GetType());
}

void BaseTransceiver::SendDiagnosticCommandToGame(const DiagnosticInfo& info)
{
    if (GetState() == S_CONNECTED)
        SendDiagnosticCommand(info);
    else
        Report::Warning(__func__, "Not connected").Detail("  state: %u, gameIndex: %u", GetState(), info.gameIndex);
}

std::uint32_t BaseTransceiver::GetNetworkQuality() const
{
    // The drift, in milliseconds, at which each worse grade begins.
    static constexpr std::int64_t LIMITS[] = {70, 120, 350, 700};
    // The grade is the number of limits that the drift has reached. A drift of 69 gives 0, 70
    // gives 1, and 700 or more gives 4.
    return static_cast<std::uint32_t>(std::ranges::upper_bound(LIMITS, GetDrift()) - LIMITS);
}

void BaseTransceiver::OnConnect()
{
    constexpr std::int32_t WIDE_BUDGET = 1024000;
    // A new connection starts with flow control on, so it has to be switched off again after each
    // connect. While it is off, the budget is stored but not consulted.
    if (m_config.GetBoolValue("DisabledFlowControl"))
        m_connector.SetFlowControl(false, WIDE_BUDGET);
}

void BaseTransceiver::OnAccessDenied(VekLegacy::PERMISSION_TYPE permission)
{
    Tezzo::Trace::WriteInfo("Access denied by Base, permissionType: %u", permission);
    Deny(ExplainRefusal(permission));
}

bool BaseTransceiver::OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length)
{
    if (!Tezzo::RunGuarded([&] { m_owner.OnCommand(type, payload, length); }))
    {
        Report::Warning("OnCommand", "Callbacks process command failed")
            .Detail("  commandType: %u, length: %u", type, length);
        return false;
    }

    // Reached only when the owner's callback succeeded, so user info that the owner failed to
    // process does not set the flag.
    if (type == B2U_USER_INFO)
        m_hasUserInfo = true;
    return true;
}

} // namespace Vek
