// The component's life, and what the session tells it.

#include <Kestrin/net/NetComp.h>

#include <Kestrin/bridge/NetCross.h>
#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Kestrin/core/Script.h>
#include <Tezzo/Report.h>

namespace Kestrin
{
namespace
{

void DeliverLaunchUrl()
{
    const LuaRef handler = ModuleMgr::GetLuaFunc("LaunchAppFromURL");
    if (!handler.IsFunction())
        return;
    if (const std::string url = Dari::Instance()->TakePendingLaunchUrl(); !url.empty())
        CallScript(handler, url);
}

} // namespace

bool NetComp::IsReadyToStart()
{
    return AreStartedUp({CompId::FILE_MANAGER, CompId::ENVIRONMENT, CompId::RESOURCE_MANAGER, CompId::FILE_PACK_MANAGER,
                         CompId::TASK_QUEUE});
}

void NetComp::OnStart()
{
    m_tasks = FindComp<TaskQueue>();
    m_state = STATE_IDLE;
    m_state.Tick(); // A script may log in before the first `Process`.
}

bool NetComp::IsReadyToStop()
{
    AbandonSession();
    const auto session = GetUserClient();
    return !m_isAnnounced && !(session && (session->IsConnected() || session->IsDisconnecting()));
}

void NetComp::OnStop()
{
    EndQueries("the component stops");
    ReleaseSession();
    m_commands.Clear();
    m_firstStage.reset();
    m_nicknameCode.clear();
    m_state = STATE_STOPPED;
}

void NetComp::OnChangeSceneStart(int /*fromScene*/, int toScene)
{
    if (toScene != LOGIN_SCENE)
        return;

    AbandonSession();
    EndQueries("the session logs out");
    m_state = STATE_STOPPED;

    const std::lock_guard lock(m_themesMutex);
    m_themes.clear();
}

void NetComp::OnChangeSceneComplete(int scene)
{
    if (scene != LOGIN_SCENE)
        return;

    ReleaseSession();
    m_state = STATE_IDLE;
    m_state.Tick(); // The scene's modules may log in at once.
}

void NetComp::Process(float /*seconds*/)
{
    m_commands.RunBatch(std::bind_front(&NetComp::OnCommandInUiThread, this));

    // No script is there to take the error of a bad setting.
    if (const Tezzo::ExceptionCatcher<void> step(&NetComp::RunState, this, m_state.Tick()); step.IsCaught())
        Fail(STATE_CONNECT_FAILED, step.GetReason());

    // An abandoned session no longer reports its own end.
    if (m_isAbandoned && m_isAnnounced)
        AnnounceDisconnection(Vek::DISCONNECT_REQUESTED);

    EndOverdueQueries();
}

bool NetComp::HasLiveSession() const
{
    const auto session = GetUserClient();
    return session && !m_isAbandoned && session->IsActive() && !session->IsDisconnecting();
}

void NetComp::EndOverdueQueries()
{
    if (!HasLiveSession())
        return EndQueries("the session has ended");

    if (m_themeQuery.IsOverdue(THEME_ANSWER_LIMIT))
    {
        Tezzo::Report::Warning("FindThemes", "The Base did not answer; the theme list is given as it stands")
            .Detail("  gameName: %s, limit: %d s", ReadSetting(SettingXML::TAG_INIT_GAME_NAME),
                    static_cast<int>(THEME_ANSWER_LIMIT.count()));
        m_themeQuery.Answer();
    }
    if (m_codeQuery.IsOverdue(CODE_ANSWER_LIMIT))
    {
        Tezzo::Report::Warning("ReqLcCode", "The Base did not answer; the query for the log-in code fails")
            .Detail("  limit: %d s", static_cast<int>(CODE_ANSWER_LIMIT.count()));
        m_codeQuery.Answer({});
    }
}

void NetComp::EndQueries(const char* why)
{
    if (m_themeQuery.IsAsked())
    {
        Tezzo::Report::Warning("FindThemes", "No answer will come; the theme list is given as it stands")
            .Detail("  why: %s", why);
        m_themeQuery.Answer();
    }
    if (m_codeQuery.IsAsked())
    {
        Tezzo::Report::Warning("ReqLcCode", "No answer will come; the query for the log-in code fails")
            .Detail("  why: %s", why);
        m_codeQuery.Answer({});
    }
}

void NetComp::AnswerLater(const char* call, std::function<void()> answer)
{
    Tezzo::Report::WarningOnce(call, "There is no session to ask; the answer is empty");
    m_tasks->PushTask(Weakly([answer = std::move(answer)](NetComp&) { Tezzo::RunGuarded(answer); }));
}

void NetComp::AbandonSession()
{
    const auto session = GetUserClient();
    if (!session || std::exchange(m_isAbandoned, true))
        return;

    session->DetachCallbacks();
    if (session->IsConnected() || session->IsConnecting())
        session->Disconnect();
    else if (!session->IsDisconnecting() && !session->IsDisconnected())
        session->ForceDisconnect();
}

void NetComp::ReleaseSession()
{
    AbandonSession();
    if (const auto session = m_session.Exchange(nullptr))
        session->ReleaseAllServiceClients();

    // Only a component that goes still has queries here; nobody is left to answer.
    m_themeQuery.Clear();
    m_codeQuery.Clear();
}

void NetComp::AnnounceConnection()
{
    m_isAnnounced = true;
    DeliverLaunchUrl();
    m_denialCount = 0;
    CallScriptMethod(m_callbacks, "OnConnected");
    NetCross::OnConnected();
    if (const auto strategy = Dari::Instance()->GetCoreStrategy())
        strategy->NotifyOnBaseConnected();
}

void NetComp::AnnounceDisconnection(int reason)
{
    m_isAnnounced = false;
    NetCross::OnDisconnected();
    if (const auto strategy = Dari::Instance()->GetCoreStrategy())
        strategy->NotifyOnBaseDisconnected(reason);
}

bool NetComp::IsAlias() const
{
    const auto session = GetUserClient();
    return session && session->IsAlias();
}

bool NetComp::IsNetworkConnected() const
{
    return NetCross::IsNetworkConnected();
}

void NetComp::SendCommand(const Vek::Command& command, bool /*pass*/)
{
    if (const auto session = GetUserClient())
        session->SendCommandToBase(command);
}

void NetComp::QueryLcEncode(const char* call, std::function<void(const Text& code)> callback)
{
    if (!HasLiveSession())
        return AnswerLater(call, [callback] {
            if (callback)
                callback({});
        });
    if (const auto session = GetUserClient(); m_codeQuery.Add(std::move(callback)))
        session->QueryLcEncode(static_cast<std::uint8_t>(session->GetConnectParameters().m_clientKey.gameKind), false);
}

bool NetComp::IsAwaitingSession() const
{
    return m_state.Next() == STATE_ACCOUNT_LOGIN_L3;
}

void NetComp::OnConnected()
{
    {
        const std::lock_guard lock(m_state.GetMutex());
        if (!IsAwaitingSession())
            return;
        m_afterConnectedEntry = STATE_CONNECTED;
        m_state = STATE_CONNECTED_ENTRY;
    }
    const auto session = GetUserClient();
    session->FindThemes(session->GetConnectParameters().m_gameName);
}

/// The log-in hears of the first failure, and ends there: a session that went on trying could connect long after the
/// script has moved on.
void NetComp::OnConnectFailed(bool& reconnect, std::uint32_t& delay)
{
    reconnect = false;
    delay = 0;
    const std::lock_guard lock(m_state.GetMutex());
    if (IsAwaitingSession())
        Fail(STATE_CONNECT_FAILED, LOGIN_SERVER_FAILED);
}

/// A denial that follows the failure of the same attempt is no second answer.
void NetComp::OnAccessDenied()
{
    const std::lock_guard lock(m_state.GetMutex());
    if (!IsAwaitingSession() && m_state.Next() != STATE_CONNECTED_ENTRY && m_state.Next() != STATE_CONNECTED)
        return;
    m_accessDenyReason = GetUserClient()->GetAccessDenyReason();
    m_state = STATE_ACCESS_DENIED;
}

void NetComp::OnDisconnected()
{
    // A connection that ends before a frame has seen it is still reported first, or its log-in would get no answer.
    const std::lock_guard lock(m_state.GetMutex());
    if (m_state.IsPending() && m_state.Next() == STATE_CONNECTED_ENTRY)
        m_afterConnectedEntry = STATE_DISCONNECTED;
    else
        m_state = STATE_DISCONNECTED;
}

void NetComp::OnFoundThemes(const std::vector<Vek::ThemeInfo>& themes)
{
    {
        const std::lock_guard lock(m_themesMutex);
        m_themes = themes;
    }
    m_tasks->PushTask(Weakly([](NetComp& self) { self.m_themeQuery.Answer(); }));
}

void NetComp::OnReplyLcEncode(const Text& code, std::uint8_t /*kind*/, bool /*flag*/)
{
    m_tasks->PushTask(Weakly([code](NetComp& self) { self.m_codeQuery.Answer(code); }));
}

} // namespace Kestrin
