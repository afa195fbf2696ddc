#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tezzo
{

/// Turns an argument into the value that the formatter prints. Specialize it to give a type its own text. A converter
/// that builds a text may keep it and return a pointer to its characters.
template <class T, class CharT>
struct SprintfParameter
{
    const T& operator()(const T& value) { return value; }
};

/// An enumeration prints as its number, never as a name.
template <class T, class CharT>
requires std::is_enum_v<T>
struct SprintfParameter<T, CharT>
{
    std::int32_t operator()(T value) { return static_cast<std::int32_t>(value); }
};

/// A byte prints as a number, never as a character.
template <class CharT>
struct SprintfParameter<std::uint8_t, CharT>
{
    std::uint16_t operator()(std::uint8_t value) { return value; }
};

template <class CharT>
struct SprintfParameter<std::int8_t, CharT>
{
    std::int16_t operator()(std::int8_t value) { return value; }
};

/// A text prints up to its first NUL.
template <class CharT>
struct SprintfParameter<std::basic_string<CharT>, CharT>
{
    const CharT* operator()(const std::basic_string<CharT>& text) { return text.c_str(); }
};

/// Wide text in a narrow format is narrowed to UTF-8.
template <>
struct SprintfParameter<std::wstring, char>
{
    const char* operator()(const std::wstring& text);
    std::string bytes;
};

/// Narrow text in a wide format is widened from UTF-8.
template <>
struct SprintfParameter<std::string, wchar_t>
{
    const wchar_t* operator()(const std::string& bytes);
    std::wstring text;
};

namespace Detail
{

// Arguments reach Boost.Format with their types erased, so that only one source file has to compile it.

template <class CharT>
struct Formatter;

template <class CharT>
struct Printable
{
    const void* value;
    void (*print)(std::basic_ostream<CharT>&, const void*);
};

template <class CharT>
void Feed(Formatter<CharT>& formatter, Printable<CharT> printable);

/// A reference to one argument of a formatting call.
template <class CharT>
class FormatArgument
{
public:
    template <class T>
    FormatArgument(const T& value) : m_value(std::addressof(value)), m_feed(&ConvertAndFeed<T>)
    {}

    void FeedTo(Formatter<CharT>& formatter) const { m_feed(formatter, m_value); }

private:
    template <class T>
    static void ConvertAndFeed(Formatter<CharT>& formatter, const void* value)
    {
        SprintfParameter<T, CharT> convert;
        const auto& converted = convert(*static_cast<const T*>(value));
        Feed<CharT>(formatter, {std::addressof(converted), &Print<std::remove_cvref_t<decltype(converted)>>});
    }

    template <class T>
    static void Print(std::basic_ostream<CharT>& stream, const void* value)
    {
        stream << *static_cast<const T*>(value);
    }

    const void* m_value;
    void (*m_feed)(Formatter<CharT>&, const void*);
};

template <class CharT>
using FormatArguments = std::initializer_list<FormatArgument<CharT>>;

template <class CharT>
std::basic_string<CharT> Format(const std::basic_string<CharT>& format, FormatArguments<CharT> arguments);

} // namespace Detail

/// Fills a printf-style format, in Boost.Format's syntax: a directive chooses the layout, and the argument's own type
/// what is printed. Throws `std::runtime_error` when the format is malformed or does not match the arguments.
template <class... Args>
std::string Sprintf(const std::string& format, const Args&... args)
{
    return Detail::Format<char>(format, {args...});
}

/// `Sprintf` for wide text.
template <class... Args>
std::wstring Swprintf(const std::wstring& format, const Args&... args)
{
    return Detail::Format<wchar_t>(format, {args...});
}

} // namespace Tezzo
