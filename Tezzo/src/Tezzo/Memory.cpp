#include <Tezzo/Memory.h>

#include <Tezzo/SharedBuffer.h>
#include <Tezzo/Unicode.h>

#include <algorithm>

namespace Tezzo
{

void Detail::FailRoomCheck(const char* function, const char* sizeText, std::source_location site)
{
    FailCheck(function, (std::string("m_end >= m_current + ") + sizeText).c_str(), site);
}

void MemoryReader::Read(void* destination, std::size_t size)
{
    const std::size_t available = std::min(size, Remaining());
    std::copy_n(Take(available, "Read", "size"), available, static_cast<std::uint8_t*>(destination));
    if (available < size)
        throw Exception("Read", Exception::READ_OUT_OF_RANGE);
}

std::wstring MemoryReader::ReadWstring()
{
    const std::size_t length = ReadUint16() * sizeof(char16_t);
    const auto* units = reinterpret_cast<const char*>(Take(length, "ReadWstring", "length"));
    return WidenString({units, length}, TextEncodingType::Utf16Le);
}

void MemoryWriter::WriteWstring(const std::wstring& text)
{
    const std::string bytes = NarrowString(text, TextEncodingType::Utf16Le);
    const std::size_t count = bytes.size() / sizeof(char16_t);
    Check(count <= MAX_UINT16, "WriteWstring", "MAX_UINT16 >= s.length()");
    WriteUint16(static_cast<std::uint16_t>(count));
    Write(bytes.data(), bytes.size());
}

void Serialize(MemoryWriter& writer, const SharedBuffer& buffer)
{
    writer.WriteUint16(static_cast<std::uint16_t>(buffer.Size()));
    writer.Write(buffer.Data(), buffer.Size());
}

void Deserialize(MemoryReader& reader, SharedBuffer& buffer)
{
    buffer = SharedBuffer(reader.ReadUint16());
    reader.Read(buffer.Data(), buffer.Size());
}

} // namespace Tezzo
