#include <Tezzo/Sprintf.h>

#include <Tezzo/Unicode.h>

#include <boost/format.hpp>

#include <climits>
#include <locale>
#include <stdexcept>

namespace Tezzo
{

const char* SprintfParameter<std::wstring, char>::operator()(const std::wstring& text)
{
    bytes = NarrowString(text);
    return bytes.c_str();
}

const wchar_t* SprintfParameter<std::string, wchar_t>::operator()(const std::string& bytes)
{
    text = WidenString(bytes);
    return text.c_str();
}

namespace Detail
{
namespace
{

const std::string& Narrow(const std::string& format)
{
    return format;
}

std::string Narrow(const std::wstring& format)
{
    return NarrowString(format);
}

/// Boost.Format narrows each character of a directive, and the standard library caches that at first use, without a
/// lock. Once the cache is full, threads only read it.
void FillNarrowingCache()
{
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    for (int c = 1; c <= UCHAR_MAX; ++c)
        facet.narrow(static_cast<char>(c), '\0');
}

} // namespace

template <class CharT>
struct Formatter : boost::basic_format<CharT>
{
    using boost::basic_format<CharT>::basic_format;
};

template <class CharT>
std::basic_ostream<CharT>& operator<<(std::basic_ostream<CharT>& stream, const Printable<CharT>& printable)
{
    printable.print(stream, printable.value);
    return stream;
}

template <class CharT>
void Feed(Formatter<CharT>& formatter, Printable<CharT> printable)
{
    formatter % printable;
}

template <class CharT>
std::basic_string<CharT> Format(const std::basic_string<CharT>& format, FormatArguments<CharT> arguments)
{
    [[maybe_unused]] static const bool isCacheFilled = (FillNarrowingCache(), true);

    try
    {
        Formatter<CharT> formatter(format);
        for (const auto& argument : arguments)
            argument.FeedTo(formatter);
        return formatter.str();
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error(e.what() + (" format=" + Narrow(format)) + '\n');
    }
}

template void Feed(Formatter<char>&, Printable<char>);
template void Feed(Formatter<wchar_t>&, Printable<wchar_t>);
template std::string Format(const std::string&, FormatArguments<char>);
template std::wstring Format(const std::wstring&, FormatArguments<wchar_t>);

} // namespace Detail
} // namespace Tezzo
