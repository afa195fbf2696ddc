#include <Tezzo/Lexical/MacAddress.h>

#include <Tezzo/Report.h>

#include <boost/regex.hpp>

namespace Tezzo::Lexical
{

MacAddress::MacAddress(std::string address) : m_address(std::move(address))
{
    if (!Validate(m_address))
        Report::Fail("MacAddress", "Invalid address")
            .Detail("  address: %s", m_address)
            .Throw(Exception::INVALID_ARGUMENT);
}

bool MacAddress::Validate(const std::string& address)
{
    unsigned int fields[FIELD_COUNT];
    return Split(address, fields);
}

bool MacAddress::Split(const std::string& address, unsigned int* fields)
{
    const boost::regex form("([0-9a-fA-F]{1,2})[:-]([0-9a-fA-F]{1,2})[:-]([0-9a-fA-F]{1,2})[:-]"
                            "([0-9a-fA-F]{1,2})[:-]([0-9a-fA-F]{1,2})[:-]([0-9a-fA-F]{1,2})");
    boost::smatch match;
    if (!boost::regex_match(address, match, form))
        return false;

    for (std::size_t i = 0; i < FIELD_COUNT; ++i)
        fields[i] = std::stoul(match.str(i + 1), nullptr, 16);
    return true;
}

std::uint64_t MacAddress::ToUint64() const
{
    unsigned int fields[FIELD_COUNT];
    if (!Split(m_address, fields))
        Report::Fail("ToUint64", "Not a valid MAC address")
            .Detail("  address: %s", m_address)
            .Throw(Exception::INVALID_OPERATION);

    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i)
        packed |= std::uint64_t{fields[i]} << (8 * i);
    return packed;
}

} // namespace Tezzo::Lexical
