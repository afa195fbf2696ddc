#include <Kestrin/core/MD5Checksum.h>

#include <Tezzo/FileStream.h>

#include <bit>
#include <cstring>
#include <utility>

namespace Kestrin
{
namespace
{

static_assert(std::endian::native == std::endian::little, "words are read and written as they lie in memory");

using State = std::array<std::uint32_t, 4>;

constexpr std::size_t BLOCK_SIZE = 64;
constexpr std::size_t READ_SIZE = 256 * BLOCK_SIZE;
constexpr std::size_t STEPS = 64;
constexpr std::size_t STEPS_PER_ROUND = 16;

/// 2^32 * |sin(step + 1)|
constexpr std::uint32_t SINES[STEPS] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};

struct Round
{
    int shifts[4];
    std::size_t firstWord;
    std::size_t wordStride;
};

constexpr Round ROUNDS[] = {
    {{7, 12, 17, 22}, 0, 1},
    {{5, 9, 14, 20}, 1, 5},
    {{4, 11, 16, 23}, 5, 3},
    {{6, 10, 15, 21}, 0, 7},
};

/// `b` is the result of the step before, so each form keeps the work that depends on it short.
template <std::size_t ROUND>
std::uint32_t AddMix(std::uint32_t sum, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    if constexpr (ROUND == 0)
        return sum + (d ^ (b & (c ^ d)));
    else if constexpr (ROUND == 1)
        return sum + (c & ~d) + (b & d);
    else if constexpr (ROUND == 2)
        return sum + (b ^ (c ^ d));
    else
        return sum + (c ^ (b | ~d));
}

template <std::size_t STEP>
[[gnu::always_inline]] inline State Step(State state, const char* block)
{
    constexpr Round round = ROUNDS[STEP / STEPS_PER_ROUND];
    std::uint32_t word;
    std::memcpy(&word, block + (round.firstWord + STEP * round.wordStride) % STEPS_PER_ROUND * sizeof word,
                sizeof word);

    const auto [a, b, c, d] = state;
    const std::uint32_t sum = AddMix<STEP / STEPS_PER_ROUND>(a + word + SINES[STEP], b, c, d);
    return {d, b + std::rotl(sum, round.shifts[STEP % 4]), b, c};
}

template <std::size_t... STEP>
State DigestBlock(const State& before, const char* block, std::index_sequence<STEP...>)
{
    State state = before;
    ((state = Step<STEP>(state, block)), ...);
    return {state[0] + before[0], state[1] + before[1], state[2] + before[2], state[3] + before[3]};
}

std::string ToHex(const State& state)
{
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : std::bit_cast<std::array<std::uint8_t, sizeof state>>(state))
        text += {DIGITS[byte / 16], DIGITS[byte % 16]};
    return text;
}

} // namespace

std::string CMD5Checksum::GetMD5OfString(std::string_view text)
{
    return CMD5Checksum().Finish(text);
}

std::string CMD5Checksum::GetMD5(const std::string& filePath)
{
    Tezzo::FileStream file;
    file.Open(filePath, std::ios::in | std::ios::binary);
    CMD5Checksum checksum;
    char buffer[READ_SIZE];
    while (file.read(buffer, READ_SIZE))
        checksum.Update({buffer, READ_SIZE});
    return file.eof() ? checksum.Finish({buffer, static_cast<std::size_t>(file.gcount())}) : std::string();
}

std::string_view CMD5Checksum::Update(std::string_view bytes)
{
    for (; bytes.size() >= BLOCK_SIZE; bytes.remove_prefix(BLOCK_SIZE), m_size += BLOCK_SIZE)
        m_state = DigestBlock(m_state, bytes.data(), std::make_index_sequence<STEPS>());
    return bytes;
}

std::string CMD5Checksum::Finish(std::string_view bytes)
{
    std::string tail(Update(bytes));
    const std::uint64_t bits = (m_size + tail.size()) * 8;

    tail += '\x80';
    tail.append((2 * BLOCK_SIZE - sizeof bits - tail.size()) % BLOCK_SIZE, '\0');
    tail.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    Update(tail);
    return ToHex(m_state);
}

} // namespace Kestrin
