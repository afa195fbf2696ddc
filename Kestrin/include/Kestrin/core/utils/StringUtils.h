#pragma once

#include <cstdint>
#include <string>

namespace Kestrin::StringUtils
{

/// Without the double quotes at either end.
std::string StringTrimDoubleQuote(const std::string& text);

/// Changes only ASCII letters. The result ends at the first zero byte.
std::string ToUpperCase(const std::string& text);

/// 1000001 gives "1,000,001".
std::string ConvertThousands(std::uint32_t number);

} // namespace Kestrin::StringUtils
