#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestrin
{

/// MD5 (RFC 1321), as 32 lowercase hexadecimal digits. It finds damage, not tampering. Any thread.
class CMD5Checksum
{
public:
    static std::string GetMD5OfString(std::string_view text);

    /// The empty text when the file cannot be read. Search paths do not apply.
    static std::string GetMD5(const std::string& filePath);

private:
    /// Digests the whole blocks and returns the rest.
    std::string_view Update(std::string_view bytes);
    std::string Finish(std::string_view bytes);

    std::array<std::uint32_t, 4> m_state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    std::uint64_t m_size = 0;
};

} // namespace Kestrin
