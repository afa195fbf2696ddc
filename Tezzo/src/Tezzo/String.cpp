#include <Tezzo/String.h>

namespace Tezzo
{

AnsiString AnsiString::TrimStart() const
{
    return substr(std::min(find_first_not_of(WHITE_SPACE), size()));
}

AnsiString AnsiString::TrimEnd() const
{
    const std::size_t last = find_last_not_of(WHITE_SPACE);
    return substr(0, last == npos ? 0 : last + 1);
}

AnsiString AnsiString::Unquote(char quote) const
{
    const std::size_t first = find(quote);
    const std::size_t last = rfind(quote);
    AnsiString text = *this;
    if (first != last)
        text.erase(last, 1).erase(first, 1);
    return text;
}

bool CainString::StartsWith(const std::string& prefix) const
{
    const std::string_view head = prefix.c_str();
    return Substring(0, head.size()) == head;
}

} // namespace Tezzo
