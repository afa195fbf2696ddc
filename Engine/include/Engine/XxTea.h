#pragma once

#include <Engine/Bytes.h>

/// The XXTEA block cipher over a whole buffer: little-endian words, the last padded with zeros, and one more word
/// that holds the plain length. The key is cut, or padded with zeros, to 16 bytes.
namespace Engine::XxTea
{

/// Empty for empty input.
Bytes Encrypt(ByteView plain, ByteView key);

/// Empty when the text is under 8 bytes, is not whole words, or does not end in a fitting length.
Bytes Decrypt(ByteView cipher, ByteView key);

} // namespace Engine::XxTea
