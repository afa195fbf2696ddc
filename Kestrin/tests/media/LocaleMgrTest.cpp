#include <Kestrin/Testing/TestFramework.h>
#include <Kestrin/media/LocaleMgr.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{
namespace
{

class LocaleMgrTest : public testing::Test, public TestFramework
{
protected:
    static std::string Dictionary(const std::map<std::string, std::string>& texts)
    {
        std::string xml = "<plist><dict>";
        for (const auto& [key, text] : texts)
            xml += "<key>" + key + "</key><string>" + text + "</string>";
        return xml + "</dict></plist>";
    }

    static std::string FileOf(const std::string& locale)
    {
        return "KestrinAssets/Resource/Locale/" + locale + "/strings.xml";
    }

    void BootIn(const std::string& languageTag)
    {
        Engine::Application::SetLanguageTagSource([languageTag] { return languageTag; });
        Boot();
        RunScript("locale = Kestrin.GetLocaleMgr()");
    }

    static std::string Stored() { return Engine::KeyValueStore::Instance().GetString("LANGUAGE_SETTING"); }
};

TEST_F(LocaleMgrTest, FirstRunChoosesTheLocaleOfTheSystemLanguage)
{
    const std::tuple<const char*, const char*, int> CASES[] = {
        {"de-DE", "en", 0}, {"zh-TW", "tw", 1}, {"zh-CN", "cn", 2}, {"th", "th", 3}, {"vi", "vn", 1}, {"tl", "tl", 1},
    };
    for (const auto& [tag, code, id] : CASES)
    {
        Engine::KeyValueStore::Instance().Remove("LANGUAGE_SETTING");
        BootIn(tag);
        EXPECT_EQ(Stored(), code);
        EXPECT_EQ(Eval<int>("locale:GetLocaleID()"), id) << tag;
        Shutdown();
    }

    BootIn("th");
    EXPECT_EQ(FindComp<LocaleMgr>()->GetLocale(), "tl");
}

TEST_F(LocaleMgrTest, MissingTextsComeFromTheFallbackLocaleAndThenFromTheirKeys)
{
    WriteAsset(FileOf("tw"), Dictionary({{"both", "tw"}, {"rare", "only tw"}}));
    WriteAsset(FileOf("th"), Dictionary({{"both", "installed"}}));
    WriteUpdate(FileOf("th"), Encipher(Dictionary({{"both", "th"}})));
    WriteAsset(FileOf("en"), Dictionary({{"both", "En"}}));
    BootIn("th");

    RunScript(R"(
        Record(locale:GetLocaleString('both'), locale:GetLocaleString('rare'), locale:GetLocaleString('no\\key'))
        locale:SetLocale('en')
        Record(locale:GetLocaleString('both'))
        locale:ResetSettingStrings()
        Record(locale:GetLocaleString('both'), Kestrin.LocaleMgr():GetLocaleString('both')))");
    EXPECT_EQ(TakeRecords(), (Lines{"th only tw no\\key", "th", "En both"}));
    EXPECT_EQ(Stored(), "th");
    EXPECT_EQ(FindComp<LocaleMgr>()->GetUpperLocaleString("both"), "EN");
    EXPECT_EQ(FindComp<LocaleMgr>()->GetLowerLocaleString("both"), "en");
}

TEST_F(LocaleMgrTest, ArgumentsAndLineBreaksAreFilledIn)
{
    WriteAsset(FileOf("tw"), Dictionary({{"gifts", "Hi %s, %d %s gifts"}, {"lines", R"(a\nb\\c\中文\)"}}));
    BootIn("zh-TW");

    const std::pair<std::string, std::string> CASES[] = {
        {"FromLua('gifts', {2, 'friend', 7})", "Hi friend, %d 7 gifts"},
        {"FromLua('gifts', {1, 'friend', 7})", "Hi friend, %d %s gifts"},
        {"FromLua('gifts', {3, 'a', 'b', 'c'})", "Hi a, %d b gifts"},
        {"FromLua('gifts', {2, '100%s', 7})", "Hi 100%s, %d 7 gifts"},
        {"FromLua('gifts', {1e18, 'friend', nil, 7})", "Hi friend, %d %s gifts"},
        {"FromLua('gifts', {0, 'friend'})", "Hi %s, %d %s gifts"},
        {"FromLua('gifts', {})", "Hi %s, %d %s gifts"},
        {"FromLua('lines')", "a\nb\nc\n文\n"},
        // A list ends at its first nil, as the counted form does.
        {"('gifts', {'friend', 7})", "Hi friend, %d 7 gifts"},
        {"('gifts', {'friend', nil, 7})", "Hi friend, %d %s gifts"},
        {"('gifts', {nil, 'Bob'})", "Hi %s, %d %s gifts"},
        {"('gifts')", "Hi %s, %d %s gifts"},
    };
    for (const auto& [call, text] : CASES)
        EXPECT_EQ(Eval("locale:GetLocaleString" + call), text) << call;
    EXPECT_THAT(ErrorOf("locale:GetLocaleString('gifts', {'friend', {}})"),
                testing::HasSubstr("bad argument #2 to 'GetLocaleString' (element 2 expected string, got table)"));
}

TEST_F(LocaleMgrTest, NamedTableKeepsItsFirstTextsUntilItIsUnregistered)
{
    WriteAsset("Game/Lang/cn/strings.xml", Dictionary({{"win", "won %s"}}));
    WriteAsset("Game/x.xml", Dictionary({{"win", "later"}, {"lose", "lost"}}));
    BootIn("zh-CN");

    RunScript(R"(
        local function Text(key) return locale:GetLocaleStringFromLuaByKey(key, 'game', {1, 5}) end
        for _, path in ipairs{'Game/Lang', 'Game/x.xml', 'Game/Missing/'} do
            locale:RegisterLocalizationFiles(path, 'game')
        end
        locale:ResetSettingStrings()
        Record(Text('win'), Text('lose'), locale:GetLocaleString('win'))
        locale:UnregisterLocalizationFiles('game')
        Record(Text('win')))");
    EXPECT_EQ(TakeRecords(), (Lines{"won 5 lost win", "win"}));
}

} // namespace
} // namespace Kestrin::Testing
