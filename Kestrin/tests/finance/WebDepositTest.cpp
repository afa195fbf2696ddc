#include "Finance.h"

#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/finance/DepositModelAndroid.h>
#include <Kestrin/finance/DepositModelWin32.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace std::chrono_literals;
using namespace Kestrin;
using namespace Kestrin::Testing;
using testing::ElementsAre;
using testing::Field;
using testing::FieldsAre;
using testing::HasSubstr;
using Vek::ProductInfo;

namespace
{

constexpr auto MONEY = Vek::PRIZE_KIND_MONEY;
constexpr char ONE_PRODUCT[] = "<r><Product><NAME>a</NAME></Product></r>";

/// Fetches its list from the test's server.
struct LocalModel : DepositModelWin32
{
    using DepositModelWin32::DepositModelWin32;
    std::string GetProductListUrl() const override { return listUrl; }

    std::string listUrl;
};

struct WebDeposit : FinanceTest, DepositModelAndroidCallback, DepositModelWin32Callback
{
    void SetUp() override
    {
        java.Set("getPackageString", "com.app");
        BootOnline({{"androidProductListUrl", "list?v=%d&p=%s&m=%u"},
                    {"androidBuyProductReferUrl", "/%s %.1f %d %s"},
                    {"androidBuyProductUrl", "buy?lc=%s&re=%s"}});
        LogIn();
        base.On(40, Sandbox::Reply({40, Writer().U8(0).U8(0).U8(0).Text("a&b c")}));
        android = std::make_shared<DepositModelAndroid>(FindSession(), *this);
        desktop = std::make_shared<LocalModel>(FindSession(), *this);
        desktop->listUrl = web.Url("/list");
    }

    void OnProductListReady(Vek::PrizeKind kind) override { heard.push_back("ready " + std::to_string(kind)); }
    void OnProductListFailed(Vek::PrizeKind kind) override { heard.push_back("failed " + std::to_string(kind)); }

    Lines AwaitList()
    {
        EXPECT_TRUE(RunUntil([&] { return !heard.empty(); }));
        return std::exchange(heard, {});
    }

    static std::vector<ProductInfo> ProductsOf(const WebDepositModel& model)
    {
        std::vector<ProductInfo> products;
        model.GetProductList(MONEY, products);
        return products;
    }

    TestJava java;
    Lines heard;
    std::shared_ptr<DepositModelAndroid> android;
    std::shared_ptr<LocalModel> desktop;
    const ProductInfo product{MONEY, "a", "", "", "é", 150, 300, "TWD"};
};

} // namespace

TEST(ProductListInfo, ReadsKnownElementsInAnyOrderAndFailsWholeOnABadNumber)
{
    const auto list = ReadProductList(R"(<Any><Product><Point>-5</Point><NAME>n</NAME><PRIZE_ID>p</PRIZE_ID>
        <Amount>+30</Amount><ShortName>s</ShortName><CurrencyID>TWD</CurrencyID><name>x</name></Product><Product/>
        <Other/><AppID>app</AppID><GroupID/><VIPLevel>3</VIPLevel><TransOptionNo>41</TransOptionNo>
        <GameServerGroupNo>10</GameServerGroupNo></Any>)",
                                      MONEY, {});
    const auto products =
        ElementsAre(FieldsAre(MONEY, "n", "s", "", "p", 30, -5, "TWD"), FieldsAre(MONEY, "", "", "", "", 0, 0, ""));
    EXPECT_THAT(list.value(), FieldsAre(10, 0, 41, 3, "", "app", products, MONEY, Tezzo::DateTime::Min()));

    EXPECT_TRUE(ReadProductList("<!-- no root -->", MONEY, {}));
    EXPECT_FALSE(ReadProductList("<r>", MONEY, {}));
    for (const std::string number : {"", " 1", "1.5", "0x10", "+-1", "2147483648"})
        EXPECT_FALSE(ReadProductList("<r><PlatformNo>" + number + "</PlatformNo></r>", MONEY, {})) << number;
}

TEST_F(WebDeposit, TheDesktopFetchesItsListAndKeepsWhatItSells)
{
    web.Route("/list", {.body = "<r><Product><Amount>150</Amount><ShortName>\xAA\xF7"
                                "054</ShortName><PRIZE_ID>p</PRIZE_ID></Product>"
                                "<Product><Amount>100</Amount><ShortName>054</ShortName></Product>"
                                "<Product><NAME>bare</NAME></Product>"
                                "<Product><Amount>30</Amount><ShortName>055</ShortName></Product></r>"});
    desktop->RequestProductList(MONEY);
    desktop->RequestProductList(MONEY);

    EXPECT_THAT(AwaitList(), ElementsAre("ready 9"));
    EXPECT_EQ(desktop->GetState(), 3);
    EXPECT_TRUE(desktop->HasProductList(MONEY));
    EXPECT_THAT(ProductsOf(*desktop), ElementsAre(FieldsAre(MONEY, "",
                                                            "\xAA\xF7"
                                                            "054",
                                                            "", "", 150, 0, ""),
                                                  Field(&ProductInfo::productName, "bare")));

    // A model that is gone hears no reply.
    desktop->RequestProductList(MONEY);
    desktop = std::make_shared<LocalModel>(FindSession(), *this);
    desktop->listUrl = web.Url("/list");
    desktop->RequestProductList(Vek::PRIZE_KIND_VITEM);
    EXPECT_THAT(AwaitList(), ElementsAre("ready 1"));
    EXPECT_EQ(web.GetRequests("/list").size(), 3u);
}

TEST_F(WebDeposit, EveryWayToLoseTheListIsReportedAsAFailure)
{
    const Sandbox::WebResponse responses[] = {
        {.body = "no list"}, {.status = 500, .body = "<html/>"}, {.fault = Sandbox::WebFault::DROP}};
    for (const auto& response : responses)
    {
        web.Route("/list", response);
        desktop->RequestProductList(MONEY);
        EXPECT_THAT(AwaitList(), ElementsAre("failed 9"));
        EXPECT_EQ(desktop->GetState(), 2);
    }

    desktop->listUrl = "nowhere";
    desktop->RequestProductList(MONEY);
    EXPECT_THAT(AwaitList(), ElementsAre("failed 9"));
}

TEST_F(WebDeposit, AListGoesStaleAfterTwoMinutes)
{
    Tezzo::Testing::FakeClock clock;
    android->RequestProductList(MONEY);
    EXPECT_EQ(android->GetState(), 1);
    ASSERT_TRUE(android->ParseProductList(MONEY, ONE_PRODUCT));
    EXPECT_FALSE(android->ParseProductList(MONEY, "<r>"));
    EXPECT_FALSE(android->HasProductList(MONEY));

    EXPECT_FALSE(android->WebViewClosed());
    clock.SetLocal(2024y / 1 / 1);
    android->OnProductListSuccess(MONEY);
    clock.SetLocal(2024y / 1 / 1, 119s);
    android->CheckProductListState(MONEY);
    EXPECT_EQ(android->GetState(), 10);
    EXPECT_EQ(ProductsOf(*android).size(), 1u);

    clock.SetLocal(2024y / 1 / 1, 120s);
    android->CheckProductListState(MONEY);
    EXPECT_EQ(android->GetState(), 0);
    EXPECT_EQ(ProductsOf(*android).size(), 0u);
}

TEST_F(WebDeposit, PurchaseAddressesCarryTheEncodedCodeAndAreNeverTraced)
{
    const Tezzo::Testing::TraceCapture trace;
    EXPECT_TRUE(android->BuyProduct(product, "%2f&"));
    EXPECT_FALSE(android->BuyProduct(product, ""));
    EXPECT_TRUE(desktop->BuyProduct(product, "%2f&"));
    ASSERT_TRUE(RunUntil([&] { return desktop->GetState() == 3; }));
    EXPECT_EQ(android->GetState(), 4);
    EXPECT_TRUE(desktop->WebViewClosed());

    EXPECT_EQ(android->GetProductListUrl(), "list?v=0&p=com.app&m=1001");
    EXPECT_EQ(android->GetProductItemUrl(product, "%2f&"), "buy?lc=a%26b+c&re=%2fcom.app+150.0+300+%c3%a9%2f&");
    EXPECT_EQ(desktop->DepositModelWin32::GetProductListUrl(),
              "https://member.example.com/common/receive/Product/GetProducts.aspx?q_nGameServerGroupNo=10"
              "&q_nPlatformNo=0&q_nTransOptionNo=41&q_nVIPLevel=0&q_strAppID=com.app&q_strGroupID=GLIMMOOR_GOLD"
              "&q_nMemberNo=1001");
    EXPECT_EQ(desktop->GetProductItemUrl(product, "%2f&"),
              "https://member.example.com/common/al.aspx?lc=a%26b+c&re=hhhhttps%3a%2f%2fwww.example.com%2f&"
              "%2fGames%2fGlimmoor%2fInGame%2fBank%2fChoiceChannel.aspx%3fq_strAppID%3dcom.app"
              "%26q_nGameServerGroupNo%3d10%26q_nTransOptionNo%3d41%26q_strCurrencyID%3dTWD"
              "%26q_strGroupId%3dGLIMMOOR_GOLD%26q_dAmount%3d150.000000%26q_nPoint%3d300");
    EXPECT_FALSE(trace.Contains("a%26b") || trace.Contains("a&b"));

    WriteSettings({}, "testing");
    FindComp<Environment>()->SetEnvironmentType("testing");
    EXPECT_THAT(
        desktop->GetProductItemUrl(product, ""),
        HasSubstr("//member.test.example.com/common/al.aspx?lc=a%26b+c&re=hhhhttp%3a%2f%2fwww.test.example.com%2fG"));
}

TEST_F(WebDeposit, ALateCodeIsIgnoredAndNothingIsBoughtWithoutASession)
{
    ASSERT_TRUE(desktop->BuyProduct(product, ""));
    EXPECT_FALSE(desktop->PurchaseResponse(false, ""));
    ASSERT_TRUE(android->BuyProduct(product, ""));
    ASSERT_TRUE(RunUntil([&] { return android->GetProductItemUrl(product, "").starts_with("buy?lc=a"); }));
    EXPECT_EQ(desktop->GetState(), 10);

    EnterScene(NetComp::LOGIN_SCENE);
    EXPECT_FALSE(desktop->BuyProduct(product, ""));
    EXPECT_EQ(desktop->GetState(), 10);
}
