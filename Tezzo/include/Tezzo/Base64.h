#pragma once

#include <string>

namespace Tezzo
{

class SharedBuffer;

/// RFC 4648, with the standard alphabet, padding and no line breaks.
std::string Base64Encode(const unsigned char* data, unsigned int length);

/// Passes over white space and needs no padding. Malformed text throws boost::archive::iterators::dataflow_exception.
std::string Base64Decode(const std::string& text);

/// Decodes over the start of the buffer, whose size stays as it is. Throws when the bytes exceed that size.
void Base64Decode(const std::string& text, SharedBuffer& buffer);

} // namespace Tezzo
