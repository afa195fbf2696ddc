/*
 * Loads settings from XML text and checks which values the chosen environment yields, what remains
 * after a load that fails, and what a second thread sees during reloads. A load picks one child of
 * the root by name, and the getters answer from it.
 */
#include <Kestrin/core/SettingXML.h>

#include <thread>

namespace Kestrin
{
namespace
{

constexpr const char* SETTINGS = R"(<?xml version="1.0"?>
<any>
  <testing><loginIP>test</loginIP><onlyTesting>x</onlyTesting></testing>
  <production>
    <loginIP>first</loginIP>
    <loginIP>second</loginIP>
    <lines>
      a&amp;b </lines>
    <raw><![CDATA[<&>]]></raw>
    <closed/>
    <commented><!-- old -->x</commented>
    <nested><deep>x</deep>x</nested>
  </production>
  <production><onlyRepeated>x</onlyRepeated></production>
</any>)";

TEST(SettingXML, ValuesComeUntrimmedFromTheFirstMatch)
{
    SettingXML setting;
    setting.LoadSetting(SETTINGS, "production");

    EXPECT_EQ(setting.GetTagData(SettingXML::TAG_LOGIN_IP), "first");
    EXPECT_EQ(setting.GetTagData("lines"), "\n      a&b ");
    EXPECT_EQ(setting.GetTagData("raw"), "<&>");
    // Each tag misses for its own reason: no content, a comment or an element ahead of the text,
    // too deep, another environment, the repeated environment, other letter case, or no name at
    // all.
    for (const char* tag : {"closed", "commented", "nested", "deep", "onlyTesting", "onlyRepeated", "LoginIP", ""})
        EXPECT_EQ(setting.GetTagData(tag), "") << tag;
}

TEST(SettingXML, AFailedLoadLeavesNoSettingsButTheEarlierName)
{
    // The rows are a name in the wrong case, a text without a root, and a root that is never
    // closed.
    const std::pair<const char*, const char*> loads[] = {
        {SETTINGS, "Production"},
        {"<!-- no root -->", "production"},
        {"<any><production><loginIP>x</loginIP></production>", "production"},
    };
    for (const auto& [text, name] : loads)
    {
        SettingXML setting;
        setting.LoadSetting(SETTINGS, "testing");
        setting.LoadSetting(text, name);
        EXPECT_EQ(setting.GetTagData("loginIP"), "");
        EXPECT_EQ(setting.GetEnvironment(), "testing");
    }
}

TEST(SettingXML, AnotherThreadNeverSeesAReloadHalfDone)
{
    SettingXML setting;
    setting.LoadSetting(SETTINGS, "testing");
    // Declared after the setting, the thread is stopped and joined before the setting is
    // destroyed.
    const std::jthread reader([&](std::stop_token stop) {
        do
        {
            ASSERT_THAT(setting.GetTagData("loginIP"), testing::AnyOf("test", "first"));
            ASSERT_THAT(setting.GetEnvironment(), testing::AnyOf("testing", "production"));
        } while (!stop.stop_requested());
    });
    for (int i = 0; i < 200; ++i)
        setting.LoadSetting(SETTINGS, i % 2 ? "testing" : "production");
}

} // namespace
} // namespace Kestrin
