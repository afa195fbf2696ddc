#pragma once

#include <Tezzo/Mutex.h>

#include <concepts>
#include <iomanip>
#include <sstream>
#include <string>

namespace Tezzo::Lexical
{

/// Decimal.
struct Dec
{};

/// Hexadecimal in lower case, with no prefix.
struct Hex
{};

/// Hexadecimal, filled with zeros to two digits a byte. Narrow text is in lower case, wide text in upper case.
struct HexPadding
{};

/// "true" or "false".
struct Alphabet
{};

/// The two streams through which every number becomes text. Threads take them in turn.
class StringStream : public Lockable<Mutex>
{
public:
    StringStream();

    template <class Char, class Number>
    static std::basic_string<Char> Write(Number number, std::ios::fmtflags flags, int width = 0)
    {
        StringStream& self = Instance();
        const auto lock = self.Lock();
        auto& stream = self.Stream(Char());
        stream.str({});
        stream.flags(flags);
        stream << std::setw(width) << number;
        return stream.str();
    }

private:
    /// Throws boost::lock_error once the streams have been destroyed at exit.
    static StringStream& Instance();

    std::ostringstream& Stream(char) { return m_narrowStream; }
    std::wostringstream& Stream(wchar_t) { return m_wideStream; }

    std::ostringstream m_narrowStream;
    std::wostringstream m_wideStream;
};

template <class Char, std::integral T, class Format>
class IntegerToTextConverter
{
public:
    std::basic_string<Char> Apply(T value) const { return Write(value, Format()); }

private:
    using Text = std::basic_string<Char>;

    static Text Write(T value, Dec) { return StringStream::Write<Char>(AsNumber(value), std::ios::dec); }
    static Text Write(T value, Hex) { return StringStream::Write<Char>(AsNumber(value), std::ios::hex); }

    static Text Write(T value, HexPadding)
    {
        const auto flags = std::same_as<Char, wchar_t> ? std::ios::hex | std::ios::uppercase : std::ios::hex;
        return StringStream::Write<Char>(AsNumber(value), flags, std::same_as<T, bool> ? 1 : 2 * sizeof(T));
    }

    static Text Write(std::same_as<bool> auto value, Alphabet)
    {
        const std::string_view word = value ? "true" : "false";
        return {word.begin(), word.end()};
    }

    /// A stream would print a byte as a character. Plain char counts as signed on every platform.
    static auto AsNumber(T value)
    {
        if constexpr (std::same_as<T, char>)
            return int{static_cast<signed char>(value)};
        else if constexpr (sizeof(T) == 1)
            return int{value};
        else
            return value;
    }
};

/// Prints as "%g" does.
template <class Char, std::floating_point T, std::same_as<Dec> Format>
class FloatingToTextConverter
{
public:
    std::basic_string<Char> Apply(T value) const { return StringStream::Write<Char>(value, std::ios::dec); }
};

template <class T, class Format>
using IntegerToStringConverter = IntegerToTextConverter<char, T, Format>;

template <class T, class Format>
using IntegerToWstringConverter = IntegerToTextConverter<wchar_t, T, Format>;

template <class T, class Format>
using FloatingToStringConverter = FloatingToTextConverter<char, T, Format>;

template <class T, class Format>
using FloatingToWstringConverter = FloatingToTextConverter<wchar_t, T, Format>;

} // namespace Tezzo::Lexical
