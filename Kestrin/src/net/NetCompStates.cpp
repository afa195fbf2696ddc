// The log-in state machine, and the two stages that every kind of log-in goes through.

#include <Kestrin/net/NetComp.h>

#include <Kestrin/core/Script.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>

namespace Kestrin
{
namespace
{

/// The next one in a row asks for the picture.
constexpr int MAX_PLAIN_DENIALS = 98;

/// A first stage that has not passed by then never will: a server may keep the link alive without redirecting. It is
/// as long as the transport waits for a permission.
constexpr std::uint64_t FIRST_STAGE_LIMIT_MS = 60000;

} // namespace

void NetComp::RunState(STATE state)
{
    if (m_state.IsJustEntered())
        return EnterState(state);

    switch (state)
    {
    case STATE_ACCOUNT_LOGIN_L1:
        return PollFirstStage();
    case STATE_ACCOUNT_LOGIN_L2:
        return ConnectSession();
    case STATE_ACCOUNT_LOGIN_L3:
        return WatchSession();
    case STATE_CONNECTED_ENTRY:
    {
        const std::lock_guard lock(m_state.GetMutex());
        return FollowWith(m_afterConnectedEntry);
    }
    case STATE_VERIFY_CODE_CONNECT:
        return AwaitPicture();
    case STATE_VERIFY_CODE_INPUT:
        return m_verifier->MainProcess();
    case STATE_VERIFY_CODE_CHECK:
        return AwaitVerdict();
    case STATE_GUEST_LOGIN:
        return PollGuestCode();
    case STATE_DISCONNECTED:
        return ReportDisconnection();
    default:
        return;
    }
}

void NetComp::EnterState(STATE state)
{
    // Every other state means that the first stage has passed or that the log-in has ended.
    if (state != STATE_ACCOUNT_LOGIN_L1 && state != STATE_ACCOUNT_LOGIN_L2)
        ReleaseFirstStage();

    switch (state)
    {
    case STATE_STOPPED:
    case STATE_IDLE:
        return m_verifier.reset();
    case STATE_ACCOUNT_LOGIN:
        return StartFirstStage();
    case STATE_ACCOUNT_LOGIN_L2:
        return CloseFirstStage();
    case STATE_FB_LOGIN_RESULT:
        return ReadFBSignIn();
    case STATE_FB_LOGIN_FAILED:
        return ReportSocialFailure("OnFacebookLoginError");
    case STATE_LINE_LOGIN:
        return CheckSdkCall(STATE_LINE_WAIT, LINE);
    case STATE_LINE_LOGIN_RESULT:
        return ReadLineSignIn();
    case STATE_LINE_LOGIN_FAILED:
        m_lineToken.clear();
        return ReportSocialFailure("OnLineLoginError");
    case STATE_WECHAT_LOGIN:
        return CheckSdkCall(STATE_WECHAT_WAIT, WECHAT);
    case STATE_WECHAT_LOGIN_RESULT:
        return ReadWeChatSignIn();
    case STATE_WECHAT_LOGIN_FAILED:
        CallScriptMethod(m_callbacks, "OnWeChatLoginError", GetErrorText());
        return EndFailedLogin();
    case STATE_YAHOO_LOGIN:
        CallScriptMethod(m_callbacks, "OnYahooLoginStart");
        return FollowWith(STATE_YAHOO_WAIT);
    case STATE_YAHOO_LOGIN_FAILED:
        return FollowWith(STATE_IDLE);
    case STATE_APPLE_LOGIN_RESULT:
        return ReadAppleSignIn();
    case STATE_APPLE_LOGIN_FAILED:
        return ReportSocialFailure("OnAppleLoginError");
    case STATE_FB_LC_READY:
    case STATE_LINE_LC_READY:
    case STATE_WECHAT_LC_READY:
    case STATE_APPLE_LC_READY:
        return StartLoginByLc(std::exchange(m_loginCode, {}), {});
    case STATE_PHONE_LOGIN:
        return StartLoginByLc(m_phoneCode, m_phoneKind);
    case STATE_BACKUP_LOGIN:
        return RunBackupLogin();
    case STATE_CONNECTED_ENTRY:
        return AnnounceConnection();
    case STATE_CONNECT_FAILED:
        CallScriptMethod(m_callbacks, "OnConnectFailed", GetErrorText());
        return EndFailedLogin();
    case STATE_ACCESS_DENIED:
        return ReportDenial();
    case STATE_VERIFY_CODE_CONNECT:
        return StartVerification();
    default:
        return;
    }
}

void NetComp::StartFirstStage()
{
    m_verifier.reset();
    m_nicknameCode.clear();
    m_firstStage = std::make_unique<Vek::VekLoginTransceiver>(0);
    m_firstStage->SetRequestTransfer(m_transferRequest);
    if (m_loginType == LOGIN_TYPE_ACCOUNT)
        m_firstStage->Connect(m_parameters);
    else
        m_firstStage->FacebookConnect(m_parameters);
    m_state = STATE_ACCOUNT_LOGIN_L1;
}

void NetComp::PollFirstStage()
{
    m_firstStage->MainProcess();

    const Vek::ConnectState state = m_firstStage->GetConnectState();
    const bool isPassed = m_firstStage->IsLoggedIn() && m_firstStage->IsRedirected();
    if (state == Vek::CS_ACCESS_DENIED || m_firstStage->IsVersionRefused())
    {
        m_accessDenyReason = m_firstStage->GetAccessDenyCode();
        m_state = STATE_ACCESS_DENIED;
    }
    else if (isPassed)
        m_state = STATE_ACCOUNT_LOGIN_L2;
    else if (state == Vek::CS_CONNECT_FAILED || state == Vek::CS_DISCONNECTED)
        FailFirstStage("Connect to the first-stage log-in server failed");
    else if (m_state.ElapsedTicks() >= FIRST_STAGE_LIMIT_MS)
        FailFirstStage("First-stage log-in server did not redirect within 60 s");
}

void NetComp::FailFirstStage(const char* reason)
{
    const std::string address = m_parameters.m_loginServer.ToString();
    Tezzo::Report::Warning("PollFirstStage", reason).Detail("  ip: %s", address);
    ReleaseFirstStage();
    // Scripts may look for the state's text, so the sentence follows it.
    Fail(STATE_CONNECT_FAILED, Tezzo::Sprintf("STATE_ACCOUNT_LOGIN_L1 IsConnectFailed: %s (%s)", reason, address));
}

/// Closes its connection at once, and keeps the code that the nickname's registration needs.
void NetComp::ReleaseFirstStage()
{
    if (const auto firstStage = std::exchange(m_firstStage, nullptr))
        m_nicknameCode = firstStage->GetLoginCode();
}

void NetComp::CloseFirstStage()
{
    m_parameters.m_userName = m_firstStage->GetLoginBlock().GetUserName();
    m_parameters.m_password = m_firstStage->GetLoginBlock().GetPassword();
    m_parameters.m_loginServer = m_firstStage->GetParameters().m_loginServer;
    m_parameters.m_checkKey = m_firstStage->GetParameters().m_checkKey;
    m_firstStage->Disconnect();
}

void NetComp::ConnectSession()
{
    m_firstStage->MainProcess();
    if (m_firstStage->GetConnectState() != Vek::CS_DISCONNECTED)
        return;

    ReleaseSession();
    m_processor.ForgetTexts();
    const auto session = Vek::IUserClient::Create(this, false);
    m_session = session;
    m_isAbandoned = false;
    session->Connect(m_parameters);
    FollowWith(STATE_ACCOUNT_LOGIN_L3);
}

/// A session ends without a callback when it loses the login server, or when its transfer is cancelled.
void NetComp::WatchSession()
{
    const auto session = GetUserClient();
    if (!session->IsDisconnected() || session->GetAccessDenyReason() != Vek::ACCESS_NOT_DENIED)
        return;

    const std::lock_guard lock(m_state.GetMutex());
    if (!m_state.IsPending())
        Fail(STATE_CONNECT_FAILED, LOGIN_SERVER_FAILED);
}

/// The session tells of its end one pass before it gives the reason.
void NetComp::ReportDisconnection()
{
    if (!GetUserClient()->IsDisconnected())
        return;

    FollowWith(STATE_IDLE);
    AnnounceDisconnection(GetDisconnectReasonForLua());
}

void NetComp::ReportDenial()
{
    const std::uint32_t reason = m_accessDenyReason;
    if (++m_denialCount > MAX_PLAIN_DENIALS || reason == Vek::VekLoginTransceiver::LOGIN_RESULT_VERIFICATION_NEEDED)
        return FollowWith(STATE_VERIFY_CODE_CONNECT);

    CallScriptMethod(m_callbacks, "OnAccessDenied", reason, false);
    FollowWith(STATE_IDLE);
}

void NetComp::ReportSocialFailure(const char* callback)
{
    CallScriptMethod(m_callbacks, callback, GetErrorText(), std::exchange(m_hasBackupFailed, false));
    EndFailedLogin();
}

/// What was requested meanwhile, such as a backup log-in from the script's callback, still needs the error text.
void NetComp::EndFailedLogin()
{
    const std::lock_guard lock(m_state.GetMutex());
    if (m_state.IsPending())
        return;

    m_errorText.clear();
    m_state = STATE_IDLE;
}

bool NetComp::IsIn(std::initializer_list<STATE> states) const
{
    return std::ranges::count(states, GetState()) > 0;
}

NetComp::STATE NetComp::GetAskedState() const
{
    const std::lock_guard lock(m_state.GetMutex());
    return m_state.IsPending() ? m_state.Next() : m_state.Current();
}

bool NetComp::IsAskedIn(std::initializer_list<STATE> states) const
{
    return std::ranges::count(states, GetAskedState()) > 0;
}

void NetComp::FollowWith(STATE state)
{
    const std::lock_guard lock(m_state.GetMutex());
    if (!m_state.IsPending())
        m_state = state;
}

void NetComp::Fail(STATE state, Text errorText)
{
    const std::lock_guard lock(m_state.GetMutex());
    m_errorText = std::move(errorText);
    m_state = state;
}

NetComp::Text NetComp::GetErrorText() const
{
    const std::lock_guard lock(m_state.GetMutex());
    return m_errorText;
}

void NetComp::SetErrorText(Text text)
{
    const std::lock_guard lock(m_state.GetMutex());
    m_errorText = std::move(text);
}

} // namespace Kestrin
