#pragma once

#include <memory>
#include <string>

namespace Tezzo
{

/// Text encodings, valued by their Windows code pages.
enum class TextEncodingType
{
    ShiftJis = 932,
    Gbk = 936,
    Big5 = 950,
    Utf16Le = 1200,
    Utf32Le = 12000,
    Ascii = 20127,
    Utf8 = 65001,
};

/// The name by which iconv knows the encoding. Throws for a value outside the enumeration.
std::string GetCodeName(TextEncodingType type);

class TextEncoderImpl;
class TextDecoderImpl;

/// Turns wide text into bytes. Copies share one converter, and all of them serve one thread at a time.
class TextEncoder
{
public:
    explicit TextEncoder(TextEncodingType type = TextEncodingType::Utf8);
    virtual ~TextEncoder() = default;

    std::string Convert(const std::wstring& text) const;
    TextEncodingType Type() const;

private:
    std::shared_ptr<TextEncoderImpl> m_impl;
};

/// Turns bytes into wide text. Copies share one converter, and all of them serve one thread at a time.
class TextDecoder
{
public:
    explicit TextDecoder(TextEncodingType type = TextEncodingType::Utf8);

    std::wstring Convert(const std::string& bytes) const;
    TextEncodingType Type() const;

private:
    std::shared_ptr<TextDecoderImpl> m_impl;
};

// The functions below open a converter for each call, so any thread may call them. They throw when the text cannot
// be converted, unless they say otherwise.

std::wstring WidenString(const std::string& bytes, TextEncodingType type = TextEncodingType::Utf8);
std::string NarrowString(const std::wstring& text, TextEncodingType type = TextEncodingType::Utf8);

/// Converts between two encodings named as TextConverter takes them.
std::string ConvertStringEx(const std::string& input, const std::string& toCode, const std::string& fromCode);

/// Gives an empty text when the conversion fails. To and from Big5, what cannot be converted is dropped.
std::string ConvertString(const std::string& input, TextEncodingType to, TextEncodingType from);

std::string ConvertString_BIG5_TO_UTF8(const std::string& input);

} // namespace Tezzo
