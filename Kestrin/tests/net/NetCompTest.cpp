#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/core/CompMgr.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using namespace Sandbox;
using namespace std::chrono_literals;
using namespace std::string_literals;
using Testing::Lines;

constexpr std::uint8_t FIND_THEMES = 17;
constexpr std::uint8_t ASK_LOGIN_CODE = 40;

/// Records the connection notices that components get.
struct Observer : Component<CompId::AVATAR_LOADER>, INetObserver
{
    void OnBaseConnected() override { Note("connected"); }
    void OnBaseDisconnected(int reason) override { Note("disconnected " + std::to_string(reason)); }

    static void Note(const std::string& text) { Testing::TestFramework::RunScript("Record('" + text + "')"); }
};

struct ObserverFactory : CompFactory
{
    CompResult CreateCompById(CompId id) override
    {
        return id == Observer::ID ? CompResult{std::make_shared<Observer>(), CompKind::PERMANENT} : CompResult();
    }
};

struct NetCompTest : Test, Testing::TestLogin
{
    NetCompTest() { BootOnline({}, std::make_shared<ObserverFactory>()); }

    /// Returns when the session has handled all that the Base server sent before, without running a frame.
    void Settle()
    {
        const std::int64_t money = Net()->GetUserClient()->GetMoney(Vek::CURRENCY_CHIPS);
        Credit(Lobby::CHIPS, 1);
        ASSERT_TRUE(WaitUntil([&] { return Net()->GetUserClient()->GetMoney(Vek::CURRENCY_CHIPS) > money; }));
    }

    void Credit(std::uint32_t currency, std::int64_t amount)
    {
        platform.Run([&] { lobby.Credit(*base.GetConnections().back(), currency, amount); });
    }

    void LogInAndListThemes()
    {
        // The list of a session that was lost is still shown: the new session's own answer is what is waited for.
        base.ClearFrames();
        LogIn();
        ASSERT_TRUE(RunUntil([&] { return !base.GetFrames(FIND_THEMES).empty(); }));
        ASSERT_TRUE(RunUntilScript("#net:GetAllThemeInfo() == 2"));
        Settle();
        RunFrames(2);
        base.ClearFrames();
    }

    static bool WaitUntil(const std::function<bool()>& condition) { return Tezzo::Testing::WaitUntil(condition); }
};

TEST_F(NetCompTest, AnswersAboutTheUserHaveDefaultsWithoutASession)
{
    const std::string describe = R"(Record(net:GetMoney(), net:GetMoney('2'), net:GetWebDomainType(), net:GetCheckKey(),
        net:GetDisconnectReason(), net:IsAlias(), net:GetVIP(), net:GetUserStatus().verified, net:GetAccount()))";
    RunScript("net:SendCommand({m_type = 200})");
    EXPECT_EQ(Outcome(describe), "0 0 -1 0 -1 false 0 nil ");

    LogIn();
    Credit(Lobby::GOLD_COINS, 123456);
    ASSERT_TRUE(RunUntilScript("net:GetMoney() > 0"));
    EXPECT_EQ(Outcome(describe), "12.3456 1000 0 1001 -1 false 0 true alice");
    EXPECT_THAT(base.GetFrames(200), IsEmpty());
}

TEST_F(NetCompTest, CallbacksAreTakenAllTogetherOrNotAtAll)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    RunScript("local lacking = Recorder(); lacking.OnAppleAutoLogin = 5; net:RegisterCallback(lacking)");
    RunScript("net:StartLoginByAccount('alice', 'secret', '0')");
    ASSERT_TRUE(RunUntil([] { return Net()->IsConnected(); }));
    EXPECT_THAT(TakeRecords(), IsEmpty());

    // Each refusal is named once; no table at all is not a mistake.
    RunScript(
        "for _ = 1, 2 do net:RegisterOnCommand({OnComand = print}); net:FBFriendsCallback({OnFBGetFriendsResult = "
        "print}); net:RegisterOnCommand(nil) end");
    const std::string REFUSED = " - Callback table lacks a function and is refused\n  function: ";
    EXPECT_EQ(trace.Text(), "WARNING: RegisterCallback" + REFUSED + "OnAppleAutoLogin\n" +
                                "WARNING: RegisterOnCommand" + REFUSED + "OnCommand\n" + "WARNING: FBFriendsCallback" +
                                REFUSED + "OnFBInviteFriendsResult\n");
}

TEST_F(NetCompTest, CommandsTravelBothWaysAndArriveInOrderFivePerFrame)
{
    LogInAndListThemes();
    RunScript(R"(
        net:RegisterOnCommand(Recorder())
        net:RegisterOnCommand({})
        net:AddCallbackForLuaObserver(201, Recorder())
        net:AddCallbackForLuaSequenceJsonCommand(202, Recorder()))");
    for (const char* text : {"a", "b", "c", "d"})
        base.Push({200, Writer().Text(text)});
    base.Push({201, Writer().Command({9, Writer().Text("{}").Text("e")})});
    base.Push({202, Writer().U32(1).U8(true).Text("f")});
    Settle();

    RunFrames();
    EXPECT_EQ(TakeRecords(),
              (Lines{"OnCommand 200 a", "OnCommand 200 b", "OnCommand 200 c", "OnCommand 200 d", "OnCommand 9 e"}));
    RunFrames();
    EXPECT_EQ(TakeRecords(), (Lines{"HandleHeader 1", "HandleItem f"}));

    base.On(201, Echo());
    EXPECT_EQ(Outcome("net:RemoveCallbackForLuaObserver(201); net:SendCommand({m_type = 201, m_content = 'hello'})"),
              "OnCommand 201 hello");
}

TEST_F(NetCompTest, QueriesShareOneQuestionAndMayAskAgainFromTheirCallback)
{
    LogInAndListThemes();
    RunScript(R"(
        net:FindThemes(function(themes) Record(themes[2].themeTitle, themes[2].customStatus); error('fails') end)
        net:FindThemes(function() net:FindThemes(function(themes) Record('again', #themes) end) end))");
    ASSERT_TRUE(RunUntilScript("#records == 2"));
    EXPECT_EQ(TakeRecords(), (Lines{"Dice Table {}", "again 2"}));
    EXPECT_EQ(base.GetFrames(FIND_THEMES).size(), 2u);
    EXPECT_EQ(TakeScriptErrors().size(), 1u);

    std::string code;
    RunScript("net:ReqLcCode(Record)");
    Net()->QueryLcEncode("Test", [&](const std::string& text) { code = text; });
    EXPECT_EQ(Outcome(), "code-alice");
    EXPECT_EQ(code, "code-alice");
    ASSERT_EQ(base.GetFrames(ASK_LOGIN_CODE).size(), 1u);
    EXPECT_EQ(base.GetFrames(ASK_LOGIN_CODE)[0].payload.at(1), 300 % 256);
}

TEST_F(NetCompTest, AnUnansweredThemeQueryIsAnsweredWithTheListAtTheBoundAndBlocksNoLaterQuery)
{
    LogInAndListThemes();
    Tezzo::Testing::FakeClock clock;
    const Handler usual = base.On(FIND_THEMES, StaySilent());
    RunScript("net:FindThemes(function(themes) Record('late', #themes) end)");
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(FIND_THEMES).size() == 1; }));
    clock.Advance(NetComp::THEME_ANSWER_LIMIT - 1s);
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    clock.Advance(1s);
    EXPECT_EQ(Outcome(), "late 2");
    base.On(FIND_THEMES, usual);
    EXPECT_EQ(Outcome("net:FindThemes(function(themes) Record('again', #themes) end)"), "again 2");
    EXPECT_EQ(base.GetFrames(FIND_THEMES).size(), 2u);
}

TEST_F(NetCompTest, AThemeWithADamagedStatusDoesNotCostTheList)
{
    Writer list = Writer().U32(1).U8(true).U16(2);
    for (const Bytes& status : {"\x09\0ab"s, "\x02\0[]"s})
        list.Text("Dice").WideText(u"骰").WideText(u"d").U32(1).U32(2).U32(3).U32(4).U8(5).Text(status);
    base.On(FIND_THEMES, Reply({FIND_THEMES, list}));

    LogIn();
    ASSERT_TRUE(RunUntilScript("#net:GetAllThemeInfo() == 2"));
    EXPECT_EQ(Outcome(R"(for _, t in ipairs(net:GetAllThemeInfo()) do
                             Record(t.themeName, t.themeTitle, t.themeDesc, t.maxPlayers, t.numPlayers, t.maxRooms,
                                    t.numPlayingRooms, t.gameServerType, t.customStatus) end)"),
              "Dice 骰 d 1 2 3 4 5 {}, Dice 骰 d 1 2 3 4 5 []");
}

TEST_F(NetCompTest, QueriesWithoutASessionAreAnsweredEmptyInTheNextFrame)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    std::optional<std::string> code;
    RunScript("net:FindThemes(function(t) Record('themes', #t) end); net:ReqLcCode(function(c) Record('code', c) end)\n"
              "Kestrin.Uploader.UploadImage('" +
              writable.Write("issue.png", "abc") + "', '7')");
    Net()->QueryLcEncode("Test", [&](const std::string& text) { code = text; });
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_FALSE(code);

    RunFrames(1);
    EXPECT_EQ(TakeRecords(), (Lines{"themes 0", "code "}));
    EXPECT_EQ(code, "");
    // Each under its own name, once.
    for (const char* call : {"FindThemes", "ReqLcCode", "UploadImage", "Test"})
        EXPECT_EQ(trace.Count("WARNING: "s + call + " - There is no session to ask; the answer is empty"), 1u) << call;
    EXPECT_EQ(trace.Count("There is no session to ask"), 4u);
    RunScript("net:ReqLcCode(function(c) Record('code', c) end)");
    RunFrames(1);
    EXPECT_EQ(TakeRecords(), (Lines{"code "}));
    EXPECT_EQ(trace.Count("There is no session to ask"), 4u);
}

TEST_F(NetCompTest, QueriesThatTheSessionTakesAlongAreAnsweredAtItsEnd)
{
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"a lost link", [&] { base.ResetAll(); }},
        {"the log-out", [] { EnterScene(NetComp::LOGIN_SCENE); }},
    };
    for (const auto& [name, end] : ends)
    {
        LogInAndListThemes();
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        const Handler themes = base.On(FIND_THEMES, StaySilent());
        const Handler codes = base.On(ASK_LOGIN_CODE, StaySilent());
        RunScript(R"(net:FindThemes(function(t) Record('themes', #t) end)
                     net:ReqLcCode(function(c) Record('code', c) end))");
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(ASK_LOGIN_CODE).size() == 1; })) << name;
        end();
        ASSERT_TRUE(RunUntilScript("#records == 2")) << name;
        EXPECT_EQ(TakeRecords(), (Lines{"themes 2", "code "})) << name;
        EXPECT_EQ(trace.Count("No answer will come"), 2u) << name;
        base.On(FIND_THEMES, themes);
        base.On(ASK_LOGIN_CODE, codes);
        ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_IDLE; })) << name;
    }
}

TEST_F(NetCompTest, AnUnansweredCodeQueryFailsAtTheBoundAndTheNextOneIsAsked)
{
    LogIn();
    Tezzo::Testing::FakeClock clock;
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    base.Once(ASK_LOGIN_CODE, StaySilent());
    RunScript("net:ReqLcCode(function(c) Record('first', c) end); net:ReqLcCode(function(c) Record('second', c) end)");
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(ASK_LOGIN_CODE).size() == 1; }));
    clock.Advance(NetComp::CODE_ANSWER_LIMIT - 1s);
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    clock.Advance(1s);
    RunFrames(1);
    EXPECT_EQ(TakeRecords(), (Lines{"first ", "second "}));
    EXPECT_EQ(trace.Count("the query for the log-in code fails"), 1u);
    EXPECT_EQ(Outcome("net:ReqLcCode(function(c) Record('third', c) end)"), "third code-alice");
}

TEST_F(NetCompTest, AThemePartThatComesTwiceIsKeptOnce)
{
    LogInAndListThemes();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    base.Misbehave(FIND_THEMES, Sandbox::Dispatcher::Misdeed::REPEAT_PART);
    EXPECT_EQ(Outcome("net:FindThemes(function(t) Record(#t, #net:GetAllThemeInfo()) end)"), "2 2");
    EXPECT_EQ(trace.Count("A part of the list came twice; the repeat is dropped"), 1u);
}

TEST_F(NetCompTest, ATextInPiecesFromTheBaseReachesTheScriptAsItWasSent)
{
    struct Piece
    {
        std::uint32_t id;
        bool isLast;
        const char* text;
    };
    const std::tuple<const char*, std::vector<Piece>, const char*> CASES[] = {
        {"a lost last piece", {{5, false, "[\"lost"}, {6, true, "[2]"}}, "[2]"},
        {"interleaved ids", {{7, false, "[7,"}, {8, false, "[8,"}, {7, true, "7]"}, {8, true, "8]"}}, "[8,8]"},
        {"equal pieces", {{9, false, "ab"}, {9, false, "ab"}, {9, true, "c"}}, "ababc"},
        {"an older id", {{8, true, "[0]"}, {10, true, "[10]"}}, "[10]"},
    };
    LogIn();
    RunScript("net:AddCallbackForLuaSequenceJsonCommand(202, {HandleHeader = function() end, HandleItem = function(_, "
              "text) Record(text) end})");
    for (const auto& [name, pieces, text] : CASES)
    {
        for (const auto& [id, isLast, piece] : pieces)
            base.Push({202, Writer().U32(id).U8(isLast).Text(piece)});
        Settle();
        RunFrames(2);
        EXPECT_EQ(TakeRecords(), Lines{text}) << name;
    }

    // The next session numbers its texts afresh.
    LogOut();
    LogIn();
    TakeRecords();
    base.Push({202, Writer().U32(1).U8(true).Text("[1]")});
    Settle();
    RunFrames(2);
    EXPECT_EQ(TakeRecords(), Lines{"[1]"}) << "a new session";
}

TEST_F(NetCompTest, AThemeListThatNeverEndsIsDroppedAtItsBoundAndTheNextIsTaken)
{
    constexpr std::size_t THEMES_PER_PART = 30;
    const auto part = [](std::uint32_t id, bool isLast, std::size_t count, const std::string& prefix) {
        Writer themes = Writer().U32(id).U8(isLast).U16(count);
        for (std::size_t i = 0; i < count; ++i)
            themes.Text(prefix + std::to_string(i))
                .WideText(u"t")
                .WideText(u"")
                .U32(8)
                .U32(0)
                .U32(1)
                .U32(0)
                .U8(0)
                .Text("");
        return Encode({FIND_THEMES, themes});
    };
    LogInAndListThemes();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);

    Bytes flood;
    for (std::size_t sent = 0; sent <= Vek::SequenceBounds::MAX_ITEMS; sent += THEMES_PER_PART)
        flood += part(1000, false, THEMES_PER_PART, std::to_string(sent) + '.');
    flood += part(1000, true, 1, "end.") + part(1001, true, 1, "next.");
    base.PushBytes(flood);

    ASSERT_TRUE(RunUntilScript("net:GetAllThemeInfo()[1].themeName == 'next.0'"));
    EXPECT_EQ(Eval<int>("#net:GetAllThemeInfo()"), 1);
    EXPECT_EQ(trace.Count("WARNING: Receive"), 1u);
    EXPECT_EQ(trace.Count("The list is too long; it is dropped"), 1u);
}

TEST_F(NetCompTest, ALostCodeReplyIsAnsweredEmptyAtTheSessionsEndAndNotForAnotherUser)
{
    LogIn();
    base.Once(ASK_LOGIN_CODE, CloseConnection());
    RunScript("net:ReqLcCode(function(code) Record('stale', code) end)");
    ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_IDLE; }));
    ASSERT_TRUE(RunUntilScript("#records == 1"));
    EXPECT_EQ(TakeRecords(), Lines{"stale "});

    LogIn("net:StartLoginByAccount('bob', 'x', '0')");
    EXPECT_EQ(Outcome("net:ReqLcCode(Record)"), "code-bob");
}

TEST_F(NetCompTest, ARefusedCodeIsAnsweredEmptyAndBlocksNoLaterQuery)
{
    LogIn();
    base.Once(ASK_LOGIN_CODE, Reply({ASK_LOGIN_CODE, Writer().U8(1).U8(44).U8(0).Text("")}));
    std::optional<std::string> code;
    Net()->QueryLcEncode("Test", [&](const std::string& text) { code = text; });
    EXPECT_EQ(Outcome("net:ReqLcCode(function(code) Record('refused', code) end)"), "refused ");
    EXPECT_EQ(code, "");

    EXPECT_EQ(Outcome("net:ReqLcCode(Record)"), "code-alice");
    EXPECT_EQ(base.GetFrames(ASK_LOGIN_CODE).size(), 2u);
}

TEST_F(NetCompTest, ObserversHearOfEachConnectionAndItsEndOnce)
{
    LogIn();
    EnterScene(1, {Observer::ID});
    EXPECT_EQ(TakeRecords(), Lines{"connected"});

    base.ResetAll();
    EXPECT_EQ(Outcome(), "disconnected 6");
    EXPECT_EQ(Eval<int>("net:GetDisconnectReason()"), 6);

    LogInAndListThemes();
    const std::weak_ptr session = Net()->GetUserClient();
    Net()->GetUserClient()->CreateServiceClient(Vek::SERVICE_FINANCE);
    LogOut();
    EXPECT_EQ(TakeRecords(), (Lines{"connected", "disconnected 24"}));
    EXPECT_TRUE(session.expired());
    EXPECT_TRUE(WaitUntil([&] { return !base.GetFrames(BASE_LOG_OUT).empty(); })); // The log-out goes on after it.
    EXPECT_EQ(base.GetFrames(BASE_LOG_OUT).size(), 1u);
    EXPECT_TRUE(Eval<bool>("#net:GetAllThemeInfo() == 0"));
    LogIn();
}

TEST_F(NetCompTest, LeavingForTheLogInSceneUnderTrafficHoldsNoFrame)
{
    Tezzo::Testing::FakeClock clock;
    LogIn();
    Bytes traffic;
    for (int i = 0; i < 50000; ++i)
        traffic += Encode({200});
    base.PushBytes(traffic);

    EnterScene(NetComp::LOGIN_SCENE);
    EXPECT_TRUE(HasSessionThread()); // The session logs out behind its traffic, on a thread of its own.
    EXPECT_TRUE(WaitUntil([&] { return clock.Advance(100ms), !HasSessionThread(); }));
    TakeRecords();
    LogIn();
}

TEST_F(NetCompTest, AConnectionThatEndsBetweenTwoFramesIsStillReported)
{
    EnterScene(1, {Observer::ID});
    base.On(FIND_THEMES, CloseConnection());
    RunScript("net:StartLoginByAccount('alice', 'secret', '0')");
    ASSERT_TRUE(RunUntil([] { return Net()->GetUserClient() != nullptr; }));
    ASSERT_TRUE(WaitUntil([] { return Net()->GetUserClient()->IsDisconnected(); }));

    ASSERT_TRUE(RunUntilScript("#records == 3"));
    EXPECT_THAT(TakeRecords(), ElementsAre("OnConnected", "connected", StartsWith("disconnected")));
}

TEST_F(NetCompTest, AScriptErrorInOnConnectedCostsNoNotice)
{
    EnterScene(1, {Observer::ID});
    Dari::Instance()->SetPendingLaunchUrl("app://gift");
    LogIn(R"(
        function LaunchAppFromURL(url) Record(url); error('first') end
        local callbacks = Recorder()
        function callbacks:OnConnected() error('second') end
        net:RegisterCallback(callbacks)
        net:StartLoginByAccount('alice', 'secret', '0'))");
    EXPECT_EQ(TakeRecords(), (Lines{"app://gift", "connected"}));
    EXPECT_EQ(Dari::Instance()->TakePendingLaunchUrl(), "");
    EXPECT_EQ(TakeScriptErrors().size(), 2u);
}

TEST_F(NetCompTest, StoppingLogsOutAndShuttingDownReleasesTheSession)
{
    LogIn();
    const auto comps = Dari::Instance()->GetCompMgr().get();
    comps->RemoveComp(CompId::NET);
    ASSERT_TRUE(RunUntil([] { return !Net(); }));
    EXPECT_EQ(base.GetFrames(BASE_LOG_OUT).size(), 1u);

    EnterScene(1, {CompId::NET});
    LogIn("Kestrin.GetNetComp():StartLoginByAccount('alice', 'secret', '0')");
    const std::weak_ptr session = Net()->GetUserClient();
    Net()->GetUserClient()->CreateServiceClient(Vek::SERVICE_FINANCE);
    for (int i = 0; i < 200; ++i)
        base.Push({200});
    Shutdown();
    EXPECT_TRUE(session.expired());
}

} // namespace
} // namespace Kestrin
