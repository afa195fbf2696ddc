#pragma once

#include <string>
#include <string_view>

// Both keep ASCII letters, digits and "-._~", and write other bytes as "%" and two lower-case hexadecimal digits.

namespace Kestrin
{

/// For any piece of an address, its path included. A space becomes "%20".
std::string PercentEncode(std::string_view text);

/// For a value of a form or a query. A space becomes "+".
std::string FormEncode(std::string_view text);

} // namespace Kestrin
