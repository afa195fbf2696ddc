#include <Tezzo/Memory.h>

#include <Tezzo/DateTime.h>
#include <Tezzo/Lexical/HexString.h>
#include <Tezzo/SharedBuffer.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

using namespace Tezzo;
using namespace Tezzo::Testing;
using testing::ElementsAre;

namespace
{

// On the heap and of the exact size, so that the address sanitizer sees any access past the end.
using Bytes = std::vector<std::uint8_t>;

std::string Written(const std::function<void(MemoryWriter&)>& write)
{
    char bytes[64];
    MemoryWriter writer(bytes, sizeof bytes);
    write(writer);
    return Lexical::ToHexString(bytes, writer.Position());
}

template <class T>
T Decoded(const Bytes& bytes)
{
    MemoryReader reader(bytes.data(), bytes.size());
    T value;
    Deserialize(reader, value);
    EXPECT_EQ(reader.Remaining(), 0u);
    return value;
}

auto FailsIn(const std::string& function, const std::string& message)
{
    return testing::Throws<Exception>(testing::AllOf(testing::Property(&Exception::GetFunction, function),
                                                     testing::Property(&Exception::GetMessage, message)));
}

auto LacksRoomIn(const std::string& function, const std::string& size)
{
    return FailsIn(function, "Check failed \"m_end >= m_current + " + size + '"');
}

struct Sample
{
    std::int16_t id = 0;
    double weight = 0;
    std::wstring names[2];

    void ReadFromStream(MemoryReader& reader)
    {
        Deserialize(reader, id);
        Deserialize(reader, weight);
        Deserialize(reader, names);
    }
};

/// Counts the elements that are made for reading.
struct Counted
{
    static inline int made = 0;

    Counted() { ++made; }

    void ReadFromStream(MemoryReader& reader) { Deserialize(reader, value); }

    std::uint16_t value = 0;
};

} // namespace

TEST(MemoryWriter, PacksLittleEndianFields)
{
    EXPECT_EQ(Written([](MemoryWriter& writer) {
                  writer.WriteUint16(0x1234);
                  writer.WriteString("ab");
                  writer.WriteWstring(L"a\U0001F600");
              }),
              "34 12 02 00 61 62 03 00 61 00 3D D8 00 DE");
    EXPECT_EQ(Written([](MemoryWriter& writer) {
                  writer.WriteUint8(0xFF);
                  writer.WriteUint32(0x01020304);
                  writer.WriteUint64(0x0102030405060708);
                  writer.Write(nullptr, 0);
                  Serialize(writer, Decoded<SharedBuffer>({1, 0, 0xAB}));
              }),
              "FF 04 03 02 01 08 07 06 05 04 03 02 01 01 00 AB");
}

TEST(MemoryWriter, StopsBeforeThePartThatDoesNotFit)
{
    const auto tooLong = [](const char* function) {
        return FailsIn(function, "Check failed \"MAX_UINT16 >= s.length()\"");
    };
    Bytes bytes(5);
    MemoryWriter writer(bytes.data(), bytes.size());

    EXPECT_THAT([&] { writer.WriteUint64(1); }, LacksRoomIn("WriteUint64", "sizeof( Uint64 )"));
    EXPECT_THAT([&] { writer.Write("abcdef", 6); }, LacksRoomIn("Write", "size"));
    EXPECT_THAT([&] { writer.WriteString(std::string(65536, 'a')); }, tooLong("WriteString"));
    EXPECT_THAT([&] { writer.WriteWstring(std::wstring(32768, L'\U0001F600')); }, tooLong("WriteWstring"));
    EXPECT_EQ(writer.Position(), 0u);

    EXPECT_THAT([&] { writer.WriteString(std::string(65535, 'a')); }, LacksRoomIn("WriteString", "s.length()"));
    EXPECT_THAT([&] { writer.WriteWstring(L"a"); }, LacksRoomIn("Write", "size"));
    EXPECT_THAT(bytes, ElementsAre(0xFF, 0xFF, 1, 0, 0));
}

TEST(MemoryReader, ReadsRecordsAndCollections)
{
    const auto samples = Decoded<std::vector<Sample>>(
        {1, 0, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 3, 0, 0x61, 0, 0x3D, 0xD8, 0, 0xDE});
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].id, -2);
    EXPECT_EQ(samples[0].weight, 1.5);
    EXPECT_THAT(samples[0].names, ElementsAre(L"", L"a\U0001F600"));

    EXPECT_THAT(Decoded<std::vector<std::uint32_t>>({2, 0, 4, 3, 2, 1, 7, 0, 0, 0}), ElementsAre(0x01020304, 7));
    EXPECT_EQ(Decoded<std::string>({2, 0, 'a', 0}), std::string("a\0", 2));
    EXPECT_THAT([] { Decoded<SharedBuffer>({0x88, 0x13}); }, ThrowsTezzo("Invalid argument"));
}

TEST(MemoryReader, AShortReadThrowsAndStaysInsideTheRange)
{
    const Bytes bytes = {9, 0, 2, 0, 'a', 'b', 'c'};
    MemoryReader reader(bytes.data(), bytes.size());

    EXPECT_THAT([&] { reader.ReadUint64(); }, LacksRoomIn("ReadUint64", "sizeof( Uint64 )"));
    EXPECT_EQ(reader.PeekUint8(), 9);
    EXPECT_THAT([&] { reader.ReadString(); }, LacksRoomIn("ReadString", "length"));
    EXPECT_THAT([&] { reader.ReadWstring(); }, LacksRoomIn("ReadWstring", "length"));

    char rest[16] = {};
    EXPECT_THAT([&] { reader.Read(rest, sizeof rest); }, FailsIn("Read", "Read out of range"));
    EXPECT_STREQ(rest, "abc");
    EXPECT_THAT([&] { reader.PeekUint8(); }, LacksRoomIn("PeekUint8", "sizeof( Uint8 )"));
}

TEST(MemoryReader, ADateIsCheckedAfterAllItsBytesAreRead)
{
    const Bytes bytes = {0xDE, 7, 2, 29, 12, 0, 0, 0xDE, 7, 2, 28, 23, 59, 59};
    MemoryReader reader(bytes.data(), bytes.size());

    EXPECT_THROW(reader.ReadObject<DateTime>(), std::out_of_range);
    EXPECT_EQ(reader.ReadObject<DateTime>().ToString(), "2014-02-28 23:59:59");
}

TEST(MemoryReader, AVectorGrowsOnlyAsItsElementsAreRead)
{
    const Bytes stated = {0xFF, 0xFF, 1, 0, 2, 0, 3};
    MemoryReader reader(stated.data(), stated.size());
    std::vector<Counted> items(5);
    Counted::made = 0;

    EXPECT_THAT([&] { Deserialize(reader, items); }, LacksRoomIn("ReadUint16", "sizeof( Uint16 )"));
    EXPECT_EQ(Counted::made, 3);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].value, 2);

    const Bytes buffers = {0xFF, 0xFF, 1, 0, 0xAB};
    const std::uint32_t chunksBefore = SharedBufferChunk::GetNumAllocatedChunks();
    EXPECT_THAT([&] { Decoded<std::vector<SharedBuffer>>(buffers); }, LacksRoomIn("ReadUint16", "sizeof( Uint16 )"));
    EXPECT_LE(SharedBufferChunk::GetNumAllocatedChunks(), chunksBefore + 2);

    EXPECT_THAT(Decoded<std::vector<std::uint8_t>>({0, 0}), testing::IsEmpty());
}
