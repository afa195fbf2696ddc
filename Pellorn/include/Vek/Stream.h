#pragma once

// The stream form of the platform's records: little-endian, packed, field after field.

#include <Tezzo/Memory.h>
#include <Tezzo/SharedBuffer.h>

#include <array>
#include <concepts>

namespace Vek
{

using Tezzo::MemoryReader;
using Tezzo::MemoryWriter;

/// Stands for "no value" where a template asks for a type.
struct EmptyType
{};

/// A field that the stream carries in another width than memory does. See `As`.
template <class Wire, class T>
struct WireField
{
    T& field;
};

/// `ReadFields(reader, As<std::uint8_t>(type))` reads one byte into a wider field.
template <class Wire, class T>
WireField<Wire, T> As(T& field)
{
    return {field};
}

template <class T>
void Serialize(MemoryWriter& writer, const T& value)
{
    if constexpr (requires { value.WriteToStream(writer); })
        value.WriteToStream(writer);
    else if constexpr (std::is_convertible_v<T, std::string>)
        writer.WriteString(value);
    else if constexpr (std::is_same_v<T, std::wstring>)
        writer.WriteWstring(value);
    else if constexpr (std::is_same_v<T, Tezzo::SharedBuffer>)
        Tezzo::Serialize(writer, value);
    else if constexpr (sizeof(T) == 1 && std::is_scalar_v<T>)
        writer.WriteUint8(std::bit_cast<std::uint8_t>(value));
    else if constexpr (sizeof(T) == 2 && std::is_scalar_v<T>)
        writer.WriteUint16(std::bit_cast<std::uint16_t>(value));
    else if constexpr (sizeof(T) == 4 && std::is_scalar_v<T>)
        writer.WriteUint32(std::bit_cast<std::uint32_t>(value));
    else if constexpr (std::is_arithmetic_v<T>)
        writer.WriteUint64(std::bit_cast<std::uint64_t>(value));
    else
    {
        static_assert(std::has_unique_object_representations_v<T>, "Only a plain record is written as it lies");
        writer.Write(&value, sizeof value);
    }
}

template <class Wire, class T>
void Serialize(MemoryWriter& writer, const WireField<Wire, T>& value)
{
    Vek::Serialize(writer, static_cast<Wire>(value.field));
}

template <class T>
void ReadField(MemoryReader& reader, T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        value = reader.ReadUint8() != 0;
    else if constexpr (std::is_enum_v<T>)
    {
        std::underlying_type_t<T> number;
        Tezzo::Deserialize(reader, number);
        value = static_cast<T>(number);
    }
    else
        Deserialize(reader, value);
}

template <class Wire, class T>
void ReadField(MemoryReader& reader, WireField<Wire, T>& value)
{
    Wire number;
    Tezzo::Deserialize(reader, number);
    value.field = static_cast<T>(number);
}

template <class... Fields>
void WriteFields(MemoryWriter& writer, const Fields&... fields)
{
    (Serialize(writer, fields), ...);
}

/// A short stream throws at the first field that it lacks; the fields before it keep what was read.
template <class... Fields>
void ReadFields(MemoryReader& reader, Fields&&... fields)
{
    (ReadField(reader, fields), ...);
}

template <class T>
T ReadValue(MemoryReader& reader)
{
    T value{};
    ReadField(reader, value);
    return value;
}

} // namespace Vek
