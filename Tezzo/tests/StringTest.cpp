/*
 * Checks the string classes and the writer for fixed-size fields. The field tests pair the text
 * left in the array with the trace, since text that is too long is cut and reported rather than
 * refused.
 */
#include <Tezzo/String.h>

#include <Tezzo/StringBuffer.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <gmock/gmock.h>

#include <set>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::string_literals;
using testing::ElementsAre;

TEST(AnsiString, TrimsAsciiWhiteSpaceOnly)
{
    EXPECT_EQ(AnsiString("\t a b ").TrimStart(), "a b ");
    EXPECT_EQ(AnsiString("\t a b ").TrimEnd(), "\t a b");
    EXPECT_EQ(AnsiString(" \r\n").TrimStart(), "");
    EXPECT_EQ(AnsiString(" \r\n").TrimEnd(), "");
    // Vertical tab and form feed are trimmed; backspace and the byte A0, a no-break space in
    // Latin-1, are kept.
    EXPECT_EQ(AnsiString("\v\b\xA0\f").Trim(), "\b\xA0");
}

TEST(AnsiString, GivesPiecesOfItself)
{
    EXPECT_EQ(AnsiString("a.trace.log").AfterLast('.'), "log");
    EXPECT_EQ(AnsiString("trace").AfterLast('.'), "");
    EXPECT_EQ(AnsiString("trace.").AfterLast('.'), "");
    // The length means "up to the end". Adding it to the start would wrap round to 0.
    EXPECT_EQ(AnsiString("abcdef").Substring(1, SIZE_MAX), "bcdef");
    // The first and the last quote go and the one between them stays; a single quote is left
    // alone.
    EXPECT_EQ(AnsiString("x'a'b'y").Unquote('\''), "xa'by");
    EXPECT_EQ(AnsiString("x'y").Unquote('\''), "x'y");
}

TEST(CainString, IgnoresCaseWhicheverSideItStandsOn)
{
    const CainString name = "Section"s;

    EXPECT_TRUE(name == "SECTION" && "section" == name && "section"s == name && name == CainString("sECTION"));
    EXPECT_TRUE(name != "Sectio" && AnsiString("abc") != "ABC");
    // The prefix ends at its NUL, so only the "s" is compared.
    EXPECT_TRUE(name.StartsWith("sEC") && name.StartsWith("") && name.StartsWith("s\0x"s));
    EXPECT_FALSE(name.StartsWith("Sections"));
}

TEST(CainString, OrdersAsUpperCaseSignedBytes)
{
    // "b" and "B" are one key, and the first inserted stays. The byte C3 is negative when signed
    // and sorts first. '_' is 95, after 'B' at 66 but before 'b' at 98, so "_c" comes last only in
    // upper case.
    const std::set<CainString> keys = {"b", "_c", "A", "B", "ab", "\xC3"};
    EXPECT_THAT(std::vector<std::string>(keys.begin(), keys.end()), ElementsAre("\xC3", "A", "ab", "b", "_c"));
}

TEST(MakeString, StopsAtTheFirstNulOrTheEndOfTheField)
{
    const char full[] = {'a', 'b'};
    EXPECT_EQ(MakeString(full), "ab");
    EXPECT_EQ(MakeString("a\0b"), "a");
}

TEST(StringBuffer, CutsWhatIsTooLongAndWarns)
{
    const TraceCapture trace;
    char field[5];
    StringBuffer buffer(field);

    // Four characters and the NUL fill the field exactly, so no warning is due.
    buffer.Assign("abcd"s);
    buffer.Assign("");
    EXPECT_STREQ(field, "");
    EXPECT_EQ(trace.Text(), "");

    buffer.Assign("abcdef"s);
    EXPECT_STREQ(field, "abcd");
    // A literal is measured as an array: five characters and the NUL make the size 6. Its warning
    // leaves out the text.
    buffer.Assign("uvwxy");
    EXPECT_STREQ(field, "uvwx");
    EXPECT_THAT(trace.Lines(),
                ElementsAre("WARNING: Assign - String length overrun the buffer size", "  inputString: abcdef",
                            "  length: 6, maxLength: 4", "WARNING: Assign - Input buffer size overrun the buffer size",
                            "  size: 6, maxLength: 4"));
}

TEST(StringBuffer, AnUnterminatedArrayStaysInsideTheField)
{
    // There is no NUL to stop at, so the array's size must bound the reading.
    const char unterminated[] = {'a', 'b', 'c'};
    char field[3];
    StringBuffer buffer(field);

    buffer.Assign(unterminated);
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(buffer.Length(), 2u);
}

TEST(StringBuffer, ASecretNeverReachesTheTrace)
{
    const TraceCapture trace;
    char field[5];

    StringBuffer(field).AssignSecret("hunter2");
    EXPECT_STREQ(field, "hunt");
    EXPECT_TRUE(trace.Contains("  length: 7, maxLength: 4"));
    // Not even the part that fitted into the field may appear.
    EXPECT_FALSE(trace.Contains("hunt"));
}
