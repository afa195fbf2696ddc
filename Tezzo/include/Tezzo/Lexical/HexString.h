#pragma once

#include <string>

namespace Tezzo::Lexical
{

/// The bytes as upper-case pairs with a blank between them: "00 AB 7F".
std::string ToHexString(const char* data, std::size_t length);
std::string ToHexString(const std::string& bytes);

} // namespace Tezzo::Lexical
