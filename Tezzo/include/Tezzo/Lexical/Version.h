#pragma once

#include <cstdint>
#include <string>

namespace Tezzo::Lexical
{

/// A version number of four 16-bit parts: major.minor.build.revision.
class Version
{
public:
    enum ParseResult
    {
        PARSE_OK = 0,
        PARSE_TOO_FEW_PARTS = 1,
        PARSE_INVALID = 2,
    };

    constexpr Version(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t revision)
    {
        for (const std::uint16_t part : {major, minor, build, revision})
            m_value = m_value << PART_BITS | part;
    }

    /// Throws for a text that TryParse refuses.
    explicit Version(const std::string& text);

    /// Reads two to four numbers between dots. One that is too large becomes 65535, with a warning. A failure leaves
    /// the version as it was.
    bool TryParse(const std::string& text) { return DoTryParse(text) == PARSE_OK; }
    ParseResult DoTryParse(const std::string& text);

    constexpr std::uint16_t Major() const { return Part(0); }
    constexpr std::uint16_t Minor() const { return Part(1); }
    constexpr std::uint16_t Build() const { return Part(2); }
    constexpr std::uint16_t Revision() const { return Part(3); }

    std::string ToString() const { return PartialToString(PART_COUNT); }

    /// The first `count` parts, of at most four.
    std::string PartialToString(unsigned int count) const;

    /// The parts packed from the high end down, with all but the first `count` cleared.
    std::uint64_t PartialToUint64(unsigned int count) const;

    /// "1.2.3" for revision 0, "1.2.3a" to "1.2.3z" for 1 to 26, and "1.2.3.27" beyond.
    std::string ToStringWithAlphabetRevision() const;

    /// The pattern with the parts in place of %M, %m, %b and %r.
    std::string Format(const std::string& pattern) const;
    std::string HandleReplace(char letter, bool& failed) const;

private:
    static constexpr unsigned int PART_COUNT = 4;
    static constexpr unsigned int PART_BITS = 16;

    static constexpr unsigned int Shift(unsigned int index) { return (PART_COUNT - 1 - index) * PART_BITS; }
    constexpr std::uint16_t Part(unsigned int index) const
    {
        return static_cast<std::uint16_t>(m_value >> Shift(index));
    }

    std::uint64_t m_value = 0;
};

} // namespace Tezzo::Lexical
