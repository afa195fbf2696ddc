#include <Sandbox/Lobby.h>

#include <json/json.h>

#include <algorithm>

namespace Sandbox
{
namespace
{

enum Request : std::uint8_t
{
    FIND_THEMES = 17,
    JOIN_GAME = 18,
    LEAVE_GAME = 19,
    EXCHANGE_CURRENCY = 23,
    ASK_LOGIN_CODE = 40,
};

enum Notice : std::uint8_t
{
    THEME_LIST = 17,
    JOIN_ANSWER = 18,
    LEAVE_ANSWER = 19,
    SERVICE_STATE = 21,
    EXCHANGE_ANSWER = 28,
    USER_INFO = 38,
    LOGIN_CODE = 40,
    BALANCES = 43,
};

enum Result : std::uint8_t
{
    SUCCESS = 0,
    UNKNOWN_THEME = 10,
    TOO_MANY_GAMES = 16,
};

constexpr std::uint32_t MAX_GAMES = 8;
constexpr std::uint32_t FIRST_ACCOUNT_ID = 1001;
constexpr std::uint8_t AVAILABLE = 1;
constexpr std::int64_t NO_REFILL = -1;

/// The pass commands that the session reads itself, as the client sends them: service events, an expulsion, and the
/// nested commands of the chat room, the roulette and the ranking.
constexpr std::uint8_t SESSION_PASS_KINDS[] = {0, 1, 10, 11, 12};

/// A game's pass command of another kind carries its kind, then its JSON text, where the client's carries the script's
/// text alone, or nothing.
Frame AsAGameSendsIt(const Frame& pass)
{
    if (pass.payload.empty() || std::ranges::count(SESSION_PASS_KINDS, pass.type) > 0)
        return pass;
    return {pass.type, Writer().U8(pass.type).Raw(pass.payload), pass.serial};
}

std::string ToText(const Json::Value& json)
{
    return Json::FastWriter().write(json);
}

Json::Value DescribeBalances(const Lobby::Account& account)
{
    Json::Value balances;
    for (const auto& [currency, amount] : account.balances)
    {
        Json::Value& balance = balances.append({});
        balance["type"] = currency;
        balance["desc"] = currency == Lobby::CHIPS ? "Chips" : "Gold coins";
        balance["prizeCode"] =
            currency == Lobby::GOLD_COINS ? Lobby::GOLD_COIN_CODE : "0006000" + std::to_string(currency);
        balance["amount"] = amount;
        balance["rate"] = 1.0;
    }
    return balances;
}

} // namespace

Lobby::Lobby(Platform& platform) : m_platform(platform)
{
    FrameServer& base = platform.BaseServer();
    base.On(BASE_REGISTER, std::bind_front(&Lobby::Register, this));
    base.On(FIND_THEMES, std::bind_front(&Lobby::ListThemes, this));
    base.On(JOIN_GAME, std::bind_front(&Lobby::Join, this));
    base.On(LEAVE_GAME, std::bind_front(&Lobby::Leave, this));
    base.On(EXCHANGE_CURRENCY, std::bind_front(&Lobby::Exchange, this));
    base.On(ASK_LOGIN_CODE, std::bind_front(&Lobby::IssueLoginCode, this));

    for (std::uint32_t index = 0; index < MAX_GAMES; ++index)
    {
        const Channel game = Channel::Game(index);
        const Channel pass = Channel::GamePass(index);
        platform.Behind(game).Otherwise(
            [game](Connection& client, const Frame& command) { client.Send(game.Wrap(command)); });
        platform.Behind(pass).Otherwise(
            [pass](Connection& client, const Frame& command) { client.Send(pass.Wrap(AsAGameSendsIt(command))); });
    }
}

Lobby::Account& Lobby::GetAccount(const std::string& userName)
{
    const auto id = static_cast<std::uint32_t>(FIRST_ACCOUNT_ID + m_accounts.size());
    return m_accounts.try_emplace(userName, Account{.id = id}).first->second;
}

void Lobby::Credit(Connection& client, std::uint32_t currency, std::int64_t amount)
{
    Account& account = GetAccount(client.login.userName);
    account.balances[currency] += amount;
    client.Send({BALANCES, Writer().Text(ToText(DescribeBalances(account)))});
}

Frame Lobby::ServiceState(std::uint8_t service, std::uint8_t state)
{
    return {SERVICE_STATE, Writer().U8(service).U8(state)};
}

Frame Lobby::JoinAnswer(std::uint8_t result, std::uint32_t gameIndex, const Theme& theme)
{
    return {JOIN_ANSWER, Writer().U8(result).U32(gameIndex).U32(theme.id).Text(theme.name).WideText(theme.title)};
}

Frame Lobby::LeaveAnswer(bool isRejected, std::uint32_t gameIndex, const std::string& themeName)
{
    Writer answer = Writer().U8(isRejected).U32(gameIndex).U32(0).Text(themeName);
    return {LEAVE_ANSWER, answer.U8(0).U64(0).U64(NO_REFILL).U32(1).U8(false)};
}

void Lobby::Register(Connection& client, const Frame&)
{
    std::erase_if(m_joined, [](const auto& entry) { return !entry.first->IsOpen(); });

    for (const auto service : services)
        client.Send(ServiceState(service, AVAILABLE));
    client.Send({USER_INFO, Writer().Text(DescribeUser(client.login.userName))});
    m_platform.CompleteTransfer(client);
}

std::string Lobby::DescribeUser(const std::string& userName)
{
    const Account& account = GetAccount(userName);
    Json::Value user;
    user["profile"]["username"] = userName;
    user["profile"]["nickname"] = "Player " + std::to_string(account.id);
    user["profile"]["accountId"] = account.id;
    user["status"]["verified"] = true;
    user["status"]["vipLevel"] = 0;
    user["credit"]["currencies"] = DescribeBalances(account);
    return ToText(user);
}

void Lobby::ListThemes(Connection& client, const Frame&)
{
    constexpr std::uint32_t MAX_PLAYERS = 100;
    constexpr std::uint32_t MAX_ROOMS = 10;

    // One theme to a part, and an empty part to end the list.
    const std::uint32_t listId = ++m_lastListId;
    for (const Theme& theme : themes)
    {
        Writer part = Writer().U32(listId).U8(false).U16(1).Text(theme.name).WideText(theme.title).WideText(u"");
        client.Send({THEME_LIST, part.U32(MAX_PLAYERS).U32(0).U32(MAX_ROOMS).U32(0).U8(0).Text("")});
    }
    client.Send({THEME_LIST, Writer().U32(listId).U8(true).U16(0)});
}

void Lobby::Join(Connection& client, const Frame& request)
{
    const std::string name = Reader(request.payload).Text();
    const auto theme = std::ranges::find(themes, name, &Theme::name);
    if (theme == themes.end())
        return client.Send(JoinAnswer(UNKNOWN_THEME, 0, {0, name, u""}));

    for (std::uint32_t index = 0; index < MAX_GAMES; ++index)
        if (m_joined[&client.Origin()].try_emplace(index, *theme).second)
            return client.Send(JoinAnswer(SUCCESS, index, *theme));
    client.Send(JoinAnswer(TOO_MANY_GAMES, 0, *theme));
}

void Lobby::Leave(Connection& client, const Frame& request)
{
    const std::uint32_t index = Reader(request.payload).U32();
    const auto left = m_joined[&client.Origin()].extract(index);
    client.Send(LeaveAnswer(left.empty(), index, left ? left.mapped().name : ""));
}

void Lobby::Exchange(Connection& client, const Frame& request)
{
    Reader reader(request.payload);
    const std::uint32_t source = reader.U32();
    const std::uint32_t target = reader.U32();
    const std::int64_t amount = reader.U32();

    Credit(client, source, -amount);
    Credit(client, target, amount);
    client.Send({EXCHANGE_ANSWER,
                 Writer().U8(SUCCESS).U32(0).U32(source).U32(target).U64(amount).U64(amount).U32(reader.U32())});
}

void Lobby::IssueLoginCode(Connection& client, const Frame& request)
{
    const std::string code = "code-" + client.login.userName;
    m_platform.AddIdentity(code, client.login.userName);

    // The request's kind and flag come back.
    client.Send({LOGIN_CODE, Writer().U8(SUCCESS).Raw(request.payload.substr(1, 2)).Text(code)});
}

} // namespace Sandbox
