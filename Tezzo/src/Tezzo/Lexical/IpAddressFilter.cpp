#include <Tezzo/Lexical/IpAddressFilter.h>

#include <Tezzo/Lexical/StringList.h>

#include <boost/tokenizer.hpp>

namespace Tezzo::Lexical
{

bool IpAddressFilter::Matches(const std::string& address) const
{
    const auto matches = [&](const std::string& pattern) { return DoMatch(pattern, address); };
    return m_pattern == "*" || std::ranges::any_of(StringList(m_pattern, " ,;"), matches);
}

bool IpAddressFilter::Matches(const IpEndpoint& endpoint) const
{
    return Matches(endpoint.Address().ToString());
}

bool IpAddressFilter::DoMatch(const std::string& pattern, const std::string& address)
{
    // The default separator drops white space and makes each punctuation character a token.
    using Tokens = boost::tokenizer<boost::char_separator<char>>;
    const Tokens wanted(pattern);
    const Tokens given(address);
    return std::equal(wanted.begin(), wanted.end(), given.begin(), given.end(),
                      [](const std::string& want, const std::string& token) { return want == "*" || want == token; });
}

} // namespace Tezzo::Lexical
