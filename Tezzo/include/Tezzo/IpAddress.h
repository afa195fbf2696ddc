#pragma once

#include <Tezzo/Sprintf.h>

#include <cstdint>
#include <string>

namespace Tezzo
{

/// An IPv4 address, as dotted text and as a number whose high byte is the first octet. The default is 0.0.0.0.
class IpAddress
{
public:
    static constexpr std::size_t OCTET_COUNT = 4;

    IpAddress() = default;
    explicit IpAddress(std::uint32_t value) { InitFromUint32(value); }
    explicit IpAddress(const std::string& text) { InitFromString(text); }
    explicit IpAddress(const char* text) { InitFromString(text); }

    static IpAddress Any();
    static IpAddress Loopback();

    void InitFromUint32(std::uint32_t value);

    /// Takes a dotted address, "any" or "localhost". Throws for anything else.
    void InitFromString(const std::string& text);

    /// Takes a dotted address only. Other text leaves the address as it was.
    bool TryParse(const std::string& text);

    /// Reads four decimal numbers between dots into `octets`. "010" is ten.
    static bool Split(const std::string& text, unsigned char* octets);

    const std::string& ToString() const { return m_text; }
    std::uint32_t ToUint32() const { return m_value; }

    bool operator==(const IpAddress&) const = default;

private:
    std::string m_text = "0.0.0.0";
    std::uint32_t m_value = 0;
};

template <>
struct SprintfParameter<IpAddress, char>
{
    const char* operator()(const IpAddress& address) { return address.ToString().c_str(); }
};

} // namespace Tezzo
