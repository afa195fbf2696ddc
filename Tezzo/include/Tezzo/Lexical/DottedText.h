#pragma once

// What the parsers of addresses and versions share.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tezzo::Lexical
{

/// The pieces between the dots, without the empty ones.
std::vector<std::string> SplitAtDots(const std::string& text);

/// The number that the whole text spells, read as strtoul does: leading white space and a sign are accepted, and
/// negative and overlong numbers come out huge.
std::optional<std::uint64_t> ParseDecimal(const std::string& text);

} // namespace Tezzo::Lexical
