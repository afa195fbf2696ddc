/*
 * Encrypts and decrypts bytes with the XXTEA block cipher. Encrypt pads the text with zeros to
 * whole words, adds a word with its length and enciphers the whole buffer in place; Decrypt runs
 * the same rounds backwards and uses that length to cut the padding off. An empty result stands
 * for input that was not accepted.
 */
#include <Engine/XxTea.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace Engine::XxTea
{
namespace
{

static_assert(std::endian::native == std::endian::little);

using Word = std::uint32_t;
using Key = std::array<Word, 4>;

constexpr Word DELTA = 0x9E3779B9;

/// Bytes seen as words, so that the cipher works in the buffer that it returns.
class Words
{
public:
    explicit Words(Bytes& bytes) : m_bytes(bytes) {}

    // Needs a buffer of at least one word, or the subtraction wraps; both callers ensure two.
    std::size_t Last() const { return m_bytes.size() / sizeof(Word) - 1; }
    // Short buffers get more cycles: 2 words give 6 + 26 = 32, 52 words give 7, and longer ones 6.
    Word Cycles() const { return static_cast<Word>(6 + 52 / (Last() + 1)); }

    Word operator[](std::size_t index) const
    {
        Word word;
        std::memcpy(&word, &m_bytes[index * sizeof(Word)], sizeof(Word));
        return word;
    }

    Word Set(std::size_t index, Word word) const
    {
        std::memcpy(&m_bytes[index * sizeof(Word)], &word, sizeof(Word));
        return word;
    }

private:
    std::span<std::uint8_t> m_bytes;
};

Key ToKey(ByteView bytes)
{
    Key key{};
    // A key under 16 bytes is filled up with zeros, and bytes past the 16th are ignored.
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof(key)), reinterpret_cast<std::uint8_t*>(key.data()));
    return key;
}

Word Mix(Word before, Word after, Word sum, std::size_t index, const Key& key)
{
    // For index 5 and sum 12 this is (5 ^ 3) & 3 = 2, so the third key word.
    const Word keyWord = key[(index ^ (sum >> 2)) & 3];
    return ((before >> 5 ^ after << 2) + (after >> 3 ^ before << 4)) ^ ((sum ^ after) + (keyWord ^ before));
}

void Encipher(Words words, const Key& key)
{
    const std::size_t last = words.Last();
    Word before = words[last];
    // Each word is mixed with its neighbours in a ring, so the last one sees word 0 as already
    // changed in this cycle. Decipher must go through cycles and words in exactly the reverse
    // order.
    for (Word cycle = 1; cycle <= words.Cycles(); ++cycle)
        for (std::size_t i = 0; i <= last; ++i)
            before = words.Set(i, words[i] + Mix(before, words[i == last ? 0 : i + 1], cycle * DELTA, i, key));
}

void Decipher(Words words, const Key& key)
{
    const std::size_t last = words.Last();
    Word after = words[0];
    for (Word cycle = words.Cycles(); cycle >= 1; --cycle)
        for (std::size_t i = last + 1; i-- > 0;)
            after = words.Set(i, words[i] - Mix(words[i == 0 ? last : i - 1], after, cycle * DELTA, i, key));
}

std::size_t CipherSize(std::size_t plainSize)
{
    // 5 bytes take 2 words and the length a third, which makes 12 bytes.
    return ((plainSize + sizeof(Word) - 1) / sizeof(Word) + 1) * sizeof(Word);
}

} // namespace

Bytes Encrypt(ByteView plain, ByteView key)
{
    if (plain.empty() || plain.size() > std::numeric_limits<Word>::max())
        return {};

    Bytes bytes(CipherSize(plain.size()));
    std::ranges::copy(plain, bytes.begin());
    const Words words(bytes);
    words.Set(words.Last(), static_cast<Word>(plain.size()));
    Encipher(words, ToKey(key));
    return bytes;
}

Bytes Decrypt(ByteView cipher, ByteView key)
{
    if (cipher.size() < 2 * sizeof(Word) || cipher.size() % sizeof(Word) != 0)
        return {};

    Bytes bytes(cipher.begin(), cipher.end());
    const Words words(bytes);
    Decipher(words, ToKey(key));
    const Word plainSize = words[words.Last()];
    // 12 bytes can only hold a text of 5 to 8, so any other length is turned down. This also keeps
    // the resize below from growing the buffer.
    if (CipherSize(plainSize) != cipher.size())
        return {};
    bytes.resize(plainSize);
    return bytes;
}

} // namespace Engine::XxTea
