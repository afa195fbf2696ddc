#pragma once

#include <Tezzo/Lexical/HexString.h>
#include <Vek/Command.h>

#include <sstream>

namespace Vek::Testing
{

/// The bytes of a text such as "01 FF".
inline std::string Unhex(const std::string& hex)
{
    std::string bytes;
    std::istringstream stream(hex);
    for (unsigned int byte = 0; stream >> std::hex >> byte;)
        bytes += static_cast<char>(byte);
    return bytes;
}

inline std::string Hex(std::string_view bytes)
{
    return Tezzo::Lexical::ToHexString(bytes.data(), bytes.size());
}

/// A command as it would be received.
inline Command Received(std::uint8_t type, std::string_view content)
{
    return {type, content.data(), static_cast<std::uint32_t>(content.size())};
}

/// The stream form of a value.
template <class T>
std::string HexOf(const T& value)
{
    return Hex(Command(0, value).GetBytes());
}

} // namespace Vek::Testing
