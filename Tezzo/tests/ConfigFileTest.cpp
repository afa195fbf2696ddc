#include <Tezzo/ConfigFile.h>
#include <Tezzo/Testing/TempFolder.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Tezzo;
using namespace Tezzo::Testing;
using testing::ElementsAre;

struct ConfigFileTest : testing::Test
{
    TempFolder folder;
    ConfigFile config;
};

TEST_F(ConfigFileTest, CommentsQuotesAndRepeatedSectionsLoadAndSave)
{
    folder.Write("cfg.ini", "a = 1\r\n; note\n[ Net ]\nPort=80 # main\n[Art]\nTitle = \"two; words\" ; note\n"
                            "[NET]\nEmpty =\n=5");
    config.LoadFromFile(folder.Path("cfg"));

    std::vector<std::string> names;
    config.GetAllSectionNames(names);
    EXPECT_THAT(names, ElementsAre("", "Art", "Net"));
    config.GetSection("net").GetAllValueNames(names);
    EXPECT_THAT(names, ElementsAre("Port", "Empty", ""));
    EXPECT_EQ(config.GetUintValue("net", "PORT"), 80u);
    EXPECT_EQ(config.GetFileName(), folder.Path("cfg.ini"));

    config.SaveToFile(folder.Path("out"));
    EXPECT_EQ(folder.Read("out"), "a = 1\n\n[Net]\nPort = 80\nEmpty = \n = 5\n\n[Art]\nTitle = \"two; words\"\n\n");
}

TEST_F(ConfigFileTest, AwkwardValuesReadBackTheSame)
{
    for (const std::string value : {"x y", "a;b", "a#b", "\ttabs\t", "\"word\"", "a \"b\"", "\"", "=", "cr\r"})
    {
        config.SetStringValue("", "k", value);
        config.SaveToFile(folder.Path("a.ini"));
        EXPECT_EQ(ConfigFile(folder.Path("a.ini")).GetStringValue("", "k"), value);
    }
}

TEST_F(ConfigFileTest, WhatCouldNotReadBackIsRefusedAndTheFileKept)
{
    const auto path = folder.Write("a.ini", "kept = 1");
    for (const auto& [section, name, value] : {std::array{"s", "k", "1\nadmin = 1"},
                                               {"s", "a=b", "1"},
                                               {"s", "a;b", "1"},
                                               {"s]\n[t", "k", "1"},
                                               {"s#", "k", "1"}})
    {
        ConfigFile bad;
        bad.InsertSection(section).SetStringValue(name, value);
        EXPECT_THAT([&] { bad.SaveToFile(path); }, ThrowsTezzo("Invalid argument"));
    }
    EXPECT_EQ(folder.Read("a.ini"), "kept = 1");
    EXPECT_THAT([&] { config.SaveToFile("/dev/full"); }, ThrowsTezzo("Function failed"));
}

TEST_F(ConfigFileTest, TypedValuesConvertOrThrow)
{
    auto section = config.InsertSection("s");
    const auto holding = [&](const char* text) {
        section.SetStringValue("k", text);
        return section;
    };

    EXPECT_EQ(holding("0X1f").GetUintValue("k"), 31u);
    EXPECT_EQ(holding("-3").GetSintValue("k"), -3);
    for (const char* text : {"1F", "0x", "", "4294967296"})
        EXPECT_THAT([&] { holding(text).GetUintValue("k"); }, ThrowsTezzo("Invalid operation")) << text;
    for (const char* text : {"-3", "TRUE", "Ok", "t"})
        EXPECT_TRUE(holding(text).GetBoolValue("k")) << text;
    for (const char* text : {"0", "F", "false"})
        EXPECT_FALSE(holding(text).GetBoolValue("k")) << text;
    EXPECT_THROW(holding("yes").GetBoolValue("k"), Exception);

    config.SetFloatValue("s", "k", 1234567);
    EXPECT_EQ(config.GetStringValue("s", "k"), "1.23457e+06");
    EXPECT_EQ(config.GetFloatValue("s", "k"), 1234570);
    config.SetWstringValue("s", "k", L"\u00E9");
    EXPECT_EQ(config.GetStringValue("s", "k"), "\xC3\xA9");

    EXPECT_THROW(config.GetBoolValue("s", "missing"), Exception);
    EXPECT_THROW(config.SetBoolValue("missing", "k", true), Exception);
    EXPECT_FALSE(config.ContainsSection("missing"));
}

TEST_F(ConfigFileTest, AFailedLoadLeavesATrailAndTheLinesBefore)
{
    const TraceCapture trace;
    const auto path = folder.Write("a.ini", "a = 1\n [Main] x ; note\n");

    EXPECT_THAT([&] { config.LoadFromFile(path); }, ThrowsTezzo("Invalid operation"));
    EXPECT_THAT(trace.Lines(), ElementsAre("FAIL: LoadFromIniFile - Syntax error", "FAIL: LoadFromIniFile",
                                           "  line: 2 : [Main] x", "FAIL: LoadFromFile", "  fileName: " + path));
    EXPECT_EQ(config.GetSintValue("", "a"), 1);
    EXPECT_EQ(config.GetFileName(), "");

    EXPECT_THROW(config.LoadFromFile(folder.Write("b.ini", "Key=1\nKEY=2")), Exception);
    EXPECT_TRUE(trace.Contains("Duplicated value name"));
}
