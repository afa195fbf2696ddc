#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>
#include <Vek/Configuration.h>

using namespace Vek;
using namespace Tezzo::Testing;

namespace
{

const auto TIMEOUT_BEFORE_MAIN = Configuration::GetSection("basetransceiver").GetUintValue("connecttimeout");

constexpr ConfigTuple ROWS[] = {
    {ConfigTuple::DEFAULT_FLOAT, "Ratio", 0x3F800000},
    {ConfigTuple::DEFAULT_SINT, "RATIO", 5},
    {.type = ConfigTuple::DEFAULT_STRING, .name = "Name", .text = "a"},
    {ConfigTuple::UINT, "Unset"},
};

} // namespace

TEST(Configuration, BuiltInSectionsAreThereBeforeMain)
{
    EXPECT_EQ(TIMEOUT_BEFORE_MAIN, 10000u);
    EXPECT_THAT([] { Configuration::GetSection("Missing"); }, ThrowsTezzo("Invalid operation"));
}

TEST(Configuration, AKeyHasOneKindAtATime)
{
    ConfigSection section;
    section.Init("Test", ROWS, std::size(ROWS));
    const ConfigSection second("test", ConfigSection::Undetermined{});

    EXPECT_EQ(section.GetFloatValue("ratio"), 1.0f);
    section.SetBoolValue("Name", true);
    EXPECT_TRUE(Configuration::GetSection("TEST").GetBoolValue("name"));
    EXPECT_THROW(section.GetStringValue("Name"), std::exception);

    const TraceCapture trace;
    EXPECT_THAT([&] { section.SetUintValue("Unset", 1); }, ThrowsTezzo("Invalid operation"));
    EXPECT_EQ(trace.Text(), "FAIL: GetValue - Value not defined yet\n  valueName: Unset\n"
                            "FAIL: SetUintValue\n  sectionName: Test, valueName: Unset\n");
}
