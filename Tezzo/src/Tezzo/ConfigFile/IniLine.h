#pragma once

#include <optional>
#include <string>

namespace Tezzo
{

/// What one line of an INI file says.
struct IniLine
{
    enum Kind
    {
        BLANK,
        HEADER,
        VALUE,
        MALFORMED,
    };

    Kind kind = BLANK;
    std::string name{};
    std::string value{};

    /// The line without its comment and its outer white space.
    static std::string Content(const std::string& text);
    static IniLine Parse(const std::string& text);

    /// A text that parses to this header or value, if there is one.
    std::optional<std::string> Format() const;

    bool operator==(const IniLine&) const = default;
};

} // namespace Tezzo
