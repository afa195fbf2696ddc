// The connection's state machine: one step per pass, on the socket thread. A log-in goes through the states
// LOGIN_CONNECTING, LOGIN_CONNECTED, BASE_CONNECTING, BASE_TRANSFERING, BASE_REGISTERING and BASE_CONNECTED.

#include "UserClient.h"

#include <Tezzo/Report.h>

#include <cerrno>

namespace Vek
{
namespace
{

using Tezzo::Report;
namespace Trace = Tezzo::Trace;

// In milliseconds.
constexpr std::uint64_t TRANSFER_LIMIT = 5001;
// Added to the clock to form m_closeBaseDeadline, which PumpBase checks in whatever state it runs.
// TRANSFER_LIMIT instead is compared with the time spent in one state.
constexpr std::uint64_t REGISTER_LIMIT = 10000;

std::uint64_t Now()
{
    return Tezzo::TickCountManager::GetTickCount();
}

} // namespace

// Runs the step of the current state and returns. S_DISCONNECTED has no step, as nothing leaves
// it, and the throw is reached only by a value without a case.
void UserClient::DoMainProcess()
{
    switch (m_state.Tick())
    {
    case S_INITIAL:
        return DoInitialState();
    case S_LOGIN_CONNECTING:
        return DoLoginConnecting();
    case S_LOGIN_CHECK_RECONNECT:
        return DoLoginCheckReconnect();
    case S_LOGIN_WAIT_RECONNECT:
        return DoLoginWaitReconnect();
    case S_LOGIN_CONNECTED:
        return DoLoginConnected();
    case S_LOGIN_DISCONNECTING:
        return DoLoginDisconnecting();
    case S_BASE_CONNECTING:
        return DoBaseConnecting();
    case S_BASE_CHECK_RECONNECT:
        return DoBaseCheckReconnect();
    case S_BASE_WAIT_RECONNECT:
        return DoBaseWaitReconnect();
    case S_BASE_TRANSFERING:
        return DoBaseTransfering();
    case S_BASE_REGISTERING:
        return DoBaseRegistering();
    case S_BASE_DISCONNECTING_BEFORE_TRANSFERED:
        return DoBaseDisconnectingBeforeTransfered();
    case S_BASE_CONNECTED:
        return DoBaseConnected();
    case S_BASE_DISCONNECTING:
        return DoBaseDisconnecting();
    case S_DISCONNECTED:
        return;
    }
    throw Tezzo::Exception("DoMainProcess", Tezzo::Exception::NOT_REACHED);
}

void UserClient::DoInitialState()
{
    // A disconnect request wins over a connect request. The exchange uses the connect request up,
    // so one request starts one log-in.
    if (m_isDisconnectRequested)
        GoTo(S_DISCONNECTED);
    else if (m_isConnectRequested.exchange(false))
        GoTo(S_LOGIN_CONNECTING);
}

void UserClient::DoLoginConnecting()
{
    if (m_state.IsJustEntered())
    {
        // Each entry makes a new transceiver, so a retry inherits nothing from the failed
        // connection.
        m_login = std::make_unique<LoginTransceiver>();
        m_login->Connect(m_parameters);
    }
    m_login->MainProcess();

    // A failed connection leads to the question whether to retry, while a denial is final and is
    // passed to the app.
    const auto state = m_login->GetConnectState();
    if (state == CS_CONNECT_FAILED)
    {
        Trace::WriteInfo("S_LOGIN_CONNECTING ( %s )", m_parameters.GetShownUserName());
        GoTo(S_LOGIN_CHECK_RECONNECT);
    }
    else if (state == CS_ACCESS_DENIED)
        Deny(S_DISCONNECTED, m_login->GetAccessDenyCode());
    else if (state == CS_CONNECTED)
        GoTo(S_LOGIN_CONNECTED);
}

void UserClient::DoLoginCheckReconnect()
{
    const auto server = m_parameters.m_loginServer.ToString();
    Report::Warning("DoLoginCheckReconnect", "Connect to Login failed").WarningDetail("  ip: %s", server);
    if (ScheduleRetry())
        return GoTo(S_LOGIN_WAIT_RECONNECT);

    Report::Warning("DoLoginCheckReconnect", "Connect to Login failed")
        .Detail("  %s ip: %s, retries: %u of %u", m_parameters.GetShownUserName(), server, m_attemptCount,
                m_parameters.m_maxReconnects);
    GoTo(S_DISCONNECTED);
}

void UserClient::DoLoginWaitReconnect()
{
    // Checked before the deadline, so a request made during the wait ends the session instead of
    // starting another attempt.
    if (m_isDisconnectRequested)
        GoTo(S_DISCONNECTED);
    else if (Now() >= m_retryDeadline)
        GoTo(S_LOGIN_CONNECTING);
}

// Asks for a transfer to a Base once on entry, then waits for the answer. The answer is tested
// before the closing of the login connection, so a permission that arrives together with the close
// still counts. At 5000 elapsed ticks the wait goes on, at 5001 it is given up.
void UserClient::DoLoginConnected()
{
    if (m_state.IsJustEntered())
        m_login->RequestTransfer(m_parameters.m_gameName);
    m_login->MainProcess();

    if (m_isDisconnectRequested)
    {
        GoTo(S_DISCONNECTED);
        m_login->Disconnect();
    }
    else if (m_login->GetTransferState() == LoginTransceiver::TRANSFER_REJECTED)
        OnTransferRejected();
    else if (m_login->GetTransferState() == LoginTransceiver::TRANSFER_PERMITTED)
    {
        // Replaces the Base connection of an earlier attempt. The login connection stays open
        // beside it, because the transfer is completed there.
        m_base = std::make_unique<BaseTransceiver>(*this);
        m_base->Connect(m_login->GetBaseParameters());
        GoTo(S_BASE_CONNECTING);
    }
    else if (IsLoginClosed())
        GoTo(S_DISCONNECTED);
    else if (m_state.ElapsedTicks() >= TRANSFER_LIMIT)
        GiveUpTransfer();
}

void UserClient::OnTransferRejected()
{
    Report::Warning("DoLoginConnected", "Transfer to Base rejected");
    // With a maximum of 3 and a count of 0, the first three rejections return to S_LOGIN_CONNECTED
    // and the fourth gives up.
    if (++m_attemptCount <= m_parameters.m_maxReconnects)
        GoTo(S_LOGIN_CONNECTED);
    else
        GiveUpTransfer();
}

void UserClient::GiveUpTransfer()
{
    m_login->Disconnect();
    Deny(S_LOGIN_DISCONNECTING, ACCESS_DENIED_NO_BASE);
}

void UserClient::DoLoginDisconnecting()
{
    // The transceiver advances only when pumped, so the close begun by GiveUpTransfer needs these
    // passes to finish.
    m_login->MainProcess();
    if (IsLoginClosed())
        GoTo(S_DISCONNECTED);
}

void UserClient::DoBaseConnecting()
{
    PumpBoth();

    const auto state = m_base->GetState();
    if (state == BaseTransceiver::S_CONNECT_FAILED)
        GoTo(S_BASE_CHECK_RECONNECT);
    else if (state == BaseTransceiver::S_ACCESS_DENIED)
    {
        Report::Warning("DoBaseConnecting", "Access denied by Base");
        Deny(S_DISCONNECTED, m_base->GetAccessDenyCode());
    }
    else if (state == BaseTransceiver::S_CONNECTED)
        GoTo(S_BASE_TRANSFERING);
    else if (state == BaseTransceiver::S_DISCONNECTED)
    {
        Report::Warning("DoBaseConnecting", "Before Base Connecting, Base get OnDisconnect ")
            .WarningDetail("  ip: %s", m_base->GetEndpoint().ToString());
        // The login connection is still there, so a new transfer is requested instead of a whole
        // new log-in.
        GoTo(S_LOGIN_CONNECTED);
    }
}

void UserClient::DoBaseCheckReconnect()
{
    Report::Warning("DoBaseCheckReconnect", "Connect to Base failed")
        .WarningDetail("  ip: %s", m_base->GetEndpoint().ToString());
    if (ScheduleRetry())
        GoTo(S_BASE_WAIT_RECONNECT);
    else
        Deny(S_BASE_DISCONNECTING, ACCESS_DENIED_NO_BASE);
}

void UserClient::DoBaseWaitReconnect()
{
    PumpBoth();
    if (m_isDisconnectRequested)
        Deny(S_DISCONNECTED, ACCESS_DENIED_NO_BASE);
    else if (Now() >= m_retryDeadline)
        GoTo(S_LOGIN_CONNECTED);
}

void UserClient::DoBaseTransfering()
{
    PumpBoth();

    const auto transfer = m_login->GetTransferState();
    if (m_base->GetState() == BaseTransceiver::S_CONNECTED)
    {
        // Bounds the registration. Set at 50000, it makes PumpBase disconnect the Base at 60000,
        // which DoBaseRegistering then sees as a closed Base and reports as a failed registration.
        m_closeBaseDeadline = Now() + REGISTER_LIMIT;
        GoTo(S_BASE_REGISTERING);
    }
    else if (transfer == LoginTransceiver::TRANSFER_CANCELED)
    {
        Report::Warning("DoBaseTransfering", "Transfer to Base canceled");
        GoTo(S_DISCONNECTED);
    }
    else if (IsLoginClosed() && transfer != LoginTransceiver::TRANSFER_COMPLETED)
        GoTo(S_BASE_DISCONNECTING_BEFORE_TRANSFERED);
    else if (IsBaseClosed())
        FailRegistration();
}

// Registration needs two things in either order: the login connection closed after a completed
// transfer, and the user's record taken from the Base. A login connection that closes before the
// transfer is completed sends the log-in back to the retry check.
void UserClient::DoBaseRegistering()
{
    PumpBoth();
    if (m_state.IsJustEntered())
        m_base->SendCommand({U2B_REGISTER, GameProfile{m_parameters.m_gameName, m_parameters.m_clientKey}});

    const auto transfer = m_login->GetTransferState();
    if (transfer == LoginTransceiver::TRANSFER_CANCELED)
    {
        Report::Warning("DoBaseRegistering", "Transfer to Base canceled");
        GoTo(S_DISCONNECTED);
    }
    else if (IsLoginClosed() && transfer != LoginTransceiver::TRANSFER_COMPLETED)
    {
        m_closeBaseDeadline = NEVER;
        GoTo(S_BASE_DISCONNECTING_BEFORE_TRANSFERED);
    }
    else if (IsLoginClosed() && m_base->HasUserInfo())
    {
        m_attemptCount = 0;
        // Without this the registration's deadline would later disconnect a working session.
        m_closeBaseDeadline = NEVER;
        GoTo(S_BASE_CONNECTED);
    }
    else if (IsBaseClosed())
        FailRegistration();
}

void UserClient::FailRegistration()
{
    Trace::WriteWarning("Disconnected by Base when registering: %s", m_parameters.GetShownUserName());
    // S_DISCONNECTED pumps nothing, so a login connection that is still open must be told to close
    // here.
    if (m_login->GetConnectState() == CS_CONNECTED)
        m_login->Disconnect();
    Deny(S_DISCONNECTED, ACCESS_DENIED_REGISTRATION);
}

void UserClient::DoBaseDisconnectingBeforeTransfered()
{
    PumpBoth();
    if (m_state.IsJustEntered())
        m_base->Disconnect();
    if (IsBaseClosed())
        GoTo(S_LOGIN_CHECK_RECONNECT);
}

void UserClient::DoBaseConnected()
{
    if (m_state.IsJustEntered())
    {
        // Called before the Base is pumped in this state, so the app hears of the connection
        // before anything that this pump delivers.
        CallConnected();
        m_base->SetKeepAliveDisabled(m_config.GetBoolValue("DisableKeepAlive"));
    }
    PumpBase();

    if (m_isDisconnectRequested)
    {
        // The log-out is held back until the games are left. Until then each pass still pumps the
        // Base, so the replies can arrive.
        if (!HasLeftGames())
            return;
        m_closeBaseDeadline = Now() + LOG_OUT_LIMIT;
        GoTo(S_BASE_DISCONNECTING);
        m_base->SendCommand(Command(U2B_LOG_OUT));
    }
    else if (IsBaseClosed())
    {
        const int error = m_base->GetLastSocketError();
        Trace::WriteVerbose("%s doesn't call Disconnect() but disconnected, socket error: %u",
                            m_parameters.GetShownUserName(), error);
        m_disconnectReason = error == ECONNRESET ? DISCONNECT_RESET_BY_PEER : DISCONNECT_CLOSED;
        GoTo(S_BASE_DISCONNECTING);
        OnRemoteDisconnected();
    }
}

void UserClient::DoBaseDisconnecting()
{
    PumpBase();
    // Must be tested before IsBaseClosed, so that the disconnect callback cannot run for this
    // case.
    if (m_base->GetState() == BaseTransceiver::S_CONNECT_FAILED)
        GoTo(S_DISCONNECTED); // There never was a connection, and the app has had its denial.
    else if (IsBaseClosed())
    {
        GoTo(S_DISCONNECTED);
        CallDisconnected();
    }
}

void UserClient::GoTo(State state)
{
    const std::lock_guard lock(m_state.GetMutex());
    // S_DISCONNECTED is final: once it is set as the next state, later calls change nothing. The
    // state's mutex keeps the test and the assignment together when another thread changes the
    // state.
    if (m_state.Next() != S_DISCONNECTED)
        m_state = state;
}

void UserClient::Deny(State next, std::uint32_t reason)
{
    // The state is set first, so the app's callback already finds the session on its way to
    // `next`.
    GoTo(next);
    CallAccessDenied(reason);
}

bool UserClient::ScheduleRetry()
{
    // These are the answers if the callback sets nothing: no retry and no delay. With a delay of
    // 1500 at a clock of 20000, the wait states go on at 21500.
    bool reconnect = false;
    std::uint32_t delay = 0;
    CallConnectFailed(reconnect, delay);
    m_retryDeadline = Now() + delay;
    return reconnect;
}

void UserClient::PumpBoth()
{
    m_login->MainProcess();
    PumpBase();
}

void UserClient::PumpBase()
{
    m_base->MainProcess();
    // Kept as a copy because the transceiver itself belongs to the socket thread.
    m_networkQuality = m_base->GetNetworkQuality();

    if (m_closeBaseDeadline != NEVER && Now() >= m_closeBaseDeadline)
    {
        // A Base that has let a log-out's bound pass gets no more time to close.
        m_closeBaseDeadline = NEVER;
        m_state.Current() == S_BASE_DISCONNECTING ? m_base->CloseAtOnce() : m_base->Disconnect();
    }
}

} // namespace Vek
