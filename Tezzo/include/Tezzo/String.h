#pragma once

#include <algorithm>
#include <compare>
#include <concepts>
#include <string>
#include <string_view>

namespace Tezzo
{

/// The bytes that count as white space, whatever the locale.
inline constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";

/// The text of a fixed-size field, which need not be terminated.
template <std::size_t N>
std::string MakeString(const char (&field)[N])
{
    return {field, std::find(field, field + N, '\0')};
}

/// Compares characters as they are.
template <class Char>
using CharTraits = std::char_traits<Char>;

/// Compares ASCII letters as their upper-case forms. Bytes from 0x80 up order before all others.
struct CainCharTraits
{
    static constexpr signed char fold(char c)
    {
        return static_cast<signed char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }

    static constexpr bool eq(char a, char b) { return fold(a) == fold(b); }
    static constexpr bool lt(char a, char b) { return fold(a) < fold(b); }

    static constexpr int compare(const char* a, const char* b, std::size_t length)
    {
        const auto [atA, atB] = std::mismatch(a, a + length, b, eq);
        if (atA == a + length)
            return 0;
        return lt(*atA, *atB) ? -1 : 1;
    }
};

/// Makes S a standard string that is also built from one.
template <class S, class Char>
class StringConvertible : public std::basic_string<Char>
{
public:
    using std::basic_string<Char>::basic_string;

    StringConvertible() = default;
    StringConvertible(std::basic_string<Char> text) : std::basic_string<Char>(std::move(text)) {}
};

/// The operations that the string classes share. S is the class itself; it compares with any text by Traits.
template <class S, class Traits, class Convertible>
class StringOperatable : public Convertible
{
public:
    using Convertible::Convertible;

    /// The text after the last `c`; empty when there is none.
    S AfterLast(char c) const
    {
        const std::size_t at = this->rfind(c);
        return at == std::string::npos ? S() : Substring(at + 1, std::string::npos);
    }

    /// At most `length` characters from `position`, which must not lie beyond the end.
    S Substring(std::size_t position, std::size_t length) const { return this->substr(position, length); }

    template <std::convertible_to<std::string_view> Text>
    friend bool operator==(const S& left, const Text& right)
    {
        return Compare(left, right) == 0;
    }

    template <std::convertible_to<std::string_view> Text>
    friend std::weak_ordering operator<=>(const S& left, const Text& right)
    {
        return Compare(left, right);
    }

private:
    static std::weak_ordering Compare(std::string_view left, std::string_view right)
    {
        const int order = Traits::compare(left.data(), right.data(), std::min(left.size(), right.size()));
        return order != 0 ? order <=> 0 : left.size() <=> right.size();
    }
};

/// A string with trimming operations.
class AnsiString : public StringOperatable<AnsiString, CharTraits<char>, StringConvertible<AnsiString, char>>
{
public:
    using StringOperatable::StringOperatable;

    AnsiString TrimStart() const;
    AnsiString TrimEnd() const;
    AnsiString Trim() const { return TrimStart().TrimEnd(); }

    /// The text without the first and the last `quote`; unchanged when it holds fewer than two.
    AnsiString Unquote(char quote) const;
};

/// A string whose equality and order ignore the case of ASCII letters: the key of tables of names.
class CainString : public StringOperatable<CainString, CainCharTraits, StringConvertible<CainString, char>>
{
public:
    using StringOperatable::StringOperatable;

    /// The prefix counts up to its first NUL.
    bool StartsWith(const std::string& prefix) const;
};

} // namespace Tezzo
