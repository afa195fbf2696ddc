#pragma once

#include <Tezzo/IpEndpoint.h>

namespace Tezzo::Lexical
{

/// Matches addresses against a list of patterns such as "10.0.0.1, 192.168.*.*". A star stands for one token; the
/// filter "*" alone matches everything.
class IpAddressFilter
{
public:
    explicit IpAddressFilter(std::string pattern) : m_pattern(std::move(pattern)) {}

    bool Matches(const std::string& address) const;
    bool Matches(const IpEndpoint& endpoint) const;

    static bool DoMatch(const std::string& pattern, const std::string& address);

private:
    std::string m_pattern;
};

} // namespace Tezzo::Lexical
