#include <Tezzo/Lexical/Version.h>

#include <Tezzo/Lexical/DottedText.h>
#include <Tezzo/Lexical/FormatParser.h>
#include <Tezzo/Lexical/NumberToText.h>
#include <Tezzo/Report.h>

#include <algorithm>
#include <limits>

namespace Tezzo::Lexical
{
namespace
{

constexpr std::size_t MIN_PART_COUNT = 2;
constexpr std::uint64_t MAX_PART = std::numeric_limits<std::uint16_t>::max();

std::string Decimal(std::uint16_t part)
{
    return IntegerToStringConverter<std::uint16_t, Dec>().Apply(part);
}

} // namespace

Version::Version(const std::string& text)
{
    const ParseResult result = DoTryParse(text);
    if (result == PARSE_OK)
        return;

    const char* reason =
        result == PARSE_INVALID ? "Invalid version string" : "Version string should have at least 2 components";
    Report::Fail("Version", reason).Detail("  inputString: %s", text).Throw(Exception::INVALID_ARGUMENT);
}

Version::ParseResult Version::DoTryParse(const std::string& text)
{
    const auto tokens = SplitAtDots(text);
    if (tokens.size() < MIN_PART_COUNT)
        return PARSE_TOO_FEW_PARTS;
    if (tokens.size() > PART_COUNT)
        return PARSE_INVALID;

    std::uint64_t value = 0;
    for (unsigned int i = 0; i < tokens.size(); ++i)
    {
        const auto part = ParseDecimal(tokens[i]);
        if (!part)
            return PARSE_INVALID;
        if (*part > MAX_PART)
            Report::Warning("DoTryParse", "Version component is too large")
                .Detail("  inputString: %s, component: %u", text, i);
        value |= std::min(*part, MAX_PART) << Shift(i);
    }
    m_value = value;
    return PARSE_OK;
}

std::string Version::PartialToString(unsigned int count) const
{
    if (count > PART_COUNT)
        Report::Fail("PartialToString", "Invalid field count").Throw(Exception::INVALID_ARGUMENT);

    std::string text;
    for (unsigned int i = 0; i < count; ++i)
        text += Sprintf(i == 0 ? "%u" : ".%u", Part(i));
    return text;
}

std::uint64_t Version::PartialToUint64(unsigned int count) const
{
    if (count > PART_COUNT)
        Report::Fail("PartialToUint64", "Invalid field count").Throw(Exception::INVALID_ARGUMENT);

    return count == 0 ? 0 : m_value >> Shift(count - 1) << Shift(count - 1);
}

std::string Version::ToStringWithAlphabetRevision() const
{
    constexpr int LETTER_COUNT = 26;
    if (Revision() > LETTER_COUNT)
        return ToString();

    std::string text = PartialToString(PART_COUNT - 1);
    if (Revision() != 0)
        text += static_cast<char>('a' + Revision() - 1);
    return text;
}

std::string Version::Format(const std::string& pattern) const
{
    return FormatParser([this](char letter, bool& failed) { return HandleReplace(letter, failed); }).Apply(pattern);
}

std::string Version::HandleReplace(char letter, bool& failed) const
{
    constexpr std::string_view PART_LETTERS = "Mmbr";
    const std::size_t index = PART_LETTERS.find(letter);
    if (index != std::string_view::npos)
        return Decimal(Part(static_cast<unsigned int>(index)));

    failed = true;
    return {};
}

} // namespace Tezzo::Lexical
