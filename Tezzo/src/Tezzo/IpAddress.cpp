#include <Tezzo/IpAddress.h>

#include "Asio/IoServiceManager.h"

#include <Tezzo/Lexical/DottedText.h>
#include <Tezzo/Report.h>
#include <Tezzo/String.h>

#include <netinet/in.h>

#include <array>
#include <bit>
#include <utility>

namespace Tezzo
{

using Octets = std::array<unsigned char, IpAddress::OCTET_COUNT>;

IpAddress IpAddress::Any()
{
    Asio::IoServiceManager::Instance();
    return IpAddress(INADDR_ANY);
}

IpAddress IpAddress::Loopback()
{
    Asio::IoServiceManager::Instance();
    return IpAddress(INADDR_LOOPBACK);
}

void IpAddress::InitFromUint32(std::uint32_t value)
{
    const auto octets = std::bit_cast<Octets>(htonl(value));
    m_text = Sprintf("%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    m_value = value;
}

void IpAddress::InitFromString(const std::string& text)
{
    const CainString name = text;
    if (name == "any")
        *this = Any();
    else if (name == "localhost")
        *this = Loopback();
    else if (!TryParse(text))
        Report::Fail("InitFromString", "Not a valid IP address")
            .Detail("  address: %s", text)
            .Throw(Exception::INVALID_OPERATION);
}

bool IpAddress::TryParse(const std::string& text)
{
    Octets octets{};
    if (!Split(text, octets.data()))
        return false;
    InitFromUint32(ntohl(std::bit_cast<std::uint32_t>(octets)));
    return true;
}

bool IpAddress::Split(const std::string& text, unsigned char* octets)
{
    const auto pieces = Lexical::SplitAtDots(AnsiString(text).Trim());
    if (pieces.size() != OCTET_COUNT)
        return false;

    for (const std::string& piece : pieces)
    {
        const auto number = Lexical::ParseDecimal(piece);
        if (!number || !std::in_range<unsigned char>(*number))
            return false;
        *octets++ = static_cast<unsigned char>(*number);
    }
    return true;
}

} // namespace Tezzo
