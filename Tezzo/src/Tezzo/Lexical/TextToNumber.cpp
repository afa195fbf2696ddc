#include <Tezzo/Lexical/TextToNumber.h>

#include <Tezzo/Exception.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <limits>

namespace Tezzo::Lexical
{
namespace
{

/// Whether T holds the number. An unsigned T also takes the negative of whatever it holds.
template <class T, class Wide>
bool Fits(Wide number)
{
    if constexpr (sizeof(T) == sizeof(Wide))
        return true;
    else
    {
        constexpr Wide max = std::numeric_limits<T>::max();
        constexpr Wide min = std::is_signed_v<T> ? std::numeric_limits<T>::min() : -max;
        return number >= min && number <= max;
    }
}

template <class T, class Char, class Wide>
bool ParseInteger(T& out, const std::basic_string<Char>& text, Wide (*parse)(const Char*, Char**, int), int base)
{
    if (text.empty())
        return false;

    Char* end = nullptr;
    errno = 0;
    const Wide number = parse(text.c_str(), &end, base);
    if (errno == ERANGE || !Fits<T>(number))
        return false;

    out = static_cast<T>(number);
    return end == text.c_str() + text.size();
}

template <class T, class Char>
bool ParseFloating(T& out, const std::basic_string<Char>& text, double (*parse)(const Char*, Char**))
{
    if (text.empty())
        return false;

    Char* end = nullptr;
    out = static_cast<T>(parse(text.c_str(), &end));
    return end == text.c_str() + text.size();
}

} // namespace

bool StringToIntegerConverter::Apply(int& out, const std::string& text) const
{
    return ParseInteger(out, text, std::strtoll, m_base);
}

bool StringToIntegerConverter::Apply(unsigned int& out, const std::string& text) const
{
    return ParseInteger(out, text, std::strtoll, m_base);
}

bool StringToIntegerConverter::Apply(long long& out, const std::string& text) const
{
    return ParseInteger(out, text, std::strtoll, m_base);
}

bool StringToIntegerConverter::Apply(unsigned long long& out, const std::string& text) const
{
    return ParseInteger(out, text, std::strtoull, m_base);
}

bool StringToIntegerConverter::Apply(int& out, const std::wstring& text) const
{
    return ParseInteger(out, text, std::wcstoll, m_base);
}

bool StringToIntegerConverter::Apply(unsigned int& out, const std::wstring& text) const
{
    return ParseInteger(out, text, std::wcstoll, m_base);
}

bool StringToIntegerConverter::Apply(long long&, const std::wstring& text) const
{
    return text.empty() ? false : throw Exception("Apply", Exception::NOT_IMPLEMENTED);
}

bool StringToIntegerConverter::Apply(unsigned long long&, const std::wstring& text) const
{
    return text.empty() ? false : throw Exception("Apply", Exception::NOT_IMPLEMENTED);
}

bool StringToFloatingConverter::Apply(float& out, const std::string& text) const
{
    return ParseFloating(out, text, std::strtod);
}

bool StringToFloatingConverter::Apply(double& out, const std::string& text) const
{
    return ParseFloating(out, text, std::strtod);
}

bool StringToFloatingConverter::Apply(float& out, const std::wstring& text) const
{
    return ParseFloating(out, text, std::wcstod);
}

bool StringToFloatingConverter::Apply(double& out, const std::wstring& text) const
{
    return ParseFloating(out, text, std::wcstod);
}

} // namespace Tezzo::Lexical
