// The session's games: one that is being joined, and the joined ones by the index that the Base server gave them. One
// join waits for its permit at a time; a permit completes only the join of the theme that it names.

#include "GameClient.h"
#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Vek/ChatroomModel.h>
#include <Vek/RankingModel.h>
#include <Vek/RouletteModel.h>

namespace Vek
{

using Tezzo::Report;

namespace
{

/// Hands the nested command to the model, and tells whether there is one.
bool PassToModel(const auto& model, const Command& pass)
{
    if (model)
        model->OnCommand(pass.ReadContent<Command>());
    return model != nullptr;
}

/// A name that the Base gives in an answer fits a game of that name, and either of the two may be empty: a join by
/// address, or an answer that names nothing.
bool IsNameOf(const std::string& named, const std::string& own)
{
    return named.empty() || own.empty() || named == own;
}

} // namespace

/// The client waits for its join; until then it has no part in the session's games.
std::shared_ptr<IGameClient> UserClient::CreateGameClient(IGameClientCallbacks* callbacks)
{
    return std::make_shared<GameClient>(m_handle, callbacks);
}

void UserClient::JoinGame(std::shared_ptr<GameClient> game, const ReleaseVersion& release)
{
    const std::string themeName = game->GetThemeName();
    if (AwaitPermit(std::move(game), themeName))
        SendCommandToBase({U2B_JOIN_GAME, RequestJoinGame{themeName, release}});
}

void UserClient::JoinGame(std::shared_ptr<GameClient> game, const ReleaseVersion& release,
                          const Tezzo::IpEndpoint& endpoint)
{
    if (AwaitPermit(std::move(game), {}))
        SendCommandToBase({U2B_JOIN_GAME_BY_IP, RequestJoinGameByIp{endpoint, release}});
}

/// False when another join waits: this one is refused, and hears so where a permit would be heard. A join whose owner
/// has gone keeps no place: its permit, if one comes, is left, or completes this join if it names the same theme.
bool UserClient::AwaitPermit(std::shared_ptr<GameClient> game, const std::string& themeName)
{
    std::string waitingName;
    {
        const std::lock_guard lock(m_joinMutex);
        if (const auto waiting = m_pendingGame.Load(); !waiting || waiting->IsDetached())
        {
            m_pendingGame = std::move(game);
            m_pendingThemeName = themeName;
            m_joinDeadline = Tezzo::TickCountManager::GetTickCount() + IGameClient::JOIN_LIMIT;
            return true;
        }
        waitingName = m_pendingThemeName;
    }
    Report::Warning("JoinGame", "Another join waits for its permit; this one is refused")
        .Detail("  themeName: %s, waiting: %s, result: %s", game->GetRemoteName(), waitingName,
                Translate(USER_JOIN_GAME_TEMPORARY_NOT_ALLOW));
    AnswerJoin(std::move(game), [](GameClient& refused) { refused.RefuseJoin(USER_JOIN_GAME_TEMPORARY_NOT_ALLOW); });
    return false;
}

/// The waiting join, when the permit is for it: one that names the join's theme, or one of the two names nothing.
std::shared_ptr<GameClient> UserClient::TakePendingGame(const PermitJoinGameContent& permit)
{
    const std::lock_guard lock(m_joinMutex);
    if (!IsNameOf(permit.themeName, m_pendingThemeName))
        return nullptr;
    m_joinDeadline = NEVER;
    return m_pendingGame.Exchange(nullptr);
}

void UserClient::EndOverdueJoin()
{
    std::shared_ptr<GameClient> game;
    {
        const std::lock_guard lock(m_joinMutex);
        if (m_joinDeadline == NEVER || (Tezzo::TickCountManager::GetTickCount() < m_joinDeadline && !IsDisconnected()))
            return;
        m_joinDeadline = NEVER;
        game = m_pendingGame.Exchange(nullptr);
    }
    if (game)
        AnswerJoin(std::move(game), [](GameClient& overdue) { overdue.EndJoin(IGameClient::JOIN_LIMIT); });
}

/// Where the permit would have been heard; after the end, on the thread that ends the session.
void UserClient::AnswerJoin(std::shared_ptr<GameClient> game, std::function<void(GameClient&)> answer)
{
    if (m_workerThread.IsAlive() || m_isThreadPoolMode)
        SubmitWork("UserClient::PermitJoinGame", [game, answer] { answer(*game); });
    else
        answer(*game);
}

void UserClient::LeaveGame(const GameClient& game, UserDisconnectReason reason)
{
    SendCommandToBase({U2B_LEAVE_GAME, RequestLeaveGame{game.GetGameIndex(), reason}});
}

std::vector<std::shared_ptr<GameClient>> UserClient::GetGameClients() const
{
    std::vector<std::shared_ptr<GameClient>> games;
    for (const auto& slot : m_games)
        if (auto game = slot.Load())
            games.push_back(std::move(game));
    return games;
}

std::shared_ptr<GameClient> UserClient::FindGameClient(std::uint32_t gameIndex) const
{
    return gameIndex < m_games.size() ? m_games[gameIndex].Load() : nullptr;
}

std::shared_ptr<GameClient> UserClient::FindGameClientByThemeId(std::uint32_t themeId) const
{
    const auto games = GetGameClients();
    const auto found = std::ranges::find(games, themeId, &GameClient::GetThemeId);
    return found != games.end() ? *found : nullptr;
}

std::shared_ptr<GameClient> UserClient::FindGameClientOrWarn(const char* function, std::uint32_t gameIndex) const
{
    auto game = FindGameClient(gameIndex);
    if (!game)
        Report::Warning(function, "Game client not found").Detail("  gameIndex: %u", gameIndex);
    return game;
}

/// Once the session has begun to end, no game is joined: its join fails with the session, as one still waiting does.
void UserClient::PermitJoinGame(PermitJoinGameContent content)
{
    const bool isEnding = m_isDisconnectRequested || IsDisconnecting() || IsDisconnected();
    const auto game = isEnding && content.result == USER_JOIN_GAME_SUCCESS ? nullptr : TakePendingGame(content);
    if (!game)
        return LeaveUnownedGame(content, isEnding);

    if (content.result == USER_JOIN_GAME_SUCCESS && content.gameIndex >= m_games.size())
    {
        const auto name = game->GetThemeName();
        Report::Warning("PermitJoinGame", "Invalid game index")
            .Detail("  gameIndex: %u, themeName: %s", content.gameIndex, name);
        content.result = USER_JOIN_GAME_UNDEF;
    }
    if (content.result == USER_JOIN_GAME_SUCCESS)
        if (const auto displaced = m_games[content.gameIndex].Exchange(game))
            displaced->OnLeftGame(LEAVE_GAME_DISCONNECTED);
    game->OnJoinedGame(content);
}

/// The join was given up, the permit is for another theme than the waiting join's, or the session ends: the server
/// must not keep a seat that nobody will leave.
void UserClient::LeaveUnownedGame(const PermitJoinGameContent& content, bool isEnding)
{
    if (content.result != USER_JOIN_GAME_SUCCESS)
    {
        Report::Warning("PermitJoinGame", "No join of this theme waits; the refusal is dropped")
            .Detail("  themeName: %s, result: %s", content.themeName, Translate(content.result));
        return;
    }
    if (content.gameIndex >= m_games.size() || FindGameClient(content.gameIndex))
        return;

    Report::Warning("PermitJoinGame", isEnding ? "The session is ending; the game is left at once"
                                               : "No game waits for this permit; the game is left at once")
        .Detail("  gameIndex: %u, themeName: %s", content.gameIndex, content.themeName);
    m_unownedGames.insert(content.gameIndex);
    SendCommandToBase({U2B_LEAVE_GAME, RequestLeaveGame{content.gameIndex, DISCONNECT_LEAVE_GAME}});
}

void UserClient::OnReceivePermitLeaveGame(MemoryReader& reader)
{
    const auto content = reader.ReadObject<PermitLeaveGameContent>();
    if (HoldDailyRefillResult(reader.ReadObject<DailyRefillResult>()))
        Tezzo::Trace::WriteInfo("OnCommand B2U_PERMIT_LEAVE_GAME refill info does not take!!!!");
    if (m_leavesAtEnd.erase(content.gameIndex))
        return; // Its game has been told already.
    Submit("UserClient::PermitLeaveGame", &UserClient::PermitLeaveGame, content);
}

/// An answer ends only a game that waits for one, at its index and of the theme that the answer names. One that comes
/// after its leave has ended, once the Base has let another game in at the same index, leaves that game be.
void UserClient::PermitLeaveGame(const PermitLeaveGameContent& content)
{
    const auto game = FindGameClient(content.gameIndex);
    const bool isAwaited = game && game->IsLeaving() && IsNameOf(content.themeName, game->GetThemeName());
    if (m_unownedGames.erase(content.gameIndex) && !isAwaited)
        return;
    if (content.rejected)
        Report::Warning("PermitLeaveGame", "Base rejected user to leave game")
            .Detail("  themeName: %s", content.themeName);
    else if (isAwaited)
        RemoveGameClient(content.gameIndex,
                         game->GetExpelReason() == LEAVE_UNDEF ? LEAVE_REQUESTED : game->GetExpelReason());
    else if (game)
        WarnOfUnawaitedLeave("PermitLeaveGame", *game, content.gameIndex);
    else
        Report::Warning("PermitLeaveGame", "Game client not existed")
            .Detail("   user name %s, gameIndex: %u", m_parameters.GetShownUserName(), content.gameIndex);
}

/// The notice answers a leave when its reason is one that the client asked for; any other reason is the Base's own
/// leave of the game, which ends it whatever its state.
void UserClient::NotifyLeaveGame(const NotifyLeaveGameContent& content)
{
    const auto game = FindGameClient(content.gameIndex);
    if (game && game->IsRequestedLeave(content.reason) && !game->IsLeaving())
        return WarnOfUnawaitedLeave("NotifyLeaveGame", *game, content.gameIndex);
    RemoveGameClient(content.gameIndex, content.reason);
}

void UserClient::WarnOfUnawaitedLeave(const char* function, const GameClient& game, std::uint32_t gameIndex)
{
    const auto name = game.GetRemoteName();
    Report::Warning(function, "No leave of this game waits; the answer ends nothing")
        .Detail("  gameIndex: %u, themeName: %s", gameIndex, name);
}

void UserClient::RemoveGameClient(std::uint32_t gameIndex, LeaveGameReason reason)
{
    if (gameIndex >= m_games.size())
        Report::Warning("RemoveGameClient", "Invalid game index").Detail("  gameIndex: %u", gameIndex);
    else if (const auto game = m_games[gameIndex].Exchange(nullptr))
        game->OnLeftGame(reason);
    else
        Report::Warning("RemoveGameClient", "Game client not found").Detail("  gameIndex: %u", gameIndex);
}

void UserClient::DropGame(const GameClient& game)
{
    const std::uint32_t gameIndex = game.GetGameIndex();
    if (gameIndex < m_games.size() && m_games[gameIndex].Load().get() == &game)
        RemoveGameClient(gameIndex, game.GetExpelReason() == LEAVE_UNDEF ? LEAVE_REQUESTED : game.GetExpelReason());
}

/// The games have heard of the end already, or hear of it now; the server hears of it by a leave for each.
bool UserClient::HasLeftGames()
{
    if (m_leavesDeadline == NEVER)
    {
        m_leavesDeadline = Tezzo::TickCountManager::GetTickCount() + LEAVES_AT_END_LIMIT;
        for (std::uint32_t index = 0; index < m_games.size(); ++index)
        {
            const auto game = m_games[index].Exchange(nullptr);
            if (!game)
                continue;
            if (!game->HasSentLeave())
                m_base->SendCommand({U2B_LEAVE_GAME, RequestLeaveGame{index, DISCONNECT_LEAVE_GAME}});
            m_leavesAtEnd.insert(index);
            game->OnUserDisconnecting();
        }
    }
    return m_leavesAtEnd.empty() || Tezzo::TickCountManager::GetTickCount() >= m_leavesDeadline;
}

void UserClient::RemoveAllGameClients(LeaveGameReason reason)
{
    for (auto& slot : m_games)
        if (const auto game = slot.Exchange(nullptr))
            game->OnLeftGame(reason);
}

void UserClient::NotifyGamesOfDisconnecting() const
{
    std::ranges::for_each(GetGameClients(), &GameClient::OnUserDisconnecting);
}

void UserClient::OnGameCommand(std::uint32_t gameIndex, const Command& command) const
{
    if (const auto game = FindGameClientOrWarn("OnGameCommand", gameIndex))
        game->OnCommand(command);
}

void UserClient::OnGameCommandByThemeId(const ExchangeReply& reply) const
{
    if (const auto game = FindGameClientByThemeId(reply.themeId))
        game->OnCurrencyExchanged(reply);
    else
        Report::Warning("OnGameCommandByThemeId", "Game client not found").Detail("  ThemeId: %u", reply.themeId);
}

void UserClient::OnReceiveDiagnosticCommand(const DiagnosticInfo& info)
{
    if (const auto game = FindGameClientOrWarn("OnReceiveDiagnosticFromGame", info.gameIndex))
        game->OnReceiveDiagnostic(info.values);
}

void UserClient::OnPassCommandFromGame(std::uint32_t gameIndex, const Command& pass)
{
    const auto game = FindGameClientOrWarn("OnPassCommandFromGame", gameIndex);
    if (!game)
        return;

    switch (pass.GetType())
    {
    case PASS_COMMAND_SERVICE_EVENTS:
        return OnServiceEvents(pass.ReadContent<ServiceEvents>());
    case PASS_COMMAND_EXPEL:
        return game->Expel(pass.ReadContent<LeaveGameReason>());
    case PASS_COMMAND_CHATROOM:
        PassToModel(game->GetChatroomModel(), pass);
        return;
    case PASS_COMMAND_ROULETTE:
        PassToModel(game->GetRouletteModel(), pass);
        return;
    case G2U_PASS_COMMAND_RANKING:
        if (!PassToModel(game->GetRankingModel(), pass))
            CallPassCommandHandler(pass);
        return;
    default:
    {
        // A joined game hands it to its owner, so that it is unknown only where no handler takes it either.
        const bool delivered = game->OnPassCommand(pass.Rewound());
        if (!CallPassCommandHandler(pass) && !delivered)
            Report::Warning("OnPassCommandFromGame", "Unknown PassCommand Type")
                .Detail("  PassCommand type %d", pass.GetType());
    }
    }
}

void UserClient::SetPassCommandHandlers(std::uint32_t kind, CommandHandler handler)
{
    if (!m_passCommandHandlers.InsertOrUpdate(kind, handler))
        Tezzo::Trace::WriteInfo(" Already have this PassCommandHandler, PassCommand Type: %u", kind);
}

bool UserClient::CallPassCommandHandler(const Command& pass) const
{
    CommandHandler handler;
    if (!m_passCommandHandlers.Find(pass.GetType(), handler))
        return false;

    const auto nested = pass.ReadContent<Command>();
    if (Tezzo::RunGuarded(handler, nested))
        return true;

    if (pass.GetType() == G2U_PASS_COMMAND_RANKING)
        Report::Warning("OnPassCommandFromGame", " G2U_PASS_COMMAND_RANKING throws ")
            .Detail("  PassCommand type %d", pass.GetType());
    else
        Report::Warning("OnPassCommandFromGame", " PassCommandHandler throws ")
            .Detail("  PassCommand type : %d, subCommand type : %d ", pass.GetType(), nested.GetType());
    return true;
}

} // namespace Vek
