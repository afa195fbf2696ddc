#pragma once

#include <Tezzo/Concurrent/ConcurrentDeque.h>
#include <Tezzo/Concurrent/ConcurrentMap.h>
#include <Tezzo/FiniteState.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/ThreadPool/Work.h>
#include <Tezzo/WorkerThread.h>
#include <Vek/BaseProtocol.h>
#include <Vek/BaseTransceiver.h>
#include <Vek/CallbackSlot.h>
#include <Vek/ChatRecords.h>
#include <Vek/IServiceClient.h>
#include <Vek/IUserClient.h>
#include <Vek/LoginTransceiver.h>
#include <Vek/SequenceCommand.h>

#include <optional>
#include <set>

namespace Vek
{

class GameClient;
class ServiceClient;

/// The session. Two counts hold it: the app and its service channels share the *handle*, whose release stops the
/// threads; the threads, the queued works and the handle share the *object*, which lives while any of them needs it.
///
/// The socket thread alone touches the transceivers. No callback runs under any of the session's locks.
class UserClient final : public IUserClient,
                         public IUserClientConcealed,
                         public Tezzo::ThreadPool::Schedulable,
                         public Tezzo::Executable,
                         public std::enable_shared_from_this<UserClient>,
                         public IBaseTransceiverOwner
{
public:
    enum State : std::uint32_t
    {
        S_INITIAL = 0,
        S_LOGIN_CONNECTING = 1,
        S_LOGIN_CHECK_RECONNECT = 2,
        S_LOGIN_WAIT_RECONNECT = 3,
        S_LOGIN_CONNECTED = 4,
        S_LOGIN_DISCONNECTING = 5,
        S_BASE_CONNECTING = 6,
        S_BASE_CHECK_RECONNECT = 7,
        S_BASE_WAIT_RECONNECT = 8,
        S_BASE_TRANSFERING = 9,
        S_BASE_REGISTERING = 10,
        S_BASE_DISCONNECTING_BEFORE_TRANSFERED = 11,
        S_BASE_CONNECTED = 12,
        S_BASE_DISCONNECTING = 14,
        S_DISCONNECTED = 15, ///< Final.
    };

    /// Returns the handle.
    static std::shared_ptr<UserClient> Create(IUserClientCallbacks* callbacks, bool threadPoolMode);

    UserClient(IUserClientCallbacks* callbacks, bool threadPoolMode);

    /// Throws `std::bad_weak_ptr` once the handle has been released.
    std::shared_ptr<UserClient> GetHandle() const { return std::shared_ptr(m_handle); }
    /// What a game client or a model holds: once released, the session can no longer be reached, although it is still
    /// stopping.
    std::weak_ptr<UserClient> GetWeakHandle() const { return m_handle; }

    // Its life: UserClient.cpp

    void Connect(const ConnectParameters& parameters) override;
    void Disconnect() override;
    void ForceDisconnect() override;
    void DetachCallbacks() override { m_callbacks.Detach(); }
    void QuietTrace(std::uint32_t level) override { m_quietTraceLevel = level; }

    bool IsUnconnected() const override { return m_state.Current() == S_INITIAL; }
    bool IsConnecting() const override;
    bool IsConnected() const override { return m_state.Current() == S_BASE_CONNECTED; }
    bool IsDisconnecting() const override { return m_state.Current() == S_BASE_DISCONNECTING; }
    bool IsDisconnected() const override { return m_state.Current() == S_DISCONNECTED; }
    bool IsActive() const override { return !IsUnconnected() && !IsDisconnected(); }
    bool CanDelete() const override;

    ConnectParameters GetConnectParameters() const override;
    AccessDenyReason GetAccessDenyReason() const override { return m_accessDenyReason; }
    UserDisconnectReason GetDisconnectReason() const override { return m_disconnectReason; }
    std::uint32_t GetNetworkQuality() const override { return m_networkQuality; }

    /// The socket thread only, and only once there is a Base connection.
    Tezzo::IpAddress GetBaseIpAddress() const { return m_base->GetEndpoint().Address(); }

    std::string GetName() const override;
    int Execute() override;
    void MainProcess() override;

    // Sending: UserClientRequests.cpp

    void FindThemes(const std::string& gameName) override;
    void QueryCareerStats(const std::string& gameName) override;
    void LaunchWebPage(WebPageKind kind, std::uint32_t flags) override;
    void QueryLcEncode(std::uint8_t kind, bool flag) override;
    void QueryDepositRelativeStats(const std::string& text) override;
    void SendCommandToBase(const Command& command) override;
    void SendCommandToGame(std::uint32_t gameIndex, const Command& command);
    void SendPassCommandToGame(std::uint32_t gameIndex, const Command& command);
    void SendCommandToService(ServiceType type, const Command& command);
    void SendPassCommandToService(ServiceType type, const Command& command);
    void SendDiagnostic(std::uint32_t gameIndex, const std::vector<std::uint64_t>& values);

    // The user's records: UserClientRecords.cpp

    UserProfile GetUserProfile() const override;
    UserStatus GetUserStatus() const override;
    ContestRecharge GetContestRecharge() const override;
    UserCurrenciesCredit GetUserCurrenciesCredit() const override;
    std::int64_t GetMoney(CurrencyType type) const override;
    bool IsCurrency(const std::string& prizeCode) const override;
    bool TakeDailyRefillResult(DailyRefillResult& out) override;

    // Games: UserClientGames.cpp

    std::shared_ptr<IGameClient> CreateGameClient(IGameClientCallbacks* callbacks) override;
    void JoinGame(std::shared_ptr<GameClient> game, const ReleaseVersion& release);
    void JoinGame(std::shared_ptr<GameClient> game, const ReleaseVersion& release, const Tezzo::IpEndpoint& endpoint);
    void LeaveGame(const GameClient& game, UserDisconnectReason reason);
    /// Lets the game go as a permit to leave would, on the caller's thread, unless it has gone already.
    void DropGame(const GameClient& game);

    /// A handler gets the command that is nested in a game's pass command of its kind, on the worker thread.
    void SetPassCommandHandlers(std::uint32_t kind, CommandHandler handler);
    bool RemovePassCommandHandlers(std::uint32_t kind) { return m_passCommandHandlers.Erase(kind); }
    void RemoveAllPassCommandHandlers() { m_passCommandHandlers.Clear(); }

    // Services: UserClientServices.cpp

    std::shared_ptr<IServiceClientForUser> CreateServiceClient(ServiceType type) override;
    void ReleaseAllServiceClients() override;
    std::shared_ptr<GooglePlayModel> RequireGooglePlayModel() override;
    bool IsServiceEnabled(ServiceType type) const;
    void AttachServiceCommandHook(ServiceCommandHook* hook) { m_serviceCommandHook.Set(hook); }
    void DetachServiceCommandHook() { m_serviceCommandHook.Detach(); }

private:
    static constexpr std::size_t GAME_SLOT_COUNT = 8;
    /// How long a log-out waits for the Base to answer the leaves of the games that are still joined, in ms.
    static constexpr std::uint64_t LEAVES_AT_END_LIMIT = 1000;
    static constexpr std::uint64_t NEVER = UINT64_MAX;

    using GameSlot = Tezzo::InterlockedSmartPtr<std::shared_ptr<GameClient>>;

    /// A game's command on its way to the worker thread. Once it has run, it goes back to the session, which reuses it
    /// for a later command: a stream of them takes nothing from the heap.
    class GameCommandWork final : public Tezzo::WorkerThread::Work
    {
    public:
        /// Null for a game index that has no slot.
        static const std::string* FindName(std::uint32_t gameIndex);

        /// Reads the command into the work's own room, which it keeps from one command to the next.
        void Hold(std::shared_ptr<UserClient> session, std::uint32_t gameIndex, MemoryReader& reader);

        void Run() override { m_session->OnGameCommand(m_gameIndex, m_command); }
        const std::string& GetName() const override { return *m_name; }
        void Release() override;

        GameCommandWork* next = nullptr; ///< In a list of free works.

    private:
        std::shared_ptr<UserClient> m_session;
        std::uint32_t m_gameIndex = 0;
        Command m_command{0};
        const std::string* m_name = nullptr;
        std::string m_ownName; ///< For a game index that has no slot.
    };

    /// The game command works that wait to be reused, as many as were ever queued at once. Any thread gives them back,
    /// one at a time; the socket thread alone takes them, all at once when it has used up those that it took before.
    /// Neither locks.
    class FreeGameCommandWorks
    {
    public:
        FreeGameCommandWorks() = default;
        FreeGameCommandWorks(const FreeGameCommandWorks&) = delete;
        ~FreeGameCommandWorks();

        std::unique_ptr<GameCommandWork> Take();
        void Give(GameCommandWork* work);

    private:
        std::atomic<GameCommandWork*> m_given = nullptr;
        GameCommandWork* m_taken = nullptr;
    };

    struct CommandEntry
    {
        enum Kind
        {
            TO_BASE = 4,
            TO_SERVICE = 8,
            TO_GAME = 16,
        };

        Kind kind = TO_BASE;
        std::uint32_t target = 0;
        Command command;
        bool isPass = false;
    };

    // UserClient.cpp
    static void Destroy(std::shared_ptr<UserClient> session);
    void CheckCanConnect(const ConnectParameters& parameters) const;
    void StartThreads();
    bool IsOnOwnThread() const;
    void WaitToStop();
    void SubmitWork(const std::string& name, std::function<void()> work);
    bool IsInOwnPass() const; ///< On the socket thread, within its pass.
    void HandOverPassWorks();
    void CallConnectFailed(bool& reconnect, std::uint32_t& delay);
    void CallConnected();
    void CallAccessDenied(std::uint32_t reason);
    void CallDisconnected();
    void DoConnect() { m_isConnectRequested = true; }
    void DoDisconnect() { m_isDisconnectRequested = true; }

    // UserClientStates.cpp
    void DoMainProcess();
    void DoInitialState();
    void DoLoginConnecting();
    void DoLoginCheckReconnect();
    void DoLoginWaitReconnect();
    void DoLoginConnected();
    void DoLoginDisconnecting();
    void DoBaseConnecting();
    void DoBaseCheckReconnect();
    void DoBaseWaitReconnect();
    void DoBaseTransfering();
    void DoBaseRegistering();
    void DoBaseDisconnectingBeforeTransfered();
    void DoBaseConnected();
    void DoBaseDisconnecting();
    void GoTo(State state);
    void Deny(State next, std::uint32_t reason);
    bool ScheduleRetry();
    void OnTransferRejected();
    void GiveUpTransfer();
    void FailRegistration();
    /// Leaves every game before the log-out. True once the Base has answered, or had `LEAVES_AT_END_LIMIT` to.
    bool HasLeftGames();
    void PumpBoth();
    void PumpBase();
    bool IsLoginClosed() const { return m_login->GetConnectState() == CS_DISCONNECTED; }
    bool IsBaseClosed() const { return m_base->GetState() == BaseTransceiver::S_DISCONNECTED; }

    // UserClientRequests.cpp
    void SendQueued();
    void Send(const CommandEntry& entry);

    // UserClientDispatch.cpp
    void OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) override;
    bool IsDroppedPart(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) const override;
    void OnRedirectedCommand(std::uint8_t type, InputRedirectCommand redirect);
    void SubmitGameCommand(MemoryReader& reader);
    void OnThemeListPart(MemoryReader& reader);
    void OnReplyWebPage(const EncodeResult& reply, bool flag);
    void OnReplyLcEncode(const LcEncodeResult& reply);
    void ReplyCareerStats(const ReplyCareerStatsContent& content);

    /// Queues a call of a member function, with copies of the arguments.
    template <class Method, class... Args>
    void Submit(const std::string& name, Method method, Args... args)
    {
        SubmitWork(name, std::bind_front(method, this, std::move(args)...));
    }

    // UserClientRecords.cpp
    void UpdateUserInfo(const std::string& text);
    void UpdateUserStatus(const UserStatus& status);
    void UpdateContestRecharge(const ContestRecharge& recharge);
    void UpdateCurrencySetting(const CurrencySetting& setting);
    void UpdateCurrencyAmounts(const std::string& text);

    /// Tells whether that dropped a refill which the app had not taken.
    bool HoldDailyRefillResult(const DailyRefillResult& refill);

    // UserClientGames.cpp
    std::vector<std::shared_ptr<GameClient>> GetGameClients() const;
    std::shared_ptr<GameClient> FindGameClient(std::uint32_t gameIndex) const;
    std::shared_ptr<GameClient> FindGameClientByThemeId(std::uint32_t themeId) const;
    std::shared_ptr<GameClient> FindGameClientOrWarn(const char* function, std::uint32_t gameIndex) const;
    bool AwaitPermit(std::shared_ptr<GameClient> game, const std::string& themeName);
    std::shared_ptr<GameClient> TakePendingGame(const PermitJoinGameContent& permit);
    /// Fails a join that the Base has not answered within `JOIN_LIMIT`, or any join once the session has ended.
    void EndOverdueJoin();
    void AnswerJoin(std::shared_ptr<GameClient> game, std::function<void(GameClient&)> answer);
    void PermitJoinGame(PermitJoinGameContent content);
    void LeaveUnownedGame(const PermitJoinGameContent& content, bool isEnding);
    void OnReceivePermitLeaveGame(MemoryReader& reader);
    void PermitLeaveGame(const PermitLeaveGameContent& content);
    void DoGameDisconnect(std::uint32_t gameIndex) { RemoveGameClient(gameIndex, LEAVE_GAME_DISCONNECTED); }
    void NotifyLeaveGame(const NotifyLeaveGameContent& content);
    static void WarnOfUnawaitedLeave(const char* function, const GameClient& game, std::uint32_t gameIndex);
    void OnKickedByAdmin() { RemoveAllGameClients(LEAVE_KICKED_BY_ADMIN); }
    void OnRemoteDisconnected() { RemoveAllGameClients(LEAVE_GAME_DISCONNECTED); }
    void RemoveGameClient(std::uint32_t gameIndex, LeaveGameReason reason);
    void RemoveAllGameClients(LeaveGameReason reason);
    void NotifyGamesOfDisconnecting() const;
    void OnGameCommand(std::uint32_t gameIndex, const Command& command) const;
    void OnGameCommandByThemeId(const ExchangeReply& reply) const;
    void OnPassCommandFromGame(std::uint32_t gameIndex, const Command& pass);
    bool CallPassCommandHandler(const Command& pass) const;
    void OnReceiveDiagnosticCommand(const DiagnosticInfo& info) override;

    // UserClientServices.cpp
    std::shared_ptr<ServiceClient> FindServiceClient(ServiceType type) const;
    void OnServiceChangeState(const ServiceInfo& info);
    void OnServiceCommand(ServiceType type, const Command& command);
    void OnPassCommandFromService(const Command& pass);
    void OnServiceEvents(const ServiceEvents& events);

    // UserClientChat.cpp
    void ReceiveGameProclaim(const Proclaim& proclaim) const;
    void ReceiveServiceAnnounce(ServiceType service, const AnnounceContent& announce) const;
    void ReceiveGameProclaimOrServiceAnnounceToTheme(const ThemeChat& chat, std::uint32_t themeId) const;
    void ReceiveGameProclaimOrServiceAnnounceToGame(const ThemeChat& chat, std::uint16_t gameId) const;
    void ReceiveGameProclaimOrServiceAnnounceToPlatform(const ThemeChat& chat) const;
    void OnMessageCommand(const Command& command) const;
    void OnAdminCommand(const Command& command) const;
    void BroadcastServiceCommandToAllChatClients(ServiceType type, const Command& command) const;
    void SendServiceCommandToChatClient(ServiceType type, const Command& command, std::uint32_t themeId) const;

    const bool m_isThreadPoolMode;
    const ConfigSection m_config = Configuration::GetSection("UserClient");
    std::weak_ptr<UserClient> m_handle;
    CallbackSlot<IUserClientCallbacks> m_callbacks;
    std::atomic<std::uint32_t> m_quietTraceLevel = 0;

    /// Held while a connection is started or stopped, and taken before any other.
    mutable Tezzo::Mutex m_apiMutex;

    /// Written once, before the session's threads start; they read it without a lock.
    ConnectParameters m_parameters;

    Tezzo::FiniteState<State, S_INITIAL> m_state;
    std::atomic<bool> m_isConnectRequested = false;
    std::atomic<bool> m_isDisconnectRequested = false;
    std::atomic<bool> m_isDisconnectedDelivered = false;
    std::atomic<AccessDenyReason> m_accessDenyReason = ACCESS_NOT_DENIED;
    std::atomic<UserDisconnectReason> m_disconnectReason = DISCONNECT_NEVER_CONNECTED;
    std::atomic<std::uint32_t> m_networkQuality = 2;

    // The socket thread's own.
    std::uint32_t m_attemptCount = 0;
    std::uint64_t m_retryDeadline = NEVER;
    std::uint64_t m_closeBaseDeadline = NEVER; ///< Bounds the registration and the log-out.
    std::uint64_t m_leavesDeadline = NEVER;
    std::set<std::uint32_t> m_leavesAtEnd; ///< The games whose leave the log-out waits for, by game index.
    std::unique_ptr<LoginTransceiver> m_login;
    std::unique_ptr<BaseTransceiver> m_base;
    SequenceCommandReceiver<ThemeInfo> m_themeReceiver;
    std::vector<ThemeInfo> m_themes;

    mutable Tezzo::Mutex m_dataMutex;
    UserProfile m_profile;
    UserStatus m_status;
    ContestRecharge m_contestRecharge;
    UserCurrenciesCredit m_credit;
    CurrencyRefillResult m_currencyRefill;
    DailyRefillResult m_dailyRefill;
    bool m_hasDailyRefill = false;
    std::map<ServiceType, std::shared_ptr<ServiceClient>> m_serviceClients;
    std::map<ServiceType, ServiceUserState> m_serviceStates;

    // These guard themselves.
    Tezzo::InterlockedSmartPtr<std::shared_ptr<GooglePlayModel>> m_storeModel;
    GameSlot m_pendingGame;
    Tezzo::SimpleMutex m_joinMutex; ///< Guards the name and the deadline, and keeps them with the game they are for.
    std::string m_pendingThemeName; ///< Empty for a join by address.
    std::uint64_t m_joinDeadline = NEVER;
    std::set<std::uint32_t> m_unownedGames; ///< Left without an owner, by game index. The worker's own.
    std::array<GameSlot, GAME_SLOT_COUNT> m_games;
    Tezzo::ConcurrentDeque<std::optional<CommandEntry>> m_outbound;
    Tezzo::ConcurrentDeque<DiagnosticInfo> m_diagnostics;
    Tezzo::ConcurrentMap<std::uint32_t, CommandHandler> m_passCommandHandlers;
    CallbackSlot<ServiceCommandHook> m_serviceCommandHook;

    FreeGameCommandWorks m_freeGameCommandWorks;
    std::atomic<bool> m_hasNewWorks = false; ///< For the worker, since the socket thread's last pass.
    /// The game commands of the socket thread's pass, which go to the worker together, so that its queue is locked
    /// once a pass and not once a command. The socket thread's own.
    std::vector<Tezzo::WorkerThread::WorkPtr> m_passWorks;

    Tezzo::Thread m_socketThread;
    Tezzo::WorkerThread m_workerThread;
};

} // namespace Vek
