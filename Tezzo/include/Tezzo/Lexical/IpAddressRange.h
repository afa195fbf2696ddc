#pragma once

#include <Tezzo/IpAddress.h>

#include <vector>

namespace Tezzo::Lexical
{

/// The addresses of a pattern whose trailing parts may be "*" or ranges: "172.16.5.10-20", "10.1-2.*.*".
class IpAddressRange
{
public:
    IpAddressRange() = default;
    explicit IpAddressRange(const std::string& pattern);

    /// Each success adds to the list. A plain address is listed as it is written and leaves the bounds as they were.
    bool TryParse(const std::string& pattern);

    const IpAddress& GetFirst() const { return m_first; }
    const IpAddress& GetLast() const { return m_last; }

    /// Only the fourth part varies in the list, and a pattern of stars without a range lists nothing.
    void GetAllIpAddress(std::vector<std::string>& out) const { out = m_addresses; }

private:
    IpAddress m_first;
    IpAddress m_last;
    std::vector<std::string> m_addresses;
};

} // namespace Tezzo::Lexical
