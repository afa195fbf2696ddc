#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/core/Counter.h>
#include <Kestrin/core/Environment.h>
#include <Tezzo/Testing/TraceCapture.h>

namespace Kestrin
{
namespace
{

using testing::ElementsAre;

constexpr const char* ENVIRONMENT_FILE = "KestrinAssets/Resource/Settings/AppEnvironment.xml";
constexpr const char* SETTING_FILE = "KestrinAssets/Resource/Settings/AppSetting.xml";

struct Environments : testing::Test, Testing::TestFramework
{
    Environments()
    {
        WriteAsset(SETTING_FILE, "<s><program/><development/><cloudTesting/><iostesting/><other/>"
                                 "<testing><loginIP>test</loginIP></testing>"
                                 "<production><loginIP>live</loginIP></production></s>");
    }

    /// What a script sees: the name, the tag, the tests that hold, and one setting.
    static std::string Describe()
    {
        return RunScript(R"(
            local env = Kestrin.GetEnvironment()
            local text = env:GetEnvironmentType() .. '/' .. env:GetEnvironmentTypeTag() .. '/'
            for _, test in ipairs{'Program', 'Delvelop', 'Testing', 'CloudTesting', 'IOSTesting', 'Production'} do
                if env['Is' .. test](env) then text = text .. test end
            end
            return text .. '/' .. env:GetSetting():GetTagData('loginIP'))")
            .As<std::string>();
    }
};

TEST_F(Environments, TheFileNamesTheEnvironmentAndProductionIsTheFallback)
{
    const char* const production = "production/ver/Production/live";
    const std::pair<const char*, const char*> cases[] = {
        {"<a><b>program</b></a>", "program/p/Program/"},
        {"<a><b>development</b><b>testing</b></a>", "development/d/Delvelop/"},
        {"<a><b>testing</b></a>", "testing/t/Testing/test"},
        {"<a><b>cloudTesting</b></a>", "cloudTesting/ct/CloudTesting/"},
        {"<a><b>iostesting</b></a>", "iostesting/it/IOSTesting/"},
        {"<a><b>other</b></a>", "other/u//"},
        {"<a><b>\n  testing\n</b></a>", "/u//"},
        {"", production},
        {"<a><b>testing</b>", production},
        {"<!-- no root -->", production},
        {"<a/>", production},
        {"<a><b/></a>", production},
    };
    for (const auto& [file, description] : cases)
    {
        WriteAsset(ENVIRONMENT_FILE, file);
        Boot();
        EXPECT_EQ(Describe(), description) << file;
        Shutdown();
    }
}

TEST_F(Environments, AScriptsChoiceLastsUntilTheNextReloadAndUpdatesWin)
{
    Boot();
    RunScript("env = Kestrin.GetEnvironment(); env:SetEnvironmentType('testing')");
    EXPECT_EQ(ReadSetting(SettingXML::TAG_LOGIN_IP), "test");

    WriteUpdate(SETTING_FILE, "");
    RunScript("env:SetEnvironmentType('program')");
    EXPECT_EQ(Describe(), "testing/t/Testing/test");

    WriteUpdate(SETTING_FILE, Encipher("<s><testing><loginIP>new</loginIP></testing><production/></s>"));
    RunScript("env:ReloadSetting()");
    EXPECT_EQ(Describe(), "testing/t/Testing/new");
    RunScript("env:ReloadEnvironment()");
    EXPECT_EQ(Describe(), "production/ver/Production/");
}

TEST_F(Environments, AFaultySettingsFileIsNamedOnceWithTheFileAndWhy)
{
    const std::string FILE = ", file: KestrinAssets/Resource/Settings/AppSetting.xml\n";
    const Tezzo::Testing::TraceCapture trace;
    WriteAsset(ENVIRONMENT_FILE, "<a><b>staging</b></a>");
    Boot();
    RunScript("env = Kestrin.GetEnvironment(); env:ReloadSetting(); env:SetEnvironmentType('nowhere')");
    WriteUpdate(SETTING_FILE, Encipher("<s>\n<staging>\n<loginIP>x</loginIP>\n</s>"));
    RunScript("env:ReloadSetting(); env:ReloadSetting()");
    WriteUpdate(SETTING_FILE, "");
    RunScript("env:ReloadSetting()");
    EXPECT_EQ(ReadSetting("unsetTag"), "");

    const std::string blocks[] = {
        // The environment file's mistake is named for that file only.
        "WARNING: ReloadEnvironment - Environment file names none of the six environments\n"
        "  environment: \"staging\", file: KestrinAssets/Resource/Settings/AppEnvironment.xml\n",
        "WARNING: LoadSetting - Settings file has no element for the environment\n  environment: nowhere" + FILE,
        "WARNING: LoadSetting - Settings file is not well-formed XML\n"
        "  file: KestrinAssets/Resource/Settings/AppSetting.xml, line: 2, error: XML_ERROR_MISMATCHED_ELEMENT\n",
        "WARNING: ReadSetting - Setting is not configured\n"
        "  tag: unsetTag, environment: none found" +
            FILE + "  The file is missing or empty.\n",
    };
    const std::string text = trace.Text();
    for (const std::string& block : blocks)
        EXPECT_THAT(text, testing::HasSubstr(block));
    EXPECT_EQ(std::ranges::count_if(trace.Lines(), [](const auto& line) { return line.starts_with("WARNING"); }), 4)
        << text;
}

TEST_F(Environments, OnlyAPositivePatchStampIsValid)
{
    Boot();
    RunScript(R"(
        local env = Kestrin.GetEnvironment()
        for stamp = -1, 1 do
            env:SetAppPatchTimeStamp(stamp)
            Record(env:GetAppPatchTimeStamp(), env:ValidateAppPatchTimeStamp())
        end)");
    EXPECT_THAT(TakeRecords(), ElementsAre("-1 false", "0 false", "1 true"));
}

TEST_F(Environments, ACounterRecordsEachNameOnceAndOnlyInProduction)
{
    Boot();
    RunScript(R"(
        counter = Kestrin.Counter()
        for _, name in ipairs{'Login', 'Lobby', 'Login', 'login'} do counter:SendCounter(name) end
        counter:SendEvent('a', 'b', 'c', 1)
        Kestrin.GetEnvironment():SetEnvironmentType('testing')
        counter:SendCounter('Game'))");
    EXPECT_THAT(Eval<Counter*>("counter")->GetRecordedNames(), ElementsAre("Login", "Lobby", "login"));
    EXPECT_THAT(FindComp<Counter>()->GetRecordedNames(), testing::IsEmpty());
}

} // namespace
} // namespace Kestrin
