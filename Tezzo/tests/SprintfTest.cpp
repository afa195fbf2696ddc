/*
 * Checks that formatting follows the type of the argument rather than the letter of the directive,
 * and that failures surface as one exception type carrying the cause and the format. Text converts
 * between narrow and wide on the way.
 */
#include <Tezzo/Sprintf.h>

#include <gmock/gmock.h>

using namespace Tezzo;
using namespace std::literals;
using testing::StrEq;
using testing::ThrowsMessage;

namespace
{

enum class Small : std::int8_t
{
    MINUS_TWO = -2,
};

enum Byte : std::uint8_t
{
    LETTER_A = 65,
};

struct Unprintable
{};

} // namespace

// Makes converting the argument fail, which shows that a `logic_error` from a parameter also comes
// out as a `runtime_error` with the format added.
template <>
struct Tezzo::SprintfParameter<Unprintable, char>
{
    const char* operator()(Unprintable) { throw std::logic_error("no text"); }
};

TEST(Sprintf, TheDirectiveChoosesTheLayoutAndTheTypeWhatIsPrinted)
{
    EXPECT_EQ(Sprintf("%u.%02X", std::uint8_t{10}, std::uint8_t{10}), "10.0A");
    // The directive asks for unsigned, yet the signed enum prints as -2; both enums print as
    // numbers, although their underlying types are character types.
    EXPECT_EQ(Sprintf("%u %s", Small::MINUS_TWO, LETTER_A), "-2 65");
    EXPECT_EQ(Sprintf("%d items, %s", "five"s, 42), "five items, 42");
    EXPECT_EQ(Sprintf("%04d|%4u|%-3s|%.2f", -7, 12u, "a", 0.5), "-007|  12|a  |0.50");
    EXPECT_EQ(Sprintf("%s %%", "100%"), "100% %");
    EXPECT_EQ(Sprintf("%s", "ab\0cd"s), "ab");
}

TEST(Sprintf, AFailureNamesItsCauseAndTheFormat)
{
    const auto fails = [](const char* text) { return ThrowsMessage<std::runtime_error>(StrEq(text)); };

    // The format is rejected before the argument is converted; otherwise the message would be "no
    // text".
    EXPECT_THAT([] { Sprintf("50%", Unprintable()); },
                fails("boost::bad_format_string: format-string is ill-formed format=50%\n"));
    EXPECT_THAT([] { Sprintf("x", 1); },
                fails("boost::too_many_args: format-string referred to fewer arguments than were passed format=x\n"));
    EXPECT_THAT([] { Sprintf("%s%s", 1); },
                fails("boost::too_few_args: format-string referred to more arguments than were passed format=%s%s\n"));
    EXPECT_THAT([] { Sprintf("%s", Unprintable()); }, fails("no text format=%s\n"));
}

TEST(Sprintf, TextCrossesBetweenNarrowAndWideAsUtf8)
{
    EXPECT_EQ(Sprintf("%s%s", L"\u00E9"s, L""s), "\xC3\xA9");
    EXPECT_EQ(Swprintf(L"%s %s %02d", "\xC3\xA9"s, L"\u4E2D"s, 7), L"\u00E9 \u4E2D 07");

    // These are the first two bytes of a three-byte UTF-8 sequence, so the conversion fails. The
    // wide format appears in the message as UTF-8.
    EXPECT_THAT([] { Swprintf(L"\u00E9%s", "\xE6\x97"s); },
                ThrowsMessage<std::runtime_error>(testing::MatchesRegex("File: .* format=\xC3\xA9%s\n")));
}
