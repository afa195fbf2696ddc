#include "Bytes.h"

#include <Sandbox/Wire.h>
#include <Vek/PrizeRecords.h>
#include <Vek/StoreRecords.h>

#include <gmock/gmock.h>

using namespace Vek;
using namespace Vek::Testing;
using Sandbox::Bytes;
using Sandbox::Writer;

namespace
{

JsonValue Json(const std::string& text)
{
    JsonValue json;
    EXPECT_TRUE(json.TryParse(text).first) << text;
    return json;
}

} // namespace

TEST(PrizeRecords, UnusedWordsOfRequestsAreZero)
{
    EXPECT_EQ(Command(0, ReqPrizeIds{{5, 0x0102}}).GetBytes(), Bytes(Writer().U32(5).U32(0x0102).Zeros(20)));
    EXPECT_EQ(Command(0, CollectedPrizeTotal{70000}).GetBytes(), Bytes(Writer().Zeros(28).U32(70000)));
}

TEST(PrizeRecords, RepliesAreReadToTheirLastByte)
{
    const auto time = Unhex("E8 07 05 06 07 08 09");
    const Bytes item = Writer().U32(9).Text("00060005").U32(250).U8(2).WideText(u"獎").Raw(time + time + time).U8(4);
    const auto prize = Received(12, item).ReadContent<PrizeItemContent>();
    EXPECT_THAT(prize, testing::FieldsAre(9, "00060005", 250, true, L"獎", testing::_, 4));

    const Bytes money = Writer().U32(1).U32(2).Zeros(8).U16(1).U32(7).U32(-5).U32(0).U32(3).U32(4);
    const auto attained = Received(19, money).ReadContent<AttainMoney>();
    EXPECT_THAT(attained.currencies, testing::ElementsAre(testing::FieldsAre(CURRENCY_GOLD_COINS, -5, 0)));
    EXPECT_EQ(attained.secondFlag, 4u);

    const Bytes results = Writer().Zeros(30).U8(1).U32(77);
    EXPECT_EQ(Received(14, results).ReadContent<GetPrizeItemResults>().items[6].id, 77u);
    EXPECT_THROW(Received(14, results.substr(1)).ReadContent<GetPrizeItemResults>(), Tezzo::Exception);
}

TEST(StoreRecords, AListIsWrittenAsItWasRead)
{
    const std::string text = R"({"products":[{"bonusJson":"{}","description":"gold","priceInCents":150,)"
                             R"("prizeCode":"00060005","productName":"p1","reserved":-2}],)"
                             R"("remainingQuota":9,"renewTime":"2024-05-06 07:08:09","status":2})"
                             "\n";
    AppStoreProductListV2 list;
    ASSERT_TRUE(list.TryParseJson(Json(text)));
    EXPECT_EQ(MakeJson(list), text);
}

TEST(StoreRecords, AMemberThatDoesNotConvertFailsTheListButStopsNothing)
{
    AppStoreProductListV2 list;
    EXPECT_FALSE(list.TryParseJson(Json(R"({"renewTime":5,"products":[{}]})")));
    EXPECT_EQ(list.products.size(), 1u);

    EXPECT_FALSE(list.TryParseJson(Json(R"({"products":[{"priceInCents":"x","prizeCode":"a"},{"prizeCode":"b"}]})")));
    ASSERT_EQ(list.products.size(), 2u);
    EXPECT_EQ(list.products[0].prizeCode + list.products[1].prizeCode, "ab");
}

TEST(StoreRecords, OnlyAStatedZeroGrants)
{
    const std::pair<const char*, int> CASES[] = {
        {"{}", -1}, {R"({"result":null})", -1}, {R"({"result":"0"})", -1}, {R"({"result":0})", 0}};
    for (const auto& [text, expected] : CASES)
    {
        ApproveQuotaResult quota;
        AppStorePurchasePermission permission;
        quota.TryParseJson(Json(text));
        permission.TryParseJson(Json(text));
        EXPECT_EQ(quota.result, expected) << text;
        EXPECT_EQ(permission.result, expected) << text;
    }
}
