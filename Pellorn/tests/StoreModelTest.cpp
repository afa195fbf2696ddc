#include "Bytes.h"
#include "Session.h"

#include <Vek/AppStoreModel.h>
#include <Vek/GooglePlayModel.h>

using namespace std::chrono_literals;
using namespace Vek;
using namespace Vek::Testing;
using Sandbox::Bytes;
using Sandbox::Channel;
using Sandbox::Writer;
using testing::ElementsAre;
using testing::Field;
using Tezzo::Sprintf;
using Tezzo::Testing::TraceCapture;

namespace
{

struct Owner : Journal, GooglePlayModelCallback
{
    void OnProductSuccessCallback() override { Note("List"); }
    void OnProductErrorCallback() override { Note("ListError"); }
    void ShowLog(const std::string&) override {}
    bool PurchaseItem(const std::string& productId) override { return Note("Buy:" + productId), true; }
};

std::string Product(const char* name, const char* prizeCode)
{
    return Sprintf(R"({"productName":"%s","prizeCode":"%s","priceInCents":150,"description":"金幣"})", name, prizeCode);
}

std::string List(const std::string& products, int status = 0)
{
    return Sprintf(R"({"items":[%s],"extends":{"status":%d}})", products, status);
}

std::vector<std::pair<int, int>> TakeEvents(StoreModel& model)
{
    std::vector<std::pair<int, int>> events;
    for (AppStoreEvent event; model.GetIfHasEvent(event);)
        events.emplace_back(event.type, event.result);
    return events;
}

struct Store : SessionTest
{
    void SetUp() override
    {
        parameters.m_clientKey = {7, CLIENT_TYPE_ANDROID, 2};
        LogIn();
        model = session->RequireGooglePlayModel();
        model->SetCallBack(owner);
    }

    void Reply(std::uint8_t type, const Bytes& content) { base.Push(Channel::Service(5).Wrap({type, content})); }
    void ReplyText(std::uint8_t type, const std::string& text) { Reply(type, Writer().Text(text)); }

    void ReplyList(std::uint32_t id, const std::string& text)
    {
        const auto half = text.size() / 2;
        Reply(99, Writer().U32(id).U8(false).Text(text.substr(0, half)));
        Reply(99, Writer().U32(id).U8(true).Text(text.substr(half)));
    }

    /// The purchase requests that have been sent since the last call.
    std::vector<NetAppStorePurchaseRequest> TakeReceiptParts(std::uint8_t type)
    {
        model->QueryProductList();
        Await(finance, 97);

        std::vector<NetAppStorePurchaseRequest> parts;
        for (const auto& frame : finance.GetFrames(type))
        {
            auto& part = parts.emplace_back();
            JsonReader(Received(type, frame.payload).ReadContent<JsonValue>())
                .Read("serialNumber", part.serialNumber)
                .Read("isFinished", part.isFinished)
                .Read("receiptData", part.receiptData);
        }
        finance.ClearFrames();
        return parts;
    }

    Sandbox::Dispatcher& finance = platform.Behind(Channel::ServicePass(5));
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<GooglePlayModel> model;
};

} // namespace

TEST_F(Store, AListInPartsIsGroupedAndTheNextOneReplacesIt)
{
    EXPECT_EQ(session->RequireGooglePlayModel(), model);
    EXPECT_EQ(model->GetProductListV2().result, 0);
    EXPECT_EQ(Await(finance, 99), Bytes(Writer().Text("{\"gk\":7,\"uct\":1057,\"vr\":2}\n")));

    ReplyList(4, List(Product("a", "00060005") + ',' + Product("bad", "6") + ',' + Product("b", "01010001") + ',' +
                      Product("c", "00060007")));
    ASSERT_EQ(owner->Next(), "List");
    ProductGroups groups;
    model->GetProductGroup(groups);
    EXPECT_EQ(groups.Size(), 2u);
    std::vector<ProductInfo> money;
    groups.Find(PRIZE_KIND_MONEY, money);
    EXPECT_THAT(money, ElementsAre(testing::FieldsAre(PRIZE_KIND_MONEY, "a", "金幣", "", "", 1.5f, 0, "USD"),
                                   Field(&ProductInfo::productName, "c")));

    ReplyList(5, List(Product("d", "00060005"), 1));
    Settle();
    EXPECT_EQ(owner->Rest(), "");
    EXPECT_THAT(model->GetProductListV2().listV2.products, ElementsAre(Field(&AppStoreProductInfo::productName, "d")));
}

TEST_F(Store, AListInPiecesIsJoinedFromEveryPieceOfItsOwnId)
{
    const std::string a = Product("a", "00060005") + ',';
    const std::string end = Product("c", "00060007") + R"(],"extends":{"status":0}})";
    struct Piece
    {
        std::uint32_t id;
        bool isLast;
        std::string text;
    };
    const std::tuple<const char*, std::vector<Piece>, std::vector<std::string>, std::size_t> CASES[] = {
        {"equal pieces",
         {{4, false, R"({"items":[)"}, {4, false, a}, {4, false, a}, {4, true, end}},
         {"a", "a", "c"},
         0},
        {"interleaved ids",
         {{5, false, R"({"items":[)"}, {6, false, R"({"items":[)" + a}, {5, true, end}, {6, true, end}},
         {"a", "c"},
         1},
        {"a lost last piece", {{7, false, R"({"items":[)" + a}, {8, true, R"({"items":[)" + end}}, {"c"}, 1},
        {"an older id", {{7, true, R"({"items":[)" + a + end}}, {"c"}, 0},
    };
    for (const auto& [name, pieces, products, warnings] : CASES)
    {
        const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        for (const auto& [id, isLast, text] : pieces)
            Reply(99, Writer().U32(id).U8(isLast).Text(text));
        Settle();

        std::vector<std::string> names;
        for (const auto& product : model->GetProductListV2().listV2.products)
            names.push_back(product.productName);
        EXPECT_EQ(names, products) << name;
        EXPECT_EQ(trace.Lines().size(), warnings) << name;
    }
}

TEST_F(Store, AListPastItsBoundIsDroppedWithOneWarningAndTheNextIsTaken)
{
    const TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    Reply(99, Writer().U32(1).U8(false).Text(R"({"items":[)"));
    for (std::size_t sent = 0; sent <= SequenceBounds::MAX_BYTES; sent += 2000)
        Reply(99, Writer().U32(1).U8(false).Text(std::string(2000, ' ')));
    ReplyList(2, List(Product("d", "00060005")));
    Settle();

    EXPECT_THAT(model->GetProductListV2().listV2.products, ElementsAre(Field(&AppStoreProductInfo::productName, "d")));
    EXPECT_EQ(trace.Count("WARNING: Receive"), 1u);
    EXPECT_EQ(trace.Count("The list is too long; it is dropped"), 1u);
}

TEST_F(Store, ABadOrEmptyListIsAnErrorAndLaterOnesStillArrive)
{
    ReplyList(1, R"({"items":[)");
    Reply(99, "x");
    Reply(97, "x");
    ReplyList(2, List(""));
    ReplyList(3, List(Product("a", "00060005")));
    Settle();
    EXPECT_EQ(owner->Rest(), "ListError ListError ListError ListError List ");
}

TEST_F(Store, AFirstGenerationListKeepsAllItsParts)
{
    Reply(97, Writer().U32(1).U8(false).U16(1).Text(Product("a", "")));
    Reply(97, Writer().U32(1).U8(true).U16(1).Text(Product("b", "")).Text(R"({"status":3})"));
    Settle();
    EXPECT_THAT(TakeEvents(*model), ElementsAre(std::pair(2, 1)));
    const auto lists = model->GetProductListV2();
    EXPECT_EQ(lists.products.size(), 2u);
    EXPECT_EQ(lists.title.status, 3);
}

TEST_F(Store, EachQuotaCheckHearsOneReplyAndStartsAPurchaseOnlyOnResultZero)
{
    const auto check = [&](const char* product = "p") {
        model->SendVerifyQuotaCheck(product, [owner = owner](int result) { owner->Note(Sprintf("Quota:%d", result)); });
    };
    check("asked");
    EXPECT_EQ(Await(finance, 98),
              Bytes(Writer().Text("{\"userClientKey\":{\"gk\":7,\"uct\":1057,\"vr\":2},\"productId\":\"asked\"}\n")));

    // A reply that names no product, or another one, answers nothing: the check waits on.
    using Events = std::vector<std::pair<int, int>>;
    const std::tuple<Bytes, const char*, Events> CASES[] = {
        {Writer().Text(R"({"productId":"p","result":0})"), "Quota:0 Buy:p ", {{3, 1}}},
        {Writer().Text(R"({"productId":"p","result":3})"), "Quota:3 ", {{3, 1}}},
        {Writer().Text(R"({"productId":"p","result":null})"), "Quota:-1 ", {{3, 1}}},
        {Writer().Text(R"({"productId":"q","result":0})"), "", {}},
        {Writer().Text(R"({"productId":[],"result":0})"), "", {}},
        {Writer().Text(R"({"productId":"p","result":0,)"), "", {}},
        {"x", "", {}},
    };
    for (const auto& [content, expected, events] : CASES)
    {
        check();
        Reply(98, content);
        Settle();
        EXPECT_EQ(owner->Rest(), expected) << content;
        EXPECT_EQ(TakeEvents(*model), events) << content;
    }

    const TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    check();
    Reply(98, std::get<0>(CASES[0]));
    Reply(98, std::get<0>(CASES[0]));
    Settle();
    EXPECT_EQ(owner->Rest(), "Quota:0 Buy:p ");
    check();
    model->ClearCallBacks();
    Reply(98, std::get<0>(CASES[0]));
    Settle();
    EXPECT_EQ(owner->Rest(), "");
    EXPECT_THAT(TakeEvents(*model), ElementsAre(std::pair(3, 1)));
    EXPECT_EQ(trace.Count("WARNING: OnQuotaReply - The quota reply answers no waiting check; it is dropped"), 2u);
    EXPECT_TRUE(trace.Contains("it is dropped\n  reply: p, waiting: none, last checked: p\n"));
}

TEST_F(Store, RepliesThatNoOwnerTakesKeepOnlyTheNewestEvents)
{
    for (std::uint32_t id = 1; id <= 100; ++id)
        Reply(97, Writer().U32(id).U8(true).U16(1).Text(Product("a", "")).Text(R"({"status":0})"));
    Settle();

    EXPECT_EQ(TakeEvents(*model), std::vector(16, std::pair(2, 1)));
}

TEST_F(Store, AReceiptIsSentWholeInPartsOrNotAtAll)
{
    const std::pair<std::string, std::vector<std::size_t>> CASES[] = {
        {"", {0}},
        {std::string(1500, 'r'), {1500}},
        {std::string(1501, 'r'), {1500, 1}},
        {std::string(1499, 'r') + "金", {1499, 3}},
        {std::string(8000, 'r'), {1500, 1500, 1500, 1500, 1500, 500}},
        {std::string(8001, 'r'), {}},
    };
    for (const auto& [receipt, sizes] : CASES)
    {
        const auto serialNumber = model->GetAndAddSerialNumber() + 1;
        EXPECT_EQ(model->PurchaseResponse(true, receipt), !sizes.empty());
        const auto parts = TakeReceiptParts(95);
        ASSERT_EQ(parts.size(), sizes.size());
        for (std::size_t i = 0, at = 0; i < parts.size(); at += sizes[i++])
            EXPECT_THAT(parts[i],
                        testing::FieldsAre(serialNumber, i + 1 == parts.size(), "", receipt.substr(at, sizes[i])));
    }

    // Escaping makes the second part too long.
    EXPECT_THROW(model->SendReceipt(std::string(1500, 'r') + std::string(1500, '"'), "t"), Tezzo::Exception);
    EXPECT_THAT(TakeReceiptParts(95), testing::IsEmpty());
}

TEST_F(Store, ARequestThatWouldNotFitItsEnvelopeIsRefused)
{
    const auto emptyLength =
        Bytes(Writer().Text(R"({"isFinished":true,"receiptData":"","serialNumber":1,"transactionId":""})"
                            "\n"))
            .size();
    model->RequestPurchase({1, true, "", std::string(2049 - emptyLength, 'r')});
    EXPECT_THROW(model->RequestPurchase({1, true, "", std::string(2050 - emptyLength, 'r')}), Tezzo::Exception);
    EXPECT_EQ(Await(finance, 95).size(), 2049u);
}

TEST_F(Store, AModelThatOutlivesItsSessionSendsNothing)
{
    for (int i = 0; i < 50; ++i)
        ReplyText(98, R"({"result":0})");
    owner.reset();
    session->ReleaseAllServiceClients();
    session.reset();

    // A reply in flight holds the channel, and so the session, a little longer.
    ASSERT_TRUE(Tezzo::Testing::WaitUntil([&] { return model.use_count() == 1; }));
    EXPECT_FALSE(model->PurchaseResponse(true, "receipt"));
}

TEST_F(Store, TheAppleClientKeepsItsListAndTakesOnlyItsOwnPurchaseReply)
{
    const auto apple = std::make_shared<AppStoreModel>();
    apple->Start(session.get(), {});
    apple->SendReceipt("receipt", "t1");
    EXPECT_EQ(TakeReceiptParts(96).size(), 1u);

    const TraceCapture trace;
    ReplyText(95, R"({"result":5})");
    ReplyText(96, "no");
    ReplyText(96, R"({"result":0,"transactionId":"t1"})");
    ReplyList(1, List(R"({"prizeCode":"00060005","bonusJson":"{\"bonusScript\":{\"description\":\"more\"}}"})"));
    Settle();
    apple->Stop();

    EXPECT_TRUE(trace.Contains("  cmdType: 95, contentLength: 14"));
    EXPECT_TRUE(trace.Contains("AppStorePurchasePermission Fail.\nJsonInfo: no \n"));
    EXPECT_THAT(TakeEvents(*apple), ElementsAre(std::pair(1, 1), std::pair(1, -1)));
    EXPECT_THAT(apple->GetPurchasePermission(), testing::FieldsAre(0, "t1"));
    EXPECT_EQ(apple->TransferProductInfo(apple->GetProductListV2().listV2.products.at(0)).bonusDescription, "more");
}

TEST(StoreModel, WaitsThatAreNotAnsweredTimeOutOnce)
{
    Tezzo::Testing::FakeClock clock;
    GooglePlayModel model;
    std::vector<int> quotaResults;
    model.SendCertificate("receipt", "t");
    model.GetProductListV2();
    model.SendVerifyQuotaCheck("p", [&](int result) { quotaResults.push_back(result); });
    model.OnCommand(Received(94, Bytes(Writer().Text("{}"))));

    clock.Advance(29999ms);
    EXPECT_THAT(TakeEvents(model), ElementsAre(std::pair(1, 1)));
    EXPECT_THAT(quotaResults, testing::IsEmpty());
    clock.Advance(1ms);
    EXPECT_THAT(TakeEvents(model), ElementsAre(std::pair(3, -2), std::pair(2, -2)));
    EXPECT_EQ(model.GetProductListV2().result, -2);

    model.OnCommand(Received(98, Bytes(Writer().Text(R"({"productId":"p","result":0})"))));
    model.NoticeEndedWaits();
    EXPECT_THAT(quotaResults, ElementsAre(-2));
}
