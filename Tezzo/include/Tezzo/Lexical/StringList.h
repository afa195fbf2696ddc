#pragma once

#include <deque>
#include <string>

namespace Tezzo::Lexical
{

/// The pieces of a text between any of the separator characters, without the empty ones.
class StringList : public std::deque<std::string>
{
public:
    StringList(const std::string& text, std::string separators);

private:
    std::string m_separators;
};

} // namespace Tezzo::Lexical
