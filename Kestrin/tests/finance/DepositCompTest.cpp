#include "Finance.h"

#include <Kestrin/Testing/FaultyPeers.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/finance/DepositComp.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Kestrin;
using namespace Kestrin::Testing;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace
{

struct Deposit : FinanceTest
{
    static constexpr int STORE_SCENE = 1;

    void SetUp() override
    {
        BootOnline({{"LogDepositEvent", web.Url("/log")}});
        LogIn();
        EnterStore();
    }

    static void EnterStore()
    {
        EnterScene(STORE_SCENE, {CompId::DEPOSIT});
        RunScript(R"(
            callbacks = Recorder()
            function callbacks:OnProductList(ok, products)
                Record('OnProductList', ok)
                for _, p in ipairs(products) do Record(p.pictureId, p.prizeId, p.amount, p.tipStr) end
            end
            Kestrin.GetDepositComp():SetCallback(callbacks))");
    }

    static void Call(const std::string& call) { RunScript("Kestrin.GetDepositComp():" + call); }
    static bool Buy(const std::string& name)
    {
        return Eval<bool>("Kestrin.GetDepositComp():BuyProductWithName('" + name + "')");
    }

    void Stock(const std::vector<Sandbox::FinanceService::Product>& products)
    {
        platform.Run([&] { service.products = products; });
    }

    void PushProducts()
    {
        platform.Run([&] { service.SendProducts(*base.GetConnections().back()); });
    }

    /// Lets the server and Java answer before any frame runs, and returns what the script then hears.
    Lines Hear()
    {
        AwaitAnswers();
        java.WaitForAnswers();
        RunFrames(3);
        return TakeRecords();
    }

    Lines List()
    {
        Call("RequestProductList()");
        RunFrames();
        return Hear();
    }

    void GetReady()
    {
        Stock({{"gold", 99, "tip"}});
        EXPECT_THAT(List(), ElementsAre("OnProductList true", "1 gold 1 tip"));
        java.TakeCalls();
    }

    void Outcome(const char* ok) { java.CallNative("PurchaseManagerV4", "PurchaseResponse", {ok, "data"}); }

    TestJava java;
    Sandbox::Dispatcher& requests = platform.Behind(Sandbox::Channel::ServicePass(5));
};

/// The same, on a clock that the test moves.
struct DepositOnAClock : RunningClock, Deposit
{
    using Misdeed = Sandbox::Dispatcher::Misdeed;

    /// Well past the store client's longest wait.
    static constexpr auto LONG_AFTER = std::chrono::seconds(Vek::StoreModel::TIMEOUT / 1000 * 2);

    /// What the script hears from now until long after.
    Lines HearUntilLongAfter()
    {
        clock.Advance(LONG_AFTER);
        RunFrames(3);
        return TakeRecords();
    }
};

} // namespace

TEST_F(Deposit, AListInPartsShowsTheMoneyProductsUntilTheNextReplacesIt)
{
    Stock({{"a", 150, "金幣"}, {"hat", 100, "", "01010001"}, {"odd", 100, "", "6"}, {"b", 249, "more"}});
    EXPECT_FALSE(Buy("a"));
    const Lines first = List();
    EXPECT_THAT(first, ElementsAre("OnProductList true", "1 a 2 金幣", "2 b 2 more"));
    EXPECT_EQ(List(), first);
    EXPECT_EQ(requests.GetFrames().size(), 1u);

    Stock({{"c", 250, "new"}});
    PushProducts();
    EXPECT_THAT(Hear(), ElementsAre("OnProductList true", "1 c 3 new"));

    Stock({{"hat", 100, "", "01010001"}});
    PushProducts();
    EXPECT_THAT(Hear(), ElementsAre("OnProductList true"));
}

TEST_F(Deposit, AListThatIsNotJsonIsAnErrorAndLaterCommandsStillArrive)
{
    requests.Once(99, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap({99, Writer().U32(1).U8(true).Text("<html>")})));
    EXPECT_THAT(List(), ElementsAre("OnProductList false"));
    EXPECT_FALSE(Buy("gold"));

    GetReady();
    EXPECT_TRUE(Buy("gold"));
}

TEST_F(Deposit, EachPurchaseEndsInOneOutcomeAfterItsQuotaResult)
{
    GetReady();
    for (const auto& [javaDoes, outcome] : {std::pair{"succeed", "true gold"},
                                            {"fail", "false "},
                                            {"refuse", "false "},
                                            {"throw", "false "},
                                            {"succeed", "true gold"}})
    {
        SCOPED_TRACE(javaDoes);
        java.Set("PurchaseItem", javaDoes);
        ASSERT_TRUE(Buy("gold"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", std::string("OnPurchaseResult ") + outcome));
        EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
        EXPECT_EQ(FindComp<DepositComp>()->GetProductName(), "");
    }
}

TEST_F(Deposit, APurchaseStartsOnlyOnQuotaResultZero)
{
    GetReady();
    ASSERT_TRUE(Buy("unknown"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 3"));

    for (const char* reply : {R"({"productId":"gold"})", R"({"productId":"gold","result":null})", R"({"result":0,)"})
    {
        requests.Once(98, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap({98, Writer().Text(reply)})));
        ASSERT_TRUE(Buy("gold"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult -1")) << reply;
    }
    EXPECT_THAT(java.TakeCalls(), IsEmpty());

    Call("ClearCallback()");
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
}

TEST_F(Deposit, APurchaseIsReportedAsTheProductThatTheStoreWasAskedToSell)
{
    GetReady();
    java.Set("PurchaseItem", "succeed");
    // A late answer to an earlier check, or a server that substitutes: the store sells what the answer names.
    requests.Once(98, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap(
                          {98, Writer().Text(R"({"productId":"gold","result":0})")})));
    ASSERT_TRUE(Buy("coins"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true gold"));
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
}

TEST_F(Deposit, ASecondBuyWhileAPurchaseRunsIsRefusedWithAWarningNamingTheFirst)
{
    GetReady();
    java.Set("PurchaseItem", "hold"); // The store answers when the test says so.
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    ASSERT_TRUE(Buy("gold"));
    EXPECT_FALSE(Buy("coins")) << "while the quota answer is on its way";
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    EXPECT_FALSE(Buy("coins")) << "while the store purchase runs";
    EXPECT_EQ(trace.Count("WARNING: BuyProductWithName - A purchase is under way"), 2u);
    EXPECT_TRUE(trace.Contains("A purchase is under way\n  buying: gold, refused: coins\n"));

    Outcome("true");
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true gold"));
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
    EXPECT_EQ(requests.GetFrames(98).size(), 1u);

    ASSERT_TRUE(Buy("unknown"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 3"));
    EXPECT_TRUE(Buy("gold")) << "a refused purchase has ended";
}

TEST_F(Deposit, OutcomesAndOtherRepliesWithinOneFrameAreAllReported)
{
    GetReady();
    ASSERT_TRUE(Buy("gold"));
    AwaitAnswers();
    Outcome("false");
    PushProducts();
    java.CallNative("PurchaseAdapter", "WebViewClosed");
    java.CallNative("PurchaseAdapter", "CancelRegister");
    java.CallNative("PurchaseAdapter", "SuccessRegister", {"text"});

    EXPECT_THAT(Hear(), ElementsAre("OnProductList true", "1 gold 1 tip", "OnQuotaCheckResult 0",
                                    "OnPurchaseResult true gold", "OnPurchaseResult false "));
    EXPECT_TRUE(Buy("gold"));
}

TEST_F(Deposit, AListThatACallbackAsksForIsReported)
{
    GetReady();
    RunScript("function callbacks:OnQuotaCheckResult() Kestrin.GetDepositComp():RequestProductList() end");
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true gold", "OnProductList true", "1 gold 1 tip"));
}

TEST_F(Deposit, MissingAndFailingCallbacksDoNotCloseTheStore)
{
    GetReady();
    for (const std::string table : {"{}", "setmetatable({}, {__index = function() return error end})"})
    {
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_ERROR);
        Call("SetCallback(" + table + ")");
        List();
        for (const char* javaDoes : {"succeed", "fail", "succeed"})
        {
            java.Set("PurchaseItem", javaDoes);
            EXPECT_TRUE(Buy("gold")) << table;
            Hear();
        }
        EXPECT_THAT(trace.Lines(), testing::Not(IsEmpty()));
        TakeScriptErrors();
    }
}

TEST_F(Deposit, RepliesThatComeAfterTheSceneReachNothing)
{
    GetReady();
    requests.Once(98, Sandbox::StaySilent());
    ASSERT_TRUE(Buy("gold"));
    const auto stopped = FindComp<DepositComp>();
    EnterScene(2);
    EXPECT_FALSE(stopped->BuyProductWithName("gold"));

    Push(98, Writer().Text(R"({"productId":"gold","result":0})"));
    PushProducts();
    Outcome("true");
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), IsEmpty());
    EXPECT_TRUE(Eval<bool>("Kestrin.GetDepositComp() == nil"));
}

TEST_F(Deposit, TheSceneAndTheSessionMayEndWithRepliesInFlight)
{
    for (const int nextScene : {2, 2, 2, NetComp::LOGIN_SCENE})
    {
        EnterStore();
        GetReady();
        for (int i = 0; i < 50; ++i)
            Buy("gold");
        ASSERT_TRUE(RunUntilScript("#records > 0"));
        const std::weak_ptr deposit = FindComp<DepositComp>();
        EnterScene(nextScene);
        EXPECT_TRUE(RunUntil([&] { return deposit.expired(); }));
        if (FindSession())
            Hear();
    }
}

TEST_F(Deposit, ItOutlivesItsSessionAndReconnectsToTheNext)
{
    GetReady();
    EnterScene(NetComp::LOGIN_SCENE, {CompId::DEPOSIT});
    Call("Reconnect()");
    Buy("gold");

    LogIn();
    Call("Reconnect()");
    GetReady();
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true gold"));
    EXPECT_EQ(requests.GetFrames(98).size(), 1u);
}

TEST_F(Deposit, TheServersAnswerToAReceiptCountsAsAnOutcome)
{
    const auto check = [this] {
        AwaitAnswers();
        FindComp<DepositComp>()->CheckStoreProcess();
        return Hear();
    };
    FindSession()->RequireGooglePlayModel()->SendReceipt("receipt", "t1");
    EXPECT_THAT(check(), ElementsAre("OnPurchaseResult true "));
    EXPECT_THAT(check(), IsEmpty());

    for (const char* reply : {R"({"result":2})", R"({"result":0,"transactionId":[]})"})
    {
        Push(96, Writer().Text(reply));
        EXPECT_THAT(check(), ElementsAre("OnPurchaseResult false ")) << reply;
    }
    Push(98, Writer().Text(R"({"result":1})"));
    EXPECT_THAT(check(), IsEmpty());
}

TEST_F(Deposit, TheLogsValuesArriveAsTheyWereGiven)
{
    GetReady();
    ASSERT_TRUE(Buy("a&b"));
    FindComp<DepositComp>()->SendLogToWebService("t=1", "100%25 & more", "cmVj+ZWlwdA==");

    ASSERT_TRUE(RunUntil([&] { return !web.GetRequests("/log").empty(); }));
    EXPECT_THAT(web.GetRequests("/log")[0].GetForm(),
                ElementsAre(Pair("AccountId", "1001"), Pair("Info", "100%25 & more"), Pair("OsType", "Android"),
                            Pair("ProductName", "a&b"), Pair("Recepit", "cmVj+ZWlwdA=="),
                            Pair("TransactionId", "t=1")));
}

TEST_F(DepositOnAClock, AQuotaCheckThatTheBaseAnswersTwiceBuysOnce)
{
    GetReady();
    requests.Misbehave(98, Misdeed::ANSWER_TWICE);
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true gold"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
    EXPECT_EQ(trace.Count("No quota check awaits the reply"), 1u);
}

TEST_F(DepositOnAClock, AQuotaCheckThatIsNeverAnsweredEndsOnceAtItsBound)
{
    using namespace std::chrono_literals;
    GetReady();
    requests.Misbehave(98, Misdeed::STAY_SILENT);
    ASSERT_TRUE(Buy("gold"));
    clock.Advance(25s); // Real time passes as well.
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_FALSE(Buy("gold"));

    clock.Advance(5s);
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult -2"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), IsEmpty());
    EXPECT_EQ(requests.GetFrames(98).size(), 1u);

    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true gold"));
}

TEST_F(DepositOnAClock, APurchaseThatWaitsWhenTheLinkDropsEndsOnceAndNoneStartsWithoutALink)
{
    GetReady();
    requests.Misbehave(98, Misdeed::DROP_LINK);
    ASSERT_TRUE(Buy("gold"));
    ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_IDLE; })) << "the drop is announced";
    RunFrames(3);
    EXPECT_THAT(HearUntilLongAfter(), ElementsAre("OnQuotaCheckResult -3"));

    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    EXPECT_FALSE(Buy("gold"));
    EXPECT_TRUE(trace.Contains("WARNING: BuyProductWithName - No session to buy with\n  refused: gold\n"));
    EXPECT_EQ(trace.Count("WARNING"), 1u);
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_EQ(requests.GetFrames(98).size(), 1u);
    EXPECT_THAT(java.TakeCalls(), ElementsAre("OnDisconnected()"));
}
