#include <Tezzo/Lexical/IpAddressRange.h>

#include <Tezzo/Lexical/IntegerPair.h>
#include <Tezzo/Report.h>

namespace Tezzo::Lexical
{
namespace
{

using OctetRange = IntegerPair<unsigned char, '-'>;

constexpr std::uint32_t OCTET_MASK = 0xFF;

bool HasWildcard(const std::string& text)
{
    return text.find_first_of("-*") != std::string::npos;
}

std::optional<OctetRange> ParsePiece(const std::string& piece)
{
    if (piece == "*")
        return OctetRange{.first = 0, .second = OCTET_MASK};

    OctetRange range;
    if (range.TryParse(HasWildcard(piece) ? piece : piece + '-' + piece) && range.first <= range.second)
        return range;
    return std::nullopt;
}

} // namespace

IpAddressRange::IpAddressRange(const std::string& pattern)
{
    if (!TryParse(pattern))
        Report::Fail("IpAddressRange", "Invalid pattern format")
            .Detail("  pattern: %s", pattern)
            .Throw(Exception::INVALID_ARGUMENT);
}

bool IpAddressRange::TryParse(const std::string& pattern)
{
    const auto pieces = SplitAtDots(pattern);
    const bool numbersComeFirst = std::ranges::is_partitioned(pieces, std::not_fn(HasWildcard));
    if (pieces.size() != IpAddress::OCTET_COUNT || !numbersComeFirst)
        return false;

    std::uint32_t low = 0;
    std::uint32_t high = 0;
    for (const auto& piece : pieces)
    {
        const auto range = ParsePiece(piece);
        if (!range)
            return false;
        low = low << 8 | range->first;
        high = high << 8 | range->second;
    }

    if (!HasWildcard(pattern))
    {
        m_addresses.push_back(pattern);
        return true;
    }

    m_first = IpAddress(low);
    m_last = IpAddress(high);
    if (pattern.find('-') != std::string::npos)
        for (auto octet = low & OCTET_MASK; octet <= (high & OCTET_MASK); ++octet)
            m_addresses.push_back(IpAddress((low & ~OCTET_MASK) | octet).ToString());
    return true;
}

} // namespace Tezzo::Lexical
