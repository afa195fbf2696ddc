#include <Kestrin/Testing/TestLogin.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using namespace Sandbox;

const std::string REGISTER = "net:RegisterMember('carol', 'a&b=c+%', 'a&b=c+%', 'c@d.e', 'g', 'r', Recorder())";
const std::string NAME = "net:RegisterNickname(7, '玩家', Recorder())";
const std::string PROPOSE = "net:RequestRandomNickname(Recorder())";

struct MemberFormsTest : Test, Testing::TestLogin
{
    MemberFormsTest() { BootOnline(); }
};

TEST_F(MemberFormsTest, ANewMemberCanLogInWhateverItsPasswordHolds)
{
    EXPECT_EQ(Outcome(REGISTER), "OnRegisterReponse 0 OK");
    const WebRequest request = web.GetRequests().at(0);
    EXPECT_EQ(request.body, "f_bConsent=true&f_strAreaCode=TW&f_strGuid=g&f_strID=carol"
                            "&f_strPasswordTemp=a%26b%3dc%2b%25&f_strPasswordTempCheck=a%26b%3dc%2b%25"
                            "&f_strRegisterCode=r&f_strRegisterEMail=c%40d.e");
    EXPECT_EQ(request.GetHeader("Referer"), web.Url("/member/"));

    EXPECT_EQ(Outcome("net:StartLoginByAccount('carol', 'a', '0')"), "OnAccessDenied 4 false");
    EXPECT_EQ(Outcome("net:StartLoginByAccount('carol', 'a&b=c+%', '0')"), "OnConnected");
}

TEST_F(MemberFormsTest, NicknamesTravelInBig5WithTheCodeOfTheRefusedLogIn)
{
    platform.FirstStageServer().Once(FIRST_STAGE_TRANSFER_REQUEST, Reply(Platform::LoginResult(35, "L&C")));
    EXPECT_EQ(Outcome("net:StartLoginByAccount('alice', 'secret', '0')"), "OnAccessDenied 30 false");
    EXPECT_EQ(Outcome(PROPOSE), "OnRegisterRandomNicknameReponse 0 玩家1");
    EXPECT_EQ(Outcome(NAME), "OnRegisterNicknameReponse 0 OK");

    const WebRequest request = web.GetRequests().at(1);
    EXPECT_EQ(request.target, "/member/nickname?lc=L%26C");
    EXPECT_EQ(request.body, "f_nAvatraNo=7&f_strNickname=%aa%b1%aea");
    EXPECT_EQ(request.GetHeader("Referer"), web.Url("/nickname/"));
}

TEST_F(MemberFormsTest, EveryReplyIsAnswered)
{
    const std::tuple<const char*, std::string, std::string, std::string> replies[] = {
        {MemberService::REGISTER_PATH, REGISTER, "<R><MESSAGE>a</MESSAGE><MESSAGE>b</MESSAGE></R>", " -1 b"},
        {MemberService::REGISTER_PATH, REGISTER, "busy", " -1 parse xml error"},
        {MemberService::REGISTER_PATH, REGISTER, "<?xml version='1.0'?>", " -1 "},
        {MemberService::NICKNAME_PATH, NAME, "<R><STATE>3</STATE><MESSAGE>\xAA\xB1</MESSAGE></R>", " 3 玩"},
        {MemberService::NICKNAME_PATH, NAME, "busy", " -1 "},
        {MemberService::NICKNAME_PATH, NAME, "<!-- nothing -->", " -1 "},
        {MemberService::NICKNAME_PATH, NAME, "<R/>\xAA", " -1 "},
        {MemberService::PROPOSAL_PATH, PROPOSE, "", " -1 "},
        {MemberService::PROPOSAL_PATH, PROPOSE, "[1]", " -1 "},
        {MemberService::PROPOSAL_PATH, PROPOSE, R"({"strNickname": 5})", " -1 "},
        {MemberService::PROPOSAL_PATH, PROPOSE, "\xAA", " -1 "},
    };
    for (const auto& [path, script, body, answer] : replies)
    {
        web.Route(path, WebResponse{.body = body});
        EXPECT_THAT(Outcome(script), EndsWith("Reponse" + answer)) << body;
    }

    web.Route(MemberService::PROPOSAL_PATH, WebResponse{.fault = WebFault::DROP});
    EXPECT_THAT(Outcome(PROPOSE), MatchesRegex("OnRegisterRandomNicknameReponse -1 .+"));

    Shutdown();
    BootOnline({{"nicknameRegister", ""}});
    const Tezzo::Testing::TraceCapture trace;
    EXPECT_EQ(Outcome(NAME), "OnRegisterNicknameReponse -1 The request cannot be sent");
    // Its one warning names the setting; nothing else is traced for it.
    EXPECT_TRUE(trace.Contains("tag: nicknameRegister")) << trace.Text();
    EXPECT_FALSE(trace.Contains("ERROR")) << trace.Text();
}

} // namespace
} // namespace Kestrin
