/*
 * Checks conversion between wide text, UTF-8 and older encodings, mostly through tables of input
 * and expected bytes. NarrowString, WidenString and TextDecoder are shown on valid or cut-off
 * text, while ConvertString drops characters that the target lacks and ConvertStringEx does so
 * only when a name ends in the ignore suffix. Failures show as a Tezzo exception or as an empty
 * text with a warning, and TraceCapture checks the lines reported.
 */
#include <Tezzo/Unicode.h>

#include <Tezzo/Testing/ThrowsTezzo.h>
#include <Tezzo/Testing/TraceCapture.h>

#include <cerrno>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::string_literals;
using enum TextEncodingType;
using testing::ElementsAre;

TEST(Unicode, EveryEncodingConvertsBothWays)
{
    // The s suffix keeps zero bytes inside a literal, which would otherwise end the string. The
    // second character of the first row lies beyond 16 bits, so UTF-16 needs the pair D83D DE00,
    // stored as 3D D8 00 DE.
    const struct
    {
        TextEncodingType type;
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {Utf8, L"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {Utf8, L"", ""},
        {Utf16Le, L"\u00E9\U0001F600", "\xE9\x00\x3D\xD8\x00\xDE"s},
        {Utf32Le, L"\u00E9", "\xE9\x00\x00\x00"s},
        {Ascii, L"a\0b"s, "a\0b"s},
        {Big5, L"\u4E2D", "\xA4\xA4"},
        {Gbk, L"\u4E2D", "\xD6\xD0"},
        {ShiftJis, L"\u4E2D", "\x92\x86"},
    };
    for (const auto& [type, text, bytes] : cases)
    {
        EXPECT_EQ(NarrowString(text, type), bytes);
        EXPECT_EQ(WidenString(bytes, type), text);
    }
    EXPECT_EQ(ConvertString_BIG5_TO_UTF8("\xA4\xA4"), "\xE4\xB8\xAD");
}

TEST(Unicode, AFailedConversionIsReportedAndLeavesTheDecoderUsable)
{
    const TraceCapture trace;
    const TextDecoder decoder;

    // E6 97 are the first two bytes of a three-byte character, so the input ends too early, which
    // iconv reports as EINVAL.
    EXPECT_THAT([&] { decoder.Convert("\xE6\x97"); }, ThrowsTezzo("Invalid operation"));
    EXPECT_THAT(trace.Lines(), ElementsAre("FAIL: Apply - iconv convert failed", "  errno: " + std::to_string(EINVAL),
                                           "  toCode: utf-32le, fromCode: utf-8", "  input: E6 97"));
    // The same decoder must start afresh, with nothing left over from the cut-off character.
    EXPECT_EQ(decoder.Convert("ok"), L"ok");
}

TEST(Unicode, UnknownEncodingsAreRefused)
{
    const TraceCapture trace;
    // No enumerator has this value, so no encoding name can be found for it.
    const auto unknown = static_cast<TextEncodingType>(1252);

    EXPECT_THAT([&] { ConvertString("a", unknown, Big5); }, ThrowsTezzo("Invalid argument"));
    EXPECT_THAT(trace.Lines(), ElementsAre("WARNING: GetCodeName - Invalid text encoding type", "  type: 1252"));
    // Here the names are passed on as they are, so an unknown one fails as an operation and not as
    // an argument.
    EXPECT_THAT([] { ConvertStringEx("a", "no-such-code", "utf-8"); }, ThrowsTezzo("Invalid operation"));
}

TEST(ConvertString, DropsWhatCannotGoToOrComeFromBig5)
{
    // Long enough to show that the conversion goes on after a dropped character, and that one at
    // the very end is dropped too.
    const std::string tail(20'000, 'x');
    // In the first row "a" stays, the four bytes from F0 have no Big5 form and vanish, and E4 B8
    // AD becomes A4 A4.
    const struct
    {
        std::string input;
        TextEncodingType to, from;
        std::string output;
    } cases[] = {
        {"a\xF0\x9F\x98\x80\xE4\xB8\xAD", Big5, Utf8, "a\xA4\xA4"},
        {"a\xF0\x9F\x98\x80\xE4\xB8\xAD" + tail, Big5, Utf8, "a\xA4\xA4" + tail},
        {tail + "\xF0\x9F\x98\x80", Big5, Utf8, tail},
        {"\x3D\xD8\x00\xDE\x2D\x4E"s, Big5, Utf16Le, "\xA4\xA4"},
        {"\x00\xDE\x2D\x4E"s, Big5, Utf16Le, "\xA4\xA4"}, // Half a surrogate pair.
        {"a\xFF\xA4\xA4", Utf8, Big5, "a\xE4\xB8\xAD"},
        {"a\xA4\x40z", Ascii, Big5, "az"}, // The trail byte alone would read as '@'.
    };
    for (const auto& [input, to, from, output] : cases)
        EXPECT_EQ(ConvertString(input, to, from), output);
}

TEST(ConvertString, TheIgnoreSuffixCountsInAnyCaseOnEitherNameAndNowhereElse)
{
    const struct
    {
        const char* toCode;
        const char* fromCode;
        const char* output; ///< Of the input, or null for a failure.
    } cases[] = {
        {"ascii//ignore", "utf-8", "ab"},
        {"ASCII//IGNORE", "UTF-8", "ab"},
        {"utf-8", "utf-8//Ignore",
         "a\xC3\xA9"
         "b"},
        {"ascii//ignore//ignore", "utf-8", "ab"},
        {"ascii", "utf-8", nullptr},
        {"ascii//ignor", "utf-8", nullptr}, // Not the suffix.
    };
    // FF is never valid in UTF-8, while C3 A9 is valid but has no ASCII form. Ignoring therefore
    // leaves "ab" for ASCII and keeps the accented letter for UTF-8. The literal is split because
    // "\xA9b" would be read as one longer escape.
    const std::string input = "a\xFF\xC3\xA9"
                              "b";
    for (const auto& [toCode, fromCode, output] : cases)
    {
        const TraceCapture trace;
        if (output)
            EXPECT_EQ(ConvertStringEx(input, toCode, fromCode), output) << toCode << ' ' << fromCode;
        else
            EXPECT_THAT([&] { ConvertStringEx(input, toCode, fromCode); }, ThrowsTezzo("Invalid operation"));
    }
}

TEST(ConvertString, GivesAnEmptyTextAndAWarningWhenNothingWorks)
{
    const TraceCapture trace;

    // The result is empty, not the "a" that could be converted.
    EXPECT_EQ(ConvertString("a\xFF", Utf8, Utf8), "");
    EXPECT_EQ(trace.Lines().back(), "WARNING: ConvertString - ConvertString to=utf-8, from=utf-8 failed");

    // A character cut off at the end is not dropped like one that Big5 lacks; it fails the whole
    // text. Only the last trace line is compared, as others may come before it.
    EXPECT_EQ(ConvertString("a\xE6\x97", Big5, Utf8), "");
    EXPECT_EQ(trace.Lines().back(), "WARNING: ConvertString - ConvertString to=cp950, from=utf-8 failed");
}
