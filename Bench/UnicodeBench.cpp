#include <Tezzo/Unicode.h>

#include <benchmark/benchmark.h>
#include <iconv.h>

namespace
{

const std::wstring TEXT = L"Player 123456 \u606D\u559C\u4E2D\u734E: 9,876,543 coins in the lobby's daily contest";

void Narrow_Iconv(benchmark::State& state)
{
    const iconv_t handle = iconv_open("utf-8", "utf-32le");
    for (auto _ : state)
    {
        char* in = const_cast<char*>(reinterpret_cast<const char*>(TEXT.data()));
        std::size_t inLeft = TEXT.size() * sizeof(wchar_t);
        std::string bytes(inLeft, '\0');
        char* out = bytes.data();
        std::size_t outLeft = bytes.size();
        iconv(handle, &in, &inLeft, &out, &outLeft);
        bytes.resize(bytes.size() - outLeft);
        benchmark::DoNotOptimize(bytes);
    }
    iconv_close(handle);
}
BENCHMARK(Narrow_Iconv);

void Narrow_TextEncoder(benchmark::State& state)
{
    const Tezzo::TextEncoder encoder;
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.Convert(TEXT));
}
BENCHMARK(Narrow_TextEncoder);

/// Opens and closes a converter every time.
void Narrow_NarrowString(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Tezzo::NarrowString(TEXT));
}
BENCHMARK(Narrow_NarrowString);

} // namespace
