#pragma once

#include <Vek/Command.h>
#include <Vek/Types/Identifiers.h>
#include <Vek/Types/Results.h>
#include <Vek/Types/SessionRecords.h>

#include <functional>
#include <memory>

namespace Vek
{

class ChatroomModel;
class IChatClient;
class IUserClient;
class RankingModel;
class RouletteModel;

/// What a game client tells the app, on the session's worker thread. When the session ends, `OnLeft` comes on the
/// thread that ends it, and the failure of a join that it took along may come on the session's socket thread.
class IGameClientCallbacks
{
public:
    virtual ~IGameClientCallbacks() = default;

    virtual void OnJoined() = 0;
    virtual void OnJoinFailed() = 0;
    virtual void OnLeft() = 0;
    virtual void OnCurrencyExchanged(const ExchangeReply& reply) = 0;
    virtual void OnCommand(const Command& command) = 0;
    virtual void OnPassCommand(const Command& command) = 0;
};

/// One visit to one game. It may outlive its session, and then sends nothing. Any thread.
class IGameClient
{
public:
    static constexpr std::size_t MAX_CONTENT_LENGTH = 2048;
    /// How long a join waits for the Base's permit, in milliseconds. Past it the join fails with
    /// USER_JOIN_GAME_GAME_SERVER_TIMEOUT, and a permit that comes later is answered with a leave.
    static constexpr std::uint32_t JOIN_LIMIT = 30000;

    virtual ~IGameClient() = default;

    /// Throws `std::bad_weak_ptr` once the session has been released.
    virtual std::shared_ptr<IUserClient> GetParent() const = 0;

    /// The session may keep a game client longer than the app does, so the callbacks' owner calls this before it goes.
    /// No callback begins afterwards, and those on other threads have returned.
    virtual void DetachCallbacks() = 0;

    virtual std::uint16_t GetGameId() const = 0;
    virtual std::uint32_t GetThemeId() const = 0;
    virtual std::string GetThemeName() const = 0;
    virtual std::wstring GetThemeTitle() const = 0;
    virtual std::uint32_t GetGameIndex() const = 0;
    virtual UserJoinGameResult GetJoinResult() const = 0;
    virtual LeaveGameReason GetLeaveReason() const = 0;
    /// A join has been asked for, and has had no answer yet.
    virtual bool IsJoining() const = 0;
    virtual bool IsJoined() const = 0;
    virtual bool IsLeft() const = 0;

    /// Throws when called again, even after a failure. One join of the session waits for its permit at a time: while
    /// another waits, this one fails with USER_JOIN_GAME_TEMPORARY_NOT_ALLOW.
    virtual void Join(const std::string& themeName, const ReleaseVersion& release) = 0;
    /// While the game is being joined, the leave waits for the permit, and follows it at once.
    virtual void Leave() = 0;
    /// Ends a leave that the Base has not answered, as its permit would: the session lets the game go, and `OnLeft`
    /// follows. Without a session the game is left at once. Nothing happens unless a leave is under way.
    virtual void EndLeave() = 0;

    // Each builds its model at the first call. Until then, what the servers send for that model is dropped.
    virtual std::shared_ptr<IChatClient> RequireChatClient() = 0;
    virtual std::shared_ptr<ChatroomModel> RequireChatroomModel() = 0;
    virtual std::shared_ptr<RouletteModel> RequireRouletteModel() = 0;
    virtual std::shared_ptr<RankingModel> RequireRankingModel() = 0;

    /// Throws for more than the user has, and for an amount that is no unsigned 32-bit number.
    virtual void ExchangeCurrency(CurrencyType source, CurrencyType target, std::int64_t amount) = 0;
    virtual void ExchangeCurrencyAll(CurrencyType source, CurrencyType target) = 0;

    /// Dropped unless the game is joined. Throws for a content over the limit.
    virtual void SendCommand(const Command& command, bool isPass) = 0;
};

class IGameClientConcealed
{
public:
    using DiagnosticHandler = std::function<void(const std::vector<std::uint64_t>&)>;

    /// A failed join is no longer worth a warning.
    static constexpr std::uint32_t QUIET_JOIN_FAILURE = 2;

    virtual ~IGameClientConcealed() = default;

    virtual void QuietTrace(std::uint32_t level) = 0;
    virtual void SetDiagnosticHandler(DiagnosticHandler handler) = 0;
    virtual void SendDiagnostic(const std::vector<std::uint64_t>& values) = 0;
    virtual void OnReceiveDiagnostic(const std::vector<std::uint64_t>& values) = 0;
};

} // namespace Vek
