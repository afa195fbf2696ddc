/*
 * Plays a finance service behind the Base server: it pays each user name its welcome prizes once,
 * and lists products and approves their purchase. Prize commands arrive over the service's plain
 * channel, and store commands over its pass channel; the replies to both leave through `Send` in
 * the plain channel's envelope. Lists go out in parts that share an id, drawn from one counter for
 * prizes and products, and a flag marks the last part. The money of collected prizes is credited
 * through the `Lobby`.
 */
#include <Sandbox/FinanceService.h>

#include "WebJson.h"

#include <json/writer.h>

#include <algorithm>
#include <span>

namespace Sandbox
{
namespace
{

/// A reply has the type of its request, except that to `COLLECT`.
enum Command : std::uint8_t
{
    PRIZE_TYPE = 11,
    PRIZE_LIST = 12,
    COLLECT = 13,
    COLLECT_RESULT = 14,
    GOOGLE_RECEIPT = 95,
    APPLE_RECEIPT = 96,
    QUOTA_CHECK = 98,
    PRODUCT_LIST = 99,
};

constexpr std::uint8_t NO_PRIZE = 0;
constexpr std::uint8_t MONEY_PRIZE = 5;
constexpr std::int32_t GRANTED = 0;
constexpr std::size_t IDS_PER_REQUEST = 7;
constexpr std::uint8_t COLLECTED = 0;
constexpr std::uint8_t ALREADY_COLLECTED = 1;

// Small, so that even short lists come in several parts.
constexpr std::size_t PRIZES_PER_PART = 2;
constexpr std::size_t JSON_BYTES_PER_PART = 100;

void Send(Connection& client, std::uint8_t type, const Bytes& content)
{
    client.Send(Channel::Service(FinanceService::SERVICE).Wrap({type, content}));
}

std::string ToText(const JsonMembers& members)
{
    return Json::FastWriter().write(JsonObject(members));
}

Json::Value ReadJson(const Frame& request)
{
    return ReadJsonObject(Reader(request.payload).Text());
}

Bytes Describe(const FinanceService::Prize& prize)
{
    const Bytes time = Writer().U16(2024).U8(1).U8(1).Zeros(3);
    return Writer()
        .U32(prize.id)
        .Text(prize.code)
        .U32(prize.amount)
        .U8(prize.isTaken)
        .WideText(prize.text)
        .Raw(time + time + time)
        .U8(0);
}

Json::Value Describe(const FinanceService::Product& product)
{
    return JsonObject({{"reserved", 0},
                       {"productName", product.name},
                       {"description", product.description},
                       {"priceInCents", product.priceInCents},
                       {"bonusJson", "{}"},
                       {"prizeCode", product.code}});
}

void GrantReceipt(Connection& client, const Frame& request)
{
    // A receipt may come in several parts. Those before the finished one get no reply; the
    // finished one is granted whatever receipt it carries, and its `transactionId` is sent back.
    if (const Json::Value part = ReadJson(request); part["isFinished"].asBool())
        Send(client, request.type,
             Writer().Text(ToText({{"result", GRANTED}, {"transactionId", part["transactionId"]}})));
}

} // namespace

FinanceService::FinanceService(Platform& platform, Lobby& lobby) : m_lobby(lobby)
{
    // The handlers hold `this`, which `Platform::Add` keeps alive for as long as they may be
    // called.
    Dispatcher& prizes = platform.Behind(Channel::Service(SERVICE));
    prizes.On(PRIZE_TYPE, std::bind_front(&FinanceService::TellPrizeType, this));
    prizes.On(PRIZE_LIST, std::bind_front(&FinanceService::ListPrizes, this));
    prizes.On(COLLECT, std::bind_front(&FinanceService::Collect, this));

    Dispatcher& store = platform.Behind(Channel::ServicePass(SERVICE));
    store.On(PRODUCT_LIST, [this](Connection& client, const Frame&) { SendProducts(client); });
    store.On(QUOTA_CHECK, std::bind_front(&FinanceService::CheckQuota, this));
    store.On(GOOGLE_RECEIPT, GrantReceipt);
    store.On(APPLE_RECEIPT, GrantReceipt);
}

std::vector<FinanceService::Prize>& FinanceService::GetPrizes(const Connection& client)
{
    // Copied at the first request under a user name. The marks of taken prizes thus outlast the
    // connection, and a later change of `welcomePrizes` reaches only names not seen before.
    return m_prizes.try_emplace(client.login.userName, welcomePrizes).first->second;
}

void FinanceService::TellPrizeType(Connection& client, const Frame&)
{
    // A user with no prizes at all also gets `NO_PRIZE`, since `all_of` holds for an empty list.
    Send(client, PRIZE_TYPE,
         Writer().U8(std::ranges::all_of(GetPrizes(client), &Prize::isTaken) ? NO_PRIZE : MONEY_PRIZE));
}

void FinanceService::ListPrizes(Connection& client, const Frame&)
{
    const std::uint32_t listId = ++m_lastListId;
    std::span<const Prize> rest = GetPrizes(client);
    // Runs at least once, so that an empty list still sends a last part, with a count of 0. Five
    // prizes go as 2, 2 and 1, with the flag set on the third part.
    do
    {
        const auto prizes = rest.first(std::min(rest.size(), PRIZES_PER_PART));
        rest = rest.subspan(prizes.size());

        Writer part = Writer().U32(listId).U8(rest.empty()).U16(prizes.size());
        for (const Prize& prize : prizes)
            part.Raw(Describe(prize));
        Send(client, PRIZE_LIST, part);
    } while (!rest.empty());
}

void FinanceService::Collect(Connection& client, const Frame& request)
{
    auto& prizes = GetPrizes(client);
    Reader ids(request.payload);
    Writer results;
    std::int64_t total = 0;
    for (std::size_t slot = 0; slot < IDS_PER_REQUEST; ++slot)
    {
        // A prize that was collected before is named again, so that a request whose result was lost can be
        // repeated, and is not paid again.
        const auto prize = std::ranges::find(prizes, ids.U32(), &Prize::id);
        const bool isKnown = prize != prizes.end();
        // Tests and marks in one step, so an id named twice in one request is paid once.
        const bool isDue = isKnown && !std::exchange(prize->isTaken, true);
        total += isDue ? prize->amount : 0;
        // An unknown id comes back as `COLLECTED` with the id 0. If prize 1 is due, prize 2 was
        // taken before and 9 does not exist, the results are (0, 1), (1, 2) and (0, 0), and only
        // prize 1 adds to the total.
        results.U8(isKnown && !isDue ? ALREADY_COLLECTED : COLLECTED).U32(isKnown ? prize->id : 0);
    }
    m_lobby.Credit(client, Lobby::GOLD_COINS, total);
    Send(client, COLLECT_RESULT, results);
}

void FinanceService::SendProducts(Connection& client)
{
    Json::Value items(Json::arrayValue);
    for (const Product& product : products)
        items.append(Describe(product));
    const auto title = JsonObject({{"status", 0}, {"remainingQuota", 10000}, {"renewTime", "2030-01-01 00:00:00"}});
    const std::string text = ToText({{"items", items}, {"extends", title}});

    const std::uint32_t listId = ++m_lastListId;
    for (std::size_t start = 0; start < text.size(); start += JSON_BYTES_PER_PART)
    {
        // Also true when the text ends exactly with this part, so no empty part follows: 250 bytes
        // go as 100, 100 and 50, and 200 bytes as two parts. The cuts ignore the JSON's structure,
        // so the parts must be joined before they are parsed.
        const bool isLast = start + JSON_BYTES_PER_PART >= text.size();
        Send(client, PRODUCT_LIST, Writer().U32(listId).U8(isLast).Text(text.substr(start, JSON_BYTES_PER_PART)));
    }
}

void FinanceService::CheckQuota(Connection& client, const Frame& request) const
{
    const std::string name = ReadJson(request)["productId"].asString();
    // The request's `productId` is matched against a product's name, not its code.
    const bool isKnown = std::ranges::count(products, name, &Product::name) != 0;
    Send(client, QUOTA_CHECK,
         Writer().Text(ToText({{"productId", name}, {"result", isKnown ? GRANTED : UNKNOWN_PRODUCT}})));
}

} // namespace Sandbox
