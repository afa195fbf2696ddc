/*
 * Turns bytes into Base64 text and back, with Boost's iterators regrouping the bits while this
 * code settles lengths and padding. Encoding fills up the last group; decoding drops white space
 * and padding, then works out the byte count from the digits that remain. The overload with a
 * buffer decodes into a string of its own before it touches the buffer.
 */
#include <Tezzo/Base64.h>

#include <Tezzo/Report.h>
#include <Tezzo/SharedBuffer.h>
#include <Tezzo/String.h>

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

namespace Tezzo
{
namespace
{

namespace Iterators = boost::archive::iterators;

constexpr int DIGIT_BITS = 6;
constexpr int BYTE_BITS = 8;
constexpr std::size_t GROUP_DIGITS = 4;
constexpr char PADDING = '=';

/// The text without its white space and its padding.
std::string DataCharacters(std::string text)
{
    // White space goes first, so that padding with white space behind it still ends the text.
    std::erase_if(text, [](char c) { return WHITE_SPACE.find(c) != std::string_view::npos; });
    while (text.ends_with(PADDING))
        text.pop_back();
    return text;
}

} // namespace

std::string Base64Encode(const unsigned char* data, unsigned int length)
{
    using Encoder =
        Iterators::base64_from_binary<Iterators::transform_width<const unsigned char*, DIGIT_BITS, BYTE_BITS>>;

    std::string text(Encoder(data), Encoder(data + length));
    // One byte gives two digits and two padding characters, two bytes give three and one.
    while (text.size() % GROUP_DIGITS != 0)
        text += PADDING;
    return text;
}

std::string Base64Decode(const std::string& text)
{
    const std::string digits = DataCharacters(text);
    // One digit left over holds 6 bits, too few for a byte; two give one byte (12 / 8), three give
    // two (18 / 8).
    if (digits.size() % GROUP_DIGITS == 1)
        throw Iterators::dataflow_exception(Iterators::dataflow_exception::invalid_base64_character);

    // Counted, not run to an end iterator: that would read on to complete the bits left over.
    using Decoder = Iterators::transform_width<Iterators::binary_from_base64<const char*>, BYTE_BITS, DIGIT_BITS>;
    std::string bytes(digits.size() * DIGIT_BITS / BYTE_BITS, '\0');
    std::copy_n(Decoder(digits.data()), bytes.size(), bytes.begin());
    return bytes;
}

void Base64Decode(const std::string& text, SharedBuffer& buffer)
{
    const std::string bytes = Base64Decode(text);
    if (bytes.size() > buffer.Size())
        Report::Fail("Base64Decode", "Buffer too small")
            .Detail("  size: %u, bufferSize: %u", bytes.size(), buffer.Size())
            .Throw(Exception::INVALID_ARGUMENT);
    // A larger buffer keeps its old bytes behind the copied ones.
    std::ranges::copy(bytes, buffer.Data());
}

} // namespace Tezzo
