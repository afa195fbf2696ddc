/*
 * Converts text between encodings, with wide strings treated as UTF-32 little-endian bytes.
 * TextEncoder and TextDecoder keep one converter for repeated use, shared between their copies;
 * WidenString, NarrowString and ConvertStringEx build a new one for each call. ConvertString is
 * the tolerant way in: it retries Big5 with a lenient code name and answers a failed conversion
 * with a warning and an empty string.
 */
#include <Tezzo/Unicode.h>

#include <Tezzo/ExceptionCatcher.h>
#include <Tezzo/Report.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/TextConverter.h>

#include <bit>
#include <optional>
#include <utility>

namespace Tezzo
{
namespace
{

using enum TextEncodingType;

// GetCodeName searches this table, and a type that is absent from it makes that function throw.
constexpr std::pair<TextEncodingType, const char*> CODE_NAMES[] = {
    {ShiftJis, "shift_jis"}, {Gbk, "gbk"},     {Big5, "cp950"}, {Utf16Le, "utf-16le"},
    {Utf32Le, "utf-32le"},   {Ascii, "ascii"}, {Utf8, "utf-8"},
};

constexpr const char* LENIENT_BIG5 = "big5//ignore";

/// How wide text lies in memory.
constexpr TextEncodingType WIDE = Utf32Le;
// The casts between wchar_t and bytes below rest on this. A platform with 16-bit wchar_t, such as
// Windows, stops here at compile time.
static_assert(sizeof(wchar_t) == sizeof(char32_t) && std::endian::native == std::endian::little);

std::optional<std::string> TryConvert(const std::string& input, const std::string& toCode, const std::string& fromCode)
{
    // The catcher runs the conversion and holds back its exception, so a failure becomes an empty
    // optional and the caller can try another code name.
    const ExceptionCatcher<std::string> catcher(ConvertStringEx, input, toCode, fromCode);
    if (catcher.IsCaught())
        return std::nullopt;
    return catcher.GetResult();
}

} // namespace

std::string GetCodeName(TextEncodingType type)
{
    for (const auto& [known, name] : CODE_NAMES)
        if (known == type)
            return name;

    Report::Warning("GetCodeName", "Invalid text encoding type")
        .Detail("  type: %u", static_cast<unsigned>(type))
        .Throw(Exception::INVALID_ARGUMENT);
}

class TextEncoderImpl
{
public:
    // The converter takes the target first and the source second; TextDecoderImpl passes the same
    // two the other way round.
    explicit TextEncoderImpl(TextEncodingType to) : converter(GetCodeName(to), GetCodeName(WIDE)), type(to) {}

    TextConverter converter;
    const TextEncodingType type;
};

TextEncoder::TextEncoder(TextEncodingType type) : m_impl(std::make_shared<TextEncoderImpl>(type)) {}

std::string TextEncoder::Convert(const std::wstring& text) const
{
    // The length is in bytes: two wide characters make 8.
    return m_impl->converter.Apply({reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)});
}

TextEncodingType TextEncoder::Type() const
{
    return m_impl->type;
}

class TextDecoderImpl
{
public:
    explicit TextDecoderImpl(TextEncodingType from) : converter(GetCodeName(WIDE), GetCodeName(from)), type(from) {}

    TextConverter converter;
    const TextEncodingType type;
};

TextDecoder::TextDecoder(TextEncodingType type) : m_impl(std::make_shared<TextDecoderImpl>(type)) {}

std::wstring TextDecoder::Convert(const std::string& bytes) const
{
    const std::string units = m_impl->converter.Apply(bytes);
    // 12 bytes give 3 wide characters; an incomplete unit at the end would be left out. The bytes
    // are copied rather than cast, since a std::string need not be aligned for wchar_t.
    std::wstring text(units.size() / sizeof(wchar_t), L'\0');
    units.copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(wchar_t));
    return text;
}

TextEncodingType TextDecoder::Type() const
{
    return m_impl->type;
}

std::wstring WidenString(const std::string& bytes, TextEncodingType type)
{
    return TextDecoder(type).Convert(bytes);
}

std::string NarrowString(const std::wstring& text, TextEncodingType type)
{
    return TextEncoder(type).Convert(text);
}

std::string ConvertStringEx(const std::string& input, const std::string& toCode, const std::string& fromCode)
{
    return TextConverter(toCode, fromCode).Apply(input);
}

std::string ConvertString(const std::string& input, TextEncodingType to, TextEncodingType from)
{
    // Looked up outside TryConvert, so an unknown type throws to the caller instead of passing for
    // a failed conversion.
    const std::string toCode = GetCodeName(to);
    const std::string fromCode = GetCodeName(from);

    auto result = TryConvert(input, toCode, fromCode);
    // The strict name goes first, so input that it can convert never meets the lenient one. If
    // both sides are Big5, the source is the one relaxed.
    if (!result && from == Big5)
        result = TryConvert(input, toCode, LENIENT_BIG5);
    else if (!result && to == Big5)
        result = TryConvert(input, LENIENT_BIG5, fromCode);

    if (!result)
        Report::Warning("ConvertString", Sprintf("ConvertString to=%s, from=%s failed", toCode, fromCode));
    // An empty result stands for empty input as well as for failure; the warning tells them apart.
    return std::move(result).value_or("");
}

std::string ConvertString_BIG5_TO_UTF8(const std::string& input)
{
    // Goes through wide text, with no lenient second try, and a conversion that throws is not
    // caught here.
    return NarrowString(WidenString(input, Big5));
}

} // namespace Tezzo
