/*
 * Plays a sandbox finance service against the client's prize collection, checking both the
 * requests the client sends and what its script callback is told. A test usually offers prizes,
 * starts a finance component with a recording callback and calls Converse, which alternates frames
 * and answers until nothing new is sent. Offers and faults have to be set up before the component
 * asks for its list. Records divide amounts by 10000, so 45000 shows as 4.5. Where the 30 s wait
 * for a result matters, the test moves the clock. The last two tests drive FinanceClient directly.
 */
#include "Finance.h"

#include <Kestrin/Testing/FaultyPeers.h>
#include <Kestrin/core/CompMgr.h>
#include <Kestrin/finance/FinanceClient.h>
#include <Kestrin/finance/FinanceComp.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Kestrin;
using namespace Kestrin::Testing;
using Sandbox::Bytes;
using Sandbox::Frame;
using Sandbox::Writer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{

// A request has seven id slots, and unused ones are zero: {6} becomes 6 0 0 0 0 0 0. More than
// seven ids would be cut off, so a larger batch has to be written as several requests.
Frame CollectRequest(std::vector<std::uint32_t> ids)
{
    ids.resize(7);
    Writer request;
    for (const auto id : ids)
        request.U32(id);
    return {13, request};
}

// The total follows 28 zero bytes and has 32 bits, so the sum of a large batch wraps here.
Frame TotalNotice(std::uint32_t total)
{
    return {16, Writer().Zeros(28).U32(total)};
}

/// Its two single amounts are -20000 and 30000.
Bytes AttainMoney(const std::vector<std::pair<int, int>>& currencies, bool firstFlag = true)
{
    // The head takes 18 bytes, each currency 12 and the tail 8, so a message with one currency has
    // 38 bytes. The truncation in FiveCommandsAreHandledPerFrameWhateverFails depends on this
    // layout.
    Writer money = Writer().U32(-20000).U32(firstFlag).Zeros(8).U16(currencies.size());
    for (const auto& [type, amount] : currencies)
        money.U32(type).U32(amount).U32(0);
    return money.U32(30000).U32(1);
}

// SetUp logs in but adds no finance component, so a test can still arrange offers and faults
// before it calls Start or enters a scene with the component.
struct Prizes : FinanceTest
{
    void SetUp() override
    {
        BootOnline();
        LogIn();
    }

    // Replaces the whole list, so an empty one leaves nothing to collect.
    void Offer(const std::vector<Sandbox::FinanceService::Prize>& prizes)
    {
        platform.Run([&] { service.welcomePrizes = prizes; });
    }

    /// Sets the callback before the component's first frame.
    void Start(const std::string& callback = "Record")
    {
        Dari::Instance()->GetCompMgr()->AddComp(CompId::FINANCE);
        // On failure this leaves Start alone; the test body goes on after the call.
        ASSERT_TRUE(RunUntil([] { return AreStartedUp({CompId::FINANCE}); }));
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(" + callback + ")");
    }

    /// Lets the client and the service take turns until the client has no more to say. Returns what it has said.
    std::vector<Frame> Converse(const std::function<void()>& runFrame = [] { RunFrames(2); })
    {
        // Commands that the test has just pushed must be in the client's hands before the first
        // frame, or that frame could miss them.
        AwaitDelivery();
        std::vector<Frame> said;
        do
        {
            // The copy is taken before the round. The loop ends after a round that adds no frame,
            // so the last copy is complete.
            said = requests.GetFrames();
            runFrame();
            AwaitAnswers();
        } while (requests.GetFrames().size() != said.size());

        // Forgetting the frames makes the next call return just what is new. It also means that a
        // request sent between two calls shows up in the later one.
        requests.ClearFrames();
        for (Frame& frame : said)
            frame.serial = 0;
        return said;
    }

    void SetAvailable(bool isAvailable) { base.Push(Sandbox::Lobby::ServiceState(5, isAvailable)); }

    // Keeps the requests that reach the service, and is also where tests lose, delay or replace
    // its answers.
    Sandbox::Dispatcher& requests = platform.Behind(Sandbox::Channel::Service(5));
    const Frame typeQuery{11};
    const Frame moneyQuery{17, Writer().U32(18)};
    const Frame listRequest{12, "\x05"};
};

/// The same, on a clock that the test moves.
struct PrizesOnAClock : RunningClock, Prizes
{};

} // namespace

// The prizes are offered as 9, 4, 6 but requested in ascending order of id. Together they are
// worth 25000 + 15000 + 5000 = 45000, and a batch of several is reported once under a common text
// instead of the prizes' own.
TEST_F(Prizes, AListInPartsIsCollectedAndReportedOnceWithItsTotal)
{
    Offer({{9, 25000, u"first"}, {4, 15000, u"second"}, {6, 5000, u"third"}});
    Start();
    EXPECT_THAT(Converse(),
                ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({4, 6, 9}), TotalNotice(45000)));
    EXPECT_THAT(TakeRecords(), ElementsAre("7 4.5 自動領取"));
    EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 45000);

    // Repeats a result for prize 9, which is already settled, along with commands 11 and 16. None
    // of them may cause a request or a second report.
    Push(14, Writer().U8(0).U32(9).Zeros(30));
    Push(11, "\x01");
    Push(16);
    EXPECT_THAT(Converse(), IsEmpty());
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

// Seven times 0x80000000 is 15032385536, which the script sees as 1503238.5536. The notice has
// room for 32 bits only, and there the same sum wraps to 0x80000000, equal to the notice for the
// eighth prize alone.
TEST_F(Prizes, SevenAreCollectedAtATimeAndTheScriptsTotalDoesNotWrap)
{
    std::vector<Sandbox::FinanceService::Prize> prizes;
    for (std::uint32_t id = 1; id <= 8; ++id)
        prizes.push_back({id, 0x80000000, u"獎"});
    Offer(prizes);
    Start();

    EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({1, 2, 3, 4, 5, 6, 7}),
                                        TotalNotice(0x80000000), CollectRequest({8}), TotalNotice(0x80000000)));
    // The second batch holds a single prize, so its report carries that prize's own text.
    EXPECT_THAT(TakeRecords(), ElementsAre("7 1503238.5536 自動領取", "7 214748.3648 獎"));
}

TEST_F(Prizes, OnlyGoldCoinsThatAreStillDueAreCollected)
{
    // Each of the first five entries has one reason to be passed over: its currency code, a code
    // that cannot be read, being taken already, or an amount of zero.
    Offer({{1, 100, u"chips", "00060002"},
           {2, 100, u"no currency", "00060063"},
           {3, 100, u"no code", "junk"},
           {4, 100, u"taken", "00060005", true},
           {5, 0, u"worthless"},
           {6, 25000, u"due"}});
    Start();

    EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({6}), TotalNotice(25000)));
    EXPECT_THAT(TakeRecords(), ElementsAre("7 2.5 due"));
}

// The service pays on the first request although its answer is lost, so the balance is right
// before the client knows. Asking again brings the result without a second payment.
TEST_F(PrizesOnAClock, ACollectionWhoseResultIsLostIsAskedForAgainAndPaidAndReportedOnce)
{
    using namespace std::chrono_literals;
    Offer({{9, 25000, u"first"}});
    requests.Misbehave(13, Sandbox::Dispatcher::Misdeed::LOSE_ANSWER);
    Start();
    EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({9})));
    EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 25000);
    // At 25 s the wait is not over, so there is neither a request nor a report.
    clock.Advance(25s); // Real time passes as well.
    EXPECT_THAT(Converse(), IsEmpty());
    EXPECT_THAT(TakeRecords(), IsEmpty());

    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    clock.Advance(5s);
    EXPECT_THAT(Converse(), ElementsAre(CollectRequest({9}), TotalNotice(25000)));
    EXPECT_THAT(TakeRecords(), ElementsAre("7 2.5 first"));
    EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 25000);
    EXPECT_TRUE(trace.Contains("WARNING: SendDueRequests - No result of collecting came in time; the prizes are asked "
                               "for again\n  pending: 1, waited: 30 s\n"));

    // The answered request is no longer pending, so another 60 s bring no further attempt and no
    // second warning.
    clock.Advance(60s);
    EXPECT_THAT(Converse(), IsEmpty());
    EXPECT_EQ(trace.Count("WARNING"), 1u);
}

// A result for id 77 must not end the wait for prize 9. If it did, prize 9 would never be asked
// for again.
TEST_F(PrizesOnAClock, AResultThatNamesNoPendingPrizeLeavesTheWaitToItsBound)
{
    using namespace std::chrono_literals;
    Offer({{9, 25000, u"first"}});
    const Frame wrongResult{14, Writer().U8(0).U32(77).Zeros(30)};
    // This reply takes the place of the service's own for one request, so nothing is paid and the
    // balance stays 0 until the second attempt.
    requests.Once(13, Sandbox::Reply(Sandbox::Channel::Service(5).Wrap(wrongResult)));
    Start();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({9})));
    EXPECT_TRUE(trace.Contains("WARNING: OnCommand - A result of collecting names no prize that is due; it is dropped\n"
                               "  ids: 77 0 0 0 0 0 0\n"));
    EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 0);

    clock.Advance(30s);
    EXPECT_THAT(Converse(), ElementsAre(CollectRequest({9}), TotalNotice(25000)));
    EXPECT_THAT(TakeRecords(), ElementsAre("7 2.5 first"));
    EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 25000);
}

// The result arrives while no finance component exists, so it has to be kept by something that
// lives as long as the session. The next component reports it; if the session ends first, a
// warning names the prize instead.
TEST_F(PrizesOnAClock, AResultThatComesAfterTheSceneIsReportedOnceByTheNextFinanceComponent)
{
    using namespace std::chrono_literals;
    for (const bool isSessionKept : {true, false})
    {
        SCOPED_TRACE(isSessionKept ? "the session goes on" : "the session ends");
        if (!isSessionKept)
        {
            // The first pass has paid the first user's prize, so the second pass needs another
            // account.
            LogOut();
            LogIn("net:StartLoginByAccount('bob', 'secret', '0')");
        }
        Offer({{9, 25000, u"first"}});
        requests.Misbehave(13, Sandbox::Dispatcher::Misdeed::ANSWER_LATE);
        EnterScene(1, {CompId::FINANCE});
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
        AwaitAnswers(); // The scene's first frames have asked already.
        EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({9})));
        // This scene has no finance component, so the late answer finds nobody to report to.
        EnterScene(2);
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
        requests.SendLateAnswers();
        AwaitDelivery();
        if (!isSessionKept)
        {
            EnterScene(NetComp::LOGIN_SCENE);
            EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] {
                return trace.Contains("WARNING: ~PrizeResults - The session ended before a finance component reported "
                                      "the prize\n  id: 9, amount: 25000, text: first\n");
            }));
            EXPECT_EQ(trace.Count("WARNING: ~PrizeResults"), 1u);
            EXPECT_THAT(TakeRecords(), IsEmpty());
            continue;
        }

        EnterScene(1, {CompId::FINANCE});
        AwaitAnswers();
        // The kept result is not reported yet, because this component has no callback. The notice
        // and the record follow once the callback is set.
        EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery)) << "nothing waits at the server";
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
        EXPECT_THAT(Converse(), ElementsAre(TotalNotice(25000)));
        EXPECT_THAT(TakeRecords(), ElementsAre("7 2.5 first"));
        EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 25000);

        // One more component in the same session shows that reporting has used up the kept result.
        EnterScene(2, {CompId::FINANCE});
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
        clock.Advance(60s);
        Converse();
        EXPECT_THAT(TakeRecords(), IsEmpty()) << "never twice";
        EXPECT_FALSE(trace.Contains("PrizeResults")) << trace.Text();
    }
}

// The wait is counted from the request, not from the start of the component that takes it over.
// With a start after 10 s the request is repeated at 30 s; with a start after 40 s it is repeated
// at once.
TEST_F(PrizesOnAClock, ACollectionWhoseResultIsLostIsAskedForAgainByTheFinanceComponentThatRunsAtItsBound)
{
    using namespace std::chrono_literals;
    // How long after the request the next scene's finance component starts: before the bound, or after it.
    for (const auto& [user, scenes, startsAfter] : {std::tuple{"bob", 10, 10s}, {"carol", 20, 40s}})
    {
        SCOPED_TRACE(user);
        LogOut();
        LogIn(Tezzo::Sprintf("net:StartLoginByAccount('%s', 'secret', '0')", user));
        Offer({{9, 25000, u"first"}});
        requests.Misbehave(13, Sandbox::Dispatcher::Misdeed::LOSE_ANSWER);
        EnterScene(scenes + 1, {CompId::FINANCE});
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
        AwaitAnswers();
        EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({9})));
        EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 25000) << "the Base has paid";

        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
        EnterScene(scenes + 2);
        clock.Advance(startsAfter);
        // Frames without a finance component must send nothing. A request made here would come
        // ahead of the two queries in the next Converse.
        RunFrames(3);
        EnterScene(scenes + 3, {CompId::FINANCE});
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
        AwaitAnswers();
        if (startsAfter < PrizeCollector::COLLECT_TIMEOUT)
        {
            EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery)) << "the Base lists nothing that is due";
            // 30 - 10 - 1 = 19 s brings the wait to 29 s, just short of the bound, and the next
            // second reaches it.
            clock.Advance(PrizeCollector::COLLECT_TIMEOUT - startsAfter - 1s);
            EXPECT_THAT(Converse(), IsEmpty());
            clock.Advance(1s);
            EXPECT_THAT(Converse(), ElementsAre(CollectRequest({9}), TotalNotice(25000)));
        }
        else
            EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, CollectRequest({9}), TotalNotice(25000)));
        EXPECT_THAT(TakeRecords(), ElementsAre("7 2.5 first"));
        EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 25000) << "and paid once";

        clock.Advance(60s);
        EXPECT_THAT(Converse(), IsEmpty());
        EXPECT_THAT(TakeRecords(), IsEmpty());
        EXPECT_EQ(trace.Count("WARNING"), 1u) << trace.Text();
        // The text says 30 s in both cases, even where 40 s have passed: it gives the bound, not
        // the time elapsed.
        EXPECT_TRUE(trace.Contains("WARNING: SendDueRequests - No result of collecting came in time; the prizes are "
                                   "asked for again\n  pending: 1, waited: 30 s\n"));
    }
}

// The service has paid, but the client cannot know that, so the warning says only that the prizes
// may have been paid. Both prizes share one warning, in order of id.
TEST_F(PrizesOnAClock, ACollectionWhoseResultHasNotComeWhenTheSessionEndsIsNamedInOneWarning)
{
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"a log-out", [] { LogOut(); }},
        {"the link drops",
         [this] {
             base.CloseAll();
             EnterScene(NetComp::LOGIN_SCENE);
         }},
    };
    for (const auto& [ending, end] : endings)
    {
        SCOPED_TRACE(ending);
        // The first pass still has the login from SetUp; the second comes after a log-out.
        if (!Net()->IsConnected())
            LogIn("net:StartLoginByAccount('bob', 'secret', '0')"); // Alice's prizes are paid.
        Offer({{9, 25000, u"first"}, {4, 15000, u"second"}});
        requests.Misbehave(13, Sandbox::Dispatcher::Misdeed::LOSE_ANSWER);
        EnterScene(1, {CompId::FINANCE});
        RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
        AwaitAnswers();
        EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({4, 9})));
        EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 40000) << "the Base has paid";

        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
        end();
        EXPECT_TRUE(RunUntil([&] {
            return trace.Contains("WARNING: ~PrizeResults - The session ended before the result of collecting its "
                                  "prizes came; they may have been paid\n  id: 4, amount: 15000, text: second\n"
                                  "  id: 9, amount: 25000, text: first\n");
        })) << trace.Text();
        EXPECT_EQ(trace.Count("WARNING: ~PrizeResults"), 1u);
        EXPECT_THAT(TakeRecords(), IsEmpty());
    }
}

// The repeated part of the list shows prizes 4 and 9 as due after they were paid and reported.
// What the session remembers of them must outlast the first component, or the second would collect
// them again.
TEST_F(PrizesOnAClock, APrizeThatAStaleListStillShowsIsToldOnce)
{
    using namespace std::chrono_literals;
    Offer({{9, 25000, u"first"}, {4, 15000, u"second"}});
    requests.Misbehave(12, Sandbox::Dispatcher::Misdeed::ANSWER_AGAIN_LATE); // Its last part comes again later.
    EnterScene(1, {CompId::FINANCE});
    RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
    AwaitAnswers();
    EXPECT_THAT(Converse(),
                ElementsAre(typeQuery, moneyQuery, listRequest, CollectRequest({4, 9}), TotalNotice(40000)));
    EXPECT_THAT(TakeRecords(), ElementsAre("7 4 自動領取"));

    EnterScene(2);
    EnterScene(3, {CompId::FINANCE});
    RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
    AwaitAnswers();
    EXPECT_THAT(Converse(), ElementsAre(typeQuery, moneyQuery));
    requests.SendLateAnswers();
    clock.Advance(60s);
    EXPECT_THAT(Converse(), IsEmpty()) << "nothing is collected again";
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(FindSession()->GetMoney(Vek::CURRENCY_GOLD_COINS), 40000);
}

// Each answer arrives when the service is already unavailable, so the client knows its next step
// but has to hold it back. Every return of the service therefore releases exactly one step.
TEST_F(Prizes, EveryRequestWaitsUntilTheServiceIsAvailable)
{
    // The service goes away just before each of its answers. That to 11 waits for 17, which leaves in the same frame.
    const auto goAway = Sandbox::Reply(Sandbox::Lobby::ServiceState(5, false));
    requests.Once(17, Sandbox::InTurn({goAway, requests.On(11, Sandbox::StaySilent())}));
    requests.Once(12, Sandbox::InTurn({goAway, requests.On(12, Sandbox::StaySilent())}));
    Offer({{1, 10000, u"late"}});
    SetAvailable(false);
    // The client must know that the service is away before the component starts, or the first
    // queries could slip out.
    AwaitDelivery();
    Start();

    const std::vector<Frame> steps[] = {
        {typeQuery, moneyQuery}, {listRequest}, {CollectRequest({1}), TotalNotice(10000)}};
    EXPECT_THAT(Converse(), IsEmpty());
    for (const auto& step : steps)
    {
        SetAvailable(true);
        EXPECT_EQ(Converse(), step);
    }
    EXPECT_THAT(TakeRecords(), ElementsAre("7 1 late"));
}

// Seven commands are queued, counting the mark of AwaitDelivery. The first frame takes 11, 12, 14,
// the truncated 19 and the 19 with three currencies; the second takes the rest. Commands that fail
// count towards the five as well.
TEST_F(Prizes, FiveCommandsAreHandledPerFrameWhateverFails)
{
    Offer({});
    // Each error its own, so that each is told.
    Start("function(...) Record(...) failures = (failures or 0) + 1; error('ouch ' .. failures) end");
    Converse();
    RunFrames(); // Takes the fixture's own mark out of the queue.

    for (const std::uint8_t type : {11, 12, 14})
        Push(type);
    // Cuts the 38 bytes within the closing amount. The entry of 10000 is whole, yet no part of a
    // truncated message is reported.
    Push(19, AttainMoney({{7, 10000}}).substr(0, 32));
    // Currency 2 is skipped, while the negative amount of currency 7 is reported like a positive
    // one.
    Push(19, AttainMoney({{2, 10000}, {7, -5000}, {7, 20000}}));
    Push(19, AttainMoney({{7, 30000}}));
    AwaitDelivery();

    RunFrames();
    EXPECT_THAT(TakeRecords(), ElementsAre("7 -0.5 自動領取", "7 2 自動領取"));
    RunFrames();
    EXPECT_THAT(TakeRecords(), ElementsAre("7 3 自動領取"));
    // One error for each of the three records: a throwing callback stops neither the other amounts
    // of its message nor later commands.
    EXPECT_EQ(TakeScriptErrors().size(), 3u);
}

// Within the same session Reconnect fails on the name already registered, and the component goes
// on working with its old registration.
TEST_F(Prizes, ReconnectMovesToANewSessionOnly)
{
    Offer({});
    Start();
    Converse();
    const auto oldChannel = FindSession()->CreateServiceClient(Vek::SERVICE_FINANCE);

    EXPECT_THAT(ErrorOf("Kestrin.GetFinanceComp():Reconnect()"), HasSubstr("Duplicate keyName"));
    Push(19, AttainMoney({{7, 10000}}));
    Converse();
    EXPECT_THAT(TakeRecords(), ElementsAre("7 1 自動領取"));

    EnterScene(NetComp::LOGIN_SCENE);
    RunScript("Kestrin.GetFinanceComp():Reconnect()");
    LogIn();
    RunScript("Kestrin.GetFinanceComp():Reconnect()");
    // False means that the handler is gone from the old session's channel.
    EXPECT_FALSE(oldChannel->RemoveCommandHandler("FinanceClient"));

    // Without a callback in the new session this amount is dropped, not saved up: after the
    // callback is set, just the 30000 is recorded.
    Push(19, AttainMoney({{7, 20000}}));
    EXPECT_THAT(Converse(), IsEmpty());
    RunScript("Kestrin.GetFinanceComp():SetAutoGetPrizeCallback(Record)");
    Push(19, AttainMoney({{7, 30000}}));
    Converse();
    EXPECT_THAT(TakeRecords(), ElementsAre("7 3 自動領取"));
}

TEST_F(Prizes, TheSceneAndTheSessionMayEndWithCommandsInFlight)
{
    // The login scene ends the session and so has to come last, since the other passes need it.
    for (const int nextScene : {2, 2, 2, NetComp::LOGIN_SCENE})
    {
        EnterScene(1, {CompId::FINANCE});
        const std::weak_ptr finance = FindComp<FinanceComp>();
        // The thread is joined at the end of each pass, so its commands are still being pushed
        // while the scene changes but never run into the next pass.
        const std::jthread flood([this] {
            for (int i = 0; i < 200; ++i)
                Push(19, AttainMoney({{7, 1}}));
        });
        EnterScene(nextScene);
        EXPECT_TRUE(Eval<bool>("Kestrin.GetFinanceComp() == nil"));
        // A handler that kept the component alive beyond its scene would show here.
        EXPECT_TRUE(finance.expired());
    }
}

// Prizes 2 to 12 are due, but just the first seven are requested; 9 to 12 are left. Unlike the
// component, this client sends no total and reports nothing.
TEST_F(Prizes, TheOlderClientCollectsOneBatchSilently)
{
    Lines reports;
    FinanceClient client([&](auto, auto, const std::string& text) { reports.push_back(text); });
    const auto process = [&] { client.Process(); };
    std::vector<Sandbox::FinanceService::Prize> prizes = {{1, 100, u"chips", "00060002"}};
    for (std::uint32_t id = 2; id <= 12; ++id)
        prizes.push_back({id, 100});
    Offer(prizes);
    client.OnStart();

    Push(11, "\x01");
    EXPECT_THAT(Converse(process), ElementsAre(Frame{17, Writer().U32(22)}));
    // The list is requested after an 11 that carries 5, not after the one that carries 1.
    Push(11, "\x05");
    EXPECT_THAT(Converse(process), ElementsAre(listRequest, CollectRequest({2, 3, 4, 5, 6, 7, 8})));
    EXPECT_THAT(reports, IsEmpty());
}

// Command 18 comes four times and 19 twice with content, yet 16 and 17 each go out once. The
// amounts are reported undivided.
TEST_F(Prizes, TheOlderClientReportsEveryCurrencyAndSynchronisesOnce)
{
    Lines reports;
    FinanceClient client([&](Vek::CurrencyType type, std::int64_t amount, const std::string&) {
        reports.push_back(Tezzo::Sprintf("%d:%d", type, amount));
    });
    client.OnStart();

    Push(18);
    Push(19);
    Push(19, AttainMoney({}, false));
    Push(18);
    Push(19, AttainMoney({{2, 5}}));
    Push(18);
    Push(18);
    EXPECT_THAT(Converse([&] { client.Process(); }),
                ElementsAre(Frame{16, Writer().U64(-20000)}, Frame{17, Writer().U32(22)}));
    // The first message has its flag off, so it yields 30000 alone. The second yields both single
    // amounts before the listed currency, although the list stands between them in the bytes.
    EXPECT_THAT(reports, ElementsAre("7:30000", "7:-20000", "7:30000", "2:5"));
}
