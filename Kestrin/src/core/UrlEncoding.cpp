#include <Kestrin/core/utils/UrlEncoding.h>

namespace Kestrin
{
namespace
{

constexpr std::string_view UNRESERVED = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~";
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

std::string Encode(std::string_view text, std::string_view space)
{
    std::string encoded;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (UNRESERVED.find(c) != std::string_view::npos)
            encoded += c;
        else if (c == ' ')
            encoded += space;
        else
            encoded += {'%', HEX_DIGITS[byte / 16], HEX_DIGITS[byte % 16]};
    }
    return encoded;
}

} // namespace

std::string PercentEncode(std::string_view text)
{
    return Encode(text, "%20");
}

std::string FormEncode(std::string_view text)
{
    return Encode(text, "+");
}

} // namespace Kestrin
