#include <Tezzo/IpEndpoint.h>

#include <Tezzo/Lexical/DottedText.h>
#include <Tezzo/Report.h>

#include <source_location>
#include <utility>

namespace Tezzo
{
namespace
{

[[noreturn]] void RejectText(const std::string& text, const char* reason,
                             std::source_location site = std::source_location::current())
{
    Report::Fail("FromString", reason).Detail("  inputString: %s", text).Throw(Exception::INVALID_ARGUMENT, site);
}

} // namespace

IpEndpoint IpEndpoint::FromString(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        RejectText(text, "Port not found");

    IpAddress address;
    if (!address.TryParse(text.substr(0, colon)))
        RejectText(text, "Invalid IP address");

    const auto port = Lexical::ParseDecimal(text.substr(colon + 1));
    if (!port)
        RejectText(text, "Invalid Port");
    if (!std::in_range<std::uint16_t>(*port))
        RejectText(text, "Port number is too large");

    return {address, static_cast<std::uint16_t>(*port)};
}

bool IpEndpoint::TryParse(const std::string&, std::uint16_t)
{
    throw Exception("TryParse", Exception::NOT_IMPLEMENTED);
}

std::string IpEndpoint::ToString() const
{
    return Sprintf("%s:%u", m_address, m_port);
}

} // namespace Tezzo
