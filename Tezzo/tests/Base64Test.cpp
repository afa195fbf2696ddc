/*
 * Checks Base64 in both directions, what loose input the decoder accepts, and that decoding into a
 * fixed buffer is all or nothing.
 */
#include <Tezzo/Base64.h>

#include <Tezzo/SharedBuffer.h>
#include <Tezzo/Testing/ThrowsTezzo.h>

#include <boost/archive/iterators/dataflow_exception.hpp>

using namespace Tezzo;
using namespace Tezzo::Testing;
using namespace std::string_literals;

TEST(Base64, EncodesAndDecodesEveryTailLength)
{
    // Lengths of 0 to 3 bytes cover each padding; the last case adds '+', '/' and a null byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {"\xFB\xFF\xFE\0"s, "+//+AA=="},
    };
    for (const auto& [bytes, text] : cases)
    {
        EXPECT_EQ(Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), text);
        EXPECT_EQ(Base64Decode(text), bytes);
    }
}

TEST(Base64, ForgivesWhiteSpaceAndPaddingButNothingElse)
{
    // Padding in the middle counts as zero bits: "QQ==" gives 'A' and two null bytes, then "QQ"
    // gives another 'A'.
    const std::pair<std::string, std::string> loose[] = {
        {"QQ", "A"}, {"QU JD\n", "ABC"}, {"QQ= =\r\n", "A"}, {" \t", ""}, {"QQ==QQ", "A\0\0A"s},
    };
    for (const auto& [text, bytes] : loose)
        EXPECT_EQ(Base64Decode(text), bytes) << text;

    // In "QUJDQ" the fifth character carries 6 bits, too few for a byte.
    for (const auto& text : {"QUJ*"s, "QUJDQ"s, "QUJDQ*"s, "QU\0D"s, "QU\xC3"s})
        EXPECT_THROW(Base64Decode(text), boost::archive::iterators::dataflow_exception) << text;
}

TEST(Base64, FillsABufferOnlyWhenTheBytesFit)
{
    SharedBuffer buffer(2);

    Base64Decode("QUI=", buffer);
    // Four characters without padding make 3 bytes, one more than the buffer holds, and the
    // earlier "AB" must survive.
    EXPECT_THAT([&] { Base64Decode("eHl6", buffer); }, ThrowsTezzo("Invalid argument"));
    EXPECT_EQ(std::string(buffer.Data(), buffer.Data() + buffer.Size()), "AB");
}
