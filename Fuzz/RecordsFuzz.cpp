// Every record that a server sends in stream form, read as it stands and as the items of a list in parts. The first
// byte picks the record, the second the reading: records one after another, a list of them in parts, or a list of
// them in JSON pieces. Parts are taken as pages.

#include "Target.h"

#include <Tezzo/DateTime.h>
#include <Vek/BaseProtocol.h>
#include <Vek/ChatRecords.h>
#include <Vek/JsonRecord.h>
#include <Vek/MonsterRecords.h>
#include <Vek/PrizeRecords.h>
#include <Vek/RankingRecords.h>
#include <Vek/RouletteRecords.h>
#include <Vek/SequenceCommand.h>
#include <Vek/StoreRecords.h>
#include <Vek/Types/Currency.h>
#include <Vek/Types/ServiceEvent.h>
#include <Vek/Types/SessionRecords.h>
#include <Vek/Types/UserRecords.h>

namespace
{

using namespace Vek;

template <class... T>
struct Records
{};

using StreamRecords = Records<
    // The Base server's own.
    PermitJoinGameContent, PermitLeaveGameContent, NotifyLeaveGameContent, ServiceInfo, ReplyCareerStatsContent,
    EncodeResult, LcEncodeResult, VekLegacy::PacketHeader, Command, RedirectCommandContent, JCommand, JsonValue,
    SequenceCommandHeader, SequenceJsonCommandHeader, ThemeInfo, ExchangeReply, CurrencyDetail, UserStatus,
    ContestRecharge, DailyRefillResult, ServiceEvents, Tezzo::DateTime,
    // Chat.
    Color, ThemeChat, ChatTooFast, ChatForbidData, ChannelId, Proclaim, AnnounceContent,
    // Monsters and rankings.
    MonsterSetting, MonsterLife, MonsterLocation, MonsterFinalAttack, MonsterAttackPoint, NewTopPlayerInfo,
    MonsterTopPlayer, MonsterAttackHistory, HaveRankingMsg, ScoreMultipleData, ConsumeScoreSetting, RankingInfo,
    PlayerInfo, ConditionDescription, TopPlayerInfo, ScoreWithDescription, NewScoreWithDescription,
    RankingRoundCurScore, RankingRoundInfo, PlayerRankInfo, ResultInfo, QualificationsData, RankOrderInfo, RankInfo,
    RoundScoreHistory, RankOrderInfoGroup, PlayerRankOrder, ConditionData, AwardDescription, ExAwardData,
    RankingListInfo,
    // Roulette, prizes and the store.
    RoulettePlayerPointInfo, ClientRoulettePlayerInfo, RoulettePrizeInfo, RouletteBeginInfo, RouletteNextRoundInfo,
    HAS_NOT_GOTTON_PRIZEITEM_TYPE, ReqPrizeIds, PrizeItemContent, GetPrizeItemResultContent, GetPrizeItemResults,
    AttainCurrency, AttainMoney, AppStoreProductInfo, AppStoreProductListTitle>;

/// The records that a list in JSON pieces may hold.
using JsonRecords =
    Records<int, std::string, Color, AppStoreProductInfo, AppStoreProductInfoV2, AppStoreProductListTitle,
            AppStoreProductListV2, AppStorePurchasePermission, ApproveQuotaResult, Currency, UserDomainInfo,
            UserProfile, UserStatus, ContestRecharge, DailyRefillResult, UserCurrenciesCredit, CurrencyRefillResult>;

/// A malformed part or record throws, as it does to a session, which drops the command.
template <class F>
void Tolerate(F&& read)
{
    try
    {
        read();
    }
    catch (const std::exception&)
    {}
}

template <class Item>
void ReadEach(std::string_view input)
{
    MemoryReader reader(input.data(), input.size());
    // A record that takes no bytes, such as an event of a type without a record, ends the row.
    Tolerate([&] {
        for (std::size_t read = 1; read > 0 && reader.Position() < input.size();)
        {
            const std::size_t before = reader.Position();
            ReadValue<Item>(reader);
            read = reader.Position() - before;
        }
    });
}

/// Feeds the pages to a receiver, and takes each list that they complete.
template <class Receiver>
void Feed(Receiver& receiver, std::string_view input)
{
    while (!input.empty())
    {
        const auto part = Fuzz::TakePage(input);
        MemoryReader reader(part.data(), part.size());
        bool isComplete = false;
        Tolerate([&] { isComplete = receiver.Receive(reader); });
        if (isComplete)
            receiver.GetExtra(), receiver.TakeItems();
        else if (Fuzz::TakeByte(input) % 8 == 0)
            receiver.Reset();
    }
}

template <class Item>
void ReadStream(std::string_view input)
{
    if (Fuzz::TakeByte(input) % 2 == 0)
        return ReadEach<Item>(input);
    SequenceCommandReceiver<Item, std::uint32_t> receiver;
    Feed(receiver, input);
}

template <class Item>
void ReadJsonPieces(std::string_view input)
{
    SequenceJsonCommandReceiver<Item, AppStoreProductListTitle> receiver;
    Feed(receiver, input);
}

using Reader = void (*)(std::string_view);

template <class... T>
void Read(Records<T...>, std::uint8_t choice, std::string_view input)
{
    constexpr Reader READERS[] = {&ReadStream<T>...};
    READERS[choice % sizeof...(T)](input);
}

template <class... T>
void ReadJson(Records<T...>, std::uint8_t choice, std::string_view input)
{
    constexpr Reader READERS[] = {&ReadJsonPieces<T>...};
    READERS[choice % sizeof...(T)](input);
}

void Take(std::string_view input)
{
    const auto choice = Fuzz::TakeByte(input);
    if (choice < 0xE0)
        Read(StreamRecords(), choice, input);
    else
        ReadJson(JsonRecords(), choice, input);
}

} // namespace

Fuzz::Target Fuzz::MakeTarget()
{
    return Take;
}
