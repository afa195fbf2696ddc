/*
 * Scripts run inside a booted engine, and what they record or raise is compared with fixed
 * answers. The fixture boots before each test; control then passes to the script and, where
 * lifetime matters, to frames that the test runs itself.
 */
#include <Kestrin/Testing/TestFramework.h>

namespace Kestrin
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

struct ScriptObjects : testing::Test, Testing::TestFramework
{
    ScriptObjects() { Boot(); }
};

TEST_F(ScriptObjects, ASeededRandomDrawsTheMersenneTwistersSequence)
{
    // 5489 is the default seed of the standard 32-bit Mersenne Twister, so the first two draws are
    // known. The float is the third draw, 3890346734, divided by 2^32. Equal bounds leave NextUint
    // a single answer.
    RunScript(R"(
        local random = Kestrin.Random.Random.CreateWithSeed(5489)
        Record(random:Next(), random:Generate(), ('%.4f'):format(random:NextFloat()), random:NextUint(5, 5)))");
    EXPECT_THAT(TakeRecords(), ElementsAre("3499211612 581869302 0.9058 5"));
}

TEST_F(ScriptObjects, ARandomLivesToTheFramesEndOrItsLastRelease)
{
    RunScript("dropped, kept = Kestrin.Random.Random.Create(), Kestrin.Random.Random.Create(); kept:retain()");
    // The creation's own hold ends with the frame and cannot be released by a script.
    EXPECT_THAT(ErrorOf("dropped:release()"), HasSubstr("release without retain"));
    EXPECT_EQ(ErrorOf("dropped:retain(); dropped:release(); dropped:Next()"), "");

    RunFrames();
    EXPECT_THAT(ErrorOf("dropped:Next()"), HasSubstr("no longer exists"));
    EXPECT_EQ(ErrorOf("kept:Next(); kept:release()"), "");
    EXPECT_THAT(ErrorOf("kept:release()"), HasSubstr("no longer exists"));
}

TEST_F(ScriptObjects, TheAdFacadeIsInertAndItsSharedInstanceOutlivesTheOthers)
{
    RunScript(R"(
        local Ads = Pellorn.LuaAdmobSdk
        Record(Ads.GetInstance() == Ads.GetInstance(), Ads() == Ads.GetInstance())
        collectgarbage()
        local ads = Ads.GetInstance()
        ads:AdmobBanner(); ads:AdmobUpdate(); ads:ResetAdState()
        Record(ads:AdmobVideo(), ads:IsRewarded(), ads:GetAdState(), ads:GetLoadError()))");
    EXPECT_THAT(TakeRecords(), ElementsAre("true false", "false false -1 0"));
}

} // namespace
} // namespace Kestrin
