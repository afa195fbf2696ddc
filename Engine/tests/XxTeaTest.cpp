/*
 * Checks the cipher against fixed results, by round trips over many lengths, and for its handling
 * of keys and malformed input. A failed decryption shows as an empty result.
 */
#include <Engine/XxTea.h>

#include <boost/algorithm/hex.hpp>
#include <gmock/gmock.h>

namespace Engine
{
namespace
{

using testing::IsEmpty;

const ByteView KEY = AsBytes("0123456789abcdef");

std::string Hex(ByteView bytes)
{
    return boost::algorithm::hex_lower(std::string(AsText(bytes)));
}

TEST(XxTea, GivesTheKnownCipherTexts)
{
    EXPECT_EQ(Hex(XxTea::Encrypt(AsBytes("hello"), KEY)), "44b08d5d74d5d9c96a2daedd");
    // Each round adds four bytes to a text of whole words: 16, 20, 24 and finally 28.
    EXPECT_EQ(Hex(XxTea::Encrypt(XxTea::Encrypt(XxTea::Encrypt(KEY, KEY), KEY), KEY)),
              "4eacbc37f6d59bbb16c050dde0835d4f6b61bf9b867d0677dddfea65");
}

TEST(XxTea, EveryLengthComesBack)
{
    // The body runs before the next byte is added, so lengths 0 to 259 are tried, with each
    // remainder modulo 4.
    for (Bytes plain; plain.size() < 260; plain.push_back(static_cast<std::uint8_t>(plain.size() * 37)))
        EXPECT_EQ(XxTea::Decrypt(XxTea::Encrypt(plain, KEY), KEY), plain) << plain.size();
}

TEST(XxTea, TheKeyIsCutOrPaddedTo16Bytes)
{
    const ByteView plain = AsBytes("hello");
    EXPECT_EQ(XxTea::Encrypt(plain, AsBytes("0123456789abcdefMORE")), XxTea::Encrypt(plain, KEY));
    EXPECT_EQ(XxTea::Encrypt(plain, {}), XxTea::Encrypt(plain, Bytes(16)));
}

TEST(XxTea, RefusesAWrongSizeOrKey)
{
    const Bytes cipher = XxTea::Encrypt(AsBytes("hello"), KEY);
    // Includes lengths of 4 and 8, which are whole words but still too short.
    for (std::size_t size = 0; size < cipher.size(); ++size)
        EXPECT_THAT(XxTea::Decrypt(ByteView(cipher).first(size), KEY), IsEmpty()) << size;
    // 13 bytes are not a multiple of four.
    EXPECT_THAT(XxTea::Decrypt(AsBytes(std::string(AsText(cipher)) + 'x'), KEY), IsEmpty());
    EXPECT_THAT(XxTea::Decrypt(cipher, AsBytes("another key")), IsEmpty());
}

} // namespace
} // namespace Engine
