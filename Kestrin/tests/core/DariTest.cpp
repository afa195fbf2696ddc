#include <Engine/HttpClient.h>
#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/core/CompMgr.h>
#include <Kestrin/core/HandleVersion.h>
#include <Kestrin/core/ModuleMgr.h>
#include <Kestrin/core/TaskQueue.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <thread>

namespace Kestrin::Testing
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

struct Centre : testing::Test, TestFramework
{
    Dari& dari = *Dari::Instance();
};

TEST_F(Centre, BootAddsItsComponentsInOrderAndStartsNone)
{
    struct Watcher : CompFactory
    {
        CompResult CreateCompById(CompId id) override
        {
            asked.push_back(static_cast<int>(id));
            return {};
        }
        std::vector<int> asked;
    };
    const auto watcher = std::make_shared<Watcher>();
    dari.Initailize(watcher);

    EXPECT_THAT(watcher->asked, ElementsAre(1, 3, 6, 19, 4, 7, 2, 8, 9, 5, 10, 17, 18, 12));
    EXPECT_FALSE(dari.GetCompMgr()->IsStartUp(CompId::TASK_QUEUE));
    EXPECT_EQ(Engine::HttpClient::Shared().GetConnectTimeout(), std::chrono::seconds(5));
    RunScript(
        "local d = Kestrin.Dari.GetInstance(); Record(d:IsUsingHotUpdate(), d:IsDebugMode(), d:GetEngineVersion(),"
        "d:GetGameWidth(), d:GetGameHeight(), d:GetCompMgr() == Kestrin.GetCompMgr())");
    EXPECT_THAT(TakeRecords(), ElementsAre("true false 202496 1136 640 true"));
}

TEST_F(Centre, MainScriptsFirstChangeKeepsItsBundle)
{
    Boot("Kestrin.GetModuleMgr():RegisterCallback(Recorder()); Kestrin.GetCore():AddSceneModules(1, {}, {4});"
         "Kestrin.GetCore():ChangeScene(1, 'bundle'); return true");
    EXPECT_THAT(TakeRecords(), ElementsAre("StartModule 4 bundle", "EnterModule 4 bundle"));
}

TEST_F(Centre, ScriptMadeObjectsAreSeparateAndHandlesGoStaleAtShutdown)
{
    Boot();
    RunScript(R"(
        Kestrin.Dari():NotifyOnWindowSizeDidChanged()
        Kestrin.Processor():AddProcessorModule(1, Recorder())
        Kestrin.ModuleMgr():RegisterCallback(Recorder())
        Kestrin.CoreStrategy():ChangeScene(5)
        assert(not Kestrin.CompMgr():IsContain(1))
        core, files = Kestrin.GetCore(), Kestrin.GetFileMgr())");
    RunFrames(20);
    RunScript("assert(#records == 0 and core:GetCurrentSceneId() ~= 5); collectgarbage()");

    dari.Finalize();
    RunFrames();
    EXPECT_THAT(ErrorOf("core:ChangeScene(1)"), HasSubstr("no longer exists"));
    EXPECT_THAT(ErrorOf("files:LoadGameData('a')"), HasSubstr("no longer exists"));
    EXPECT_TRUE(Eval<bool>("not (Kestrin.GetCore() or Kestrin.GetCompMgr() or Kestrin.GetFileMgr())"));
    RunScript("Kestrin.Dari.GetInstance():NotifyOnWindowSizeDidChanged()");
}

TEST_F(Centre, OtherThreadsMayPostTasksThroughBootAndShutdown)
{
    std::atomic<int> done = 0;
    const std::jthread poster([&](std::stop_token stop) {
        for (; !stop.stop_requested(); std::this_thread::yield())
            PostTask([&] { ++done; });
    });
    for (int boots = 0; boots < 3; ++boots)
    {
        BootInstalled();
        EXPECT_TRUE(RunUntil([&, before = done.load()] { return done > before; }));
        Shutdown();
    }
}

TEST_F(Centre, ScriptCallsSkipWhatIsNoFunctionAndTellEachErrorOnce)
{
    const Tezzo::Testing::TraceCapture trace;
    const auto table = Eval<LuaRef>("{n = 2, Add = function(self, x) return self.n + x end, Fail = error}");
    const auto strict = Eval<LuaRef>("setmetatable({}, {__index = function() error('strict') end})");

    EXPECT_EQ(CallScriptMethod(table, "Add", 3).As<int>(), 5);
    EXPECT_TRUE(CallScriptMethod({}, "Add").IsNil());
    EXPECT_EQ(trace.Text(), "");
    // A table that lacks what is called is named, once for each name.
    for (const char* name : {"n", "OnMisspelt", "n", "OnMisspelt"})
        EXPECT_TRUE(CallScriptMethod(table, name).IsNil());
    EXPECT_EQ(trace.Text(), "WARNING: CallScriptMethod - Callback table lacks a function that is called\n"
                            "  function: n\n"
                            "WARNING: CallScriptMethod - Callback table lacks a function that is called\n"
                            "  function: OnMisspelt\n");

    EXPECT_TRUE(CallScript(table["Fail"], "spoilt").IsNil());
    EXPECT_TRUE(CallScriptMethod(strict, "Add").IsNil());
    // Each is told once, as the script's error, and traced no more.
    EXPECT_THAT(TakeScriptErrors(), ElementsAre(HasSubstr("spoilt"), HasSubstr("strict")));
    EXPECT_FALSE(trace.Contains("ERROR")) << trace.Text();

    RunScript("setmetatable(_G, {__index = function() error('undeclared') end})");
    EXPECT_TRUE(ModuleMgr::GetLuaFunc("Record").IsFunction());
    EXPECT_TRUE(ModuleMgr::GetLuaFunc("Missing").IsNil());
}

TEST_F(Centre, ParseXMLGivesNamesAttributesAndChildren)
{
    BootInstalled();
    RunScript(R"(
        function Show(node)
            if type(node) == 'string' then return '"' .. node .. '"' end
            local words = {node.name or '-', node.attr and node.attr.x or '-', node.n or '-'}
            for _, child in ipairs(node) do words[#words + 1] = Show(child) end
            return '(' .. table.concat(words, ' ') .. ')'
        end)");
    const std::pair<std::string, std::string> cases[] = {
        {"'<?xml version=\"1.0\"?><a x=\"1\">hi<b/></a>'", R"((- - 1 (a 1 2 "hi" (b - -))))"},
        {"'<r> a &amp; b <![CDATA[<c>]]></r>'", R"((- - 1 (r - 2 " a & b " "<c>")))"},
        {"'<r><!-- note --></r>'", "(- - 1 (r - 0))"},
        {"''", "(- - -)"},
        {"'<a><b></a>'", "(- - -)"},
        {"('<a>'):rep(100000)", "(- - -)"},
    };
    for (const auto& [xml, shown] : cases)
        EXPECT_EQ(Eval("Show(ParseXML(" + xml + "))"), shown);
    EXPECT_THAT(ErrorOf("ParseXML({})"), HasSubstr("string expected"));
}

TEST(HandleVersion, MapsRowsOfTwoIntegersAndSkipsOthers)
{
    std::map<std::int32_t, std::int32_t> versions;
    const std::vector<const char*> rows[] = {
        {"1", "5"}, {"2", "7"}, {"1", "9"}, {"3", nullptr}, {"x", "1"}, {"4", "4294967296"}, {"5"}, {},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HandleVersion(&versions, static_cast<int>(row.size()), const_cast<char**>(row.data()), nullptr), 0);
    EXPECT_THAT(versions, ElementsAre(Pair(1, 9), Pair(2, 7)));
}

} // namespace
} // namespace Kestrin::Testing
