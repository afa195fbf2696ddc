#pragma once

// The platform's bytes as a server sees them: little-endian and packed.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Sandbox
{

using Bytes = std::string;

/// A frame on a link, or a command nested in one. Its payload is plain.
struct Frame
{
    std::uint8_t type = 0;
    Bytes payload = {};
    std::uint8_t serial = 0;

    bool operator==(const Frame&) const = default;
};

/// The longest frame that a platform link carries, its header of 4 bytes included.
inline constexpr std::size_t MAX_FRAME_SIZE = 2560;
inline constexpr std::size_t MAX_PAYLOAD_SIZE = MAX_FRAME_SIZE - 4;

/// A frame as it crosses a link: its header, then its payload, scrambled.
Bytes Encode(const Frame& frame);

/// Takes the first frame off the bytes of a link, if all of it is there.
std::optional<Frame> Decode(std::string_view& stream);

/// Builds a payload: `Writer().U8(0).Text("127.0.0.1").U16(port)`.
class Writer
{
public:
    Writer& U8(std::uint64_t value) { return Number(value, 1); }
    Writer& U16(std::uint64_t value) { return Number(value, 2); }
    Writer& U32(std::uint64_t value) { return Number(value, 4); }
    Writer& U64(std::uint64_t value) { return Number(value, 8); }
    Writer& F64(double value) { return U64(std::bit_cast<std::uint64_t>(value)); }
    Writer& Raw(std::string_view bytes);

    /// A 16-bit length, then the bytes.
    Writer& Text(std::string_view text) { return U16(text.size()).Raw(text); }

    /// A 16-bit count, then the code units.
    Writer& WideText(std::u16string_view text);

    /// Exactly `size` bytes: the text, cut or filled up with zeros.
    Writer& Field(std::string_view text, std::size_t size);
    Writer& Zeros(std::size_t count) { return Field({}, count); }

    /// A header, then the plain payload.
    Writer& Command(const Frame& command);

    operator Bytes() const { return m_bytes; }

private:
    Writer& Number(std::uint64_t value, std::size_t size);

    Bytes m_bytes;
};

/// Reads what `Writer` writes, from bytes that must outlive it. Reading past the end throws `std::out_of_range`.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}

    std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
    std::uint64_t U64() { return Number(8); }
    double F64() { return std::bit_cast<double>(U64()); }
    Bytes Raw(std::size_t size);
    std::string Text() { return Raw(U16()); }
    std::u16string WideText();

    /// The text of a field of `size` bytes, up to its first zero.
    std::string Field(std::size_t size) { return Raw(size).c_str(); }
    Frame Command();

    std::size_t Remaining() const { return m_rest.size(); }

private:
    std::uint64_t Number(std::size_t size);

    std::string_view m_rest;
};

} // namespace Sandbox
