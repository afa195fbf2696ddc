// What the Base server sends. It is read on the socket thread, where an exception closes the connection; what concerns
// a game or a service goes on to the worker thread.

#include "UserClient.h"

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>

namespace Vek
{
namespace
{

using Tezzo::Report;
using Tezzo::Sprintf;

/// Without the formatter, which would take longer than the rest of a command's dispatch.
std::string NameWork(const char* function, std::uint32_t source)
{
    // The parentheses make a std::string first, since two plain C strings cannot be added.
    // "UserClient::OnPassCommand" with source 5 gives "UserClient::OnPassCommand( 5 )".
    return function + ("( " + std::to_string(source) + " )");
}

constexpr const char* GAME_COMMAND_WORK = "UserClient::OnGameCommand";

/// Hands on the answer to a request for an encoded text, unless it is a refusal.
void DeliverEncoded(const auto& reply, const std::string& userName, const char* refusal, const char* failure, auto call)
{
    // A refusal is only reported, and call does not run. If call throws, RunGuarded catches it and
    // the failure is reported, so that a failing callback does not cost the session its
    // connection.
    if (reply.result != 0)
        Report::Warning("OnCommand", refusal).Detail("   result :%d, kind : %d", reply.result, reply.kind);
    else if (!Tezzo::RunGuarded(call))
        Report::Fail("OnCommand", failure)
            .Detail("  username :%s, result :%d, kind : %d", userName, reply.result, reply.kind);
}

} // namespace

void UserClient::OnCommand(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length)
{
    MemoryReader reader(payload, length);
    switch (type)
    {
    case B2U_GAME_COMMAND:
        return SubmitGameCommand(reader);
    case B2U_GAME_PASS_COMMAND:
    case B2U_SERVICE_COMMAND:
    case B2U_SERVICE_PASS_COMMAND:
        return OnRedirectedCommand(type, reader.ReadObject<InputRedirectCommand>());

    case B2U_THEME_LIST:
        return OnThemeListPart(reader);
    case B2U_THEME_LIST_UNCHANGED:
        return m_callbacks.Call(&IUserClientCallbacks::OnFoundThemes, m_themes);

    case B2U_PERMIT_JOIN_GAME:
        return Submit("UserClient::PermitJoinGame", &UserClient::PermitJoinGame,
                      reader.ReadObject<PermitJoinGameContent>());
    case B2U_PERMIT_LEAVE_GAME:
        // Not submitted whole like its neighbours: a refill result follows the content in the same
        // payload, and the answer to a leave sent at the session's end is settled there without
        // the worker.
        return OnReceivePermitLeaveGame(reader);
    case B2U_NOTIFY_LEAVE_GAME:
        return Submit("UserClient::NotifyLeaveGame", &UserClient::NotifyLeaveGame,
                      reader.ReadObject<NotifyLeaveGameContent>());
    case B2U_KICKED_BY_ADMIN:
        return Submit("UserClient::OnKickedByAdmin", &UserClient::OnKickedByAdmin);
    case B2U_GAME_DISCONNECT:
    {
        const auto gameIndex = reader.ReadUint32();
        return Submit(Sprintf("UserClient::DoGameDisconnect( %u )", gameIndex), &UserClient::DoGameDisconnect,
                      gameIndex);
    }
    case B2U_EXCHANGE_REPLY:
    {
        const auto reply = reader.ReadObject<ExchangeReply>();
        return Submit(Sprintf("UserClient::OnGameCommandByThemeId( %u )", reply.themeId),
                      &UserClient::OnGameCommandByThemeId, reply);
    }

    case B2U_SERVICE_INFO:
        return OnServiceChangeState(reader.ReadObject<ServiceInfo>());

    case B2U_GAME_PROCLAIM:
        return ReceiveGameProclaim(reader.ReadObject<Proclaim>());
    case B2U_SERVICE_ANNOUNCE:
    {
        // Read in a statement of its own, since C++ leaves the order of a call's arguments open
        // and the service byte must be read before the announcement.
        const auto service = static_cast<ServiceType>(reader.ReadUint8());
        return ReceiveServiceAnnounce(service, reader.ReadObject<AnnounceContent>());
    }

    case B2U_USER_INFO:
        UpdateUserInfo(reader.ReadString());
        // The command covers the payload only up to where the string ended, not its full length.
        return m_callbacks.Call(&IUserClientCallbacks::OnCommand, Command(type, payload, reader.Position()));
    case B2U_USER_STATUS:
        // The payload holds two objects in a row, so the status has to be read before the
        // recharge; each becomes a work of its own.
        Submit("UserClient::UpdateUserStatus", &UserClient::UpdateUserStatus, reader.ReadObject<UserStatus>());
        return Submit("UserClient::UpdateContestRecharge", &UserClient::UpdateContestRecharge,
                      reader.ReadObject<ContestRecharge>());
    case B2U_CURRENCY_SETTING:
        return UpdateCurrencySetting(ReadValue<CurrencySetting>(reader));
    case B2U_CURRENCY_AMOUNTS:
        return UpdateCurrencyAmounts(length > 0 ? reader.ReadString() : "");

    case B2U_CAREER_STATS:
        return Submit("UserClient::ReplyCareerStats", &UserClient::ReplyCareerStats,
                      reader.ReadObject<ReplyCareerStatsContent>());
    case B2U_WEB_PAGE:
    case B2U_FLAGGED_WEB_PAGE:
        return OnReplyWebPage(reader.ReadObject<EncodeResult>(), type == B2U_FLAGGED_WEB_PAGE);
    case B2U_LC_ENCODE:
        return OnReplyLcEncode(reader.ReadObject<LcEncodeResult>());

    default:
        return m_callbacks.Call(&IUserClientCallbacks::OnCommand, Command(type, payload, length));
    }
}

void UserClient::OnRedirectedCommand(std::uint8_t type, InputRedirectCommand redirect)
{
    // OnCommand sends only three types here, so the last branch is B2U_SERVICE_PASS_COMMAND; its
    // handler gets no source, which shows only in the work's name. The references bind to the
    // by-value parameter, so the pass commands can be moved out.
    auto& [source, command] = redirect;
    if (type == B2U_GAME_PASS_COMMAND)
        Submit(NameWork("UserClient::OnPassCommand", source), &UserClient::OnPassCommandFromGame, source,
               std::move(command));
    else if (type == B2U_SERVICE_COMMAND)
        Submit(Sprintf("UserClient::OnServiceCommand( %u, %u )", source, command.GetType()),
               &UserClient::OnServiceCommand, static_cast<ServiceType>(source), command);
    else
        Submit(NameWork("UserClient::OnPassCommandFromService", source), &UserClient::OnPassCommandFromService,
               std::move(command));
}

/// Within the socket thread's pass the work waits for the pass's end; elsewhere it goes to the worker at once.
void UserClient::SubmitGameCommand(MemoryReader& reader)
{
    const std::uint32_t gameIndex = reader.ReadUint32();
    if (m_isThreadPoolMode)
    {
        const std::string* name = GameCommandWork::FindName(gameIndex);
        return Submit(name ? *name : NameWork(GAME_COMMAND_WORK, gameIndex), &UserClient::OnGameCommand, gameIndex,
                      reader.ReadObject<Command>());
    }

    if (!m_workerThread.IsAlive()) // Otherwise the work would never run, and hold the session for ever.
        return;
    // The unique_ptr owns the work until it is queued, so if Hold throws, the work is freed and
    // nothing is queued.
    auto work = m_freeGameCommandWorks.Take();
    work->Hold(shared_from_this(), gameIndex, reader);
    if (IsInOwnPass())
        m_passWorks.emplace_back(work.release());
    else
        m_workerThread.AddWork(Tezzo::WorkerThread::WorkPtr(work.release()));
    m_hasNewWorks = true;
}

const std::string* UserClient::GameCommandWork::FindName(std::uint32_t gameIndex)
{
    // Built once, on the first call, and not changed after, so the returned pointers stay valid
    // and works can keep them without copying. An index of GAME_SLOT_COUNT or more has no entry
    // and gives null.
    static const auto names = [] {
        std::array<std::string, GAME_SLOT_COUNT> names;
        for (std::uint32_t index = 0; index < names.size(); ++index)
            names[index] = NameWork(GAME_COMMAND_WORK, index);
        return names;
    }();
    return gameIndex < names.size() ? &names[gameIndex] : nullptr;
}

void UserClient::GameCommandWork::Hold(std::shared_ptr<UserClient> session, std::uint32_t gameIndex,
                                       MemoryReader& reader)
{
    // Read before the session is taken: if the read throws, the work does not yet hold the
    // session.
    m_command.ReadFromStream(reader);
    m_session = std::move(session);
    m_gameIndex = gameIndex;
    m_name = FindName(gameIndex);
    // m_name then points into this very object, so a work must stay where it is and not be copied.
    if (!m_name)
        m_name = &(m_ownName = NameWork(GAME_COMMAND_WORK, gameIndex));
}

/// The command stays, and with it the room that the next one is read into.
void UserClient::GameCommandWork::Release()
{
    // The move also empties m_session. A work lying in the free list with its session still held
    // would keep alive the owner of that list, and neither would ever be freed.
    const auto session = std::move(m_session); // This may be its last holder, and then it frees this work.
    // After Give the work belongs to the list and may be taken at once by another thread, so no
    // member may be touched from here on.
    session->m_freeGameCommandWorks.Give(this);
}

UserClient::FreeGameCommandWorks::~FreeGameCommandWorks()
{
    for (auto* list : {m_taken, m_given.load()})
        while (list)
            delete std::exchange(list, list->next);
}

std::unique_ptr<UserClient::GameCommandWork> UserClient::FreeGameCommandWorks::Take()
{
    // Takes the whole given list in one exchange; popping single works would be open to the ABA
    // problem. If A, B and C were given in that order, C is returned now, and B and A stay in
    // m_taken for later calls. m_taken is not atomic, so only one thread at a time may take.
    // Acquire pairs with the release in Give and makes the giver's writes visible.
    if (!m_taken)
        m_taken = m_given.exchange(nullptr, std::memory_order_acquire);
    if (!m_taken)
        return std::make_unique<GameCommandWork>();
    return std::unique_ptr<GameCommandWork>(std::exchange(m_taken, m_taken->next));
}

void UserClient::FreeGameCommandWorks::Give(GameCommandWork* work)
{
    work->next = m_given.load(std::memory_order_relaxed);
    // When the head has changed, the failed exchange stores the new head in work->next, so the
    // loop needs no body. Several threads may give at once.
    while (!m_given.compare_exchange_weak(work->next, work, std::memory_order_release, std::memory_order_relaxed))
    {}
}

/// A theme list that is dropped for its length may be followed by thousands of its parts.
bool UserClient::IsDroppedPart(std::uint8_t type, const std::uint8_t* payload, std::uint16_t length) const
{
    return type == B2U_THEME_LIST && m_themeReceiver.IsDropping(MemoryReader(payload, length));
}

void UserClient::OnThemeListPart(MemoryReader& reader)
{
    // Until Receive returns true, m_themes keeps the former list, which is what
    // B2U_THEME_LIST_UNCHANGED hands out.
    if (!m_themeReceiver.Receive(reader))
        return;

    m_themes = m_themeReceiver.TakeItems();
    m_callbacks.Call(&IUserClientCallbacks::OnFoundThemes, m_themes);
}

void UserClient::OnReplyWebPage(const EncodeResult& reply, bool flag)
{
    DeliverEncoded(reply, m_parameters.GetShownUserName(), "Request web page url failes",
                   "IUserClientCallbacks::OnReplyWebPage() throws",
                   [&] { m_callbacks.Call(&IUserClientCallbacks::OnReplyWebPage, reply.url, reply.kind, flag); });
}

/// A refusal is answered too, so that whoever asked stops waiting.
void UserClient::OnReplyLcEncode(const LcEncodeResult& reply)
{
    DeliverEncoded(reply, m_parameters.GetShownUserName(), "Request login code failed",
                   "IUserClientCallbacks::OnReplyLcEncode() throws", [&] {
                       m_callbacks.Call(&IUserClientCallbacks::OnReplyLcEncode, reply.text, reply.kind, reply.flag);
                   });
    // DeliverEncoded makes no call on a refusal, so the callback is called once either way: result
    // 0 gives the text, result 3 gives a warning and then this answer.
    if (reply.result != 0)
        Tezzo::RunGuarded(
            [&] { m_callbacks.Call(&IUserClientCallbacks::OnReplyLcEncode, "", reply.kind, reply.flag); });
}

void UserClient::ReplyCareerStats(const ReplyCareerStatsContent& content)
{
    // Such a reply reaches no callback. The check also bounds the value that is cast further down.
    if (content.type > REPLY_CAREER_STATS_LAST_FAILURE)
    {
        Report::Warning("ReplyCareerStats", "Unknown reply career stats")
            .Detail("  gameName: %s, type: %d", content.gameName, content.type);
        return;
    }

    CareerStats stats{content.gameName, CAREER_STATS_SUCCESS, content.data};
    const auto warn = [&](const char* reason) {
        Report::Warning("ReplyCareerStats", reason)
            .Detail("  gameName: %s, queryResult: %d", stats.gameName, stats.queryResult);
    };
    if (content.type != REPLY_CAREER_STATS_SUCCESS)
    {
        // The reply's failure numbers lie one below the query's results: type 2 becomes query
        // result 3. No data is passed on, but the callback still hears of the failure.
        stats = {content.gameName, static_cast<QueryCareerStatsResult>(content.type + 1)};
        warn("Query career stats failed");
    }
    if (!Tezzo::RunGuarded([&] { m_callbacks.Call(&IUserClientCallbacks::OnReplyCareerStats, stats); }))
        warn("OnReplyCareerStats() threw");
}

} // namespace Vek
