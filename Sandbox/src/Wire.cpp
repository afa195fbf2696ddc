#include <Sandbox/Wire.h>

#include <BuildSettings.h>

#include <stdexcept>

namespace Sandbox
{
namespace
{

constexpr std::size_t HEADER_SIZE = 4;

/// Its own inverse.
Frame Scramble(Frame frame)
{
    const int key = frame.serial == 0 ? BuildSettings::SCRAMBLE_KEY : frame.serial;
    for (char& byte : frame.payload)
        byte = static_cast<char>((key + 255 - static_cast<unsigned char>(byte)) % 256);
    return frame;
}

} // namespace

Bytes Encode(const Frame& frame)
{
    return Writer().Command(Scramble(frame));
}

std::optional<Frame> Decode(std::string_view& stream)
{
    if (stream.size() < HEADER_SIZE)
        return std::nullopt;

    const std::size_t size = HEADER_SIZE + Reader(stream.substr(1)).U16();
    if (stream.size() < size)
        return std::nullopt;

    Frame frame = Reader(stream).Command();
    stream.remove_prefix(size);
    return Scramble(std::move(frame));
}

Writer& Writer::Number(std::uint64_t value, std::size_t size)
{
    for (; size > 0; --size, value >>= 8)
        m_bytes += static_cast<char>(value & 0xFF);
    return *this;
}

Writer& Writer::Raw(std::string_view bytes)
{
    m_bytes += bytes;
    return *this;
}

Writer& Writer::WideText(std::u16string_view text)
{
    U16(text.size());
    for (const char16_t unit : text)
        U16(unit);
    return *this;
}

Writer& Writer::Field(std::string_view text, std::size_t size)
{
    Bytes field(text);
    field.resize(size);
    return Raw(field);
}

Writer& Writer::Command(const Frame& command)
{
    return U8(command.serial).U16(command.payload.size()).U8(command.type).Raw(command.payload);
}

std::uint64_t Reader::Number(std::size_t size)
{
    const Bytes bytes = Raw(size);
    std::uint64_t value = 0;
    while (size > 0)
        value = value << 8 | static_cast<unsigned char>(bytes[--size]);
    return value;
}

Bytes Reader::Raw(std::size_t size)
{
    if (size > m_rest.size())
        throw std::out_of_range("The payload is too short");

    Bytes bytes(m_rest.substr(0, size));
    m_rest.remove_prefix(size);
    return bytes;
}

std::u16string Reader::WideText()
{
    std::u16string text(U16(), u'\0');
    for (char16_t& unit : text)
        unit = U16();
    return text;
}

Frame Reader::Command()
{
    const std::uint8_t serial = U8();
    const std::uint16_t length = U16();
    return {U8(), Raw(length), serial};
}

} // namespace Sandbox
