/*
 * Checks how Version reads, reports, packs and prints its four numbers, and how FormatParser fills
 * in a pattern. DoTryParse answers with a code, whereas the constructor turns a bad text into
 * trace lines and an exception.
 */
#include <Tezzo/Lexical/Version.h>

#include <Tezzo/Lexical/FormatParser.h>
#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

using namespace Tezzo::Lexical;
using namespace Tezzo::Testing;

TEST(Version, ParsesTwoToFourPartsOrStaysAsItWas)
{
    // Empty parts are skipped, so ".1..2" reads as 1 and 2 with zeros after them, and 70000 is cut
    // to 65535. Code 1 means fewer than two parts; code 2 means a stray character or a fifth part.
    const struct
    {
        const char* text;
        int result;
        const char* version;
    } cases[] = {
        {".1..2", 0, "1.2.0.0"},       {"10.20.30.40", 0, "10.20.30.40"},
        {"1.70000", 0, "1.65535.0.0"}, {"", 1, "9.9.9.9"},
        {"1.", 1, "9.9.9.9"},          {"1.2b", 2, "9.9.9.9"},
        {"1.2.3.4.5", 2, "9.9.9.9"},
    };
    for (const auto& [text, result, expected] : cases)
    {
        Version version(9, 9, 9, 9);
        EXPECT_EQ(version.DoTryParse(text), result) << text;
        EXPECT_EQ(version.ToString(), expected);
    }
}

TEST(Version, ReportsWhatIsWrongWithAText)
{
    const TraceCapture trace;

    EXPECT_THAT([] { Version("1"); }, ThrowsTezzo("Invalid argument"));
    // Gives two reports: the large part is only a warning, with its index counted from 0, and the
    // letter then makes the text invalid.
    EXPECT_THAT([] { Version("1.70000.x"); }, ThrowsTezzo("Invalid argument"));
    EXPECT_EQ(trace.Text(), "FAIL: Version - Version string should have at least 2 components\n"
                            "  inputString: 1\n"
                            "WARNING: DoTryParse - Version component is too large\n"
                            "  inputString: 1.70000.x, component: 1\n"
                            "FAIL: Version - Invalid version string\n"
                            "  inputString: 1.70000.x\n");
}

TEST(Version, GivesItsLeadingParts)
{
    const Version version(2, 1, 7, 82);

    EXPECT_EQ(version.Build(), 7);
    EXPECT_EQ(version.PartialToString(2), "2.1");
    EXPECT_EQ(version.PartialToUint64(0), 0u);
    // Each part takes 16 bits from the top down, and parts not asked for stay zero. With all four,
    // 82 ends up as 0x52.
    EXPECT_EQ(version.PartialToUint64(2), 0x0002'0001'0000'0000u);
    EXPECT_EQ(version.PartialToUint64(4), 0x0002'0001'0007'0052u);
    EXPECT_THAT([&] { version.PartialToString(5); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT([&] { version.PartialToUint64(5); }, ThrowsTezzo("Invalid argument"));
}

TEST(Version, PrintsByLetterAndByPattern)
{
    // Revision 0 is left out and 26 becomes "z"; 27 has no letter and is printed as a number.
    EXPECT_EQ(Version(1, 2, 3, 0).ToStringWithAlphabetRevision(), "1.2.3");
    EXPECT_EQ(Version(1, 2, 3, 26).ToStringWithAlphabetRevision(), "1.2.3z");
    EXPECT_EQ(Version(1, 2, 3, 27).ToStringWithAlphabetRevision(), "1.2.3.27");
    // A doubled percent sign is no escape: the first stays and %M still becomes 2. The unknown %B
    // and the lone sign at the end stay as well.
    EXPECT_EQ(Version(2, 1, 7, 82).Format("%%M.%m.%b (r%r) %B 100%"), "%2.1.7 (r82) %B 100%");
}

TEST(FormatParser, TakesAReplacementAsItIs)
{
    // In a regex replacement "$&" would stand for the match, and "%a" looks like another
    // placeholder; both must come out unchanged.
    EXPECT_EQ(FormatParser([](char, bool&) { return "%a$&"; }).Apply("<%x>"), "<%a$&>");
}
