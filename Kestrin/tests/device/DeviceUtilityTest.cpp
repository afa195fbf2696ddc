#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/device/DeviceUtility.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using testing::ElementsAre;

struct Device : testing::Test, Testing::TestFramework
{
    Device()
    {
        // The store addresses must be written before Boot, and Boot must come before the script
        // that fetches the device.
        WriteSettings({{"AppAndroidStoreUri", "market://app"}, {"AppiOSStoreUri", "itms://app"}});
        Boot();
        RunScript("device = Kestrin.GetDeviceUtiliy()");
    }

    static std::string Ask(const std::string& call) { return Eval("tostring(device:" + call + ')'); }

    Testing::TestJava java;
};

TEST(VersionCode, IsThreeNumbersOfThreeDigitsOrZero)
{
    // The second and third numbers are padded to three digits and the three are joined as text,
    // not added up: 1.2.1234 gives 1, 002 and 1234, so 10021234. A sign is accepted only as a
    // plus, and a result above 2147483647 gives 0.
    const std::pair<const char*, int> cases[] = {
        {"1.2.3", 1002003},
        {"10.0.12", 10000012},
        {"+1.2.1234", 10021234},
        {"2147.483.647", 2147483647},
        {"", 0},
        {"1.2", 0},
        {"1.2.3.4", 0},
        {"1.x.3", 0},
        {"1..3", 0},
        {"1.-2.3", 0},
        {"1. 2.3", 0},
        {"2147.483.648", 0},
    };
    for (const auto& [version, code] : cases)
        EXPECT_EQ(ConvertVersionToVersionCode(version), code) << version;
}

TEST_F(Device, ScriptsGetTheFactsAndTheVersionCodeIsConvertedOnce)
{
    EXPECT_THAT(java.TakeCalls(), testing::IsSupersetOf({"getVersion()", "getMacAddress()", "getPackageString()"}));

    const std::pair<const char*, const char*> cases[] = {
        {"GetOS()", "Android"},
        {"IsAndroid()", "true"},
        {"IsiOS()", "false"},
        {"GetIOSDeviceType()", "DevUnknow"},
        {"GetUserClientType(true)", "1057"},
        {"GetFCMToken()", "sample-push-token"},
        {"CheckAppIsInstalled('other')", "false"},
        {"GetVersionCode()", "1000000"},
    };
    for (const auto& [call, answer] : cases)
        EXPECT_EQ(Ask(call), answer) << call;

    // The code was worked out from 1.0.0 by the loop above, so a new version on the Java side no
    // longer changes it.
    java.Set("getVersion", "2.0.0");
    EXPECT_EQ(Ask("GetVersionCode()"), "1000000");

    // The pairs come back sorted by name, not in the order of the text.
    java.Set("getDataInfo", "b=2,a=1");
    RunScript("for _, pair in ipairs(device:GetAppsFlyerInfo()) do Record(pair.attr, pair.val) end");
    EXPECT_THAT(TakeRecords(), ElementsAre("a 1", "b 2"));
}

TEST_F(Device, IdsAreReadWhileUnknownAndTheWebFormSticks)
{
    EXPECT_EQ(Ask("GetDeviceId(false)"), "");
    writable.Write("device/DeviceUniqueID.json", R"({"DeviceID":"d","DeviceStorageID":"s","WebDeviceNo":"7"})");
    writable.Write("device/WebDeviceUniqueID.json", R"({"WebDeviceID":"web","WebDeviceNo":"8"})");

    // The steps depend on each other. The storage id is empty until GetDeviceId has run, the
    // number 7 is kept even when the web form is asked for, and after that web call the native
    // form answers with the web id.
    const std::pair<const char*, const char*> steps[] = {
        {"GetNewDeviceId(false)", "d"}, {"GetUUIDFromDeviceStorage(false)", ""},
        {"GetDeviceId(false)", "7"},    {"GetUUIDFromDeviceStorage(false)", "s"},
        {"GetDeviceId(true)", "7"},     {"GetNewDeviceId(false)", "web"},
    };
    for (const auto& [call, answer] : steps)
        EXPECT_EQ(Ask(call), answer) << call;
}

TEST_F(Device, TheFirstLoginFlagThatIsReadHolds)
{
    // An empty answer is not held: the flag saved next is still taken up, and only then does a
    // later one go unseen.
    EXPECT_EQ(Ask("GetLoginFlagToStorage()"), "");
    for (const std::string flag : {"1", "2"})
    {
        RunScript("device:SaveLoginFlagToStorage('" + flag + "')");
        EXPECT_EQ(Ask("GetLoginFlagToStorage()"), "1");
    }
}

TEST_F(Device, UpdatingTheAppOpensItsStorePage)
{
    Testing::Lines opened;
    Engine::Application::SetUrlOpener([&](const std::string& url) { return opened.push_back(url), true; });
    Dari::Instance()->UpdateApplication();
    // After the shutdown the same call must open nothing, so one address is expected from two
    // calls.
    Shutdown();
    Dari::Instance()->UpdateApplication();
    EXPECT_THAT(opened, ElementsAre("market://app"));
}

} // namespace
} // namespace Kestrin
