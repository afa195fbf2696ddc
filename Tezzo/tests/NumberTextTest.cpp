/*
 * Checks the conversion of numbers to text and back, for narrow and wide strings. `Narrow` and
 * `Wide` make a new converter per call, so an expectation rests on the value and the format alone.
 * `Parsed` pairs the verdict with the output, because a refused text may still have changed the
 * output.
 */
#include <Tezzo/Lexical/NumberToText.h>
#include <Tezzo/Lexical/TextToNumber.h>

#include <Tezzo/Testing/FreshProcess.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

#include <climits>

using namespace Tezzo::Lexical;
using namespace Tezzo::Testing;
using namespace std::string_literals;

namespace
{

template <class Format, class T>
std::string Narrow(T value)
{
    return IntegerToStringConverter<T, Format>().Apply(value);
}

template <class Format, class T>
std::wstring Wide(T value)
{
    return IntegerToWstringConverter<T, Format>().Apply(value);
}

// Preset in the output: a 77 afterwards means that the converter wrote nothing, while a 0 was
// written by it.
constexpr int UNTOUCHED = 77;

/// The converter's verdict, and what it left in its output.
template <class T, class Text>
std::pair<bool, T> Parsed(const Text& text, int base = 10)
{
    T out = UNTOUCHED;
    const bool isWhole = StringToIntegerConverter(base).Apply(out, text);
    return {isWhole, out};
}

// Exit runs handlers and static destructors in reverse order. The handler is registered before the
// first conversion, so it runs after the statics which that conversion creates are destroyed.
void ConvertAfterTheStreamsAreGone()
{
    std::atexit([] {
        try
        {
            Narrow<Dec>(2);
        }
        catch (const std::exception& e)
        {
            std::cerr << e.what();
        }
    });
    Narrow<Dec>(1);
    std::exit(0);
}

} // namespace

TEST(NumberToText, EachFormatIsIndependentOfTheOneBefore)
{
    EXPECT_EQ(Narrow<HexPadding>(255), "000000ff");
    EXPECT_EQ(Narrow<Dec>(-15LL), "-15");
    EXPECT_EQ(Wide<HexPadding>(255), L"000000FF");
    EXPECT_EQ(Wide<Hex>(short{-1}), L"ffff");
    EXPECT_EQ((FloatingToWstringConverter<double, Dec>().Apply(123456789.0)), L"1.23457e+08");
    EXPECT_EQ((FloatingToStringConverter<float, Dec>().Apply(0.1f)), "0.1");
}

TEST(NumberToText, BytesAndBoolsPrintAsNumbers)
{
    EXPECT_EQ(Narrow<HexPadding>(std::uint8_t{10}), "0a");
    // A negative char is shown as the int it widens to, hence eight digits, while the unsigned
    // byte 10 keeps to two.
    EXPECT_EQ(Narrow<HexPadding>('\x80'), "ffffff80");
    EXPECT_EQ(Narrow<Dec>('\x80'), "-128");
    EXPECT_EQ(Narrow<HexPadding>(true), "1");
    EXPECT_EQ(Narrow<Alphabet>(false), "false");
    EXPECT_EQ(Wide<Alphabet>(true), L"true");
}

TEST(NumberToTextDeathTest, ThrowsALockErrorOnceTheStreamsAreGone)
{
    DieInAFreshProcess();
    EXPECT_EXIT(ConvertAfterTheStreamsAreGone(), testing::ExitedWithCode(0), "boost unique_lock has no mutex");
}

TEST(TextToNumber, SucceedsOnlyForAWholeNumber)
{
    EXPECT_EQ(Parsed<int>(" 12"s), std::pair(true, 12));
    EXPECT_EQ(Parsed<int>(L"12 "s), std::pair(false, 12));
    // The literal holds three characters; the NUL counts as text left over after the number.
    EXPECT_EQ(Parsed<int>("12\0"s), std::pair(false, 12));
    EXPECT_EQ(Parsed<int>("abc"s), std::pair(false, 0));
    EXPECT_EQ(Parsed<int>(""s), std::pair(false, UNTOUCHED));
    EXPECT_EQ(Parsed<unsigned>("0x1F"s, 16), std::pair(true, 31u));
    EXPECT_THAT([] { Parsed<long long>(L"1"s); }, ThrowsTezzo("Not implemented"));

    float number = 0;
    EXPECT_TRUE(StringToFloatingConverter().Apply(number, L"1e2"s));
    EXPECT_EQ(number, 100.0f);
    EXPECT_FALSE(StringToFloatingConverter().Apply(number, "1.5x"s));
}

TEST(TextToNumber, RefusesWhatDoesNotFit)
{
    EXPECT_EQ(Parsed<int>("-2147483648"s), std::pair(true, INT_MIN));
    EXPECT_EQ(Parsed<unsigned>("4294967295"s), std::pair(true, UINT_MAX));
    // A minus sign is accepted for unsigned types and wraps: -1 becomes 2^32 - 1.
    EXPECT_EQ(Parsed<unsigned>("-1"s), std::pair(true, UINT_MAX));
    EXPECT_EQ(Parsed<unsigned long long>("-1"s), std::pair(true, ULLONG_MAX));

    EXPECT_EQ(Parsed<int>("2147483648"s), std::pair(false, UNTOUCHED));
    EXPECT_FALSE(Parsed<int>(L"-2147483649"s).first);
    EXPECT_FALSE(Parsed<unsigned>("4294967296"s).first);
    // This is 2^64 - 1. Cut to 32 bits it would pass for UINT_MAX, so the range must be checked
    // before narrowing.
    EXPECT_FALSE(Parsed<unsigned>("18446744073709551615"s).first);
    EXPECT_FALSE(Parsed<long long>("9223372036854775808"s).first);
    EXPECT_FALSE(Parsed<unsigned long long>("18446744073709551616"s).first);
}
