#include <Engine/Image.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/Testing/TestLogin.h>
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

const std::string ALICE = "net:StartLoginByAccount('alice', 'secret', '0')";
const std::string FIRST_STAGE_FAILED = "OnConnectFailed STATE_ACCOUNT_LOGIN_L1 IsConnectFailed";
const std::string LOGIN_SERVER_FAILED = "OnConnectFailed Login Server OnConnectFailed";
const std::string VERIFY_FAILED = "OnConnectFailed verifyCode OnConnectFailed";

struct LoginTest : Test, Testing::TestLogin
{
    LoginTest() { BootOnline(); }

    void Reboot(Settings settings)
    {
        Shutdown();
        BootOnline(std::move(settings));
    }

    static std::string Store(const std::string& key, const std::string& value)
    {
        return "Kestrin.GetFilePackMgr():SaveSecurityGameData('" + key + "', '" + value + "'); ";
    }

    Login LastLogin() { return Login::FromBlock(firstStage.GetFrames(FRAME_LOGIN).back().payload); }
    Bytes LastTransferRequest() { return firstStage.GetFrames(FIRST_STAGE_TRANSFER_REQUEST).back().payload; }

    FrameServer& firstStage = platform.FirstStageServer();

    /// What a script is told of a first stage that it could not reach or that closed: the step and its address.
    std::string FirstStageFailed() const
    {
        return FIRST_STAGE_FAILED +
               ": Connect to the first-stage log-in server failed (127.0.0.1:" + std::to_string(firstStage.GetPort()) +
               ")";
    }
    FrameServer& login = platform.LoginServer();
};

TEST_F(LoginTest, AnAccountLogInDescribesTheClientAndKeepsThePasswordOutOfTheTrace)
{
    const Testing::TestJava java;
    const Tezzo::Testing::TraceCapture trace;
    java.Set("getVersion", "12345678901234567890");

    EXPECT_EQ(Outcome("net:SaveAccountAndPassward('alice', 'secret'); " + ALICE), "OnConnected");
    EXPECT_EQ(LastTransferRequest(),
              Bytes(Writer().U32(1).Zeros(68).U16(300).U16(1057).U8(0).Field("123456789012345", 16).Zeros(19)));
    base.CloseAll();
    ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_IDLE; }));
    EXPECT_THAT(java.TakeCalls(), IsSupersetOf({"OnConnected()", "OnDisconnected()"}));

    EXPECT_FALSE(trace.Contains("secret"));
    EXPECT_THAT(writable.Read(Engine::KeyValueStore::FILE_NAME), Not(HasSubstr("secret")));
    EXPECT_EQ(Eval("net:GetLastLoginInfo().account .. net:GetLastLoginInfo().password"), "alicesecret");
}

TEST_F(LoginTest, AfterEveryFailureTheScriptIsToldAndANewLogInWorks)
{
    const std::tuple<FrameServer*, std::uint8_t, Handler, std::string> failures[] = {
        {&firstStage, FRAME_LOGIN, CloseConnection(), FirstStageFailed()},
        {&firstStage, FRAME_LOGIN, Refuse(PERMISSION_INVALID_ACCOUNT), "OnAccessDenied 4 false"},
        {&firstStage, FRAME_READY, CloseConnection(), FirstStageFailed()},
        {&firstStage, FIRST_STAGE_TRANSFER_REQUEST, ResetConnection(), FirstStageFailed()},
        {&firstStage, FIRST_STAGE_TRANSFER_REQUEST, InTurn({Reply(Platform::LoginResult(9)), CloseConnection()}),
         "OnAccessDenied 9 false"},
        {&login, FRAME_LOGIN, Refuse(PERMISSION_DUPLICATE), "OnAccessDenied 3 false"},
        {&login, LOGIN_REQUEST_TRANSFER, CloseConnection(), LOGIN_SERVER_FAILED},
        {&base, FRAME_LOGIN, Refuse(PERMISSION_ACCESS_DENIED), "OnAccessDenied 5 false"},
        {&base, BASE_REGISTER, CloseConnection(), "OnAccessDenied 28 false"},
    };
    for (const auto& [server, type, handler, outcome] : failures)
    {
        server->Once(type, handler);
        EXPECT_EQ(Outcome(ALICE), outcome);
        EXPECT_EQ(Outcome(ALICE), "OnConnected") << outcome;
        LogOut();
    }

    firstStage.SetListening(false);
    EXPECT_EQ(Outcome(ALICE), FirstStageFailed());
}

TEST_F(LoginTest, ALogInThatEndsClosesItsFirstStageConnectionAtOnce)
{
    const std::tuple<Handler, std::string, std::string> ends[] = {
        {StaySilent(), "net:OnYahooLoginFailed()", ""},
        {Reply({99, Bytes(4, '\0')}), "", "OnAccessDenied 2 false"},
    };
    for (const auto& [handler, script, outcome] : ends)
    {
        SCOPED_TRACE(script);
        firstStage.ClearFrames();
        firstStage.Once(FRAME_LOGIN, handler);
        RunScript(ALICE);
        ASSERT_TRUE(RunUntil([&] { return !firstStage.GetFrames(FRAME_LOGIN).empty(); }));
        RunScript(script);
        ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_IDLE; }));
        EXPECT_EQ(Eval("table.concat(records, ', ')"), outcome);
        TakeRecords();
        EXPECT_TRUE(RunUntil([&] { return firstStage.GetOpenConnectionCount() == 0; }));
    }
    EXPECT_EQ(Outcome(ALICE), "OnConnected");
}

TEST_F(LoginTest, ARefusedStartIsNamedOnceWithTheStateItMet)
{
    const auto warningsOf = [](const Tezzo::Testing::TraceCapture& trace, const std::string& call) {
        return std::ranges::count_if(
            trace.Lines(), [&](const std::string& line) { return line.starts_with("WARNING: " + call + " - "); });
    };
    {
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        firstStage.Once(FRAME_LOGIN, StaySilent());
        RunScript(ALICE);
        ASSERT_TRUE(RunUntil([&] { return !firstStage.GetFrames(FRAME_LOGIN).empty(); }));
        RunScript("for _ = 1, 3 do net:StartGuestLogin(false); net:StartLineLogin() end");
        EXPECT_EQ(warningsOf(trace, "StartGuestLogin"), 1);
        EXPECT_EQ(warningsOf(trace, "StartLineLogin"), 1);
        EXPECT_TRUE(trace.Contains("  state: 3, a log-in is under way"));
        LogOut();
    }
    LogIn();
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    RunScript("net:StartAutoLogin(false)");
    EXPECT_EQ(warningsOf(trace, "StartAutoLogin"), 1);
    EXPECT_TRUE(trace.Contains("  state: 34, connected"));

    Strategy()->ChangeScene(NetComp::LOGIN_SCENE);
    ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_STOPPED; }));
    RunScript("net:StartLoginByAccount('alice', 'secret', '0')");
    EXPECT_EQ(warningsOf(trace, "StartLoginByAccount"), 1);
    EXPECT_TRUE(trace.Contains("  state: 0, stopped until the scene change completes"));
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

TEST_F(LoginTest, ASecondStartInTheFrameOfTheFirstIsRefusedLikeALaterOne)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    EXPECT_EQ(Outcome(ALICE + "; net:StartGuestLogin(false); net:StartAutoLogin(false)"), "OnConnected");
    EXPECT_EQ(trace.Count("WARNING: StartGuestLogin - A log-in starts only when none is under way"), 1u);
    EXPECT_EQ(trace.Count("WARNING: StartAutoLogin - A log-in starts only when none is under way"), 1u);
    EXPECT_EQ(trace.Count("  state: 2, a log-in is under way"), 2u);
    EXPECT_EQ(Net()->GetLoginType(), NetComp::LOGIN_TYPE_ACCOUNT);
    EXPECT_EQ(Net()->GetAccount(), "alice");
}

TEST_F(LoginTest, ACodeIsTakenOnlyByALogInThatWaitsForOneAndOnlyOnce)
{
    const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
    const auto refusals = [&] {
        return trace.Count("WARNING: StartLoginByLc - A code is taken only by a log-in that waits for one");
    };

    // With no log-in, in the frame of an account's, and once connected, the call is refused and touches nothing.
    RunScript("net:StartLoginByLc('', '')");
    RunFrames(2);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_EQ(Outcome(ALICE + "; net:StartLoginByLc('', '')"), "OnConnected");
    RunScript("net:StartLoginByLc('', '')");
    RunFrames(2);
    EXPECT_THAT(TakeRecords(), IsEmpty());
    EXPECT_TRUE(Net()->IsConnected());
    EXPECT_EQ(refusals(), 3u);
    EXPECT_TRUE(trace.Contains("  state: 1, no log-in is under way\n"));
    EXPECT_TRUE(trace.Contains("  state: 34, connected"));
    LogOut();

    // Of two codes in one frame, the first is taken.
    platform.AddIdentity("first-code", "alice");
    RunScript(R"(
        local callbacks = Recorder()
        function callbacks:OnYahooLoginStart() net:StartLoginByLc('first-code', ''); net:StartLoginByLc('late', '') end
        net:RegisterCallback(callbacks))");
    EXPECT_EQ(Outcome("net:StartYahooLogin()"), "OnConnected");
    EXPECT_EQ(LastLogin().identity, "first-code");
    EXPECT_EQ(refusals(), 4u);
    EXPECT_TRUE(trace.Contains("  state: 2, a log-in is under way"));
}

TEST_F(LoginTest, ASessionThatCannotConnectEndsItsLogInOnceNamesTheAddressAndTriesNoMore)
{
    Tezzo::Testing::FakeClock clock;
    for (FrameServer* const server : {&login, &base})
    {
        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        server->ClearFrames();
        server->Once(FRAME_LOGIN, CloseConnection());
        EXPECT_EQ(Outcome(ALICE), LOGIN_SERVER_FAILED);
        EXPECT_TRUE(trace.Contains("  ip: 127.0.0.1:" + std::to_string(server->GetPort()) + "\n")) << trace.Text();
        ASSERT_TRUE(RunUntil([] { return Net()->GetUserClient()->IsDisconnected(); }));
        clock.Advance(5s);

        // Nothing of the failed one reaches the next log-in, which is answered.
        EXPECT_EQ(Outcome(ALICE), "OnConnected");
        EXPECT_EQ(server->GetFrames(FRAME_LOGIN).size(), 2u);
        LogOut();
    }
}

TEST_F(LoginTest, LeavingForTheLogInSceneEndsALogInAtAnyStep)
{
    for (const auto& [server, type] :
         {std::pair(&firstStage, +FRAME_LOGIN), std::pair(&login, +FRAME_LOGIN), std::pair(&base, +BASE_REGISTER)})
    {
        server->ClearFrames();
        server->Once(type, StaySilent());
        RunScript(ALICE);
        ASSERT_TRUE(RunUntil([server = server, type = type] { return !server->GetFrames(type).empty(); }));
        LogOut();
        EXPECT_EQ(Net()->GetUserClient(), nullptr);
        EXPECT_EQ(Outcome(ALICE), "OnConnected");
        LogOut();
    }
}

TEST_F(LoginTest, ABadSettingFailsTheLogInWithASentenceThatNamesIt)
{
    const std::pair<Settings, std::string> cases[] = {
        {{{"loginPort", "http"}}, "Setting loginPort is not a decimal number from 0 to 65535: \"http\""},
        {{{"loginPort", "70000"}}, "Setting loginPort is not a decimal number from 0 to 65535: \"70000\""},
        {{{"gameKind", ""}},
         "Setting gameKind is not configured for the environment production in "
         "KestrinAssets/Resource/Settings/AppSetting.xml"},
        {{{"loginIP", "nowhere"}}, "Setting loginIP is not an IPv4 address: \"nowhere\""},
        {{{"gameKind", "65536"}}, "Setting gameKind is not a 16-bit number from -32768 to 65535: \"65536\""},
        {{{"gameKind", "-32769"}}, "Setting gameKind is not a 16-bit number from -32768 to 65535: \"-32769\""},
        {{{"gameKind", "kind"}}, "Setting gameKind is not a 16-bit number from -32768 to 65535: \"kind\""},
        {{{"gameKind", "4294967296"}}, "Setting gameKind is not a 16-bit number from -32768 to 65535: \"4294967296\""},
    };
    for (const auto& [bad, sentence] : cases)
    {
        Reboot(bad);
        EXPECT_EQ(Outcome(ALICE), "OnConnectFailed " + sentence);
        EXPECT_EQ(Outcome("net:StartLoginByPhone('code', '1')"), "OnConnectFailed " + sentence);
    }

    Reboot({{"verifyPort", "none"}});
    verifier.Suspect("alice");
    EXPECT_EQ(Outcome(ALICE), "OnConnectFailed Setting verifyPort is not a decimal number from 0 to 65535: \"none\"");
}

TEST_F(LoginTest, AGameKindTravelsAsItsSixteenBitsWhetherTheSettingGivesThemSignedOrUnsigned)
{
    for (const std::string kind : {"65533", "-3"})
    {
        Reboot({{"gameKind", kind}});
        EXPECT_EQ(Outcome(ALICE), "OnConnected") << kind;
        const Bytes request = LastTransferRequest();
        EXPECT_EQ(Bytes(request.begin() + 72, request.begin() + 74), Bytes(Writer().U16(0xFFFD))) << kind;
        LogOut();
    }
}

TEST_F(LoginTest, PhoneAndYahooCodesTravelAsIdentities)
{
    const std::string code = "a-code-of-more-than-16-letters";
    platform.AddIdentity(code, "alice");
    for (const auto& [kind, option] : {std::pair("2", 23), std::pair("22", 22)})
    {
        LogIn("net:StartLoginByPhone('" + code + "', '" + kind + "')");
        EXPECT_EQ(LastLogin().identity, code);
        EXPECT_EQ(LastLogin().option, option);
        EXPECT_EQ(LastTransferRequest().at(0), option);
        EXPECT_EQ(Eval("net:GetLoginType() .. net:GetAccount()"), "7alice");
        LogOut();
    }

    RunScript("net:StartLoginByLc('unasked', '')");
    RunFrames(2);

    RunScript(R"(
        local callbacks = Recorder()
        function callbacks:OnYahooLoginStart() Record('asked'); answer() end
        net:RegisterCallback(callbacks))");
    EXPECT_EQ(Outcome("function answer() net:StartLoginByLc('', '') end; net:StartYahooLogin()"),
              "asked, OnConnectFailed ");
    EXPECT_EQ(Outcome("function answer() net:OnYahooLoginFailed() end; net:StartYahooLogin()"), "asked");
    LogIn("function answer() net:StartLoginByLc('" + code + "', '2') end; net:StartYahooLogin()");
    EXPECT_EQ(Eval("net:GetLoginType() .. net:GetAccount()"), "3alice");
    EXPECT_EQ(LastLogin().option, 22);
}

TEST_F(LoginTest, AGuestKeepsItsAccountAndHearsOfAFailedOrDroppedRequest)
{
    const Testing::TestJava java;
    for (const char* script : {"net:StartGuestLogin(false)", "net:StartGuestLogin(true)"})
    {
        LogIn(script);
        EXPECT_EQ(Eval("net:GetLoginType() .. net:GetAccount()"), "2guest1");
        LogOut();
    }

    web.Route(GuestService::WEB_LOGIN_PATH, WebResponse{.fault = WebFault::DROP});
    EXPECT_THAT(Outcome("net:StartGuestLogin(true)"), StartsWith("OnConnectFailed Response Failed:"));
    RunScript("net:StartGuestLogin(true)");
    EnterScene(1);
    EXPECT_EQ(Outcome(), "OnConnectFailed Response Failed:The request was stopped");
}

TEST_F(LoginTest, AutoLogInRepeatsTheStoredKind)
{
    const Testing::TestJava java;
    const auto repeat = [](const char* kind) { return Store("LAST_LOGIN_TYPE", kind) + "net:StartAutoLogin(true)"; };

    RunScript("net:SaveAccountAndPassward('alice', ''); " + repeat("pellorn"));
    EXPECT_FALSE(Eval<bool>("net:IsDirectLogin()"));
    RunScript("net:SaveAccountAndPassward('alice', 'secret'); " + repeat("unknown"));
    RunFrames(2);
    EXPECT_TRUE(Eval<bool>("net:IsDirectLogin()"));
    LogIn("net:StartLoginByPhone('phone-code', '2')");
    EXPECT_FALSE(Eval<bool>("net:IsDirectLogin()"));

    const std::tuple<const char*, std::string, int> kinds[] = {
        {"pellorn", "OnConnected", 0},    {"facebook", "OnFacebookAutoLogin, OnConnected", 1},
        {"guest", "OnConnected", 2},      {"line", "OnConnected", 4},
        {"phone", "OnConnected", 7},      {"wechat", "OnWeChatLoginError Call Func Error", 5},
        {"apple", "OnAppleAutoLogin", 5},
    };
    for (const auto& [kind, outcome, type] : kinds)
    {
        LogOut();
        RunScript(repeat(kind));
        RunFrames();
        EXPECT_EQ(Outcome(), outcome);
        EXPECT_EQ(Eval<int>("net:GetLoginType()"), type);
    }
    EXPECT_EQ(LastLogin().identity, "phone-code");
    EXPECT_EQ(LastLogin().option, 23);

    RunScript("net:ClearLastLoginType()");
    EXPECT_FALSE(Eval<bool>("net:IsDirectLogin()"));
    RunScript(repeat("yahoo"));
    EXPECT_TRUE(RunUntilScript("records[1] == 'OnYahooLoginStart'"));
}

struct VerificationTest : LoginTest
{
    VerificationTest() { verifier.Suspect("alice"); }

    static std::string Answer(unsigned int number, const std::string& account = "alice")
    {
        const std::string script =
            "net:StartLoginByAccount('" + account + "', 'secret', " + std::to_string(number) + ')';
        return Outcome(script);
    }

    FrameServer& server = verifier.Server();
    const std::string path = Engine::FileSystem::Instance().GetWritablePath() + "verifyCode.png";
    const std::string pictureShown = "OnAccessDenied 34 true " + path;
};

TEST_F(VerificationTest, OnlyTheRightAnswerLetsTheLogInGoOn)
{
    ASSERT_EQ(Outcome(ALICE), pictureShown);
    EXPECT_NE(ErrorOf("net:StartLoginByAccount('alice', 'secret', 'twelve')"), "");
    EXPECT_EQ(Answer(12, "an-account-of-25-letters."), "OnAccessDenied 29 false");
    EXPECT_EQ(server.GetFrames(Verifier::ANSWER).at(0).payload,
              Bytes(Writer().Field("an-account-of-25-le", 20).U32(12)));

    ASSERT_EQ(Outcome(ALICE), pictureShown);
    EXPECT_EQ(Answer(verifier.GetNumber()), "OnConnected");
    EXPECT_EQ(LastLogin().checkKey, 7002u);
    EXPECT_EQ(LastTransferRequest().substr(4, 68), Bytes(Writer().U8(1).Field("ticket-2", 67)));
}

TEST_F(VerificationTest, ThePictureIsPutTogetherFromItsStripsAndShortCommandsAreIgnored)
{
    Bytes picture(1536, '\xFE');
    picture[1152] = picture[383] = picture[768 + 16 + 2] = '\xFF';
    server.On(FRAME_READY,
              InTurn({Reply({Verifier::PICTURE, Bytes(1535, '\xFF')}), Reply({Verifier::PICTURE, picture})}));
    ASSERT_EQ(Outcome(ALICE), pictureShown);

    const auto image = Engine::Image::Decode(Engine::AsBytes(writable.Read("verifyCode.png"))).value();
    Engine::Bytes expected(64 * 24 * 3, 255);
    for (const auto& [row, column] : {std::pair(0, 0), std::pair(23, 63), std::pair(1, 18)})
        std::fill_n(expected.begin() + (row * 64 + column) * 3, 3, 0);
    EXPECT_EQ(image.GetWidth(), 64u);
    EXPECT_EQ(image.GetPixels(), expected);

    server.On(Verifier::ANSWER, InTurn({Reply({Verifier::ACCEPTED, Bytes(75, 'x')}), Reply({Verifier::REJECTED})}));
    EXPECT_EQ(Answer(1), "OnAccessDenied 29 false");
}

TEST_F(VerificationTest, AServerThatFailsEndsTheLogIn)
{
    const std::pair<std::uint8_t, Handler> failures[] = {{FRAME_LOGIN, Refuse(PERMISSION_ACCESS_DENIED)},
                                                         {FRAME_READY, CloseConnection()}};
    for (const auto& [type, handler] : failures)
    {
        server.Once(type, handler);
        EXPECT_EQ(Outcome(ALICE), VERIFY_FAILED);
    }

    server.Once(Verifier::ANSWER, ResetConnection());
    ASSERT_EQ(Outcome(ALICE), pictureShown);
    EXPECT_EQ(Answer(verifier.GetNumber()), VERIFY_FAILED);

    server.SetListening(false);
    EXPECT_EQ(Outcome(ALICE), VERIFY_FAILED);
}

TEST_F(VerificationTest, EitherServerWillDo)
{
    for (const char* closed : {"verifyIp1", "verifyIp2"})
    {
        Reboot({{closed, "127.0.0.2"}});
        EXPECT_EQ(Outcome(ALICE), pictureShown);
    }
}

TEST_F(VerificationTest, AnAnswerThatFindsTheConnectionClosedGetsANewPicture)
{
    ASSERT_EQ(Outcome(ALICE), pictureShown);
    {
        // The client gives up on a silent server by itself.
        Tezzo::Testing::FakeClock clock;
        server.On(FRAME_KEEP_ALIVE, StaySilent());
        ASSERT_TRUE(RunUntil([&] { return clock.Advance(10s), server.GetOpenConnectionCount() == 0; }));
    }
    EXPECT_EQ(Answer(verifier.GetNumber()), pictureShown);
    EXPECT_EQ(Answer(verifier.GetNumber()), "OnConnected");
}

TEST_F(VerificationTest, TheNinetyNinthDenialInARowShowsThePicture)
{
    const std::string wrong = "net:StartLoginByAccount('alice', 'wrong', '0')";
    EXPECT_EQ(Outcome(wrong), "OnAccessDenied 4 false");
    LogIn("net:StartLoginByAccount('bob', 'x', '0')");
    LogOut();

    for (int denial = 1; denial <= 98; ++denial)
        ASSERT_EQ(Outcome(wrong), "OnAccessDenied 4 false") << denial;
    EXPECT_EQ(Outcome(wrong), "OnAccessDenied 4 true " + path);
    EXPECT_EQ(Outcome("net:StartLoginByPhone('code', '1')"), "OnConnected");
}

} // namespace
} // namespace Kestrin
