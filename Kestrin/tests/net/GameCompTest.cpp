/*
 * Plays the game and service components against sandbox servers: scripts or a native handler join,
 * play and leave, while the Base answers, stays silent or answers late. The session's worker hands
 * over what the servers send, and callbacks follow in later frames. A test therefore waits for a
 * request to reach the Base before it moves on, and uses Flush and RunFrames before it claims that
 * nothing came. Time limits run on a FakeClock, made before the log in by the tests that need one.
 */
#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/net/FindSession.h>
#include <Kestrin/net/GameClientHandler.h>
#include <Kestrin/net/ServiceComp.h>
#include <Tezzo/Testing/FakeClock.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>
#include <Vek/IServiceClient.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using Sandbox::Channel;
using Sandbox::Writer;
using Testing::Lines;

// Frame types on the connection to the Base. Tests use these three to count the client's requests
// and to choose how the Base treats them.
constexpr std::uint8_t JOIN_GAME = 18;
constexpr std::uint8_t LEAVE_GAME = 19;
constexpr std::uint8_t LOG_OUT = 21;
// Taken from the client's own constant, so the tests follow when the limit changes.
constexpr auto JOIN_LIMIT = std::chrono::milliseconds(Vek::IGameClient::JOIN_LIMIT);
constexpr auto ANSWER_LATE = Sandbox::Dispatcher::Misdeed::ANSWER_LATE;
constexpr std::uint8_t EXCHANGE_ANSWER = 28;
// The scripts write this number out as 1 in CreateServiceClient, so the two must stay equal.
constexpr std::uint32_t MESSAGE_SERVICE = 1;

// Starts in a scene that has the game and service components, but without a log in. Each test logs
// in itself, which lets one of them check the components without a session.
struct Playing : Test, Testing::TestLogin
{
    Playing()
    {
        BootOnline();
        EnterPlayScene();
    }

    /// Scripts have the game component as `game`, and its callbacks are recorded; `Join(name)` joins a theme.
    static void EnterPlayScene()
    {
        EnterScene(1, {CompId::GAME, CompId::SERVICE});
        // The second RegisterCallback replaces the empty table of the first. `callbacks` stays
        // global and is looked into when an event comes, so a test can add a function to it later,
        // as the one for currency exchanges does.
        RunScript(R"(
            game, services = Kestrin.GetGameComp(), Kestrin.GetServiceComp()
            game:RegisterCallback({})
            callbacks = {}
            for _, name in ipairs {'OnJoined', 'OnJoinFailed', 'OnLeft', 'OnCommand'} do
                callbacks[name] = function(_, ...) Record(name, ...) end
            end
            game:RegisterCallback(callbacks)
            function Join(name) game:Join(name, {m_contry = 1, m_phase = 2, m_number = 3}) end)");
    }

    // Runs the script, then frames until at least `count` records are there, and takes them all. A
    // surplus record that has come by then shows up in the comparison; one that comes later does
    // not, so tests that must exclude it run more frames. An empty script only waits.
    static Lines Await(std::size_t count, const std::string& script = {})
    {
        RunScript(script);
        EXPECT_TRUE(RunUntilScript("#records >= " + std::to_string(count))) << script;
        return TakeRecords();
    }

    /// Joins a game whose permit the Base holds back until `SendLateAnswers`.
    void BeginHeldJoin()
    {
        base.Misbehave(JOIN_GAME, ANSWER_LATE);
        RunScript("Join('Echo')");
        // The request must have reached the Base before a test goes on, as until then there is no
        // answer to hold back.
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(JOIN_GAME).size() == 1; }));
    }

    // The Base gives this first game the index 0, which is why the tests push to Game(0) and
    // GamePass(0) afterwards.
    static void LogInAndJoin()
    {
        LogIn();
        ASSERT_EQ(Await(1, "Join('Echo')"), Lines{"OnJoined 0"});
    }

    /// Returns when the session's worker has handed over all that was pushed before. No frame passes.
    void Flush()
    {
        // Works by order: a marker is pushed on a service channel of its own, behind everything
        // pushed earlier, and once its handler has run, the worker has passed the rest. The flag
        // is shared because the handler may still be registered if the wait fails. It needs a
        // session, so a test must have logged in.
        const auto seen = std::make_shared<std::atomic<bool>>();
        const auto channel = FindSession()->CreateServiceClient(Vek::SERVICE_FINANCE);
        channel->AddCommandHandler("Flush", [seen](const Vek::Command&) { *seen = true; });
        base.Push(Channel::Service(Vek::SERVICE_FINANCE).Wrap({1}));
        EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return seen->load(); }));
        // Gives the name back, so that a test can flush more than once on the same channel.
        channel->RemoveCommandHandler("Flush");
    }
};

TEST_F(Playing, NothingHappensWithoutASession)
{
    // Each call is accepted quietly, even with nil for a command. The theme then reads 0 and no
    // service client is made.
    RunScript("Join('Echo'); game:SendCommand(nil); game:PassCommand(nil); game:Leave()");
    EXPECT_EQ(Eval<int>("game:GetThemeId()"), 0);
    EXPECT_TRUE(Eval<bool>("services:CreateServiceClient(1, 'mail', {}) == nil"));
}

TEST_F(Playing, AScriptJoinsPlaysAndLeaves)
{
    LogIn();
    // A refused join, here with reason 10 for a theme that the Base does not know, leaves the
    // component free to join again.
    EXPECT_EQ(Await(1, "Join('Nowhere')"), Lines{"OnJoinFailed 10"});
    EXPECT_EQ(Await(1, "Join('Echo')"), Lines{"OnJoined 0"});
    // The three numbers of Join follow the theme's name in the order m_contry, m_phase, m_number;
    // the first two take a byte each and the last takes 32 bits.
    EXPECT_EQ(base.GetFrames(JOIN_GAME).back().payload, Sandbox::Bytes(Writer().Text("Echo").U8(1).U8(2).U32(3)));
    EXPECT_EQ(Eval<int>("game:GetThemeId()"), 10001);

    EXPECT_EQ(Await(2, R"(
        game:RegisterOnPassCommandCallback(1, Recorder())
        game:SendCommand {m_type = 50, m_content = 'move'}
        game:PassCommand {m_type = 51})"),
              (Lines{"OnCommand 50 move", "OnPassCommand 51 {}"}));
    EXPECT_EQ(Await(1, "game:Leave()"), Lines{"OnLeft 0"});
}

TEST_F(Playing, APassCommandsTextComesBackFromTheEchoGameToEveryPassListener)
{
    LogInAndJoin();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    EXPECT_EQ(Await(2, R"(
        game:RegisterOnPassCommandCallback(1, Recorder())
        game:RegisterOnPassCommandCallback(2, Recorder())
        game:PassCommand {m_type = 52, m_content = '{"move":"rock"}'})"),
              (Lines{R"(OnPassCommand 52 {"move":"rock"})", R"(OnPassCommand 52 {"move":"rock"})"}));
    // The game gets the script's text as any command carries one, and answers with its kind before the text.
    EXPECT_EQ(platform.Behind(Channel::GamePass(0)).GetFrames(52).at(0).payload,
              Sandbox::Bytes(Writer().Text(R"({"move":"rock"})")));
    EXPECT_EQ(trace.Text(), "");
}

TEST_F(Playing, APassCommandThatIsNoKindAndTextIsNamedOnceForItsType)
{
    LogInAndJoin();
    RunScript("game:RegisterOnPassCommandCallback(1, Recorder())");
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    // Three commands of one type that cannot be read: the first and last are a single byte with no
    // text after it, the middle one is a text with no kind before it. They give one trace line
    // together, with the details of the first.
    for (const Sandbox::Bytes& content :
         {Sandbox::Bytes("\x07"), Sandbox::Bytes(Writer().Text("{}")), Sandbox::Bytes("\x07")})
        base.Push(Channel::GamePass(0).Wrap({52, content}));
    base.Push(Channel::GamePass(0).Wrap({53, Writer().U8(53).Text("{}")}));
    // The readable command was pushed last, so its arrival also shows that the three before it
    // produced no record.
    EXPECT_EQ(Await(1), Lines{"OnPassCommand 53 {}"});

    EXPECT_EQ(trace.Count("A pass command is dropped: its content is not a kind and a text"), 1u);
    EXPECT_TRUE(trace.Contains("  type: 52, length: 1")) << trace.Text();
}

TEST_F(Playing, CommandsOfEveryKindArriveInOrderAndFiveToAFrame)
{
    LogInAndJoin();
    RunScript(R"(
        game:AddCallbackForLuaObserver(60, Recorder())
        game:AddCallbackForLuaSequenceJsonCommand(61, Recorder())
        game:RegisterOnPassCommandCallback(1, Recorder()))");

    const Channel plain = Channel::Game(0);
    base.Push(plain.Wrap({50, Writer().Text("first")}));
    // This command carries another one inside. The observer is told the inner type 9 and the text
    // "item".
    base.Push(plain.Wrap({60, Writer().Command({9, Writer().Text("{}").Text("item")})}));
    base.Push(plain.Wrap({61, Writer().U32(4).U8(false).Text("[1,")}));
    base.Push(Channel::GamePass(0).Wrap({70, Writer().U8(3).Text("{}")}));
    base.Push(plain.Wrap({50, "\xff"}));
    base.Push(plain.Wrap({61, Writer().U32(4).U8(true).Text("2]")}));
    base.Push(plain.Wrap({50, Writer().Text("last")}));
    // All seven commands must be queued before the first frame runs; otherwise the split between
    // the frames would depend on timing.
    Flush();

    RunFrames();
    // Four records for five commands: the one with the byte 0xff cannot be read as a text, gives
    // no record and still uses up a place in the frame. The two commands left over, the end of
    // text 4 and "last", come in the next frame.
    EXPECT_EQ(TakeRecords(), (Lines{"OnCommand 50 first", "OnCommand 9 item", "HandleHeader 4", "OnPassCommand 3 {}"}));
    RunFrames();
    EXPECT_EQ(TakeRecords(), (Lines{"HandleHeader 4", "HandleItem [1,2]", "OnCommand 50 last"}));

    // The next game's server numbers its texts afresh; a game joined beside it does not cut its text.
    EXPECT_EQ(Await(1, "game:Leave()"), Lines{"OnLeft 0"});
    // Dice gets the index 0 that Echo has freed, so `plain` now reaches Dice.
    EXPECT_EQ(Await(1, "Join('Dice')"), Lines{"OnJoined 0"});
    base.Push(plain.Wrap({61, Writer().U32(1).U8(false).Text("[3,")}));
    EXPECT_EQ(Await(1), Lines{"HandleHeader 1"});
    EXPECT_EQ(Await(1, "Join('Echo')"), Lines{"OnJoined 0"});
    base.Push(plain.Wrap({61, Writer().U32(1).U8(true).Text("3]")}));
    EXPECT_EQ(Await(2), (Lines{"HandleHeader 1", "HandleItem [3,3]"}));
}

TEST_F(Playing, AnExchangeKeepsItsWholeAmounts)
{
    LogInAndJoin();
    RunScript(
        "function callbacks:OnCurrencyExchange(r) Record(r.source, r.target, r.sourceAmount, r.targetAmount) end");
    // Both amounts are too large for a signed 32-bit number: 0x100000005 is 4294967301 and would
    // be cut to 5, and 0x80000000 is 2147483648 and would turn negative.
    base.Push({EXCHANGE_ANSWER, Writer().U8(0).U32(0).U32(2).U32(7).U64(0x100000005).U64(0x80000000).U32(10001)});
    EXPECT_EQ(Await(1), Lines{"2 7 4294967301 2147483648"});
}

TEST_F(Playing, ALeaveFollowedAtOnceByAJoinReportsTheOldGamesReason)
{
    LogInAndJoin();
    // The two reports may come in either order, so the test leaves it open. What counts is that
    // the leave carries its own reason 0 and that the theme afterwards is that of Dice.
    EXPECT_THAT(Await(2, "game:Leave(); Join('Dice')"), UnorderedElementsAre("OnLeft 0", "OnJoined 0"));
    EXPECT_EQ(Eval<int>("game:GetThemeId()"), 20001);
}

TEST_F(Playing, ASceneChangeWaitsUntilTheScriptHasHeardOfTheLeave)
{
    LogInAndJoin();
    EnterScene(2);
    // The record is there without another frame, so the scene change did not finish before the
    // callback had run.
    EXPECT_EQ(TakeRecords(), Lines{"OnLeft 0"});
    EXPECT_TRUE(Eval<bool>("Kestrin.GetGameComp() == nil"));
}

TEST_F(Playing, AnAnswerThatComesAfterTheSceneChangeReachesNobody)
{
    LogIn();
    // The Base gives no answer of its own; the test pushes the permit by hand after the scene has
    // changed.
    base.Once(JOIN_GAME, Sandbox::StaySilent());
    RunScript("Join('Echo')");
    EnterScene(2);

    base.Push(Sandbox::Lobby::JoinAnswer(0, 0, {10001, "Echo", u""}));
    base.Push(Channel::Game(0).Wrap({50}));
    // Without this, the empty records could just mean that the permit had not arrived yet.
    Flush();
    RunFrames();
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

TEST_F(Playing, ALostConnectionEndsTheGameAndAStopThatWaitsForIt)
{
    LogInAndJoin();
    // The connection breaks in reply to the leave request, so no answer can come. The stop must
    // end all the same, and the script hears reason 3 in place of 0.
    base.On(LEAVE_GAME, Sandbox::ResetConnection());
    EnterScene(2);
    EXPECT_EQ(TakeRecords(), Lines{"OnLeft 3"});
}

TEST_F(Playing, ASceneChangeLeavesAGameWhoseBaseNeverAnswersTheLeaveAtTheBound)
{
    Tezzo::Testing::FakeClock clock;
    LogInAndJoin();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    // Only starts the change. EnterScene would wait for its end, which cannot come before the
    // clock is moved.
    Strategy()->ChangeScene(2);
    // The leave must be on its way before the clock moves, so that its limit counts from the time
    // at which the clock stands now.
    ASSERT_TRUE(RunUntil([&] { return !base.GetFrames(LEAVE_GAME).empty(); }));
    clock.Advance(LEAVE_LIMIT - std::chrono::seconds(1));
    RunFrames(3);
    EXPECT_FALSE(Strategy()->IsIdle());

    clock.Advance(std::chrono::seconds(1));
    AwaitIdle();
    EXPECT_EQ(Strategy()->GetCurrentSceneId(), 2);
    // A leave that ends at its limit is reported with 0, just as an answered one is.
    EXPECT_EQ(TakeRecords(), Lines{"OnLeft 0"});
    EXPECT_TRUE(Eval<bool>("Kestrin.GetGameComp() == nil"));
}

TEST_F(Playing, AScriptsLeaveThatTheBaseIgnoresEndsAtTheBoundAndOnce)
{
    Tezzo::Testing::FakeClock clock;
    LogInAndJoin();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    RunScript("game:Leave()");
    ASSERT_TRUE(RunUntil([&] { return !base.GetFrames(LEAVE_GAME).empty(); }));
    clock.Advance(LEAVE_LIMIT - std::chrono::seconds(1));
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(Await(1), Lines{"OnLeft 0"});
    // A second full limit shows that the end is reported once and that no further request is sent.
    clock.Advance(LEAVE_LIMIT);
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u);
    // The component is free for a new game although the Base has not answered the leave.
    EXPECT_EQ(Await(1, "Join('Dice')"), Lines{"OnJoined 0"});
}

TEST_F(Playing, AnExpelWhoseLeaveTheBaseIgnoresEndsAtTheBound)
{
    constexpr std::uint8_t EXPEL = 1;
    Tezzo::Testing::FakeClock clock;
    LogInAndJoin();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    base.Push(Channel::GamePass(0).Wrap({EXPEL, Writer().U8(9)}));
    // The client answers the expel with a leave request of its own and holds the report back until
    // that leave ends.
    ASSERT_TRUE(RunUntil([&] { return !base.GetFrames(LEAVE_GAME).empty(); }));
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    clock.Advance(LEAVE_LIMIT);
    // The script gets the 9 that the expel carried, not the 0 of a leave that it asked for itself.
    EXPECT_EQ(Await(1), Lines{"OnLeft 9"});
}

TEST_F(Playing, ASceneChangeThatMeetsAPendingLeaveWaitsForItsBound)
{
    Tezzo::Testing::FakeClock clock;
    LogInAndJoin();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    RunScript("game:Leave()");
    ASSERT_TRUE(RunUntil([&] { return !base.GetFrames(LEAVE_GAME).empty(); }));
    // The scene change comes halfway through the limit. The next step brings the total to one
    // second short of it, and the last second ends the wait; a change that began a limit of its
    // own would still have half of it to go.
    clock.Advance(LEAVE_LIMIT / 2);
    Strategy()->ChangeScene(2);
    clock.Advance(LEAVE_LIMIT / 2 - std::chrono::seconds(1));
    RunFrames(3);
    EXPECT_FALSE(Strategy()->IsIdle());

    clock.Advance(std::chrono::seconds(1));
    AwaitIdle();
    EXPECT_EQ(TakeRecords(), Lines{"OnLeft 0"});
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u);
}

TEST_F(Playing, ALeavesLateAnswerEndsNoGameThatTheBaseLetInSince)
{
    Tezzo::Testing::FakeClock clock;
    LogInAndJoin();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    base.Misbehave(LEAVE_GAME, ANSWER_LATE);
    RunScript("game:Leave()");
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    clock.Advance(LEAVE_LIMIT);
    EXPECT_EQ(Await(1), Lines{"OnLeft 0"});

    // The Base has let Echo go and gives its index to Dice; then Echo's answer comes.
    EXPECT_EQ(Await(1, "Join('Dice')"), Lines{"OnJoined 0"});
    base.SendLateAnswers();
    Flush();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(trace.Count("No leave of this game waits; the answer ends nothing"), 1u);
    EXPECT_FALSE(trace.Contains("state is not LEAVING"));

    // Dice can still be played and left after the stray answer, so its state was not touched. The
    // two leave requests counted below are one for each game.
    EXPECT_EQ(Await(1, "game:SendCommand {m_type = 50, m_content = 'move'}"), Lines{"OnCommand 50 move"});
    EXPECT_EQ(Await(1, "game:Leave()"), Lines{"OnLeft 0"});
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 2u);

    // A command for the game that has gone is not sent, and says so once.
    RunScript("game:SendCommand {m_type = 50}; game:PassCommand {m_type = 51}");
    EXPECT_EQ(trace.Count("The game is not joined; the command is not sent"), 1u);
}

TEST_F(Playing, TheBasesOwnLeaveEndsAGameAndANoticeThatAnswersNoLeaveEndsNothing)
{
    constexpr std::uint8_t NOTIFY_LEAVE = 34;
    LogInAndJoin();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    // None of these four messages may end Echo, which is in play and has not asked to leave: an
    // answer with its name, one without a name, and two notices whose reasons speak of a leave
    // that the client requested.
    base.Push(Sandbox::Lobby::LeaveAnswer(false, 0, "Echo"));
    base.Push(Sandbox::Lobby::LeaveAnswer(false, 0, ""));
    for (const std::uint8_t requested : {Vek::LEAVE_REQUESTED, Vek::LEAVE_USER_DISCONNECTING})
        base.Push({NOTIFY_LEAVE, Writer().U32(0).U8(requested)});
    Flush();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(trace.Count("No leave of this game waits; the answer ends nothing"), 4u);

    // Any other reason is the Base's own leave of a game in play.
    base.Push({NOTIFY_LEAVE, Writer().U32(0).U8(Vek::LEAVE_KICKED_BY_ADMIN)});
    EXPECT_EQ(Await(1), Lines{"OnLeft 4"});

    // While a game leaves, an answer that names another theme is not its own. The Base still holds Echo at 0.
    EXPECT_EQ(Await(1, "Join('Dice')"), Lines{"OnJoined 0"});
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    RunScript("game:Leave()");
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    // The index 1 is that of Dice but the name is not, so the leave goes on waiting. The same
    // answer with the right name ends it.
    base.Push(Sandbox::Lobby::LeaveAnswer(false, 1, "Echo"));
    Flush();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    base.Push(Sandbox::Lobby::LeaveAnswer(false, 1, "Dice"));
    EXPECT_EQ(Await(1), Lines{"OnLeft 0"});
    // The four messages from the start of the test and the misnamed answer.
    EXPECT_EQ(trace.Count("No leave of this game waits; the answer ends nothing"), 5u);
}

TEST_F(Playing, ServiceCommandsWaitForTheServiceAndMustFitTheirEnvelope)
{
    // Must come before the log in, so that the message service is lacking when the session begins.
    platform.Run([&] { lobby.services = {Vek::SERVICE_FINANCE}; });
    Sandbox::Dispatcher& service = platform.Behind(Channel::Service(MESSAGE_SERVICE));
    LogIn();
    // The first two commands wait for the service. A content of 2047 characters still fits and one
    // of 2048 does not; that one raises a script error at once instead of joining the queue.
    RunScript(R"(
        mail = services:CreateServiceClient(1, 'mail', Recorder())
        mail:SendCommand {m_type = 1}
        mail:SendCommand {m_type = 2, m_content = ('x'):rep(2047)})");
    EXPECT_THAT(ErrorOf("mail:SendCommand {m_type = 3, m_content = ('x'):rep(2048)}"), Not(IsEmpty()));
    RunFrames(3);
    EXPECT_EQ(Eval<int>("mail:GetState()"), 0);

    base.Push(Sandbox::Lobby::ServiceState(MESSAGE_SERVICE, 1));
    ASSERT_TRUE(RunUntil([&] { return service.GetFrames().size() == 2; }));
    // The waiting commands went out in the order in which they were given, and the one that was
    // too long is not among them.
    EXPECT_THAT(service.GetFrames(), ElementsAre(Field(&Sandbox::Frame::type, 1), Field(&Sandbox::Frame::type, 2)));
    EXPECT_EQ(Eval<int>("mail:GetState()"), 1);
}

TEST_F(Playing, AServiceHandlerCanBeReplacedAndCanRemoveItself)
{
    LogIn();
    // Both clients are for service 1, so the second takes the place of the first, and sending
    // through `old` is an error from then on. On type 7 the handler removes its own client and
    // collects garbage while it is still running.
    RunScript(R"(
        old = services:CreateServiceClient(1, 'old', Recorder())
        mail = services:CreateServiceClient(1, 'mail', {OnCommand = function(_, type)
            Record('mail', type)
            if type == 7 then services:RemoveServiceClient(1); collectgarbage() end
        end}))");
    EXPECT_THAT(ErrorOf("services:CreateServiceClient(1, 'mail', {})"), HasSubstr("Duplicate keyName"));
    EXPECT_THAT(ErrorOf("old:SendCommand {m_type = 1}"), Not(IsEmpty()));

    for (std::uint8_t type = 1; type <= 8; ++type)
        base.Push(Channel::Service(MESSAGE_SERVICE).Wrap({type}));
    Flush();
    RunFrames();
    // Five of the eight commands fit into the first frame. The next brings 6 and 7; 7 removes the
    // client, and 8, though already queued, is not delivered.
    EXPECT_THAT(TakeRecords(), SizeIs(5));
    RunFrames(2);
    EXPECT_EQ(TakeRecords(), (Lines{"mail 6", "mail 7"}));
    EXPECT_TRUE(Eval<bool>("services:GetServiceClient(1) == nil"));

    // A stop frees the name on the channel.
    RunScript("services:CreateServiceClient(1, 'mail', {})");
    EnterScene(2);
    EnterScene(3, {CompId::SERVICE});
    EXPECT_EQ(ErrorOf("Kestrin.GetServiceComp():CreateServiceClient(1, 'mail', {})"), "");
}

TEST_F(Playing, AJoinThatTheBaseNeverAnswersFailsAtItsBoundAndALatePermitIsLeft)
{
    Tezzo::Testing::FakeClock clock;
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    BeginHeldJoin();
    clock.Advance(JOIN_LIMIT - std::chrono::seconds(1));
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    clock.Advance(std::chrono::seconds(1));
    // Reason 12 stands for a join that got no answer within its limit.
    EXPECT_EQ(Await(1), Lines{"OnJoinFailed 12"});
    EXPECT_EQ(trace.Count("The Base did not answer the join; it fails"), 1u);

    base.SendLateAnswers();
    // The Base has let the client in by now, so the client sends a leave for a game that nobody
    // waits for. The script hears neither of the permit nor of this leave.
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    Flush();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(trace.Count("No game waits for this permit; the game is left at once"), 1u);
    EXPECT_FALSE(trace.Contains("Game client not existed"));
    EXPECT_EQ(Await(1, "Join('Dice')"), Lines{"OnJoined 0"});
}

// A handler without Lua that notes each event as a word, and a command as its type, so a game
// played through can read "joined", "50", "left".
struct NativeGame : GameClientHandler
{
    // Has to happen in this destructor: by the time the base class's one runs, `events` and the
    // overrides are gone, and a callback must not reach them.
    ~NativeGame() override { DetachCallbacks(); }

    void OnGameJoined(Vek::UserJoinGameResult) override { events.push_back("joined"); }
    void OnGameJoinFailed(Vek::UserJoinGameResult) override { events.push_back("refused"); }
    void OnGameLeft(Vek::LeaveGameReason) override { events.push_back("left"); }
    void OnGameCommand(const Vek::Command& command) override { events.push_back(std::to_string(command.GetType())); }
    void OnGameCurrencyExchanged(const Vek::ExchangeReply&) override {}
    void OnPassCommand(const Vek::Command&) override {}

    Lines events;
};

TEST_F(Playing, APermitCompletesOnlyTheJoinOfTheThemeThatItNames)
{
    // A join fails at its bound, the next waits, and then the first one's permit comes before the next one's.
    const std::tuple<const char*, std::size_t, const char*> rows[] = {
        {"Echo", 1, "No game waits for this permit; the game is left at once"},
        {"Nowhere", 0, "No join of this theme waits; the refusal is dropped"},
    };
    Tezzo::Testing::FakeClock clock;
    LogIn();
    for (const auto& [overdue, leaves, warning] : rows)
    {
        SCOPED_TRACE(overdue);
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        // The frame counts below are for one row, so each row starts from none.
        base.ClearFrames();
        base.Misbehave(JOIN_GAME, ANSWER_LATE);
        RunScript("Join('" + std::string(overdue) + "')");
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(JOIN_GAME).size() == 1; }));
        clock.Advance(JOIN_LIMIT);
        EXPECT_EQ(Await(1), Lines{"OnJoinFailed 12"});

        base.Misbehave(JOIN_GAME, ANSWER_LATE);
        RunScript("Join('Dice')");
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(JOIN_GAME).size() == 2; }));
        // Sends both held answers, the overdue one first. If a permit were matched to whichever
        // join waits, Echo's would complete the join of Dice.
        base.SendLateAnswers();
        EXPECT_EQ(Await(1), Lines{"OnJoined 0"});
        EXPECT_EQ(Eval<int>("game:GetThemeId()"), 20001);
        EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return trace.Contains(warning); }));
        // Brings in whatever is still under way before the leave requests are counted, which
        // matters for the row that expects none.
        Flush();
        ASSERT_EQ(base.GetFrames(LEAVE_GAME).size(), leaves);
        if (leaves)
        {
            EXPECT_EQ(Sandbox::Reader(base.GetFrames(LEAVE_GAME)[0].payload).U32(), 0u); // The overdue game's index.
        }

        // The Base keeps the game under its own index, and lets it go.
        EXPECT_EQ(Await(1, "game:Leave()"), Lines{"OnLeft 0"});
        EXPECT_EQ(trace.Count(warning), 1u);
    }
}

TEST_F(Playing, ASecondJoinWhileOneWaitsIsRefusedAndTheFirstKeepsItsWaitAndItsAnswer)
{
    // The second join in the frame of the first, or later while the first's permit is held; the first is answered, or
    // reaches the bound that began with it.
    const std::tuple<const char*, const char*, bool> rows[] = {
        {"Join('Echo'); Join('Dice')", "", true},
        {"Join('Echo')", "Join('Dice')", false},
    };
    Tezzo::Testing::FakeClock clock;
    LogIn();
    for (const auto& [first, second, isAnswered] : rows)
    {
        SCOPED_TRACE(first);
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        base.ClearFrames();
        base.Misbehave(JOIN_GAME, ANSWER_LATE);
        RunScript(first);
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(JOIN_GAME).size() == 1; }));
        // One second is left of the first join's limit when the second is refused with 17. In the
        // other row that last second then ends the first with 12, so the refused join did not
        // start the wait anew.
        clock.Advance(JOIN_LIMIT - std::chrono::seconds(1));
        EXPECT_EQ(Await(1, second), Lines{"OnJoinFailed 17"});
        EXPECT_EQ(trace.Count("A join waits for its permit; another is refused until it ends"), 1u);

        if (isAnswered)
        {
            base.SendLateAnswers();
            EXPECT_EQ(Await(1), Lines{"OnJoined 0"});
            EXPECT_EQ(Eval<int>("game:GetThemeId()"), 10001);
            EXPECT_EQ(Await(1, "game:Leave()"), Lines{"OnLeft 0"});
        }
        else
        {
            clock.Advance(std::chrono::seconds(1));
            EXPECT_EQ(Await(1), Lines{"OnJoinFailed 12"});
        }
        // The refused join was not sent to the Base at all.
        EXPECT_EQ(base.GetFrames(JOIN_GAME).size(), 1u);
    }
}

TEST_F(Playing, AJoinOfAnotherOwnerOfTheSessionWhileOneWaitsIsRefused)
{
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    BeginHeldJoin();
    const auto native = std::make_shared<NativeGame>();
    // A second handler on the same session: here it is the session that refuses, since the
    // component's own check sees only its own joins.
    native->Join("Dice", {});
    ASSERT_TRUE(RunUntil([&] { return !native->events.empty(); }));
    EXPECT_EQ(native->events, Lines{"refused"});
    EXPECT_EQ(native->GetJoinResult(), Vek::USER_JOIN_GAME_TEMPORARY_NOT_ALLOW);
    EXPECT_EQ(trace.Count("Another join waits for its permit; this one is refused"), 1u);

    base.SendLateAnswers();
    EXPECT_EQ(Await(1), Lines{"OnJoined 0"});
    EXPECT_EQ(Eval<int>("game:GetThemeId()"), 10001);
    EXPECT_EQ(base.GetFrames(JOIN_GAME).size(), 1u);
}

TEST_F(Playing, AJoinThatASceneChangeGaveUpDoesNotHoldBackTheNextScenesJoin)
{
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    BeginHeldJoin();
    // The change ends although the join is still unanswered; a join that waits does not hold up
    // the stop.
    EnterScene(2);
    EnterPlayScene();
    EXPECT_EQ(Await(1, "Join('Dice')"), Lines{"OnJoined 0"});
    EXPECT_EQ(Eval<int>("game:GetThemeId()"), 20001);

    // The permit of the join given up comes late: its game is left, and the next scene's game stays.
    base.SendLateAnswers();
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    // Index 0 belongs to Echo, the join that was given up, so the leave is not for Dice.
    EXPECT_EQ(Sandbox::Reader(base.GetFrames(LEAVE_GAME)[0].payload).U32(), 0u);
    EXPECT_EQ(trace.Count("No game waits for this permit; the game is left at once"), 1u);
    EXPECT_EQ(Await(1, "game:Leave()"), Lines{"OnLeft 0"});
}

TEST_F(Playing, APermitThatComesAfterTheLogOutJoinsNothing)
{
    Tezzo::Testing::FakeClock clock;
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    // Keeps the session in its ending state, with the log out unanswered and the connection open,
    // so that the permit can still arrive in it.
    base.NeverClose();
    base.On(LOG_OUT, Sandbox::StaySilent());
    BeginHeldJoin();
    FindSession()->Disconnect();
    // The permit must come after the log out has been sent; sent earlier, it would simply complete
    // the join.
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LOG_OUT).size() == 1; }));
    base.SendLateAnswers();
    ASSERT_TRUE(RunUntil([&] { return trace.Contains("The session is ending; the game is left at once"); }));
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    // The join ends with the session, as one that the Base never answers does.
    clock.Advance(std::chrono::milliseconds(Vek::IUserClient::LOG_OUT_LIMIT));
    EXPECT_EQ(Await(1), Lines{"OnJoinFailed 12"});
}

TEST_F(Playing, AGameThatAMisdeedLetsInOrOutIsKeptByTheBaseForItsClient)
{
    using enum Sandbox::Dispatcher::Misdeed;
    const std::tuple<std::uint8_t, Sandbox::Dispatcher::Misdeed> rows[] = {
        {JOIN_GAME, ANSWER_LATE},  {JOIN_GAME, ANSWER_AGAIN_LATE}, {JOIN_GAME, REPEAT_PART},
        {LEAVE_GAME, ANSWER_LATE}, {LEAVE_GAME, REPEAT_PART},
    };
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    for (const auto& [type, misdeed] : rows)
    {
        SCOPED_TRACE(testing::Message() << "type " << int{type} << ", misdeed " << static_cast<int>(misdeed));
        LogIn(); // The Base's registration looks over the games that it keeps.
        base.ClearFrames();
        base.Misbehave(type, misdeed);
        RunScript("Join('Echo')");
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(JOIN_GAME).size() == 1; }));
        // Called after the join and again after the leave, because the row decides which of the
        // two answers is held back.
        base.SendLateAnswers();
        EXPECT_EQ(Await(1), Lines{"OnJoined 0"});

        RunScript("game:Leave()");
        ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
        base.SendLateAnswers();
        EXPECT_EQ(Await(1), Lines{"OnLeft 0"});
        LogOut();
        // The log out ends the row's session, and entering the scene again sets up `game`,
        // `callbacks` and Join for the next row.
        EnterPlayScene();
    }
    // Such a rejection would mean that the Base had lost track of a game that the client was in.
    EXPECT_FALSE(trace.Contains("Base rejected user to leave game"));
}

TEST_F(Playing, ALeaveWhileJoiningIsKeptAndFollowsThePermitWithinTheLeavesBound)
{
    Tezzo::Testing::FakeClock clock;
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    BeginHeldJoin();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    // No leave request can go out yet, as the Base has not let the client in. It is sent once the
    // permit comes, and the script hears nothing of the join in between.
    RunScript("game:Leave()");
    base.SendLateAnswers();
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());

    clock.Advance(LEAVE_LIMIT);
    // The only report is that of the leave, and it comes at the limit since the Base ignores the
    // request.
    EXPECT_EQ(Await(1), Lines{"OnLeft 0"});
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u);
    EXPECT_FALSE(trace.Contains("call Leave() twice"));
}

TEST_F(Playing, ALeaveWhileJoiningEndsInTheJoinsFailureWhenThereIsOne)
{
    LogIn();
    base.Misbehave(JOIN_GAME, ANSWER_LATE);
    // The leave is kept while the join waits, but the join is refused, so there is no game to
    // leave. The script gets the failure alone and no leave request is sent.
    RunScript("Join('Nowhere'); game:Leave()");
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(JOIN_GAME).size() == 1; }));
    base.SendLateAnswers();
    EXPECT_EQ(Await(1), Lines{"OnJoinFailed 10"});
    Flush();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_THAT(base.GetFrames(LEAVE_GAME), IsEmpty());
}

TEST_F(Playing, APermitThatComesAfterTheSceneChangeIsAnsweredWithALeave)
{
    LogIn();
    BeginHeldJoin();
    EnterScene(2);
    base.SendLateAnswers();
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    Flush();
    RunFrames(3);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u);
}

TEST_F(Playing, ALogOutLeavesTheJoinedGamesFirstAndWaitsASecondAtMostForTheirAnswers)
{
    Tezzo::Testing::FakeClock clock;
    LogInAndJoin();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    FindSession()->Disconnect();
    // The script hears reason 7 at once, although the Base has not answered the leave and the
    // clock has not moved.
    EXPECT_EQ(Await(1), Lines{"OnLeft 7"});
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LEAVE_GAME).size() == 1; }));
    EXPECT_THAT(base.GetFrames(LOG_OUT), IsEmpty());

    // The log out goes out when the second is over, without the leave's answer.
    clock.Advance(std::chrono::seconds(1));
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LOG_OUT).size() == 1; }));
    // Both searches must run over the same copy of the frames, as their positions are compared. A
    // missing leave would be found at the end and fail the comparison.
    const auto frames = base.GetFrames();
    const auto leave = std::ranges::find(frames, LEAVE_GAME, &Sandbox::Frame::type);
    EXPECT_LT(leave, std::ranges::find(frames, LOG_OUT, &Sandbox::Frame::type));
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u);
}

TEST_F(Playing, ALogOutThatTheBaseNeverEndsIsEndedAtItsBound)
{
    Tezzo::Testing::FakeClock clock;
    LogIn();
    base.NeverClose();
    base.On(LOG_OUT, Sandbox::StaySilent());
    const auto session = FindSession();
    session->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return base.GetFrames(LOG_OUT).size() == 1; }));
    // One millisecond short of the limit the session must still be connected; the next one ends
    // it.
    clock.Advance(std::chrono::milliseconds(Vek::IUserClient::LOG_OUT_LIMIT - 1));
    RunFrames(3);
    EXPECT_FALSE(session->IsDisconnected());

    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(RunUntil([&] { return session->IsDisconnected(); }));
}

TEST_F(Playing, AServiceThatTheBaseLacksIsNamedAndItsWaitingCommandsAreBounded)
{
    constexpr int LACKING = 9;
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_INFO);
    // Of 66 commands 64 can wait, so the first two are dropped and types 3 to 66 remain. The two
    // drops give one trace line.
    RunScript(R"(
        absent = services:CreateServiceClient(9, 'absent', Recorder())
        for i = 1, 66 do absent:SendCommand {m_type = i % 256} end)");
    RunFrames(3);
    EXPECT_EQ(trace.Count("The Base does not offer this service; commands wait until it does"), 1u);
    EXPECT_TRUE(trace.Contains("  name: absent, serviceType: 9, waiting: 64"));
    EXPECT_EQ(trace.Count("The service is not available; the oldest waiting command is dropped"), 1u);

    Sandbox::Dispatcher& service = platform.Behind(Channel::Service(LACKING));
    base.Push(Sandbox::Lobby::ServiceState(LACKING, 1));
    ASSERT_TRUE(RunUntil([&] { return service.GetFrames().size() == ServiceClientHandler::MAX_WAITING; }));
    EXPECT_EQ(service.GetFrames().front().type, 3);
    EXPECT_EQ(service.GetFrames().back().type, 66);
}

TEST_F(Playing, ANativeHandlerHearsOfItsGameOnTheGlThread)
{
    const auto game = std::make_shared<NativeGame>();
    // A handler that has not joined anything counts as left, and its join result reads 255 until
    // an answer comes.
    EXPECT_TRUE(game->IsLeft());
    EXPECT_EQ(game->GetJoinResult(), 255);

    LogIn();
    game->Join("Echo", {});
    ASSERT_TRUE(RunUntil([&] { return !game->events.empty(); }));
    EXPECT_EQ(game->GetThemeTitle(), L"Echo Hall");
    game->SendCommand(Vek::Command(50), false);
    ASSERT_TRUE(RunUntil([&] { return game->events.size() == 2; }));

    // The test does not call Leave: asking whether the handler is ready to stop is what makes it
    // leave its game, and the answer turns true once it has left.
    ASSERT_TRUE(RunUntil([&] { return game->IsReadyToStop(); }));
    EXPECT_EQ(game->events, (Lines{"joined", "50", "left"}));
}

TEST_F(Playing, ANativeHandlersLeaveThatTheBaseIgnoresEndsAtTheBound)
{
    Tezzo::Testing::FakeClock clock;
    const auto game = std::make_shared<NativeGame>();
    LogIn();
    base.On(LEAVE_GAME, Sandbox::StaySilent());
    game->Join("Echo", {});
    ASSERT_TRUE(RunUntil([&] { return game->IsJoined(); }));
    game->Leave();
    ASSERT_TRUE(RunUntil([&] { return !base.GetFrames(LEAVE_GAME).empty(); }));
    RunFrames(3);
    // No "left" yet: the Base has the request but ignores it, and the clock has not moved.
    EXPECT_EQ(game->events, Lines{"joined"});

    clock.Advance(LEAVE_LIMIT);
    ASSERT_TRUE(RunUntil([&] { return game->events.size() == 2; }));
    EXPECT_EQ(game->events.back(), "left");
    EXPECT_TRUE(game->IsReadyToStop());
}

TEST_F(Playing, AStoppedHandlerStillLeavesItsGameThoughItHearsNoMore)
{
    const auto game = std::make_shared<NativeGame>();
    LogIn();
    game->Join("Echo", {});
    ASSERT_TRUE(RunUntil([&] { return game->IsJoined(); }));
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    // After this the handler is told nothing more, so the test watches IsLeft instead of the
    // events. The leave must still reach the Base, and without a warning.
    game->OnStop();
    game->Leave();
    ASSERT_TRUE(RunUntil([&] { return game->IsLeft(); }));
    EXPECT_EQ(base.GetFrames(LEAVE_GAME).size(), 1u);
    EXPECT_EQ(trace.Text(), "");
}

TEST_F(Playing, NoStopWaitsForTheGamesOfAReleasedSession)
{
    const auto native = std::make_shared<NativeGame>();
    LogInAndJoin();
    native->Join("Dice", {});
    ASSERT_TRUE(RunUntil([&] { return native->IsJoined(); }));
    // Entering the login scene releases the session, which ends both the script's game and the
    // native one. Neither the next scene change nor the native handler may then wait for a leave
    // that no session can answer.
    EnterScene(NetComp::LOGIN_SCENE, {CompId::GAME});
    EnterScene(NetComp::LOGIN_SCENE + 1);
    EXPECT_EQ(TakeRecords(), Lines{"OnLeft 7"});
    EXPECT_TRUE(RunUntil([&] { return native->IsReadyToStop(); }));
}

} // namespace
} // namespace Kestrin
