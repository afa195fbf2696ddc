#include <Tezzo/Lexical/DottedText.h>

#include <cstdlib>
#include <sstream>

namespace Tezzo::Lexical
{

std::vector<std::string> SplitAtDots(const std::string& text)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    for (std::string piece; std::getline(stream, piece, '.');)
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

std::optional<std::uint64_t> ParseDecimal(const std::string& text)
{
    char* end = nullptr;
    const std::uint64_t number = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size())
        return std::nullopt;
    return number;
}

} // namespace Tezzo::Lexical
