#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/Testing/TestLogin.h>
#include <Kestrin/core/CompMgr.h>
#include <Kestrin/files/ResourceManager.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using namespace Sandbox;

const std::string FACEBOOK = "net:StartLoginByFB()";
const std::string LINE = "net:StartLineLogin()";
const WebResponse NO_ANSWER{.fault = WebFault::DROP};

struct SocialLoginTest : Test, Testing::TestLogin
{
    SocialLoginTest() { BootOnline(); }

    /// Stands in for a bridge that signs in.
    static std::string LogInByWeChat(bool ok, const std::string& code)
    {
        Net()->StartWeChatLogin();
        Net()->OnWeChatLoginResult(ok, code);
        RunFrames();
        return Outcome();
    }

    static void StoreLastAccounts(const std::string& json)
    {
        RunScript("Kestrin.GetFilePackMgr():SaveSecurityGameData('LAST_LOGIN_ACCOUNT', '" + json + "')");
    }

    WebRequest Last(const char* path) const { return web.GetRequests(path).at(web.GetRequests(path).size() - 1); }

    Testing::TestJava java;
};

TEST_F(SocialLoginTest, AFacebookAccountRegistersOnceAndThenLogsInDirectly)
{
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(Outcome(FACEBOOK), "OnConnected");
        EXPECT_EQ(Eval("net:GetLoginType() .. net:GetAccount()"), "1guest1");
        ASSERT_TRUE(RunUntil([&] { return !web.GetRequests(MemberService::COUNT_PATH).empty(); }));
        LogOut();
    }
    EXPECT_EQ(Last(MemberService::FACEBOOK_PATH).body,
              R"({"AccessToken":"sample-facebook-token","AndroidID":"0123456789abcdef","AppID":"sample-facebook-app",)"
              R"("DeviceNo":"0","DeviceType":1,"Mode":1,"UID":"1","WebAppStorageID":"","WebDeviceID":"",)"
              R"("WebDeviceStorageID":""})"
              "\n");
    EXPECT_EQ(web.GetRequests(MemberService::SOCIAL_REGISTER_PATH).size(), 1u);

    // A result that comes again starts nothing.
    java.CallNative("FacebookAdapter", "OnFBLoginResult", {"true", "", ""});
    RunFrames();
    EXPECT_EQ(Net()->GetState(), NetComp::STATE_IDLE);
}

TEST_F(SocialLoginTest, SdkFailuresReachTheKindsCallback)
{
    const std::tuple<const char*, const char*, std::string, const char*> failures[] = {
        {"startFacebookLogin", "fail", FACEBOOK, "OnFacebookLoginError Sign-in cancelled false"},
        {"startFacebookLogin", "throw", FACEBOOK, "OnFacebookLoginError call Func Error false"},
        {"startLineLogin", "fail", LINE, "OnLineLoginError Sign-in cancelled false"},
        {"startLineLogin", "throw", LINE, "OnLineLoginError Call Func Error false"},
    };
    for (const auto& [method, behaviour, script, outcome] : failures)
    {
        java.Set(method, behaviour);
        EXPECT_EQ(Outcome(script), outcome);
    }
    EXPECT_EQ(LogInByWeChat(false, "Declined"), "OnWeChatLoginError Declined");
    Net()->OnAppleLoginResult(false, "Declined", "1");
    EXPECT_EQ(Outcome(), "OnAppleLoginError Declined false");

    RunScript(R"(
        local callbacks = Recorder()
        function callbacks:OnLineLoginError() Record('failing'); error('in the script') end
        net:RegisterCallback(callbacks))");
    EXPECT_EQ(Outcome(LINE), "failing");
    TakeScriptErrors();
    LogIn();
}

TEST_F(SocialLoginTest, TokenRepliesAreCodesOrRefusals)
{
    const std::tuple<WebResponse, std::string, std::string> failures[] = {
        {NO_ANSWER, "RequestFbLogin Fail msg:", "RequestLcWithLineToken Fail msg:"},
        {{.body = "busy"}, "RequestFbLogin -  Json Parse is Failed", "RequestLcWithLineToken -  Json Parse is Failed"},
        {{.body = R"({"response": "100"})"}, "responseStr: 100 false", "responseStr: 100 false"},
        {{.body = R"({"response": 102})"}, "responseStr: 102 false", "responseStr: 102 false"},
    };
    for (const auto& [response, facebookText, lineText] : failures)
    {
        web.Route(MemberService::FACEBOOK_PATH, response);
        web.Route(MemberService::LINE_PATH, response);
        EXPECT_THAT(Outcome(FACEBOOK), StartsWith("OnFacebookLoginError " + facebookText));
        EXPECT_THAT(Outcome(LINE), StartsWith("OnLineLoginError " + lineText));
    }

    for (const auto& [body, code] : {std::pair(R"({"response": "0"})", "0"), std::pair(R"({"a":1})", R"({"a":1})")})
    {
        web.Route(MemberService::LINE_PATH, WebResponse{.status = 500, .body = body});
        platform.AddIdentity(code, "alice");
        LogIn(LINE);
        EXPECT_EQ(Eval("net:GetAccount()"), "alice");
        LogOut();
    }
}

TEST_F(SocialLoginTest, RegistrationCarriesTheCookiesAndNeverReusesAnEarlierCode)
{
    LogIn(LINE);
    LogOut();
    const WebResponse noMember{.body = "0", .headers = {{"set-cookie", "a=1; path=/"}, {"SET-COOKIE", "b=2"}}};
    web.Route(MemberService::FACEBOOK_PATH, noMember);
    web.Route(MemberService::WECHAT_PATH, noMember);

    const std::tuple<WebResponse, std::string, std::string> failures[] = {
        {NO_ANSWER, "Fail msg:", "Fail msg:"},
        {{.body = "<R><STATE>1</STATE><MESSAGE>taken</MESSAGE></R>"}, "MESSAGE Fail msg:taken", "MESSAGE msg:taken"},
        {{.body = "busy"}, "Unknow Fail false", "Unkonw msg:busy"},
        {{.body = "<R><A><LC>x</LC></A></R>"}, "Unknow Fail false", "Unkonw msg:<R>"},
    };
    const std::string referer = "Referer:" + web.Url("/member/");
    for (const auto& [response, facebookText, otherText] : failures)
    {
        web.Route(MemberService::SOCIAL_REGISTER_PATH, response);
        EXPECT_THAT(Outcome(FACEBOOK), StartsWith("OnFacebookLoginError RequestFbRegister " + facebookText));
        EXPECT_THAT(Last(MemberService::SOCIAL_REGISTER_PATH).headerLines,
                    IsSupersetOf({referer, std::string("Cookie: a=1; path=/; b=2;")}));

        EXPECT_THAT(LogInByWeChat(true, "x"), StartsWith("OnWeChatLoginError RequestWeChatRegister " + otherText));
        EXPECT_THAT(Last(MemberService::SOCIAL_REGISTER_PATH).headerLines, Contains(MatchesRegex("Cookie: ?")));

        Net()->RequestLineRegister("");
        EXPECT_THAT(Outcome(), StartsWith("OnLineLoginError RequestLineRegister " + otherText));
    }
    EXPECT_THAT(web.GetRequests(MemberService::COUNT_PATH), IsEmpty());
}

TEST_F(SocialLoginTest, AKeptLineTokenSkipsTheSdkAndStillTravelsAsAnIdentity)
{
    LogIn(LINE);
    EXPECT_THAT(java.TakeCalls(), Contains("startLineLogin(sample-line-channel)"));
    const std::string account = Eval("net:GetAccount()");
    LogOut();
    LogIn();
    LogOut();

    LogIn(LINE);
    EXPECT_EQ(Eval("net:GetLoginType() .. net:GetAccount()"), '4' + account);
    EXPECT_THAT(java.TakeCalls(), Not(Contains(StartsWith("startLineLogin"))));
    EXPECT_EQ(Last(MemberService::LINE_PATH).body, "{\"IdentityToken\":\"sample-line-token\"}\n");
}

TEST_F(SocialLoginTest, AWeChatCodeIsTradedThroughAForm)
{
    EXPECT_EQ(LogInByWeChat(true, ""), "OnWeChatLoginError responseStr: -99");
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(LogInByWeChat(true, "a&b=c d"), "OnConnected");
        LogOut();
    }
    EXPECT_EQ(web.GetRequests(MemberService::SOCIAL_REGISTER_PATH).size(), 1u);
    EXPECT_EQ(Last(MemberService::WECHAT_PATH).body,
              "code=a%26b%3dc+d&f_nDeviceNo=&f_nSdkDeviceType=1&f_strSdkAppStorageInstallationID=&f_strSdkDeviceID="
              "&f_strSdkDeviceStorageInstallationID=&gametype=ZKW&mode=1");

    web.Route(MemberService::WECHAT_PATH, WebResponse{.body = "<any/>"});
    EXPECT_EQ(LogInByWeChat(true, "x"), "OnWeChatLoginError RequestWeChatRegister MESSAGE msg:Sign in first");
}

TEST_F(SocialLoginTest, ARequestThatIsDroppedOrHasNoAddressFailsItsOwnLogInOnly)
{
    RunScript(LINE);
    ASSERT_TRUE(RunUntil([&] { return Net()->GetState() == NetComp::STATE_LINE_LOGIN_RESULT; }));
    FindComp<ResourceManager>()->StopAllRequestLoadingByURL();
    EXPECT_EQ(Outcome(), "OnLineLoginError RequestLcWithLineToken Fail msg:The request was stopped false");

    web.Route(MemberService::LINE_PATH, WebResponse{.body = R"({"response": "100"})"});
    RunScript(LINE);
    ASSERT_TRUE(RunUntil([&] { return Net()->GetState() == NetComp::STATE_LINE_LOGIN_RESULT; }));
    LogOut();
    EXPECT_EQ(Outcome(FACEBOOK), "OnConnected");

    Shutdown();
    BootOnline({{"FbLogin", ""}});
    EXPECT_EQ(Outcome(FACEBOOK), "OnFacebookLoginError RequestFbLogin Fail msg:The request cannot be sent false");
}

TEST_F(SocialLoginTest, ABackupLogInTellsTheServiceWhatWentWrong)
{
    java.Set("startFacebookLogin", "fail");
    java.Set("startLineLogin", "fail");
    java.Set("getUserId", "1&2");
    RunScript(R"(
        local callbacks = Recorder()
        local function Retry(_, text, hasBackupFailed)
            if hasBackupFailed then Record(text) else net:StartBackupLogin() end
        end
        callbacks.OnFacebookLoginError, callbacks.OnLineLoginError = Retry, Retry
        net:RegisterCallback(callbacks))");
    EXPECT_EQ(Outcome(LINE), "Sign-in cancelled");
    EXPECT_THAT(web.GetRequests(), IsEmpty());
    StoreLastAccounts("no JSON");
    EXPECT_EQ(Outcome(FACEBOOK), "responseStr: -99");

    StoreLastAccounts(R"({"facebook": "a+b/c", "line": "x&y"})");
    LogIn(FACEBOOK);
    EXPECT_EQ(Last(MemberService::FACEBOOK_PATH).target,
              "/member/facebook?app=sample-facebook-app&user=1%262&token=&q_strWebDeviceID="
              "&q_strWebAppStorageInstallationID=&q_strWebDeviceStorageInstallationID=&q_nSdkDeviceType=1&q_nDeviceNo="
              "&q_strLastAccount=a%2bb%2fc&q_strLastErrorCode=1&q_strLastErrorDesc=Sign-in+cancelled");
    LogOut();
    LogIn(LINE);
    EXPECT_EQ(Eval("net:GetAccount()"), "x&y");
    EXPECT_THAT(Last(MemberService::LINE_PATH).body,
                AllOf(StartsWith("access_token=&"), HasSubstr("f_strLastErrorDesc=Sign-in+cancelled&")));
    LogOut();

    web.Route(MemberService::LINE_PATH, NO_ANSWER);
    EXPECT_THAT(Outcome(LINE), StartsWith("LINE_BackupLoginFail Fail msg:"));
}

TEST_F(SocialLoginTest, ABackupLogInWithAPlainAddressOrOfAnotherKindEndsIdle)
{
    Shutdown();
    BootOnline({{"FbLogin", web.Url("/plain")}});
    StoreLastAccounts(R"({"facebook": "alice"})");
    RunScript("net:StartBackupLogin()");
    RunFrames(2);
    EXPECT_EQ(Net()->GetState(), NetComp::STATE_IDLE);

    Outcome(FACEBOOK);
    EXPECT_EQ(Outcome("net:StartBackupLogin()"),
              "OnFacebookLoginError FB_BackupLoginFail Fail msg:The request cannot be sent true");
}

TEST_F(SocialLoginTest, AGuestsBindingIsAlwaysAnswered)
{
    const std::string bind = "net:GuestBindFB(Recorder())";
    EXPECT_THAT(Outcome(bind), StartsWith("OnGuestBindFB -2 "));

    LogIn("net:StartGuestLogin(true)");
    EXPECT_EQ(Outcome(bind), "OnGuestBindFB 0 ok");
    EXPECT_EQ(Last(MemberService::BIND_PATH).body,
              "{\"AccessToken\":\"sample-facebook-token\",\"UID\":\"100000000000001\",\"id\":1001}\n");
    EXPECT_EQ(Outcome(bind), "OnGuestBindFB 1001 already bound");

    const std::pair<WebResponse, std::string> failures[] = {
        {NO_ANSWER, ""},
        {{.body = "busy"}, "Bind FB - Json Parse is Failed"},
        {{.body = R"({"msg": "odd"})"}, "odd"},
        {{.body = R"({"returnCode": null})"}, ""},
    };
    for (const auto& [response, message] : failures)
    {
        web.Route(MemberService::BIND_PATH, response);
        EXPECT_THAT(Outcome(bind), StartsWith("OnGuestBindFB -2 " + message));
    }

    java.Set("startFacebookLogin", "fail");
    EXPECT_EQ(Outcome(bind), "OnGuestBindFB 1 Sign-in cancelled");
    java.Set("startFacebookLogin", "throw");
    EXPECT_EQ(Outcome(bind), "OnGuestBindFB GuestBindFB call function error");
}

TEST_F(SocialLoginTest, FriendsInvitationsAndPostsComeBackOnTheGlThread)
{
    LogIn(FACEBOOK);
    EXPECT_EQ(Outcome("net:FBFriendsCallback(Recorder()); net:FacebookGetFriends()"), "OnFBGetFriendsResult 2");
    EXPECT_EQ(Eval("net:GetFBFriendsForLua()[2].name .. ' ' .. net:GetFBFriendsForLua()[2].picUrl"),
              "Bo https://example.com/bo.png");
    java.CallNative("FacebookAdapter", "OnFBInviteFriendSuccess", {"3"});
    EXPECT_EQ(Outcome(), "OnFBInviteFriendsResult 3");

    RunScript("net:FBFriendsCallback({OnFBGetFriendsResult = Record}); net:FacebookGetFriends()");
    EXPECT_EQ(Outcome("net:PostToFBWallWithCb(Recorder(), 'a', 'b', 'c', 'd', 'e')"), "OnFBPostWallResult true");
    java.Set("PostToFBWall", "fail");
    EXPECT_EQ(Outcome("net:PostToFBWallWithCb({}, '', '', '', '', ''); net:ShareToLine('f', 'g')"),
              "OnFBPostWallResult false");
    EXPECT_THAT(java.TakeCalls(), IsSupersetOf({"PostToFBWall(a, b, c, d, e)", "ShareMsg(f, g)"}));

    LogOut();
    LogIn();
    RunScript("net:FacebookGetFriends()");
    EXPECT_EQ(Eval<int>("#net:GetFBFriendsForLua()"), 0);
    EXPECT_THAT(java.TakeCalls(), Not(Contains("FacebookGetFriends()")));
}

TEST_F(SocialLoginTest, ALogInSupersedesOneThatWaitsForItsSignInAndItsLateAnswerIsDropped)
{
    java.Set("startFacebookLogin", "silent");
    java.Set("startLineLogin", "silent");
    const std::string account = "net:StartLoginByAccount('alice', 'secret', '0')";
    const std::pair<std::string, std::string> waits[] = {
        {FACEBOOK, account},
        {LINE, "net:StartGuestLogin(false)"},
        {"net:StartYahooLogin()", "net:StartLoginByPhone('code', '1')"}};
    for (const auto& [waiting, next] : waits)
    {
        RunScript(waiting);
        RunFrames(2);
        ASSERT_NE(Net()->GetState(), NetComp::STATE_IDLE) << waiting;
        LogIn(next);
        TakeRecords();
        LogOut();
    }

    RunScript(FACEBOOK);
    LogIn(account);
    java.CallNative("FacebookAdapter", "OnFBLoginResult", {"true", "", ""});
    java.CallNative("LineAdapter", "OnStartLineLogin", {"true", "late-token", ""});
    RunFrames(3);
    EXPECT_TRUE(Net()->IsConnected());
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

TEST_F(SocialLoginTest, AnswersThatOutliveTheComponentDoNothing)
{
    LogIn(LINE);
    LogOut();
    RunScript("net:PostToFBWallWithCb(Recorder(), '', '', '', '', ''); " + FACEBOOK);
    ASSERT_TRUE(RunUntil([] { return Net()->GetState() == NetComp::STATE_FB_REQUEST_LC; }));
    Dari::Instance()->GetCompMgr()->RemoveComp(CompId::NET);
    ASSERT_TRUE(RunUntil([] { return !Net(); }));
    TakeRecords();

    java.CallNative("FacebookAdapter", "OnFBLoginResult", {"true", "", ""});
    java.CallNative("FacebookAdapter", "OnFBPostResult", {"true"});
    java.CallNative("LineAdapter", "OnStartLineLogin", {"true", "token", ""});
    bool isQueueEmpty = false;
    FindComp<ResourceManager>()->LoadHttpRequest({.priority = 9, .onDropped = [&] { isQueueEmpty = true; }});
    ASSERT_TRUE(RunUntil([&] { return isQueueEmpty; }));
    EXPECT_THAT(TakeRecords(), IsEmpty());
}

} // namespace
} // namespace Kestrin
