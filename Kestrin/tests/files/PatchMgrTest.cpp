#include "HotUpdate.h"

#include <Kestrin/core/CompMgr.h>
#include <Tezzo/Testing/TraceCapture.h>

namespace Kestrin::Testing
{
namespace
{

using PatchMgrTest = HotUpdate;
using testing::HasSubstr;
using testing::Not;

TEST_F(PatchMgrTest, DownloadStartedFromTheCheckResultFetchesTheFiles)
{
    content.Publish("Set", {{"a/b.txt", "hello"}, {"c.zip", Zip({{"d/e.txt", "zipped"}})}, {"f.wav.zip", "sound"}});
    RunScript(R"(
        local check = {OnProgress = function() end}
        function check:OnCheckingAssetsVersionResult(scene)
            assert(patches:GetCurrentDonwloadSceneId() == -1 and patches:DownloadAssets(scene, listener))
            collectgarbage()
        end
        patches:CheckAssetsVersion(7, check, 'r1'))");

    EXPECT_EQ(AwaitResult(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), (Files{{"a/b.txt", "hello"}, {"d/e.txt", "zipped"}}));
    EXPECT_THAT(LocalVersion(), testing::StartsWith(R"({"a/b.txt":"5d41402abc4b2a76b9719d911017c592","c.zip":")"));
    EXPECT_THAT(content.server.GetRequests(),
                testing::Contains(testing::Field(&Sandbox::WebRequest::target,
                                                 "/GameAssets/0/Set/a/b.txt?md5=5d41402abc4b2a76b9719d911017c592")));
    EXPECT_TRUE(Eval<bool>("patches:IsFinish() and patches:IsSuccess() and patches:GetPercentage() == 100"));
    EXPECT_EQ(Check(), UP_TO_DATE);
}

TEST_F(PatchMgrTest, SetsAreCheckedOnceEachInOrderAndAllMustBeUpToDate)
{
    for (const char* name : {"Set", "B", "A"})
        content.Publish(name, {});
    RunScript("for _, name in ipairs{'B', 'A', 'B'} do patches:RegisterSceneRequireData(7, name, false) end");
    EXPECT_EQ(Check(), UP_TO_DATE);

    Lines targets;
    for (const auto& request : content.server.GetRequests())
        targets.push_back(request.target);
    EXPECT_EQ(targets, (Lines{"/GameAssets/0/Set/Version.json?revision=r1", "/GameAssets/0/B/Version.json?revision=r1",
                              "/GameAssets/0/A/Version.json?revision=r1"}));
    auto percents = Eval<std::vector<int>>("percents");
    percents.erase(std::unique(percents.begin(), percents.end()), percents.end());
    EXPECT_EQ(percents, (std::vector{0, 33, 66, 100}));

    content.Publish("B", {{"new", "file"}});
    EXPECT_EQ(Check(), OUT_OF_DATE);
    EXPECT_EQ(Check(8), "0 8 true true");
}

TEST_F(PatchMgrTest, RunHasThreeRetriesForAllItsSets)
{
    content.Publish("Set", {});
    content.server.Route(TestContent::RouteOf("Set/Version.json"), [this](const auto& request) {
        return CountRequests("Set/Version.json") <= 2 ? Sandbox::WebResponse{503} : content.service.Answer(request);
    });
    RunScript("patches:RegisterSceneRequireData(7, 'Missing', true)");

    EXPECT_EQ(Check(), FailedWith(4));
    EXPECT_EQ(CountRequests("Set/Version.json"), 3U);
    EXPECT_EQ(CountRequests("Missing/Version.json"), 2U);
    EXPECT_TRUE(Eval<bool>("patches:IsFinish() and not patches:IsSuccess() and patches:GetPercentage() == 0"));
    EXPECT_FALSE(writable.Has("HotUpdateAssets/Missing/Version.json"));
}

TEST_F(PatchMgrTest, LastFailureOnAWorkerIsNeverReportedAsSuccess)
{
    content.Publish("Set", {{"a", "promised"}});
    content.Write("Set/a", "served");
    ASSERT_EQ(Check(), OUT_OF_DATE);

    // Frames without a pause, so that failures land between a tick and what follows it.
    for (int run = 0; run < 30; ++run)
    {
        StartDownload();
        const LuaRef records = RunScript("return records");
        while (records.Length() == 0)
            RunFrames();
        ASSERT_EQ(TakeRecords(), Lines{FailedWith(8)});
    }
}

TEST_F(PatchMgrTest, DroppedCheckRequestIsAFailureAndIsRetried)
{
    content.Publish("Set", {});
    Gate gate(content, "Set/Version.json");
    RunScript("patches:CheckAssetsVersion(7, listener, '')");
    ASSERT_TRUE(RunUntil([&] { return gate.GetArrived() == 1; }));
    EnterScene(2);
    gate.Open();
    EXPECT_EQ(AwaitResult(), UP_TO_DATE);

    WriteSettings({{"PatchUri", "nowhere"}}, "testing");
    RunScript("Kestrin.GetEnvironment():ReloadSetting()");
    EXPECT_EQ(Check(), FailedWith(4));
}

TEST_F(PatchMgrTest, ProductionFetchesTheUpdateOverHttpsOnlyAndOtherEnvironmentsWarnOfPlainHttp)
{
    content.Publish("Set", {{"a", "file"}});
    const std::string PLAIN = content.Uri();
    const std::string SECURE = "HTTPS://127.0.0.1:1/sets";
    const std::string REFUSED =
        "WARNING: ProcessNextData - Hot update is refused: production fetches it over https only";
    const std::string UNPROTECTED = "WARNING: ProcessNextData - Hot update travels unprotected over plain http";
    const std::tuple<const char*, std::string, const char*, std::string> cases[] = {
        {"production", PLAIN, "4 7 false false", REFUSED}, {"production", "nowhere", "4 7 false false", REFUSED},
        {"testing", PLAIN, OUT_OF_DATE, UNPROTECTED},      {"development", PLAIN, OUT_OF_DATE, UNPROTECTED},
        {"production", SECURE, "4 7 false false", ""},
    };
    for (const auto& [environment, base, result, warning] : cases)
    {
        SCOPED_TRACE(environment + (" " + base));
        WriteSettings({{"PatchUri", base}}, environment);
        RunScript("Kestrin.GetEnvironment():ReloadEnvironment()");
        content.server.ClearRequests();

        const Tezzo::Testing::TraceCapture trace;
        EXPECT_EQ(Check(), result);
        EXPECT_EQ(Check(), result);
        const bool isRefused = warning == REFUSED;
        EXPECT_EQ(content.server.GetRequests().empty(), base != PLAIN || isRefused);
        EXPECT_EQ(isRefused ? Download() : result, result);

        const std::string text = trace.Text();
        EXPECT_THAT(text, Not(HasSubstr(warning == REFUSED ? UNPROTECTED : REFUSED)));
        if (!warning.empty())
        {
            // The value shows the scheme, host and port alone.
            const std::string shown = base == PLAIN ? content.server.Url() : "(no address)";
            const std::string named =
                warning + "\n  setting: PatchUri, value: " + shown + ", environment: " + environment;
            ASSERT_THAT(text, HasSubstr(named));
            EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
        }
    }
}

TEST_F(PatchMgrTest, StoppedCheckEndsSilentlyAndItsLateAnswerIsIgnored)
{
    content.Publish("Set", {{"a", "file"}});
    content.Publish("Other", {});
    Gate gate(content, "Set/Version.json");
    RunScript("patches:CheckAssetsVersion(7, listener, '')");
    ASSERT_TRUE(RunUntil([&] { return gate.GetArrived() == 1; }));

    RunScript("function listener:OnProgress() patches:StopCheckSceneData() collectgarbage() end");
    ASSERT_TRUE(RunUntilScript("patches:IsSuccess()"));
    EXPECT_EQ(TakeRecords(), Lines());

    FindPatchMgr();
    RunScript("patches:RegisterSceneRequireData(8, 'Other', true) patches:CheckAssetsVersion(8, listener, '')");
    RunFrames(2);
    gate.Open();
    EXPECT_EQ(AwaitResult(), "0 8 true true");
    EXPECT_FALSE(writable.Has(SET + "Version.json"));
}

TEST_F(PatchMgrTest, RunningDownloadRefusesOtherRunsButTakesNewCallbacks)
{
    content.Publish("Set", {{"a", "file"}});
    Gate gate(content, "Set/a");
    ASSERT_EQ(Check(), OUT_OF_DATE);
    RunScript("patches:DownloadAssets(7, {OnResult = function() Record('half a table') end})");
    ASSERT_TRUE(RunUntil([&] { return gate.GetArrived() == 1; }));

    RunScript(R"(
        assert(not patches:CheckAssetsVersion(8, listener, '') and not patches:DownloadAssets(8, listener))
        patches:StopCheckSceneData()
        patches:SetDownloadCB(Recorder())
        patches:SetDownloadCB{OnProgress = function() error('broken') end, OnResult = listener.OnResult}
        patches:SetDownloadCB{})");
    gate.Open();
    EXPECT_EQ(AwaitResult(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), (Files{{"a", "file"}}));
    EXPECT_FALSE(TakeScriptErrors().empty());
}

TEST_F(PatchMgrTest, ManagerThatIsDestroyedInMidDownloadHasASuccessorThatCompletesIt)
{
    Files published;
    const Files unpacked = TestContent::MakeFiles(60, 20'000);
    for (const auto& [path, text] : unpacked)
        path.ends_with('0') ? published[path] = text : published[path + ".zip"] = Zip({{path, text}});
    content.Publish("Set", published);
    ASSERT_EQ(Check(), OUT_OF_DATE);

    for (const char* reached : {"1003", "1020"})
    {
        StartDownload();
        ASSERT_TRUE(RunUntil([&] { return writable.Has(SET + reached); }));
        Dari::Instance()->GetCompMgr()->RemoveComp(CompId::PATCH);
        ASSERT_TRUE(RunUntilScript("not Kestrin.GetPatchMgr()"));

        Dari::Instance()->GetCompMgr()->AddComp(CompId::PATCH);
        RunFrames(2);
        FindPatchMgr();
        TakeRecords();
    }

    EXPECT_EQ(Download(), DOWNLOADED);
    EXPECT_EQ(LiveFiles(), unpacked);
}

} // namespace
} // namespace Kestrin::Testing
