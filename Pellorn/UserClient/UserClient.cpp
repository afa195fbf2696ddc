// The session's life: its threads, and how it tells the app of its start and its end.

#include "UserClient.h"

#include "UserClientManager.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/ThisThread.h>
#include <Tezzo/ThreadPool/Barriers.h>
#include <Tezzo/ThreadPool/ThreadPool.h>

namespace Vek
{
namespace
{

using Tezzo::Exception;
using Tezzo::Report;
using Tezzo::Sprintf;

// In milliseconds.
constexpr std::uint32_t WORKER_INTERVAL = 1;
constexpr std::uint32_t STOP_LIMIT = 10000;
constexpr std::uint32_t INTERRUPTED_STOP_LIMIT = 1000;

/// The session whose socket thread's pass runs on this thread.
thread_local const UserClient* passingSession = nullptr;

/// A thread that outlasts this keeps the session's object alive until it ends.
void Stop(auto& thread, const char* timeoutWarning)
{
    thread.Abort();
    if (thread.TimedJoin(STOP_LIMIT) || !thread.IsAlive())
        return;

    Report::Warning("WaitToStop", timeoutWarning);
    thread.Interrupt();
    thread.TimedJoin(INTERRUPTED_STOP_LIMIT);
}

} // namespace

std::shared_ptr<IUserClient> IUserClient::Create(IUserClientCallbacks* callbacks, bool threadPoolMode)
{
    return UserClient::Create(callbacks, threadPoolMode);
}

std::shared_ptr<UserClient> UserClient::Create(IUserClientCallbacks* callbacks, bool threadPoolMode)
{
    UserClientManager::Instance();

    auto object = std::make_shared<UserClient>(callbacks, threadPoolMode);
    const std::shared_ptr<UserClient> handle(object.get(),
                                             [object](UserClient*) mutable { Destroy(std::move(object)); });
    object->m_handle = handle;
    return handle;
}

UserClient::UserClient(IUserClientCallbacks* callbacks, bool threadPoolMode)
    : m_isThreadPoolMode(threadPoolMode), m_callbacks(callbacks)
{}

void UserClient::Connect(const ConnectParameters& parameters)
{
    const std::lock_guard apiLock(m_apiMutex);
    CheckCanConnect(parameters);
    {
        const std::lock_guard lock(m_dataMutex);
        m_parameters = parameters;
        m_profile.username = parameters.m_userName;
    }
    if (!m_isThreadPoolMode)
        StartThreads();
    DoConnect();
}

void UserClient::CheckCanConnect(const ConnectParameters& parameters) const
{
    if (!IsUnconnected())
        Report::Fail("Connect", "Can't call Connected() again").Throw(Exception::INVALID_OPERATION);
    if (parameters.m_userName.empty())
        Report::Fail("Connect", "user name can't be empty").Throw(Exception::INVALID_ARGUMENT);
    if (!m_parameters.m_userName.empty())
        Report::Fail("Connect", "Connect() can't be called more than once").Throw(Exception::INVALID_OPERATION);
}

void UserClient::StartThreads()
{
    m_socketThread.Start(GetName(), std::bind_front(&UserClient::Execute, shared_from_this()),
                         m_config.GetUintValue("SocketPollingInterval"));
    m_workerThread.Start(Sprintf("UserClient[%s].WorkerThread", m_parameters.GetShownUserName()), WORKER_INTERVAL);
}

ConnectParameters UserClient::GetConnectParameters() const
{
    const std::lock_guard lock(m_dataMutex);
    return m_parameters;
}

std::string UserClient::GetName() const
{
    return Sprintf("UserClient[%s].SocketThread", GetConnectParameters().GetShownUserName());
}

/// A pass of the socket thread. Its game commands reach the worker at the end, or before any other work of the pass.
int UserClient::Execute()
{
    const auto endPass = [this] {
        HandOverPassWorks();
        passingSession = nullptr;
    };
    passingSession = this;
    try
    {
        MainProcess();
    }
    catch (...)
    {
        endPass();
        throw;
    }
    endPass();
    if (m_hasNewWorks.exchange(false, std::memory_order_relaxed))
        m_workerThread.Wake();
    return IsDisconnected() ? Tezzo::EXECUTE_STOP : Tezzo::EXECUTE_CONTINUE;
}

bool UserClient::IsInOwnPass() const
{
    return passingSession == this;
}

/// Does nothing outside the socket thread's pass.
void UserClient::HandOverPassWorks()
{
    if (IsInOwnPass() && !m_passWorks.empty())
        m_workerThread.AddWorks(m_passWorks);
}

void UserClient::MainProcess()
{
    if (IsConnected())
        SendQueued();
    DoMainProcess();
    EndOverdueJoin();
}

bool UserClient::IsConnecting() const
{
    constexpr State CONNECTING[] = {S_LOGIN_CONNECTING, S_LOGIN_WAIT_RECONNECT, S_LOGIN_CONNECTED, S_BASE_CONNECTING,
                                    S_BASE_TRANSFERING};
    return std::ranges::count(CONNECTING, m_state.Current());
}

void UserClient::Disconnect()
{
    {
        const std::lock_guard lock(m_apiMutex);
        if (IsConnecting())
            Report::Warning("Disconnect", "Still connecting");
        else if (!IsConnected())
        {
            m_disconnectReason == DISCONNECT_NEVER_CONNECTED ? Report::Warning("Disconnect", "Not connected yet")
                                                             : Report::Info("Disconnect", "Already disconnected");
            return;
        }
        m_disconnectReason = DISCONNECT_REQUESTED;
    }

    const auto keepAlive = shared_from_this(); // A callback may release the handle.
    NotifyGamesOfDisconnecting();
    DoDisconnect();
}

void UserClient::ForceDisconnect()
{
    if (m_isDisconnectedDelivered)
        return;

    const auto keepAlive = shared_from_this();
    m_disconnectReason = DISCONNECT_CLOSED;
    NotifyGamesOfDisconnecting();
    GoTo(S_DISCONNECTED);
    CallDisconnected();
}

bool UserClient::CanDelete() const
{
    if (IsUnconnected() || m_accessDenyReason != ACCESS_NOT_DENIED)
        return true;
    return m_isDisconnectedDelivered && GetNumTotalWorks() == 0 && !m_socketThread.IsAlive() &&
           !m_workerThread.IsAlive();
}

/// The releasing thread never waits on the network: a thread of the manager's stops the session. Only at exit, once
/// the manager has gone, does a thread that is not the session's own wait itself.
void UserClient::Destroy(std::shared_ptr<UserClient> session)
{
    session->m_callbacks.Detach(); // The owner may go as soon as this returns.
    if (!session->m_socketThread.IsAlive() && !session->m_workerThread.IsAlive())
        return;

    if (auto* manager = UserClientManager::Instance())
        manager->AddOnceThread(Sprintf("UserClient[%s]::WaitToStop", session->m_parameters.GetShownUserName()),
                               std::bind_front(&UserClient::WaitToStop, session));
    else if (!session->IsOnOwnThread())
        session->WaitToStop();
}

bool UserClient::IsOnOwnThread() const
{
    const auto isCaller = [](const auto& thread) {
        return thread.IsAlive() && thread.GetThreadId() == Tezzo::ThisThread::GetCurrentThreadId();
    };
    return isCaller(m_socketThread) || isCaller(m_workerThread);
}

void UserClient::WaitToStop()
{
    if (IsConnected() && !m_isDisconnectRequested && m_quietTraceLevel != QUIET_RELEASE)
        Report::Warning("WaitToStop", "Destroy user client before disconnect it");
    DoDisconnect();

    // Only a log-out is worth waiting for; a log-in is simply abandoned.
    const bool isLoggingOut = (IsConnected() || IsDisconnecting()) && m_socketThread.IsAlive();
    if (isLoggingOut && !m_socketThread.TimedJoin(STOP_LIMIT))
        Report::Warning("WaitToStop", "Disconnect timeout");

    Stop(m_socketThread, "Join socket thread timeout");
    Stop(m_workerThread, "Join worker thread timeout");
    m_workerThread.DiscardWorks();
}

void UserClient::SubmitWork(const std::string& name, std::function<void()> work)
{
    using namespace Tezzo::ThreadPool;

    auto wrapper = [keepAlive = shared_from_this(), work = std::move(work)] { work(); };
    if (m_isThreadPoolMode)
        Tezzo::ThreadPool::SubmitWork(name, "IUserClient::OnCommand", std::move(wrapper),
                                      {std::make_shared<OrderBarrier>(*this)});
    else if (m_workerThread.IsAlive()) // Otherwise the work would never run, and hold the session for ever.
    {
        HandOverPassWorks(); // They came first.
        m_workerThread.AddWork(std::move(wrapper), name);
        m_hasNewWorks = true;
    }
}

void UserClient::CallConnectFailed(bool& reconnect, std::uint32_t& delay)
{
    if (++m_attemptCount <= m_parameters.m_maxReconnects)
    {
        reconnect = true;
        delay = m_parameters.m_reconnectInterval;
    }
    if (Tezzo::RunGuarded([&] { m_callbacks.Call(&IUserClientCallbacks::OnConnectFailed, reconnect, delay); }))
        return;

    Report::Fail("CallConnectFailed", "OnConnectFailed() throws, stop to reconnect");
    reconnect = false;
}

void UserClient::CallConnected()
{
    if (Tezzo::RunGuarded([&] { m_callbacks.Call(&IUserClientCallbacks::OnConnected); }))
        return;

    Report::Fail("CallConnected", "OnConnected() throws, go to disconnect");
    DoDisconnect();
}

void UserClient::CallAccessDenied(std::uint32_t reason)
{
    m_accessDenyReason = static_cast<AccessDenyReason>(reason);
    SubmitWork("IUserClientCallbacks::OnAccessDenied",
               [this] { m_callbacks.Call(&IUserClientCallbacks::OnAccessDenied); });
}

void UserClient::CallDisconnected()
{
    // Held so that the flag is never seen without the work.
    const std::lock_guard lock(m_apiMutex);
    if (m_isDisconnectedDelivered)
        return;

    if (!m_config.GetBoolValue("QuietDisconnectTrace"))
        Tezzo::Trace::WriteVerbose("%s disconnected, reason: %u", m_parameters.GetShownUserName(),
                                   GetDisconnectReason());
    SubmitWork("IUserClientCallbacks::OnDisconneted",
               [this] { m_callbacks.Call(&IUserClientCallbacks::OnDisconnected); });
    m_isDisconnectedDelivered = true;
}

} // namespace Vek
