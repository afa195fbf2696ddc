#include <Tezzo/Lexical/HexString.h>

#include <string_view>

namespace Tezzo::Lexical
{

std::string ToHexString(const char* data, std::size_t length)
{
    constexpr std::string_view DIGITS = "0123456789ABCDEF";

    std::string text;
    for (const unsigned char byte : std::string_view(data, length))
    {
        if (!text.empty())
            text += ' ';
        text += DIGITS[byte / DIGITS.size()];
        text += DIGITS[byte % DIGITS.size()];
    }
    return text;
}

std::string ToHexString(const std::string& bytes)
{
    return ToHexString(bytes.data(), bytes.size());
}

} // namespace Tezzo::Lexical
