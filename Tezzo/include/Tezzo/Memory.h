#pragma once

// Cursors over packed little-endian records. Neither owns its bytes. An access that does not fit throws
// Tezzo::Exception and touches nothing outside the range; the parts before it stay read or written.

#include <Tezzo/Exception.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <source_location>
#include <string>
#include <type_traits>
#include <vector>

namespace Tezzo
{

static_assert(std::endian::native == std::endian::little, "Numbers are copied as they lie in memory");

class SharedBuffer;

/// The largest length or count that a stream can state.
inline constexpr std::size_t MAX_UINT16 = 0xFFFF;

namespace Detail
{

[[noreturn]] void FailRoomCheck(const char* function, const char* sizeText, std::source_location site);

/// What the reader and the writer share: a range, and a position in it that only moves forward.
template <class Byte>
class MemoryCursor
{
public:
    const std::uint8_t* Current() const { return m_current; }
    std::size_t Position() const { return static_cast<std::size_t>(m_current - m_begin); }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_current); }

protected:
    MemoryCursor(Byte* begin, std::size_t size) : m_begin(begin), m_end(begin + size), m_current(begin) {}

    /// Passes over `size` bytes and returns their start. A failure quotes `sizeText` as the room that was needed.
    Byte* Take(std::size_t size, const char* function, const char* sizeText,
               std::source_location site = std::source_location::current())
    {
        if (size > Remaining()) [[unlikely]]
            FailRoomCheck(function, sizeText, site);
        Byte* const start = m_current;
        m_current += size;
        return start;
    }

private:
    Byte* m_begin;
    Byte* m_end;
    Byte* m_current;
};

template <class T>
T LoadUnaligned(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class T>
void StoreUnaligned(std::uint8_t* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof value);
}

} // namespace Detail

class MemoryReader : public Detail::MemoryCursor<const std::uint8_t>
{
public:
    MemoryReader(const void* data, std::size_t size) : MemoryCursor(static_cast<const std::uint8_t*>(data), size) {}

    std::uint8_t ReadUint8() { return *Take(1, "ReadUint8", "sizeof( Uint8 )"); }
    std::uint16_t ReadUint16()
    {
        return Detail::LoadUnaligned<std::uint16_t>(Take(2, "ReadUint16", "sizeof( Uint16 )"));
    }
    std::uint32_t ReadUint32()
    {
        return Detail::LoadUnaligned<std::uint32_t>(Take(4, "ReadUint32", "sizeof( Uint32 )"));
    }
    std::uint64_t ReadUint64()
    {
        return Detail::LoadUnaligned<std::uint64_t>(Take(8, "ReadUint64", "sizeof( Uint64 )"));
    }
    std::uint8_t PeekUint8() const { return *MemoryReader(*this).Take(1, "PeekUint8", "sizeof( Uint8 )"); }

    /// When fewer than `size` bytes remain, it copies those and moves to the end before it throws.
    void Read(void* destination, std::size_t size);

    /// A 16-bit length, then the bytes.
    std::string ReadString()
    {
        const std::size_t length = ReadUint16();
        return {reinterpret_cast<const char*>(Take(length, "ReadString", "length")), length};
    }

    /// A 16-bit count of code units, then UTF-16LE.
    std::wstring ReadWstring();

    template <class T>
    T ReadObject()
    {
        T object{};
        object.ReadFromStream(*this);
        return object;
    }
};

class MemoryWriter : public Detail::MemoryCursor<std::uint8_t>
{
public:
    MemoryWriter(void* data, std::size_t size) : MemoryCursor(static_cast<std::uint8_t*>(data), size) {}

    void WriteUint8(std::uint8_t value) { *Take(1, "WriteUint8", "sizeof( Uint8 )") = value; }
    void WriteUint16(std::uint16_t value) { Detail::StoreUnaligned(Take(2, "WriteUint16", "sizeof( Uint16 )"), value); }
    void WriteUint32(std::uint32_t value) { Detail::StoreUnaligned(Take(4, "WriteUint32", "sizeof( Uint32 )"), value); }
    void WriteUint64(std::uint64_t value) { Detail::StoreUnaligned(Take(8, "WriteUint64", "sizeof( Uint64 )"), value); }

    void Write(const void* source, std::size_t size)
    {
        if (size != 0)
            std::memcpy(Take(size, "Write", "size"), source, size);
    }

    /// A 16-bit length, then the bytes.
    void WriteString(const std::string& s)
    {
        TEZZO_CHECK(MAX_UINT16 >= s.length());
        WriteUint16(static_cast<std::uint16_t>(s.length()));
        std::memcpy(Take(s.length(), "WriteString", "s.length()"), s.data(), s.length());
    }

    /// A 16-bit count of code units, then UTF-16LE.
    void WriteWstring(const std::wstring& text);
};

/// A 16-bit length, then the bytes.
void Serialize(MemoryWriter& writer, const SharedBuffer& buffer);

// Deserialize reads any value in its stream form. A type of another namespace joins in through a member
// ReadFromStream, or through an overload of Deserialize beside it.

/// Replaces the buffer by a new one: its former copies keep their bytes.
void Deserialize(MemoryReader& reader, SharedBuffer& buffer);

inline void Deserialize(MemoryReader& reader, std::string& text)
{
    text = reader.ReadString();
}

inline void Deserialize(MemoryReader& reader, std::wstring& text)
{
    text = reader.ReadWstring();
}

/// A number is the bytes of the unsigned integer of its width.
template <class T>
requires std::is_arithmetic_v<T> &&(!std::is_same_v<T, bool>)void Deserialize(MemoryReader& reader, T& number)
{
    if constexpr (sizeof(T) == sizeof(std::uint8_t))
        number = std::bit_cast<T>(reader.ReadUint8());
    else if constexpr (sizeof(T) == sizeof(std::uint16_t))
        number = std::bit_cast<T>(reader.ReadUint16());
    else if constexpr (sizeof(T) == sizeof(std::uint32_t))
        number = std::bit_cast<T>(reader.ReadUint32());
    else
        number = std::bit_cast<T>(reader.ReadUint64());
}

template <class T>
requires requires(T& record, MemoryReader& reader)
{
    record.ReadFromStream(reader);
}
void Deserialize(MemoryReader& reader, T& record)
{
    record.ReadFromStream(reader);
}

/// A 16-bit count, then the elements. The vector grows as they are read, so a count that the bytes cannot hold costs
/// no more than the bytes do. After a failure it holds the elements read so far, the one that failed last.
template <class T>
void Deserialize(MemoryReader& reader, std::vector<T>& items)
{
    const std::size_t count = reader.ReadUint16();
    items.clear();
    while (items.size() < count)
        Deserialize(reader, items.emplace_back());
}

namespace Detail
{

template <class T>
struct ArraySerializer_Default
{
    template <class Reader, std::size_t N>
    static void ApplyDeserialize(Reader& reader, T (&items)[N])
    {
        for (T& item : items)
            Deserialize(reader, item);
    }
};

} // namespace Detail

/// The elements alone, with no count before them.
template <class T, std::size_t N>
void Deserialize(MemoryReader& reader, T (&items)[N])
{
    Detail::ArraySerializer_Default<T>::ApplyDeserialize(reader, items);
}

} // namespace Tezzo
