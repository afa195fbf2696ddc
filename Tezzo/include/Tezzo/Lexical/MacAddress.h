#pragma once

#include <cstdint>
#include <string>

namespace Tezzo::Lexical
{

/// A hardware address: six fields of one or two hexadecimal digits, with ':' or '-' between them.
class MacAddress
{
public:
    static constexpr std::size_t FIELD_COUNT = 6;

    MacAddress() = default;
    explicit MacAddress(std::string address);

    static bool Validate(const std::string& address);
    static bool Split(const std::string& address, unsigned int* fields);

    /// The first field is the lowest byte.
    std::uint64_t ToUint64() const;

private:
    std::string m_address = "00:00:00:00:00:00";
};

} // namespace Tezzo::Lexical
