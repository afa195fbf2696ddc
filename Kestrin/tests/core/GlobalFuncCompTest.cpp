#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/core/utils/UrlEncoding.h>
#include <Tezzo/Testing/FakeClock.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

struct GlobalFunctions : testing::Test, Testing::TestFramework
{
    GlobalFunctions()
    {
        WriteSettings({});
        Boot();
    }
};

TEST_F(GlobalFunctions, StringUtilities)
{
    const std::pair<std::string, const char*> cases[] = {
        {"ConvertThousands(0)", "0"},
        {"ConvertThousands(999)", "999"},
        {"ConvertThousands(1000001)", "1,000,001"},
        {"ConvertThousands(4294967295)", "4,294,967,295"},
        {R"(StringTrimDoubleQuote('""a"b""'))", "a\"b"},
        {R"(StringTrimDoubleQuote('"""'))", ""},
        {R"(ToUpperCase('`az{-\233\0b'))", "`AZ{-\xe9"},
    };
    for (const auto& [call, result] : cases)
        EXPECT_EQ(Eval("Kestrin.StringUtils." + call), result) << call;
}

TEST_F(GlobalFunctions, TheyOutliveTheComponent)
{
    EXPECT_TRUE(Eval<bool>("Kestrin.GetGlobalFuncComp() ~= nil"));
    EnterScene(2, {CompId::GLOBAL_FUNC});
    EnterScene(3);
    EXPECT_TRUE(Eval<bool>("Kestrin.GetGlobalFuncComp() == nil"));

    Tezzo::Testing::FakeClock clock;
    RunScript("start = Kestrin.GetTickClock()");
    clock.Advance(std::chrono::milliseconds(2500));
    EXPECT_EQ(Eval<int>("Kestrin.GetTickClock() - start"), 2500);
    EXPECT_FLOAT_EQ(Eval<float>("Kestrin.GetTickSecond()"), Eval<float>("Kestrin.GetTickClock() / 1000"));
    EXPECT_EQ(Eval("tostring(Kestrin.Tezzo.GenRandomUint(4294967295, 4294967295))"), "4294967295");
}

TEST_F(GlobalFunctions, BridgeEntriesReachJava)
{
    const Testing::TestJava java;
    const std::pair<std::string, const char*> cases[] = {
        {"GoogleAnalytics.SendEventTracker('a', 'b', 'c', 4)", "SendGoogleAnalyticsEventTracker(a, b, c, 4)"},
        {"AppsFlyerCross.SendPurchaseEvent('a', 'b', 'c')", "SendPurchaseEvent(a, b, c)"},
        {"FacebookCross.SendEvent('a', 1.5)", "SendFBEvent(a, 1.5)"},
        {"FacebookCross.OpenPage('a')", "OpenFBPage(a)"},
        {"LocalPushCross.AddNoticfy('a', 'b', 1, 2, 3)", "AddNoticfy(a, b, 1, 2, 3)"},
        {"PictureCross.GetCanOpenCamera()", "GetCanOpenCamera()"},
    };
    for (const auto& [entry, call] : cases)
    {
        RunScript("Kestrin." + entry);
        EXPECT_THAT(java.TakeCalls(), testing::ElementsAre(call));
    }
}

TEST(UrlEncoding, TheTwoFormsDifferOnlyInTheSpace)
{
    EXPECT_EQ(FormEncode("aZ9-._~ +/%\xc3\xbc"), "aZ9-._~+%2b%2f%25%c3%bc");
    EXPECT_EQ(PercentEncode(std::string_view("a b\0&", 5)), "a%20b%00%26");
}

} // namespace
} // namespace Kestrin
