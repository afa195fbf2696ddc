#include <Tezzo/Memory.h>
#include <Tezzo/SharedBuffer.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

struct Record
{
    std::uint8_t type = 7;
    std::uint16_t theme = 300;
    std::uint32_t user = 123456;
    std::uint64_t money = 9'876'543'210;
    std::string name = "Player 123456";
};

void CopyByHand(const Record& in, std::uint8_t* bytes, std::size_t, Record& out)
{
    std::uint8_t* at = bytes;
    const auto put = [&](const void* field, std::size_t size) {
        std::memcpy(at, field, size);
        at += size;
    };
    const auto get = [&](auto& field) {
        std::memcpy(&field, at, sizeof field);
        at += sizeof field;
    };

    auto length = static_cast<std::uint16_t>(in.name.size());
    put(&in.type, sizeof in.type);
    put(&in.theme, sizeof in.theme);
    put(&in.user, sizeof in.user);
    put(&in.money, sizeof in.money);
    put(&length, sizeof length);
    put(in.name.data(), length);
    benchmark::ClobberMemory();

    at = bytes;
    get(out.type);
    get(out.theme);
    get(out.user);
    get(out.money);
    get(length);
    out.name = std::string(reinterpret_cast<const char*>(at), length);
}

void CopyByStreams(const Record& in, std::uint8_t* bytes, std::size_t size, Record& out)
{
    Tezzo::MemoryWriter writer(bytes, size);
    writer.WriteUint8(in.type);
    writer.WriteUint16(in.theme);
    writer.WriteUint32(in.user);
    writer.WriteUint64(in.money);
    writer.WriteString(in.name);
    benchmark::ClobberMemory();

    Tezzo::MemoryReader reader(bytes, writer.Position());
    out.type = reader.ReadUint8();
    out.theme = reader.ReadUint16();
    out.user = reader.ReadUint32();
    out.money = reader.ReadUint64();
    out.name = reader.ReadString();
}

template <auto COPY>
void RoundTrip(benchmark::State& state)
{
    Record in;
    Record out;
    std::vector<std::uint8_t> bytes(64);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(bytes);
        COPY(in, bytes.data(), bytes.size(), out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(RoundTrip<CopyByHand>)->Name("Record_Memcpy");
BENCHMARK(RoundTrip<CopyByStreams>)->Name("Record_MemoryStreams");

void Buffer_Heap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared_for_overwrite<std::uint8_t[]>(Tezzo::SharedBuffer::MAX_SIZE));
}
BENCHMARK(Buffer_Heap);

void Buffer_SharedBuffer(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Tezzo::SharedBuffer(Tezzo::SharedBuffer::MAX_SIZE));
    state.counters["chunks"] = Tezzo::SharedBufferChunk::GetNumAllocatedChunks();
}
BENCHMARK(Buffer_SharedBuffer);

} // namespace
