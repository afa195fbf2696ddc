#pragma once

#include <Tezzo/AtomicEnum.h>
#include <Tezzo/InterlockedSmartPtr.h>
#include <Tezzo/Logger.h>
#include <Vek/BaseProtocol.h>
#include <Vek/CallbackSlot.h>
#include <Vek/IGameClient.h>

namespace Vek
{

class ChatClient;
class UserClient;

class GameClient final : public IGameClient,
                         public IGameClientConcealed,
                         public std::enable_shared_from_this<GameClient>
{
public:
    enum State : std::uint32_t
    {
        STATE_INITIAL = 0,
        STATE_JOINING = 1,
        STATE_JOIN_FAILED = 2,
        STATE_JOINED = 3,
        STATE_LEAVING = 4,
        STATE_LEFT = 5,
    };

    GameClient(std::weak_ptr<UserClient> userClient, IGameClientCallbacks* callbacks);

    std::shared_ptr<IUserClient> GetParent() const override;
    /// A game that is joined then has no owner to leave it, so it leaves by itself.
    void DetachCallbacks() override;

    std::uint16_t GetGameId() const override { return m_gameId; }
    std::uint32_t GetThemeId() const override { return m_themeId; }
    std::string GetThemeName() const override;
    std::wstring GetThemeTitle() const override;
    std::uint32_t GetGameIndex() const override { return m_gameIndex; }
    UserJoinGameResult GetJoinResult() const override { return m_joinResult; }
    LeaveGameReason GetLeaveReason() const override { return m_leaveReason; }
    LeaveGameReason GetExpelReason() const { return m_expelReason; }
    bool IsJoining() const override { return m_state == STATE_JOINING; }
    bool IsJoined() const override { return m_state == STATE_JOINED; }
    bool IsLeft() const override { return m_state == STATE_LEFT; }
    /// A leave has begun and the Base has not let the game go: only now may an answer to a leave end it.
    bool IsLeaving() const { return m_state == STATE_LEAVING; }
    /// Reason 0, 7 or the reason of an expel tell of a leave that the client asked for; any other tells that the
    /// Base let the game go of its own accord.
    bool IsRequestedLeave(LeaveGameReason reason) const;
    /// A leave has gone to the Base.
    bool HasSentLeave() const { return m_isLeaveSent; }
    /// The owner has gone; nobody hears of this client any more.
    bool IsDetached() const { return m_isDetached; }

    /// The theme's name, or failing that the address that was joined.
    std::string GetRemoteName() const;

    void Join(const std::string& themeName, const ReleaseVersion& release) override;
    void Join(const Tezzo::IpEndpoint& endpoint, const ReleaseVersion& release);
    void Leave() override;
    void EndLeave() override;
    void ExchangeCurrency(CurrencyType source, CurrencyType target, std::int64_t amount) override;
    void ExchangeCurrencyAll(CurrencyType source, CurrencyType target) override;
    void SendCommand(const Command& command, bool isPass) override;

    std::shared_ptr<IChatClient> RequireChatClient() override;
    std::shared_ptr<ChatroomModel> RequireChatroomModel() override;
    std::shared_ptr<RouletteModel> RequireRouletteModel() override;
    std::shared_ptr<RankingModel> RequireRankingModel() override;

    // Null until they are required.
    std::shared_ptr<IChatClient> GetChatClient() const;
    std::shared_ptr<ChatClient> GetChatClientImpl() const { return m_chatClient.Load(); }
    std::shared_ptr<ChatroomModel> GetChatroomModel() const { return m_chatroomModel.Load(); }
    std::shared_ptr<RouletteModel> GetRouletteModel() const { return m_rouletteModel.Load(); }
    std::shared_ptr<RankingModel> GetRankingModel() const { return m_rankingModel.Load(); }

    void QuietTrace(std::uint32_t level) override { m_quietTraceLevel = level; }
    void SetDiagnosticHandler(DiagnosticHandler handler) override;
    void SendDiagnostic(const std::vector<std::uint64_t>& values) override;
    void OnReceiveDiagnostic(const std::vector<std::uint64_t>& values) override;

    // The session calls these.
    void OnJoinedGame(const PermitJoinGameContent& permit);
    /// The Base has not answered the join within `limit` ms: it fails with USER_JOIN_GAME_GAME_SERVER_TIMEOUT.
    void EndJoin(std::uint64_t limit);
    /// The session has not sent the join: it fails with `result`, and the session has given the warning.
    void RefuseJoin(UserJoinGameResult result);
    void OnLeftGame(LeaveGameReason reason);
    void OnUserDisconnecting();
    void Expel(LeaveGameReason reason);
    void OnCommand(const Command& command);
    /// Tells whether the game was joined, and so handed the command on.
    bool OnPassCommand(const Command& command);
    void OnCurrencyExchanged(const ExchangeReply& reply);

private:
    template <class Model>
    using ModelSlot = Tezzo::InterlockedSmartPtr<std::shared_ptr<Model>>;

    /// Tells whether this call built the model.
    template <class Model>
    bool BuildOnce(ModelSlot<Model>& slot);

    Tezzo::Mutex::UniqueLock LockState() const { return Tezzo::Mutex::UniqueLock(m_state.GetMutex()); }

    void BeginJoining(const char* detail, const std::string& remoteName);
    bool TakePermit(const PermitJoinGameContent& permit);
    /// Tells whether the join was waiting, and so has now failed.
    bool FailJoin(UserJoinGameResult result);
    void OnJoinFailed(bool isWarned);
    /// Leaves a game that has just been joined, when the owner asked for that while it joined or has gone since.
    bool LeaveIfUnwanted();
    bool EnterLeft(LeaveGameReason reason);
    void RequestLeave(UserDisconnectReason reason);
    void WarnOfState(const char* function, const char* reason) const;
    /// Once for each state in which commands are not sent.
    void WarnOfUnsentCommand(const Command& command);

    /// Calls back, and tells whether the callback returned normally.
    bool Notify(void (IGameClientCallbacks::*callback)());

    bool Deliver(void (IGameClientCallbacks::*callback)(const Command&), const Command& command, const char* function,
                 const char* failure);
    std::wstring GetNickname() const;

    const std::weak_ptr<UserClient> m_userClient; ///< The handle: a released session is out of reach.
    CallbackSlot<IGameClientCallbacks> m_callbacks;

    /// Its lock guards the texts below, and all that a state publishes is stored before the state is.
    Tezzo::AtomicEnum<State> m_state{STATE_INITIAL};
    std::string m_themeName;
    std::wstring m_themeTitle;
    Tezzo::IpEndpoint m_endpoint;
    std::atomic<std::uint32_t> m_gameIndex = UINT32_MAX;
    std::atomic<std::uint16_t> m_gameId = UINT16_MAX;
    std::atomic<std::uint32_t> m_themeId = UINT32_MAX;
    std::atomic<UserJoinGameResult> m_joinResult = USER_JOIN_GAME_UNJOINED;
    std::atomic<LeaveGameReason> m_leaveReason = LEAVE_NOT_LEFT;
    std::atomic<LeaveGameReason> m_expelReason = LEAVE_UNDEF;
    std::atomic<bool> m_isLeaveWanted = false; ///< `Leave` came while the game was being joined.
    std::atomic<bool> m_isLeaveSent = false;
    std::atomic<bool> m_isDetached = false;                ///< The owner has taken its callbacks back.
    std::atomic<std::uint32_t> m_unsentState = UINT32_MAX; ///< The state in which a command was last not sent.

    ModelSlot<ChatClient> m_chatClient;
    ModelSlot<ChatroomModel> m_chatroomModel;
    ModelSlot<RouletteModel> m_rouletteModel;
    ModelSlot<RankingModel> m_rankingModel;

    Tezzo::Logger m_receiveLog;
    Tezzo::Logger m_sendLog;
    std::atomic<std::uint32_t> m_quietTraceLevel = 0;
    Tezzo::InterlockedSmartPtr<std::shared_ptr<DiagnosticHandler>> m_diagnosticHandler;
};

} // namespace Vek
