#include <Kestrin/core/utils/StringUtils.h>

#include <Tezzo/Sprintf.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace Kestrin::StringUtils
{

std::string StringTrimDoubleQuote(const std::string& text)
{
    return boost::trim_copy_if(text, [](char c) { return c == '"'; });
}

std::string ToUpperCase(const std::string& text)
{
    return boost::to_upper_copy(text.substr(0, text.find('\0')), std::locale::classic());
}

std::string ConvertThousands(std::uint32_t number)
{
    constexpr std::uint32_t THOUSAND = 1000;
    if (number < THOUSAND)
        return std::to_string(number);
    return ConvertThousands(number / THOUSAND) + Tezzo::Sprintf(",%03d", number % THOUSAND);
}

} // namespace Kestrin::StringUtils
