#include <Tezzo/Lexical/StringList.h>

#include <boost/tokenizer.hpp>

namespace Tezzo::Lexical
{

StringList::StringList(const std::string& text, std::string separators) : m_separators(std::move(separators))
{
    using Separator = boost::char_separator<char>;
    for (const auto& token : boost::tokenizer<Separator>(text, Separator(m_separators.c_str())))
        push_back(token);
}

} // namespace Tezzo::Lexical
