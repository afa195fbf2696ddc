#include <Tezzo/Lexical/FormatParser.h>

#include <boost/regex.hpp>

namespace Tezzo::Lexical
{

FormatParser::FormatParser(const Callback& callback) : m_callback(callback) {}

std::string FormatParser::Apply(const std::string& text) const
{
    const boost::regex placeholder("%([[:alpha:]])");
    return boost::regex_replace(text, placeholder, [this](const boost::smatch& match) {
        bool failed = false;
        const std::string replacement = m_callback(*match[1].first, failed);
        return failed ? match.str() : replacement;
    });
}

} // namespace Tezzo::Lexical
