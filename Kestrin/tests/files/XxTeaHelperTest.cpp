/*
 * Checks a cipher that puts a sign before its XXTEA data, so that signed input is recognised, left
 * alone by a second Encrypt and refused by a cipher with another sign.
 */
#include <Kestrin/files/XxTeaHelper.h>

#include <boost/algorithm/hex.hpp>
#include <gmock/gmock.h>

namespace Kestrin
{
namespace
{

using Engine::AsBytes;
using Engine::AsText;
using Engine::Bytes;

XxTeaHelper MakeCipher(const char* sign = "SIGN", int rounds = 0)
{
    XxTeaHelper cipher;
    cipher.SetKeyAndSign(AsBytes("0123456789abcdef"), AsBytes(sign), rounds);
    return cipher;
}

TEST(XxTeaHelper, RoundsDeriveTheKeyAndTheSign)
{
    // With rounds, the key and sign are derived instead of used as given: the four-byte sign grows
    // to 16 bytes.
    const XxTeaHelper cipher = MakeCipher("SIGN", 3);
    EXPECT_EQ(boost::algorithm::hex_lower(std::string(AsText(cipher.GetKey()))),
              "4eacbc37f6d59bbb16c050dde0835d4f6b61bf9b867d0677dddfea65");
    EXPECT_EQ(cipher.GetSign().size(), 16u);
}

TEST(XxTeaHelper, SignedDataIsEncipheredOnceAndReadsBack)
{
    const XxTeaHelper cipher = MakeCipher();
    Bytes once, twice, plain;
    ASSERT_TRUE(cipher.Encrypt(AsBytes("SI"), once));
    // Four bytes of sign and eight of cipher text, since XXTEA works on at least two 32-bit words.
    EXPECT_THAT(std::string(AsText(once)), testing::AllOf(testing::StartsWith("SIGN"), testing::SizeIs(12)));
    EXPECT_FALSE(cipher.Encrypt(once, twice));
    EXPECT_EQ(twice, once);
    ASSERT_TRUE(cipher.Decrypt(once, plain));

    EXPECT_FALSE(MakeCipher("OTHER").Decrypt(once, plain));
    EXPECT_FALSE(cipher.Decrypt(AsBytes("SIG"), plain));
    // Input without the sign leaves the output as it was. The altered byte below passes the sign
    // check, fails later and empties the output.
    EXPECT_EQ(AsText(plain), "SI");

    once.back() ^= 1;
    EXPECT_FALSE(cipher.Decrypt(once, plain));
    EXPECT_TRUE(plain.empty());
}

TEST(XxTeaHelper, EmptySignDisablesEveryCopy)
{
    const XxTeaHelper cipher = MakeCipher();
    // The copy is a temporary, yet clearing its sign disables cipher too, so copies share their
    // settings.
    XxTeaHelper(cipher).SetKeyAndSign(AsBytes("key"), {}, 1);
    EXPECT_FALSE(cipher.IsEnable());

    Bytes bytes;
    std::string text = "old";
    // A disabled Encrypt still copies its input; the disabled Decrypt leaves that copy in place.
    EXPECT_FALSE(cipher.Encrypt(AsBytes("plain"), bytes));
    EXPECT_FALSE(cipher.Decrypt(AsBytes("other"), bytes));
    EXPECT_EQ(AsText(bytes), "plain");
    EXPECT_FALSE(cipher.EncryptToBase64("plain", text));
    EXPECT_EQ(text, "");
}

TEST(XxTeaHelper, Base64TextReadsBackUpToAZeroByte)
{
    const XxTeaHelper cipher = MakeCipher();
    std::string text = "old", plain;
    EXPECT_TRUE(cipher.EncryptToBase64("", text));
    EXPECT_EQ(text, "");

    ASSERT_TRUE(cipher.EncryptToBase64(std::string("ab\0c", 4), text));
    // Base64 packs six bits into a character, so the 32 bits of the sign fix the first five
    // characters; the sixth also holds cipher bits.
    EXPECT_THAT(text, testing::StartsWith("U0lHT"));
    EXPECT_TRUE(cipher.DecryptFromBase64(text, plain));
    EXPECT_EQ(plain, "ab");

    for (const char* bad : {"", "%%%%", "U", "cGxhaW4=", "U0lHTg=="})
    {
        plain = "old";
        EXPECT_FALSE(cipher.DecryptFromBase64(bad, plain)) << bad;
        EXPECT_EQ(plain, "");
    }
}

} // namespace
} // namespace Kestrin
