#include "Bytes.h"

#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Vek/ConnectParameters.h>
#include <Vek/JsonRecord.h>
#include <Vek/Types/Currency.h>
#include <Vek/Types/Identifiers.h>
#include <Vek/Types/PrizeCode.h>
#include <Vek/Types/Results.h>
#include <Vek/Types/ServiceEvent.h>

using namespace Vek;
using namespace Vek::Testing;
using namespace Tezzo::Testing;

TEST(Enums, EveryValueHasATextAndSomeTextsAValue)
{
    EXPECT_EQ(Translate(MuteResult(3)), "MUTE_END_TIME_INVALIED");
    EXPECT_EQ(Translate(UserJoinGameResult(30)), "USER_JOIN_GAME_THEME_IS_FULL");
    EXPECT_EQ(Translate(CurrencyType(2)), "\u7C4C\u78BC");
    EXPECT_EQ(Translate(VipLevel(-2)), "-2 (unknown value)");

    UserClientType type{};
    EXPECT_TRUE(TryParseEnum("WinStoreApp", type));
    EXPECT_FALSE(TryParseEnum("win32robot", type));
    EXPECT_EQ(type, 0x441);

    CountryId country{};
    EXPECT_TRUE(TryParseEnum("TAIWAN", country));
    EXPECT_EQ((ReleaseVersion{country, 1, 82}.ToString()), "010-082-TW");
    EXPECT_EQ((ReleaseVersion{COUNTRY_VN, 5, 7}.ToString()), "??"
                                                             "?-007-??");
}

TEST(PrizeCode, TheKindAndNumberGiveTheCategory)
{
    for (const auto& [text, category] :
         {std::pair{"01010A1F", 1}, {"00020003", 7}, {"00020004", 8}, {"00020005", 0}, {"00060007", 9}})
        EXPECT_EQ(PrizeCode(text).GetCategory(), category) << text;

    EXPECT_EQ(PrizeCode("01010A1F").GetVitemId(), 2591u);
    EXPECT_EQ(PrizeCode::Vitem(0x1F).ToString(), "0101001F");
    EXPECT_EQ(PrizeCode("00060012").GetNumber(), 12);
    EXPECT_THROW(PrizeCode::CurrencyCode(CurrencyType(10)).GetNumber(), std::bad_cast);
    for (const char* bad : {"0101XYZ1", "0101001", "010110000"})
        EXPECT_THAT([&] { PrizeCode{bad}; }, ThrowsTezzo("Invalid argument")) << bad;
}

TEST(Currency, AmountsConvertAndPrint)
{
    const auto at = [](double rate) {
        Currency currency;
        currency.rate = rate;
        return currency;
    };

    EXPECT_EQ(at(0.1).IsAbout(at(0.1), 43), 43);
    EXPECT_EQ(at(1).IsAbout(at(3), 5), 1);
    EXPECT_THAT([&] { at(1).IsAbout(at(0), 1); }, ThrowsTezzo("Check failed \"target.rate > 0.0f\""));
    EXPECT_THAT([&] { at(1e30).IsAbout(at(1), 1); }, ThrowsTezzo("Invalid argument"));
    EXPECT_EQ(Currency::ToString(-1234567), "-1,234,567");
}

TEST(ServiceEvent, AnUnknownTypeEndsTheListWithOneWarning)
{
    const auto warningsFor = [](const std::string& content, std::size_t readLength, std::size_t eventCount) {
        const Tezzo::Testing::TraceCapture trace;
        const Command list = Received(0, Unhex(content));
        const auto events = list.ReadContent<ServiceEvents>();
        EXPECT_EQ(list.GetReadPosition(), readLength) << content;
        EXPECT_EQ(events.size(), eventCount) << content;
        return std::ranges::count(trace.Lines(), "WARNING: Deserialize - Unknown service event type");
    };

    EXPECT_EQ(warningsFor("03 00  02 01 01 00 AA 02 01  09 01 00 00  07 01 00 00", 9, 1), 1);
    EXPECT_EQ(warningsFor("FF FF  09", 2, 0), 1);

    const auto events = Received(0, Unhex("02 00  02 01 01 00 AA 02 01  FE 00 00 00")).ReadContent<ServiceEvents>();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(dynamic_cast<RouletteEvent&>(*events[0]).value, 0x0102);
    EXPECT_EQ(HexOf(events[0]), "02 01 01 00 AA 02 01");
    EXPECT_EQ(HexOf(events[1]), HexOf(ServiceEvent::CreateFake()));
    EXPECT_EQ(HexOf(ServiceEvent::CreateFake()), "FE 00 00 00");
    EXPECT_THAT([] { HexOf(std::shared_ptr<ServiceEvent>()); }, ThrowsTezzo("Invalid argument"));
}

TEST(UserClientKey, TravelsAsFiveBytesOrAsJson)
{
    UserClientKey key{0x1234, CLIENT_TYPE_ANDROID, 2};
    EXPECT_EQ(HexOf(key), "34 12 21 04 02");

    JsonValue json;
    json.TryParse(R"({"gk":40000,"uct":1041,"vr":256})");
    EXPECT_FALSE(key.TryParseJson(json));
    EXPECT_EQ(MakeJson(key), "{\"gk\":4660,\"uct\":1041,\"vr\":2}\n");
    EXPECT_EQ(MakeJson(UserClientKey()), "{\"gk\":4294967293,\"uct\":0,\"vr\":0}\n");
}
