/*
 * Runs the deposit component end to end: a script asks for products and buys, a sandboxed server
 * answers, and a Java double plays the store. A purchase has two steps: the server checks its
 * quota, and only result 0 passes it to the store, whose outcome ends it. Tests spoil, delay or
 * repeat those answers, then compare what the script's callbacks recorded, what Java was asked and
 * what was traced. Records and Java calls are emptied as they are read, so the order of checks
 * matters. The second fixture adds a movable clock for time limits and late replies.
 */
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

    // Entering the scene comes first, because the callbacks are set on the component that the
    // scene holds. OnProductList is written out since its argument is a table: it records one line
    // with the result and one for each product, such as "1 gold 1 tip" for picture, prize, amount
    // and tip.
    static void EnterStore(int scene = STORE_SCENE)
    {
        EnterScene(scene, {CompId::DEPOSIT});
        RunScript(R"(
            callbacks = Recorder()
            function callbacks:OnProductList(ok, products)
                Record('OnProductList', ok)
                for _, p in ipairs(products) do Record(p.pictureId, p.prizeId, p.amount, p.tipStr) end
            end
            Kestrin.GetDepositComp():SetCallback(callbacks))");
    }

    static void Call(const std::string& call) { RunScript("Kestrin.GetDepositComp():" + call); }
    // True means that the purchase was accepted, not that it succeeded; the outcome comes through
    // the callbacks. The name is pasted between single quotes, so it cannot contain one.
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
        // Taking the records empties them, so successive calls report separate stretches, and an
        // empty result means that nothing was heard since the last.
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

    // Many tests start here: one product is on show, so Buy is accepted. The price 99 shows as
    // amount 1, as prices are in hundredths and rounded: 150 gives 2, 249 gives 2 and 250 gives 3.
    // Java's earlier calls are dropped, so that a test sees its own.
    void GetReady()
    {
        Stock({{"gold", 99, "tip"}});
        EXPECT_THAT(List(), ElementsAre("OnProductList true", "1 gold 1 tip"));
        java.TakeCalls();
    }

    /// Shows the two products of the store.
    void ShowCoins()
    {
        // Two products let a reply or outcome for one arrive while the other is being bought.
        Stock({{"coins.100", 99, "100"}, {"coins.600", 499, "600"}});
        EXPECT_THAT(List(), ElementsAre("OnProductList true", "1 coins.100 1 100", "2 coins.600 5 600"));
    }

    // Answers as the Java store would, with the flag as text. The default data names no product,
    // so it counts for whatever sale is under way.
    void Outcome(const char* ok, const std::string& data = "data")
    {
        java.CallNative("PurchaseManagerV4", "PurchaseResponse", {ok, data});
    }

    TestJava java;
    // Sees the requests behind the service channel; the tests use it to count frames and to spoil
    // answers, with 99 for the product list and 98 for the quota check.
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
        // Moves past the store client's limits in one step, so a timeout that is still pending
        // must show here. Unlike Hear, it waits for neither the server nor Java.
        clock.Advance(LONG_AFTER);
        RunFrames(3);
        return TakeRecords();
    }

    void GetReadyToSell()
    {
        ShowCoins();
        java.TakeCalls();
    }

    /// The warning of a quota reply that is dropped, with the product that it names and the check that waits.
    static std::string StrayReply(const std::string& names, const std::string& waiting)
    {
        return "WARNING: OnQuotaReply - The quota reply answers no waiting check; it is dropped\n  reply: " + names +
               ", waiting: " + waiting + "\n";
    }

    // Lives as long as the fixture, so its counts span the whole test; tests that count for one
    // row or one step open a capture of their own.
    Tezzo::Testing::TraceCapture trace{Tezzo::Trace::LEVEL_INFO};
};

} // namespace

TEST_F(Deposit, AListInPartsShowsTheMoneyProductsUntilTheNextReplacesIt)
{
    // Products a and b have no fourth value and are sold for money; hat and odd have one and are
    // left out. The picture numbers run on without a gap, so b is 2 although it is fourth in
    // stock.
    Stock({{"a", 150, "金幣"}, {"hat", 100, "", "01010001"}, {"odd", 100, "", "6"}, {"b", 249, "more"}});
    EXPECT_FALSE(Buy("a"));
    const Lines first = List();
    EXPECT_THAT(first, ElementsAre("OnProductList true", "1 a 2 金幣", "2 b 2 more"));
    EXPECT_EQ(List(), first);
    // Two requests from the script cost one frame: the second was answered from the list already
    // held.
    EXPECT_EQ(requests.GetFrames().size(), 1u);

    Stock({{"c", 250, "new"}});
    PushProducts();
    EXPECT_THAT(Hear(), ElementsAre("OnProductList true", "1 c 3 new"));

    // A list with nothing to sell for money is a success with no products, not a failure.
    Stock({{"hat", 100, "", "01010001"}});
    PushProducts();
    EXPECT_THAT(Hear(), ElementsAre("OnProductList true"));
}

TEST_F(Deposit, AListThatIsNotJsonIsAnErrorAndLaterCommandsStillArrive)
{
    // The frame itself is sound and only its text is not JSON, so the failure belongs to this list
    // and the channel goes on working.
    requests.Once(99, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap({99, Writer().U32(1).U8(true).Text("<html>")})));
    EXPECT_THAT(List(), ElementsAre("OnProductList false"));
    EXPECT_FALSE(Buy("gold"));

    GetReady();
    EXPECT_TRUE(Buy("gold"));
}

TEST_F(Deposit, APartWithACorruptListIdHoldsBackNoLaterList)
{
    GetReady();
    // This part opens a JSON array and does not end it. Joined to the list that follows, it would
    // spoil that one as well.
    Push(99, Writer().U32(0x40000000).U8(false).Text(R"({"items":[)"));
    Stock({{"c", 250, "new"}});
    PushProducts();
    EXPECT_THAT(Hear(), ElementsAre("OnProductList true", "1 c 3 new"));
}

TEST_F(DepositOnAClock, AProductListWhoseRequestOrReplyIsLostFailsAtItsBound)
{
    using namespace std::chrono_literals;
    for (const Misdeed misdeed : {Misdeed::STAY_SILENT, Misdeed::LOSE_ANSWER})
    {
        SCOPED_TRACE(static_cast<int>(misdeed));
        const Tezzo::Testing::TraceCapture rowTrace(Tezzo::Trace::LEVEL_INFO);
        requests.Misbehave(99, misdeed);
        Call("RequestProductList()");
        RunFrames(1);
        // The limit is 30 s: at 29 s there is silence, and one more second brings the failure.
        clock.Advance(29s);
        EXPECT_THAT(Hear(), IsEmpty());

        clock.Advance(1s);
        EXPECT_THAT(Hear(), ElementsAre("OnProductList false"));
        EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
        EXPECT_EQ(rowTrace.Count("WARNING"), 1u);
        EXPECT_TRUE(rowTrace.Contains("WARNING: OnListWaitEnded - No product list came in time; it fails\n"
                                      "  result: -2, limit: 30000 ms\n"));
    }
    GetReady();
}

TEST_F(DepositOnAClock, AProductListIsAnsweredOnceTheLinkIsLostBeforeOrAfterTheRequest)
{
    requests.Misbehave(99, Misdeed::DROP_LINK);
    Call("RequestProductList()");
    ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_IDLE; }));
    RunFrames(3);
    // The failure comes with the loss of the link; the clock has not been moved, so it is not the
    // time limit.
    EXPECT_THAT(TakeRecords(), ElementsAre("OnProductList false"));
    EXPECT_EQ(trace.Count("The session went before the product list came; it fails"), 1u);

    for (int call = 0; call < 2; ++call)
    {
        Call("RequestProductList()");
        RunFrames(1);
        // Without a session one frame is enough to fail, since there is nothing to wait for. The
        // script hears of both calls, while the log names the cause once.
        EXPECT_THAT(TakeRecords(), ElementsAre("OnProductList false"));
    }
    EXPECT_EQ(trace.Count("No session to ask for the product list; it fails"), 1u);
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
}

TEST_F(Deposit, EachPurchaseEndsInOneOutcomeAfterItsQuotaResult)
{
    GetReady();
    // A store that reports failure has started the purchase; one that refuses or throws has not,
    // and that alone is worth a warning. For the script both end as false. The closing success
    // shows that no earlier row leaves a purchase behind.
    for (const auto& [javaDoes, outcome, isStarted] : {std::tuple{"succeed", "true gold", true},
                                                       {"fail", "false gold", true},
                                                       {"refuse", "false gold", false},
                                                       {"throw", "false gold", false},
                                                       {"succeed", "true gold", true}})
    {
        SCOPED_TRACE(javaDoes);
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
        java.Set("PurchaseItem", javaDoes);
        ASSERT_TRUE(Buy("gold"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", std::string("OnPurchaseResult ") + outcome));
        EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
        // The name is cleared with the outcome, which frees the component for the next Buy.
        EXPECT_EQ(FindComp<DepositComp>()->GetProductName(), "");
        EXPECT_EQ(trace.Count("WARNING: PurchaseItem - No store could start the purchase"), isStarted ? 0u : 1u);
        EXPECT_EQ(trace.Contains("No store could start the purchase\n  product: gold\n"), !isStarted);
    }
}

TEST_F(Deposit, APurchaseStartsOnlyOnQuotaResultZero)
{
    GetReady();
    // Accepted although the name is in no list: the server judges the product, and its 3 ends the
    // purchase.
    ASSERT_TRUE(Buy("unknown"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 3"));

    // A missing or null result must not be read as 0, which would start a sale; it is reported as
    // -1.
    for (const char* reply : {R"({"productId":"gold"})", R"({"productId":"gold","result":null})"})
    {
        requests.Once(98, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap({98, Writer().Text(reply)})));
        ASSERT_TRUE(Buy("gold"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult -1")) << reply;
    }
    EXPECT_THAT(java.TakeCalls(), IsEmpty());

    // Callbacks report a purchase but do not carry it: without them the sale still reaches Java.
    Call("ClearCallback()");
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
}

TEST_F(Deposit, ASecondBuyWhileAPurchaseRunsIsRefusedWithAWarningNamingTheFirst)
{
    GetReady();
    java.Set("PurchaseItem", "hold"); // The store answers when the test says so.
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    ASSERT_TRUE(Buy("gold"));
    // The two refusals fall on either side of the quota result, so both waits, for the server and
    // for the store, hold the purchase.
    EXPECT_FALSE(Buy("coins")) << "while the quota answer is on its way";
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    EXPECT_FALSE(Buy("coins")) << "while the store purchase runs";
    EXPECT_EQ(trace.Count("WARNING: BuyProductWithName - A purchase is under way"), 1u) << "told once for its cause";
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
    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("gold"));
    // Everything is sent before the test runs a frame, so one round has to report it all. The
    // order heard is not that of sending: the list goes out after the outcome yet comes first, and
    // the quota result still precedes the outcome. The three adapter calls leave no record.
    AwaitAnswers();
    Outcome("false");
    PushProducts();
    java.CallNative("PurchaseAdapter", "WebViewClosed");
    java.CallNative("PurchaseAdapter", "CancelRegister");
    java.CallNative("PurchaseAdapter", "SuccessRegister", {"text"});

    EXPECT_THAT(Hear(), ElementsAre("OnProductList true", "1 gold 1 tip", "OnQuotaCheckResult 0",
                                    "OnPurchaseResult false gold"));
    EXPECT_TRUE(Buy("gold"));
}

TEST_F(Deposit, AListThatACallbackAsksForIsReported)
{
    GetReady();
    // The override replaces the recording version, which is why no quota line is expected below.
    // The request is made from inside a callback, and its list must not be lost.
    RunScript("function callbacks:OnQuotaCheckResult() Kestrin.GetDepositComp():RequestProductList() end");
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true gold", "OnProductList true", "1 gold 1 tip"));
}

TEST_F(Deposit, MissingAndFailingCallbacksDoNotCloseTheStore)
{
    GetReady();
    // The first table lacks every method; the second yields Lua's error function for any name, so
    // each callback raises.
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
        // Told as the script's errors, and traced no more.
        EXPECT_THAT(TakeScriptErrors(), testing::Not(IsEmpty())) << table;
        EXPECT_THAT(trace.Lines(), IsEmpty()) << table;
    }
}

TEST_F(Deposit, RepliesThatComeAfterTheSceneReachNothing)
{
    GetReady();
    requests.Once(98, Sandbox::StaySilent());
    ASSERT_TRUE(Buy("gold"));
    // Held on purpose, so the component outlives its scene and can be asked directly: it refuses.
    const auto stopped = FindComp<DepositComp>();
    EnterScene(2);
    EXPECT_FALSE(stopped->BuyProductWithName("gold"));

    // Quota approval, product list and store outcome all come too late; the approval in particular
    // must not start a sale.
    Push(98, Writer().Text(R"({"productId":"gold","result":0})"));
    PushProducts();
    Outcome("true");
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), IsEmpty());
    EXPECT_TRUE(Eval<bool>("Kestrin.GetDepositComp() == nil"));
}

TEST_F(Deposit, TheSceneAndTheSessionMayEndWithRepliesInFlight)
{
    // The first three rounds change only the scene; the last goes to the login scene, which ends
    // the session as well.
    for (const int nextScene : {2, 2, 2, NetComp::LOGIN_SCENE})
    {
        EnterStore();
        Stock({{"gold", 99, "tip"}});
        EXPECT_THAT(List(), testing::IsSupersetOf({"OnProductList true", "1 gold 1 tip"}));
        for (int i = 0; i < 50; ++i)
            Buy("gold");
        ASSERT_TRUE(RunUntilScript("#records > 0"));
        // Weak, so that the test does not keep the component alive; its expiry shows that no reply
        // in flight still holds it.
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
    // The login scene ends the session but this time keeps a deposit component. Reconnect and Buy
    // have no session to use there, and the single quota frame counted at the end shows that this
    // Buy sent nothing.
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
    const auto buy = [this] {
        ASSERT_TRUE(Buy("gold"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    };
    GetReady();
    // The store stays silent, so an outcome can only come from the server's receipt answer.
    java.Set("PurchaseItem", "hold");
    buy();
    FindSession()->RequireGooglePlayModel()->SendReceipt("receipt", "t1");
    EXPECT_THAT(check(), ElementsAre("OnPurchaseResult true gold"));
    EXPECT_THAT(check(), IsEmpty());

    // A result of 2 fails the purchase, and so does a 0 that comes with an array in place of the
    // transaction's id.
    for (const char* reply : {R"({"result":2})", R"({"result":0,"transactionId":[]})"})
    {
        buy();
        Push(96, Writer().Text(reply));
        EXPECT_THAT(check(), ElementsAre("OnPurchaseResult false gold")) << reply;
    }
    Push(96, Writer().Text(R"({"result":0})"));
    Push(98, Writer().Text(R"({"result":1})"));
    EXPECT_THAT(check(), IsEmpty()) << "no purchase is under way";
}

TEST_F(Deposit, TheLogsValuesArriveAsTheyWereGiven)
{
    GetReady();
    // The log takes its product name from the purchase under way, so it is sent before any frame
    // can end that purchase.
    ASSERT_TRUE(Buy("a&b"));
    // Form encoding gives '&', '%' and '+' a meaning: unescaped, '&' would split a field, "%25"
    // would shrink to "%" and '+' would become a space.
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
    ASSERT_TRUE(Buy("gold"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true gold"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)"));
    EXPECT_EQ(trace.Count("WARNING: OnQuotaReply"), 1u);
    EXPECT_TRUE(trace.Contains("  reply: gold, waiting: none, last checked: gold\n"));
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
    // -2 is the code for a check that timed out, here after 25 and 5 seconds. It ends the
    // purchase, so the next Buy is accepted.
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
    // -3 stands for the lost link and is the only end heard: the time limit, passed here too, adds
    // no -2.
    EXPECT_THAT(HearUntilLongAfter(), ElementsAre("OnQuotaCheckResult -3"));

    const Tezzo::Testing::TraceCapture buyTrace(Tezzo::Trace::LEVEL_INFO);
    EXPECT_FALSE(Buy("gold"));
    EXPECT_TRUE(buyTrace.Contains("WARNING: BuyProductWithName - No session to buy with\n  refused: gold\n"));
    EXPECT_EQ(buyTrace.Count("WARNING"), 1u);
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_EQ(requests.GetFrames(98).size(), 1u);
    EXPECT_THAT(java.TakeCalls(), ElementsAre("OnDisconnected()"));
}

TEST_F(DepositOnAClock, ALateCopyOfAnAnsweredQuotaReplyBuysNothingWhileAnotherCheckWaits)
{
    GetReadyToSell();
    requests.Misbehave(98, Misdeed::ANSWER_AGAIN_LATE);
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.100"));

    // With the second check left unanswered, the old approval of coins.100 is the only reply that
    // arrives. Matched by order instead of product, it would put coins.600 on sale.
    requests.Misbehave(98, Misdeed::STAY_SILENT);
    ASSERT_TRUE(Buy("coins.600"));
    requests.SendLateAnswers();
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(HearUntilLongAfter(), ElementsAre("OnQuotaCheckResult -2"));
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.100)"));
    EXPECT_TRUE(trace.Contains(StrayReply("coins.100", "coins.600")));
}

TEST_F(DepositOnAClock, AQuotaReplyThatNamesAnotherProductSellsNothing)
{
    GetReadyToSell();
    // The reply is valid and approves, but names the wrong product. It does not end the check
    // either, which runs to its limit and gives -2.
    requests.Once(98, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap(
                          {98, Writer().Text(R"({"productId":"coins.100","result":0})")})));
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(HearUntilLongAfter(), ElementsAre("OnQuotaCheckResult -2"));
    EXPECT_THAT(java.TakeCalls(), IsEmpty());
    EXPECT_TRUE(trace.Contains(StrayReply("coins.100", "coins.600")));
}

TEST_F(DepositOnAClock, AQuotaReplyAfterItsCheckEndedBuysNothingAndTheNextCheckHearsItsOwn)
{
    GetReadyToSell();
    requests.Misbehave(98, Misdeed::ANSWER_LATE);
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(HearUntilLongAfter(), ElementsAre("OnQuotaCheckResult -2"));

    requests.Misbehave(98, Misdeed::ANSWER_LATE);
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), IsEmpty());
    // Both held answers go out now. The one for coins.100 meets a check for coins.600 and is
    // dropped; the other matches and starts the sale.
    requests.SendLateAnswers();
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.600"));
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.600)"));
    EXPECT_TRUE(trace.Contains(StrayReply("coins.100", "coins.600")));
}

TEST_F(DepositOnAClock, AQuotaReplyAfterASceneChangeBuysNothingInTheNextScene)
{
    GetReadyToSell();
    requests.Misbehave(98, Misdeed::ANSWER_LATE);
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), IsEmpty());
    // Scene 2 has no deposit component, so the store scene gets a new one, which needs a list of
    // its own before it can sell.
    EnterScene(2);
    EnterStore();
    ShowCoins();

    requests.Misbehave(98, Misdeed::ANSWER_LATE);
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), IsEmpty());
    requests.SendLateAnswers();
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.600"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.600)"));
    EXPECT_TRUE(trace.Contains(StrayReply("coins.100", "coins.600")));
}

TEST_F(DepositOnAClock, AQuotaReplyAfterASceneChangeBuysNothingInANextSceneThatSellsToo)
{
    GetReadyToSell();
    requests.Misbehave(98, Misdeed::ANSWER_LATE);
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), IsEmpty());
    EnterStore(2); // The component stays, and so does its list.

    const Tezzo::Testing::TraceCapture warnings(Tezzo::Trace::LEVEL_INFO);
    ASSERT_TRUE(Buy("coins.600")) << "the abandoned purchase holds nothing back";
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.600"));
    // By now the sale of coins.600 is over, so the old reply meets no check at all, and the
    // warning says "waiting: none".
    requests.SendLateAnswers();
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.600)"));
    EXPECT_EQ(warnings.Count("WARNING"), 1u) << warnings.Text();
    EXPECT_TRUE(warnings.Contains("  reply: coins.100, waiting: none, last checked: coins.600\n"));
}

TEST_F(DepositOnAClock, APurchaseApprovedBeforeASceneChangeIsReportedOnceInTheSceneThatHearsIt)
{
    java.Set("PurchaseItem", "hold");
    // The store is already selling when the scene changes. If the next scene has a deposit
    // component, that one reports the outcome; if not, the outcome is kept until one runs. In both
    // cases it is heard once.
    for (const bool hasDeposit : {true, false})
    {
        SCOPED_TRACE(hasDeposit ? "the next scene sells" : "the next scene does not sell");
        GetReadyToSell();
        const Tezzo::Testing::TraceCapture warnings(Tezzo::Trace::LEVEL_INFO);
        ASSERT_TRUE(Buy("coins.100"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
        if (hasDeposit)
            EnterStore(2);
        else
            EnterScene(2);

        Outcome("true");
        EXPECT_EQ(Hear(), hasDeposit ? Lines{"OnPurchaseResult true coins.100"} : Lines{});
        EXPECT_EQ(warnings.Count("WARNING: OnBuyResult - No deposit component runs"), hasDeposit ? 0u : 1u);
        EXPECT_EQ(warnings.Contains("the next one reports the purchase\n  product: coins.100, ok: 1\n"), !hasDeposit);
        EnterStore();
        EXPECT_EQ(Hear(), hasDeposit ? Lines{} : Lines{"OnPurchaseResult true coins.100"});
        EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
        EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.100)"));
    }
}

TEST_F(DepositOnAClock, APurchaseUnderWayInAnEarlierSceneRefusesASecondBuyUntilItsOutcome)
{
    GetReadyToSell();
    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    EnterScene(2);
    EnterStore();
    ShowCoins();

    // Unlike a waiting quota check, a sale that has reached the store is not given up with the
    // scene, so even a new component refuses.
    EXPECT_FALSE(Buy("coins.600"));
    EXPECT_TRUE(trace.Contains("A purchase is under way\n  buying: coins.100, refused: coins.600\n"));
    Outcome("true");
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true coins.100"));

    java.Set("PurchaseItem", "succeed");
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.600"));
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.100)", "PurchaseItem(coins.600)"));
}

TEST_F(DepositOnAClock, AStoreThatAnswersTwiceEndsEachPurchaseOnce)
{
    GetReadyToSell();
    java.Set("PurchaseItem", "hold");
    for (const std::string product : {"coins.100", "coins.600"})
    {
        ASSERT_TRUE(Buy(product));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
        Outcome("true");
        // The first outcome ends the sale, so the second finds none under way; otherwise it could
        // end the next product's purchase.
        Outcome("false");
        EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true " + product));
    }
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(coins.100)", "PurchaseItem(coins.600)"));
    EXPECT_EQ(trace.Count("WARNING: OnBuyResult - No purchase is under way; the store's outcome is dropped"), 2u);
    EXPECT_TRUE(trace.Contains("the store's outcome is dropped\n  ok: 0\n"));
}

TEST_F(Deposit, EveryRefusedBuySaysWhyAndABuyInsideACallbackIsAccepted)
{
    java.TakeCalls();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    // Told once for its cause, however often the script asks.
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(Buy("gold"));
    EXPECT_TRUE(trace.Contains("WARNING: BuyProductWithName - No product list has been shown\n  refused: gold\n"));

    // A newcomer's table: it buys as soon as it can, and has no "OnQuotaCheckResult".
    RunScript(R"(
        callbacks = {}
        function callbacks:OnProductList(ok) Record('OnProductList', ok, Kestrin.GetDepositComp():BuyProductWithName('gold')) end
        function callbacks:OnPurchaseResult(ok, name)
            Record('OnPurchaseResult', ok, name, again and Kestrin.GetDepositComp():BuyProductWithName('gold'))
            again = false
        end
        again = true
        Kestrin.GetDepositComp():SetCallback(callbacks))");
    Stock({{"gold", 99, "tip"}});
    // The list counts as shown before its callback runs, so the buy inside it returns true.
    EXPECT_THAT(List(), ElementsAre("OnProductList true true"));
    // The purchase is over before its callback runs, so this one can buy again. It then clears the
    // flag, and the second outcome records false without trying.
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true gold true"));
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true gold false"));
    EXPECT_THAT(java.TakeCalls(), ElementsAre("PurchaseItem(gold)", "PurchaseItem(gold)"));
    EXPECT_EQ(trace.Count("WARNING"), 1u);

    // While one purchase runs, a script that asks every frame is told once too.
    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("gold"));
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(Buy("gold"));
    EXPECT_EQ(trace.Count("WARNING: BuyProductWithName - A purchase is under way"), 1u) << trace.Text();
}

TEST_F(DepositOnAClock, TheStoreSellsOneProductAtATimeWhateverTheSession)
{
    GetReadyToSell();
    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    LogOut();
    ASSERT_TRUE(RunUntil([] { return !HasSessionThread(); }));
    LogIn();
    EnterStore();
    ShowCoins();

    // The sale belongs to the store, not to the session, so a new login does not free it.
    EXPECT_FALSE(Buy("coins.100"));
    EXPECT_TRUE(trace.Contains("A purchase is under way\n  buying: coins.600, refused: coins.100\n"));
    // Not reported, yet it ends the sale: the next Buy is accepted.
    Outcome("true", "coins.600");
    EXPECT_THAT(Hear(), IsEmpty()) << "the session that bought has ended";
    EXPECT_TRUE(trace.Contains("WARNING: OnBuyResult - No session hears the store's outcome; it is dropped\n"
                               "  product: coins.600, ok: 1\n"));

    java.Set("PurchaseItem", "succeed");
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.100"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
    EXPECT_THAT(java.TakeCalls(), testing::IsSupersetOf({"PurchaseItem(coins.600)", "PurchaseItem(coins.100)"}));
    EXPECT_EQ(requests.GetFrames(98).size(), 2u);
}

TEST_F(DepositOnAClock, AStoreOutcomeThatNamesAnotherProductEndsNothing)
{
    GetReadyToSell();
    ASSERT_TRUE(Buy("coins.100")); // The desktop store's data is the product.
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.100"));

    java.Set("PurchaseItem", "hold");
    // Each store outcome, and the product that it names when that is not the one on sale.
    for (const auto& [data, other] : {std::pair<std::string, std::string>{"coins.100", "coins.100"},
                                      {R"({"orderId":"GPA.1","productId":"coins.100"})", "coins.100"},
                                      {R"({"productId":"hat.red"})", "hat.red"},
                                      {"coins.600", ""},
                                      {R"({"orderId":"GPA.2","productId":"coins.600"})", ""},
                                      {"Purchase cancelled", ""},
                                      {"", ""},
                                      {"coins.9000", ""},
                                      {R"({"orderId":"GPA.3"})", ""},
                                      {R"(["coins.100"])", ""}})
    {
        // An outcome is matched by the product it names. JSON names one through productId, listed
        // or not, as hat.red shows; plain text does so only if it is a known product id. Whatever
        // names none, such as a message, an empty text, coins.9000 or JSON without that field,
        // counts for the sale under way.
        SCOPED_TRACE(data);
        const Tezzo::Testing::TraceCapture warnings(Tezzo::Trace::LEVEL_INFO);
        ASSERT_TRUE(Buy("coins.600"));
        EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
        Outcome("true", data);
        if (other.empty())
        {
            EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult true coins.600"));
            EXPECT_EQ(warnings.Count("WARNING"), 0u);
            continue;
        }
        EXPECT_THAT(Hear(), IsEmpty());
        EXPECT_EQ(warnings.Count("WARNING: OnBuyResult - The store's outcome names another product; it is dropped"),
                  1u);
        EXPECT_TRUE(warnings.Contains("it is dropped\n  outcome: " + other + ", selling: coins.600, ok: 1\n"));
        EXPECT_FALSE(Buy("coins.100")) << "the sale is still under way";

        Outcome("false", "Purchase cancelled");
        EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult false coins.600"));
    }
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
}

TEST_F(DepositOnAClock, AStoreOutcomeThatIsAListedProductIdNamesItEvenWhenItReadsAsJson)
{
    // A bare 100 is also a valid JSON number without a productId. Read only as JSON, it would name
    // nothing and end the sale of 600, so a listed id has to count as a name in its own right.
    Stock({{"100", 99, "100"}, {"600", 499, "600"}});
    EXPECT_THAT(List(), ElementsAre("OnProductList true", "1 100 1 100", "2 600 5 600"));
    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("600"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));

    Outcome("true", "100"); // A late answer for an earlier sale.
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_TRUE(trace.Contains("WARNING: OnBuyResult - The store's outcome names another product; it is dropped\n"
                               "  outcome: 100, selling: 600, ok: 1\n"));
    Outcome("false", "600");
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult false 600"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
}

TEST_F(DepositOnAClock, AStoreOutcomeForAProductThatHasLeftTheListEndsNothing)
{
    GetReadyToSell();
    ASSERT_TRUE(Buy("coins.100")); // The desktop store's data is the product.
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.100"));
    // coins.100 leaves the list after it was shown and sold. Its late answer is still recognised
    // as another product; judged by the current list alone, it would pass for plain text like
    // coins.9000 above and end the sale.
    Stock({{"coins.600", 499, "600"}});
    PushProducts();
    EXPECT_THAT(Hear(), ElementsAre("OnProductList true", "1 coins.600 5 600"));

    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    Outcome("true", "coins.100"); // The store's late second answer for the sale that has ended.
    EXPECT_THAT(Hear(), IsEmpty());
    EXPECT_TRUE(trace.Contains("WARNING: OnBuyResult - The store's outcome names another product; it is dropped\n"
                               "  outcome: coins.100, selling: coins.600, ok: 1\n"));
    Outcome("false", "Purchase cancelled");
    EXPECT_THAT(Hear(), ElementsAre("OnPurchaseResult false coins.600"));
    EXPECT_THAT(HearUntilLongAfter(), IsEmpty());
}

TEST_F(DepositOnAClock, AStoreThatNeverAnswersIsNamedOnceAfterFiveMinutesAndTheSaleWaitsOn)
{
    using namespace std::chrono_literals;
    GetReadyToSell();
    java.Set("PurchaseItem", "hold");
    ASSERT_TRUE(Buy("coins.600"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0"));
    LogOut(); // The store's wait is the app's, not the session's, and time leaps with no link to lose.

    const char* const named = "WARNING: PurchaseItem - The store has not ended its sale; no other purchase can begin "
                              "until it does";
    // The warning is due at 300 s: 299 s give none, one more gives it, and a further hour adds no
    // second.
    clock.Advance(299s);
    RunFrames(3);
    EXPECT_EQ(trace.Count(named), 0u);
    clock.Advance(1s);
    RunFrames(3);
    EXPECT_EQ(trace.Count(named), 1u);
    EXPECT_TRUE(trace.Contains("until it does\n  product: coins.600, waited: 300 s\n")) << trace.Text();
    clock.Advance(1h);
    RunFrames(3);
    EXPECT_EQ(trace.Count(named), 1u);

    LogIn();
    EnterStore();
    ShowCoins();
    EXPECT_FALSE(Buy("coins.100"));
    // Frees the store at once, with no frame in between. The script does not hear this outcome,
    // because the session that bought has ended.
    Outcome("true", "coins.600");
    java.Set("PurchaseItem", "succeed");
    ASSERT_TRUE(Buy("coins.100"));
    EXPECT_THAT(Hear(), ElementsAre("OnQuotaCheckResult 0", "OnPurchaseResult true coins.100"));
    EXPECT_THAT(java.TakeCalls(), testing::IsSupersetOf({"PurchaseItem(coins.600)", "PurchaseItem(coins.100)"}));
}
