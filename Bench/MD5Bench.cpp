/*
 * Compares the throughput of `CMD5Checksum` with that of OpenSSL's one-shot digest over the same
 * megabyte of data.
 */
#include <Kestrin/core/MD5Checksum.h>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace
{

const std::string DATA(1024 * 1024, 'k');

void MD5_OpenSsl(benchmark::State& state)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state)
        benchmark::DoNotOptimize(EVP_Digest(DATA.data(), DATA.size(), digest, nullptr, EVP_md5(), nullptr));
    // Each iteration digests 1,048,576 bytes, and the library turns the total into bytes per
    // second.
    state.SetBytesProcessed(state.iterations() * std::ssize(DATA));
}
BENCHMARK(MD5_OpenSsl);

void MD5_Checksum(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Kestrin::CMD5Checksum::GetMD5OfString(DATA));
    state.SetBytesProcessed(state.iterations() * std::ssize(DATA));
}
BENCHMARK(MD5_Checksum);

} // namespace
