#pragma once

#include <Tezzo/IpAddress.h>

namespace Tezzo
{

/// An IPv4 address and a port. The default is 0.0.0.0:0.
class IpEndpoint
{
public:
    IpEndpoint() = default;
    IpEndpoint(const IpAddress& address, std::uint16_t port) : m_address(address), m_port(port) {}

    /// Reads a dotted address, a colon and a port. Throws for anything else.
    static IpEndpoint FromString(const std::string& text);

    /// Always throws "Not implemented".
    bool TryParse(const std::string& text, std::uint16_t port);

    const IpAddress& Address() const { return m_address; }
    std::uint16_t Port() const { return m_port; }

    /// "10.0.0.1:8080"
    std::string ToString() const;

    bool operator==(const IpEndpoint&) const = default;

private:
    IpAddress m_address;
    std::uint16_t m_port = 0;
};

} // namespace Tezzo
