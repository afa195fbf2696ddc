#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/Testing/TestJava.h>
#include <Kestrin/core/utils/JsonText.h>
#include <Kestrin/device/DeviceUtility.h>
#include <Kestrin/device/GuestRequest.h>
#include <Kestrin/files/FileManager.h>
#include <Kestrin/files/ResourceManager.h>
#include <Sandbox/GuestService.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Tezzo/Testing/WaitUntil.h>

#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using namespace testing;
using Sandbox::GuestService;
using Sandbox::WebResponse;
using Testing::Lines;

constexpr bool NATIVE = false;
constexpr bool WEB = true;

const std::string APP_FILE = "app/DeviceUniqueID.json";
const std::string DEVICE_FILE = "device/DeviceUniqueID.json";
// Both records have their keys in alphabetical order and end in a line break, the form in which
// the app writes them, so they can be compared byte for byte.
const std::string APP_RECORD = "{\"AppStorageID\":\"a\",\"DeviceID\":\"d\"}\n";
const std::string DEVICE_RECORD = "{\"DeviceID\":\"d\",\"DeviceStorageID\":\"s\",\"WebDeviceNo\":\"501\"}\n";
// A random UUID of version 4: the third group starts with 4 and the fourth with 8, 9, a or b.
const std::string UUID_PATTERN = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";

struct GuestIdentity : Test, Testing::TestFramework
{
    GuestIdentity() { Restart(); }

    // Begins a new run of the app over the files that the last one left. Requests and Java calls
    // made during the boot are cleared, so a test counts only its own.
    void Restart(std::map<std::string, std::string> settings = {})
    {
        Shutdown();
        // A merge keeps keys that are already present, so an address passed in by a test wins over
        // the service's own.
        settings.merge(GuestService::GetSettings(server));
        WriteSettings(settings);
        Boot();
        server.ClearRequests();
        java.TakeCalls();
    }

    void WriteRecords() const
    {
        writable.Write(APP_FILE, APP_RECORD);
        writable.Write(DEVICE_FILE, DEVICE_RECORD);
    }

    void ExpectRecordsAsWritten() const
    {
        EXPECT_EQ(writable.Read(APP_FILE), APP_RECORD);
        EXPECT_EQ(writable.Read(DEVICE_FILE), DEVICE_RECORD);
    }

    // Runs frames until the log-in hands out its result. A failed log-in hands out an empty code,
    // so the starting text shows up only when nothing came at all.
    static std::string AwaitCode()
    {
        std::string code = "never handed out";
        EXPECT_TRUE(RunUntil([&] { return GuestRequest().GetUserLC(code); }));
        return code;
    }

    /// Once the queue has run dry, every request has been answered or dropped.
    static void AwaitQueue()
    {
        bool isQueueDone = false;
        // A request without an address is dropped when its turn comes, which is after those queued
        // before it.
        FindComp<ResourceManager>()->LoadHttpRequest({.onDropped = [&] { isQueueDone = true; }});
        ASSERT_TRUE(RunUntil([&] { return isQueueDone; }));
    }

    static std::string LogIn(bool web)
    {
        GuestRequest().RequestUserLC(web);
        return AwaitCode();
    }

    Lines Targets() const
    {
        Lines targets;
        for (const auto& request : server.GetRequests())
            targets.push_back(request.target);
        return targets;
    }

    static std::string Member(const std::string& json, const char* key) { return TextOf(ParseJson(json).value(), key); }
    static std::string GameData(const char* key) { return FindComp<FileManager>()->LoadGameData(key); }
    static std::shared_ptr<DeviceUtility> Device() { return FindComp<DeviceUtility>(); }

    Testing::TestJava java;
    Sandbox::WebServer server;
    // Built after the server that it mounts on, and both before the constructor's body, whose
    // Restart already asks for their addresses.
    std::shared_ptr<GuestService> service = GuestService::Mount(server);
};

/// Answers each web log-in with an account named after its number of arrival. The first answer is held back until it
/// is let through.
class LateFirstWebLogIn
{
public:
    explicit LateFirstWebLogIn(Sandbox::WebServer& server)
    {
        // The handler holds its own share of the counts, since the route stays on the server after
        // this object is gone.
        server.Route(GuestService::WEB_LOGIN_PATH, [counts = m_counts](const Sandbox::WebRequest&) {
            const int number = ++counts->arrived;
            // Only the first arrival waits for the gate; later ones are answered at once and so
            // overtake it.
            EXPECT_TRUE(Tezzo::Testing::WaitUntil([&] { return number > 1 || counts->isOpen; }));
            return WebResponse{.body = R"({"returnCode":0,"Account":"guest-)" + std::to_string(number) + "\"}"};
        });
    }

    // Lets a held handler go even when a test leaves early.
    ~LateFirstWebLogIn() { Open(); }

    int GetArrived() const { return m_counts->arrived; }
    void Open() { m_counts->isOpen = true; }

private:
    struct Counts
    {
        std::atomic<int> arrived = 0;
        std::atomic<bool> isOpen = false;
    };

    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
};

TEST_F(GuestIdentity, TheFirstRunBindsNewIdsAndTheSecondConfirmsThem)
{
    java.Set("getOSVersion", "14");
    EXPECT_EQ(LogIn(NATIVE), "guest1001");

    const auto sent = server.GetRequests();
    // The four are device, bind, token and code. The bind carries both new ids and, as
    // OldDeviceID, the 501 that the first answer gave.
    ASSERT_EQ(sent.size(), 4u);
    const std::string app = Member(sent[1].body, "AppStorageID");
    const std::string storage = Member(sent[1].body, "DeviceStorageID");
    EXPECT_THAT((Lines{app, storage}), Each(MatchesRegex(UUID_PATTERN)));
    EXPECT_NE(app, storage);

    EXPECT_EQ(sent[0].body, R"({"duc":{"IMEI_MEID":"","MAC":"02:00:00:00:00:00"},"gd":"1019","pt":2})"
                            "\n");
    EXPECT_EQ(sent[1].body, R"({"AppStorageID":")" + app +
                                R"(","DeviceInfo":{"MAC":"02:00:00:00:00:00","Model":"Desktop","OS":"ANDROID"},)"
                                R"("DeviceStorageID":")" +
                                storage + R"(","GameID":1019,"OSType":2,"OldDeviceID":501})" + "\n");
    EXPECT_EQ(sent[3].body, R"({"S_TOKEN":"token1","ad":22019,"av":"1.0.0","dip":"192.168.0.1","dl":"zh-TW",)"
                            R"("dost":"Android","dosv":"14","dtz":"-8","gn":0,"sn":1})"
                            "\n");
    EXPECT_THAT(sent[1].headerLines, Contains("Content-Type: application/json; charset=utf-8"));
    EXPECT_THAT(sent[3].headerLines, IsSupersetOf({"Content-Type:application/json", "charset:utf-8"}));

    // The device id comes from the bind's reply. Each record holds it beside its own storage id,
    // and the shared one also keeps the old number.
    EXPECT_EQ(writable.Read(APP_FILE), R"({"AppStorageID":")" + app + R"(","DeviceID":"device1001"})" + "\n");
    EXPECT_EQ(writable.Read(DEVICE_FILE),
              R"({"DeviceID":"device1001","DeviceStorageID":")" + storage + R"(","WebDeviceNo":"501"})" + "\n");
    EXPECT_EQ(GameData("DEVICE_ID_KEY"), "501");

    Restart();
    // With both records in place nothing is left to bind, so the second run goes from the device
    // straight to the token, with the stored id in its path.
    EXPECT_EQ(LogIn(NATIVE), "guest1001");
    EXPECT_THAT(Targets(), ElementsAre("/guest/device", "/guest/token/" + storage + "?game=1019", "/guest/code"));
}

TEST_F(GuestIdentity, ARecordThatCannotBeReplacedLeavesNoDraftBehind)
{
    // Not even the superuser can put a file where a folder with something in it stands.
    std::filesystem::create_directories(writable.Path(DEVICE_FILE) + "/inside");
    GuestRequest().RequestUserLC(NATIVE);
    // The app's record is written right after the Java side has tried the shared one.
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(writable.Path(APP_FILE)); }));

    EXPECT_TRUE(std::filesystem::is_directory(writable.Path(DEVICE_FILE)));
    EXPECT_FALSE(std::filesystem::exists(writable.Path(DEVICE_FILE + ".tmp")));
}

TEST_F(GuestIdentity, ALostAppRecordIsRecoveredWithEncodedIdsThatAnalyticsNeverSees)
{
    // The app's record is missing, so the bind has to name the stored ids in its query. They
    // contain characters that would otherwise split an address: a raw # would cut off all that
    // follows it, and a raw & would start a new parameter.
    writable.Write(DEVICE_FILE, R"({"DeviceStorageID":"../s?&x= y","DeviceID":"d#1"})");
    EXPECT_EQ(LogIn(NATIVE), "guest1001");

    const std::string id = "..%2fs%3f%26x%3d%20y";
    EXPECT_THAT(Targets(),
                ElementsAre("/guest/device",
                            "/guest/bind?game=1019&device-storage-installation=" + id + "&device=d%231&old-device=501",
                            "/guest/token/" + id + "?game=1019", "/guest/code"));
    EXPECT_EQ(writable.Read(APP_FILE), "{\"AppStorageID\":\"app1001\",\"DeviceID\":\"d#1\"}\n");

    // Of the four requests only those whose addresses carry no ids are reported; the bind and the
    // token request are left out.
    Lines reports = java.TakeCalls();
    std::erase_if(reports, [](const std::string& call) { return !call.starts_with("SendGoogleAnalytics"); });
    EXPECT_THAT(reports, ElementsAre(HasSubstr("/guest/device, "), HasSubstr("/guest/code, ")));
}

TEST_F(GuestIdentity, EachChainRefreshesAnExpiredTokenThreeTimes)
{
    WriteRecords();
    // A chain sends its code request once and then up to three times more. Four refusals use up
    // all of them; three leave the last to succeed. The second log-in also shows that the count
    // starts anew with each chain.
    for (const auto& [refusals, code] : {std::pair{4, ""}, {3, "guest1001"}})
    {
        server.ClearRequests();
        service->ExpireNextTokens(refusals);
        EXPECT_EQ(LogIn(NATIVE), code);
        EXPECT_THAT(server.GetRequests(GuestService::CODE_PATH), SizeIs(4));
    }
}

TEST_F(GuestIdentity, ANewDeviceIdIsTakenAndIdsThatTheReplyLacksAreKept)
{
    WriteRecords();
    // The reply changes the device id, leaves the app's id empty and does not mention the shared
    // one. Neither gap may wipe a stored id, so the two still read a and s.
    server.Route(GuestService::TOKEN_PATH,
                 {.body = R"({"status":"success","data":{"DeviceID":"new","AppStorageID":"","SessionToken":"t"}})"});
    LogIn(NATIVE);

    EXPECT_EQ(writable.Read(APP_FILE), "{\"AppStorageID\":\"a\",\"DeviceID\":\"new\"}\n");
    EXPECT_EQ(Member(writable.Read(DEVICE_FILE), "DeviceStorageID"), "s");
    EXPECT_EQ(Device()->GetUUIDFromAppStorage(NATIVE) + Device()->GetUUIDFromDeviceStorage(NATIVE), "as");
    EXPECT_EQ(GameData("NEW_DEVICE_ID_KEY"), "d");
}

TEST_F(GuestIdentity, EveryBadReplyEndsTheChainAndLeavesTheRecords)
{
    const std::pair<const char*, WebResponse> cases[] = {
        {GuestService::DEVICE_PATH, {.fault = Sandbox::WebFault::DROP}},
        {GuestService::DEVICE_PATH, {.body = "<html>"}},
        {GuestService::DEVICE_PATH, {.status = 500, .body = "{}"}},
        {GuestService::TOKEN_PATH, {.status = 500, .body = R"({"status":"success","data":{"DeviceID":"x"}})"}},
        {GuestService::TOKEN_PATH, {.body = R"({"status":"fail","data":{"DeviceID":"x"}})"}},
        {GuestService::TOKEN_PATH, {.body = "[1]"}},
        {GuestService::TOKEN_PATH, {.body = R"({"status":"success","data":7})"}},
        {GuestService::CODE_PATH, {.fault = Sandbox::WebFault::DROP}},
        {GuestService::CODE_PATH, {.body = "<html>"}},
        {GuestService::CODE_PATH, {.body = R"({"result":"Failed","msg":"Banned","account":"x"})"}},
        {GuestService::CODE_PATH, {.body = R"({"result":"Succeed","account":""})"}},
    };
    WriteRecords();
    // A good log-in comes first, so that there is a stored number for the bad replies to leave
    // alone.
    ASSERT_EQ(LogIn(NATIVE), "guest1001");
    for (const auto& [path, response] : cases)
    {
        SCOPED_TRACE(path + response.body);
        // Mounting again puts back the route that the row before replaced, so each row spoils a
        // single step. Rows with a 500 or a fail status carry a usable id on purpose: the id must
        // not be taken.
        GuestService::Mount(server);
        server.Route(path, response);
        EXPECT_EQ(LogIn(NATIVE), "");
        ExpectRecordsAsWritten();
        EXPECT_EQ(GameData("DEVICE_ID_KEY"), "501");
    }
}

TEST_F(GuestIdentity, AFailedRequestNamesItsSettingAndHostButNeverItsPathAtAnyLevel)
{
    const std::string SECRET = "storage-4711";
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {GuestService::TOKEN_PATH, "sessionTokenUrl", APP_RECORD},
        {GuestService::BIND_PATH, "GuestBindIDUrl", ""}, // The lost-device request names the ids in its query.
    };
    const std::string address = server.Url();
    for (const auto& [path, setting, appRecord] : cases)
        for (const auto level : {Tezzo::Trace::LEVEL_VERBOSE, Tezzo::Trace::LEVEL_INFO, Tezzo::Trace::LEVEL_WARNING,
                                 Tezzo::Trace::LEVEL_ERROR})
        {
            SCOPED_TRACE(std::string(path) + " at level " + std::to_string(level));
            writable.Write(APP_FILE, appRecord);
            writable.Write(DEVICE_FILE, R"({"DeviceID":"d","DeviceStorageID":")" + SECRET + R"("})");
            GuestService::Mount(server);
            server.Route(path, {.status = 500});

            // The capture sees messages from this level upwards. The warning therefore shows at
            // verbose, info and warning but not at error, while the detail line shows at verbose
            // alone.
            const Tezzo::Testing::TraceCapture trace(level);
            EXPECT_EQ(LogIn(NATIVE), "");
            // Proves that the id really went out in the request, without which its absence from
            // the trace would mean nothing.
            EXPECT_THAT(server.GetRequests().back().target, HasSubstr(SECRET));
            EXPECT_FALSE(trace.Contains(SECRET) || trace.Contains("/guest") || trace.Contains("game=")) << trace.Text();
            EXPECT_EQ(trace.Contains("Guest request failed"), level <= Tezzo::Trace::LEVEL_WARNING);
            const std::string detail = "  setting: " + std::string(setting) + ", address: " + address + ", status: 500";
            EXPECT_TRUE(level > Tezzo::Trace::LEVEL_VERBOSE || trace.Contains(detail)) << trace.Text();
            // The script is told the step and its address, without the ids.
            EXPECT_EQ(Device()->GetFailureText(), "The guest log-in's " + std::string(setting) + " request to " +
                                                      address + " was answered with status 500");
        }
}

TEST_F(GuestIdentity, ARefusedBindWritesNoRecord)
{
    // An empty reply names no old device, so the bind must leave the member out rather than send a
    // blank. When the bind is then refused, neither of the new ids may reach a file.
    server.Route(GuestService::DEVICE_PATH, {.body = "{}"});
    server.Route(GuestService::BIND_PATH, {.status = 500});
    EXPECT_EQ(LogIn(NATIVE), "");
    EXPECT_THAT(server.GetRequests().at(1).body, Not(HasSubstr("OldDeviceID")));
    EXPECT_FALSE(writable.Has(APP_FILE) || writable.Has(DEVICE_FILE));
}

TEST_F(GuestIdentity, EveryBadAddressEndsTheChain)
{
    // Each row breaks one step by its setting: two are blank, one has a scheme that is not for the
    // web, and one has a percent sign in its path. Records from an earlier run are in place, so
    // the bind is skipped and the token step is reached.
    const std::pair<const char*, std::string> cases[] = {
        {"GuestDeviceUrl", ""},
        {"sessionTokenUrl", ""},
        {"GuestLcUrl", "ftp://x"},
        {"sessionTokenUrl", server.Url("/guest/token/%s")},
    };
    WriteRecords();
    for (const auto& [setting, address] : cases)
    {
        Restart({{setting, address}});
        const Tezzo::Testing::TraceCapture trace;
        EXPECT_EQ(LogIn(NATIVE), "") << setting;
        ExpectRecordsAsWritten();
        // A setting that is not configured is named in its one warning, and the script is told of the step.
        if (address.empty())
        {
            EXPECT_FALSE(trace.Contains("ERROR")) << setting << '\n' << trace.Text();
            EXPECT_EQ(Device()->GetFailureText(), "The guest log-in's " + std::string(setting) +
                                                      " request cannot be sent: the setting holds no "
                                                      "web address");
        }
    }

    // The web chain words its failure in its own way, so only the start of the text is checked.
    Restart({{"GuestLoginUrl", ""}});
    EXPECT_EQ(LogIn(WEB), "");
    EXPECT_THAT(Device()->GetFailureText(), StartsWith("Response Failed:"));
}

TEST_F(GuestIdentity, ADroppedRequestEndsOnlyTheLogInThatWaitsForIt)
{
    GuestRequest().RequestUserLC(NATIVE);
    // Entering a scene drops the waiting request, and the log-in must end with an empty code
    // instead of waiting on.
    EnterScene(2);
    EXPECT_EQ(AwaitCode(), "");

    GuestRequest().RequestUserLC(NATIVE);
    // No frame runs between the stop and the next log-in. The end of the dropped request must not
    // be taken for the new one's.
    FindComp<ResourceManager>()->StopAllRequestLoadingByURL();
    EXPECT_EQ(LogIn(NATIVE), "guest1001");
}

TEST_F(GuestIdentity, AScriptsChainStopsShortOfTheCode)
{
    server.Route(GuestService::DEVICE_PATH, {.body = R"({"ST":"held","DD":57})"});
    RunScript("Kestrin.GetDeviceUtiliy():RequestDeviceID()");
    ASSERT_TRUE(RunUntil([&] { return writable.Has(APP_FILE); }));

    // Waiting for the queue to empty gives a token or code request time to appear, so the two
    // targets below are the whole chain.
    AwaitQueue();
    std::string code;
    EXPECT_FALSE(GuestRequest().GetUserLC(code));
    EXPECT_THAT(Targets(), ElementsAre("/guest/device", "/guest/bind"));

    // Stopping short ends the chain, so the script may start another.
    RunScript("Kestrin.GetDeviceUtiliy():RequestDeviceID()");
    EXPECT_TRUE(RunUntil([&] { return server.GetRequests(GuestService::DEVICE_PATH).size() == 2; }));
}

TEST_F(GuestIdentity, WhileAChainRunsTheScriptsOwnIsRefusedAndANewerLogInTakesOver)
{
    const std::string REFUSAL = "A chain of the guest identity is under way; another is refused until it ends";
    // Wraps a script call so that the table can hold it and the loop can make it later.
    const auto script = [](std::string call) { return [call] { RunScript("Kestrin.GetDeviceUtiliy():" + call); }; };
    // Each call is made twice while the first log-in waits for its answer. A refusal is reported once, by the call.
    const std::tuple<const char*, std::function<void()>, std::string, std::string, int> cases[] = {
        {"a native chain", script("RequestDeviceID()"), "guest-1", "RequestDeviceID - " + REFUSAL, 1},
        {"a web chain", script("CheckAllIdentifiersForWeb(1)"), "guest-1", "CheckAllIdentifiersForWeb - " + REFUSAL, 1},
        // The late answers of the log-ins that a newer one replaced are not its answer.
        {"a newer log-in", [] { GuestRequest().RequestUserLC(WEB); }, "guest-3", "", 3},
        {"a stop", [] { FindComp<ResourceManager>()->StopAllRequestLoadingByURL(); }, "", "", 1},
    };
    WriteRecords();
    for (const auto& [what, call, heard, refusal, arrivals] : cases)
    {
        SCOPED_TRACE(what);
        server.ClearRequests();
        LateFirstWebLogIn late(server);
        GuestRequest().RequestUserLC(WEB);
        // The call must come while the first log-in is held at the server; made earlier, it might
        // meet a request that has not been sent.
        ASSERT_TRUE(RunUntil([&] { return late.GetArrived() == 1; }));

        const Tezzo::Testing::TraceCapture trace(Tezzo::Trace::LEVEL_WARNING);
        call();
        call();
        late.Open();
        EXPECT_EQ(AwaitCode(), heard);
        AwaitQueue();
        EXPECT_THAT(Targets(), ElementsAreArray(Lines(arrivals, GuestService::WEB_LOGIN_PATH)));
        const std::size_t warnings = refusal.empty() ? 0 : 1;
        EXPECT_EQ(trace.Count(REFUSAL), warnings);
        EXPECT_TRUE(trace.Contains(refusal)) << trace.Text();

        // However the chain ended, the script may start the next one.
        RunScript("Kestrin.GetDeviceUtiliy():CheckAllIdentifiersForWeb(1)");
        AwaitQueue();
        // One more arrival shows that the script's chain was accepted, and the unchanged count
        // that it was not refused.
        EXPECT_EQ(late.GetArrived(), arrivals + 1);
        EXPECT_EQ(trace.Count(REFUSAL), warnings);
    }
}

TEST_F(GuestIdentity, TheWebChainMakesItsIdsOnceAndFallsBackOnTheGameData)
{
    WriteRecords();
    EXPECT_EQ(LogIn(WEB), "guest1001");

    const std::string app = Member(writable.Read("app/WebDeviceUniqueID.json"), "WebAppStorageID");
    const std::string storage = Member(writable.Read("device/WebDeviceUniqueID.json"), "WebDeviceStorageID");
    EXPECT_THAT((Lines{app, storage}), Each(MatchesRegex(UUID_PATTERN)));
    // The web request carries the native ids a, d and s from the records next to the two web ids
    // made for it.
    const std::string body = R"({"AndroidID":"0123456789abcdef","AppStorageID":"a","DeviceID":"d",)"
                             R"("DeviceStorageID":"s","GameNo":3012,"Mode":1,"OS":"ANDROID","Platform":1,)"
                             R"("WebAppStorageID":")" +
                             app + R"(","WebDeviceStorageID":")" + storage + "\"}\n";
    EXPECT_EQ(server.GetRequests().at(0).body, body);
    EXPECT_EQ(Device()->GetDeviceId(NATIVE), "1001");

    // The first name matches nothing and gives a plain restart. The others each take away a web
    // record, and the same body must still be sent, with the lost id taken from the game data.
    for (const char* lost : {"no file", "app/WebDeviceUniqueID.json", "device/WebDeviceUniqueID.json"})
    {
        std::filesystem::remove(writable.Path(lost));
        Restart();
        EXPECT_EQ(LogIn(WEB), "guest1001");
        EXPECT_EQ(server.GetRequests().at(0).body, body) << lost;
    }
}

TEST_F(GuestIdentity, TheWebChainTellsWhyItFailed)
{
    // Each row gives the reply, the code handed out and the failure text. A body that names an
    // account is accepted even with status 404, and this success clears the text of the row
    // before.
    const std::tuple<WebResponse, const char*, Matcher<std::string>> cases[] = {
        {{.fault = Sandbox::WebFault::DROP}, "", MatchesRegex("Response Failed:.+")},
        {{.body = "<html>"}, "", "GuestRequest Json Parse is Failed"},
        {{.body = R"({"returnCode":3,"msg":"Banned"})"}, "", "GuestRequest is Failed, Msg :Banned"},
        // The service gives no reason, so the step is named.
        {{.body = R"({"returnCode":3,"Account":"x"})"},
         "",
         MatchesRegex("The guest log-in's GuestLoginUrl request to http://127\\.0\\.0\\.1:[0-9]+ got a reply that it "
                      "cannot use")},
        {{.status = 404, .body = R"({"Account":"x"})"}, "x", ""},
        {{.body = R"({"returnCode":0,"WebDeviceNo":12,"Account":""})"}, "", "Account is empty"},
    };
    for (const auto& [response, code, failure] : cases)
    {
        server.Route(GuestService::WEB_LOGIN_PATH, response);
        EXPECT_EQ(LogIn(WEB), code) << response.body;
        EXPECT_THAT(Device()->GetFailureText(), failure);
    }
    // The last reply had no account, yet the number that it brought was kept.
    EXPECT_EQ(Device()->GetDeviceId(WEB), "12");
}

} // namespace
} // namespace Kestrin
