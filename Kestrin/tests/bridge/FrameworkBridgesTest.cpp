#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/bridge/AppsFlyerCross.h>
#include <Kestrin/bridge/DeviceCross.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/files/ResourceManager.h>
#include <Sandbox/WebServer.h>

namespace Kestrin
{
namespace
{

using testing::ElementsAre;
using UUID = DeviceCross::UUID;

struct FrameworkBridges : testing::Test, Testing::TestFramework
{
    void BootIn(const std::string& environment)
    {
        Shutdown();
        WriteSettings({}, environment);
        Boot();
        java.TakeCalls();
    }

    Testing::TestJava java;
};

TEST_F(FrameworkBridges, IdentityRecordsAreWrittenInBothFormsAndReadBack)
{
    BootIn("production");
    EXPECT_EQ(
        UUID::GetUUIDFromAppStorage(false) + UUID::GetUUIDFromDeviceStorage(false) + UUID::GetLoginFlagToStorage(), "");

    for (const bool web : {false, true})
    {
        UUID::SaveUUIDAppStorage("a", "d", web);
        UUID::SaveUUIDDeviceStorage("s", "d", "7", web);
    }
    UUID::SaveLoginFlagToStorage("1");

    const std::tuple<const char*, std::string, std::string> files[] = {
        {"app/DeviceUniqueID.json", UUID::GetUUIDFromAppStorage(false), R"({"AppStorageID":"a","DeviceID":"d"})"},
        {"app/WebDeviceUniqueID.json", UUID::GetUUIDFromAppStorage(true),
         R"({"AppStorageID":"a","DeviceID":"d","WebAppStorageID":"a","WebDeviceID":"d"})"},
        {"device/DeviceUniqueID.json", UUID::GetUUIDFromDeviceStorage(false),
         R"({"DeviceID":"d","DeviceStorageID":"s","WebDeviceNo":"7"})"},
        {"device/WebDeviceUniqueID.json", UUID::GetUUIDFromDeviceStorage(true),
         R"({"WebDeviceID":"d","WebDeviceNo":"7","WebDeviceStorageID":"s"})"},
        {"device/UserData.json", UUID::GetLoginFlagToStorage(), R"({"Is_Login":"1"})"},
    };
    for (const auto& [name, read, record] : files)
    {
        EXPECT_EQ(writable.Read(name), record + '\n');
        EXPECT_EQ(read, record + '\n');
    }
}

TEST_F(FrameworkBridges, EnvironmentsKeepTheirIdentitiesApart)
{
    const std::pair<const char*, std::string> prefixes[] = {
        {"program", "Develop_"},   {"development", "Develop_"}, {"testing", "Test_"},
        {"cloudTesting", "Test_"}, {"iostesting", "Test_"},     {"other", ""},
    };
    for (const auto& [environment, prefix] : prefixes)
    {
        BootIn(environment);
        UUID::SaveUUIDAppStorage(environment, "", false);
        UUID::SaveLoginFlagToStorage(environment);
        EXPECT_THAT(writable.Read("app/" + prefix + "DeviceUniqueID.json"), testing::HasSubstr(environment));
        EXPECT_THAT(writable.Read("device/" + prefix + "UserData.json"), testing::HasSubstr(environment));
    }
}

TEST_F(FrameworkBridges, WithoutFoldersOnlyTheAppRecordIsKept)
{
    java.Set("GetAppPath", "");
    java.Set("GetDevicePath", "");
    UUID::SaveUUIDAppStorage("a", "d", false);
    EXPECT_FALSE(writable.Has("DeviceUniqueID.json")) << "there is no file manager yet";

    BootIn("production");
    UUID::SaveUUIDAppStorage("a", "d", false);
    EXPECT_TRUE(writable.Has("DeviceUniqueID.json"));
    resources.Write("UserData.json", "stray");
    EXPECT_EQ(UUID::GetLoginFlagToStorage(), "");
}

TEST_F(FrameworkBridges, AttributionIsReportedInProductionOnly)
{
    const auto report = [&] {
        AppsFlyerCross::SetCurrencyCode("TWD");
        AppsFlyerCross::SendEvent("a", "b");
        AppsFlyerCross::SetUserId("7");
        AppsFlyerCross::SendPurchaseEvent("a", "b", "c");
        return java.TakeCalls();
    };
    EXPECT_THAT(report(), testing::IsEmpty());
    BootIn("testing");
    EXPECT_THAT(report(), testing::IsEmpty());
    BootIn("production");
    EXPECT_THAT(report(),
                ElementsAre("SetCurrencyCode(TWD)", "SendEvent(a, b)", "SendUserId(7)", "SendPurchaseEvent(a, b, c)"));
}

TEST_F(FrameworkBridges, ScriptsVibrateAndFlaggedRequestsAreReported)
{
    BootIn("production");
    RunScript("Kestrin.Dari.GetInstance():Vibrate(250)");
    EXPECT_THAT(java.TakeCalls(), ElementsAre("vibrate(250)"));

    const Sandbox::WebServer server;
    bool isAnswered = false;
    const auto requests = FindComp<ResourceManager>();
    requests->LoadHttpRequest({.url = server.Url("/quiet")});
    requests->LoadHttpRequest(
        server.Url("/flagged"), {}, {}, Engine::HttpMethod::GET, [&](const auto&) { isAnswered = true; }, {}, 3, 1,
        5000, true);
    ASSERT_TRUE(RunUntil([&] { return isAnswered; }));
    EXPECT_THAT(
        java.TakeCalls(),
        ElementsAre("getVersion()", testing::StartsWith("SendGoogleAnalyticsEventTracker(HttpResponseHandler, 1.0.0, " +
                                                        server.Url("/flagged, "))));
}

} // namespace
} // namespace Kestrin
