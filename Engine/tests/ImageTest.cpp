/*
 * Checks how pictures are decoded, saved and refused, using small PNGs held as hex text and
 * pictures that the tests encode themselves. Most tests take one generated gradient, save it into
 * the writable folder, read the file back and decode it, so saving and decoding are checked
 * together. Further tests cut, damage or patch encoded bytes and expect an empty result instead of
 * a picture. The limits on size and scan count are tested just inside and just outside their
 * bounds, together with the reason given for a refusal.
 */
#include <Engine/Image.h>
#include <Engine/Testing/ScanHeavyJpeg.h>
#include <Engine/Testing/TestEngine.h>

#include <gmock/gmock.h>

#include <boost/algorithm/hex.hpp>

namespace Engine
{
namespace
{

// Pictures of 2 x 1 pixels, and one that claims 16000 x 16000.
constexpr std::string_view GREY_PNG =
    "89504e470d0a1a0a0000000d4948445200000002000000010800000000d14920560000000b49444154789c631068000000a300910e652bb0"
    "0000000049454e44ae426082";
constexpr std::string_view GREY_ALPHA_PNG =
    "89504e470d0a1a0a0000000d49484452000000020000000108040000005e2bb7010000000d49444154789c63107068f80f00030401d0fa53"
    "05480000000049454e44ae426082";
constexpr std::string_view GREY_16_BIT_PNG =
    "89504e470d0a1a0a0000000d494844520000000200000001100000000081d9fc150000000d49444154789c6310106868000001f501216c1b"
    "53e30000000049454e44ae426082";
constexpr std::string_view PALETTE_PNG =
    "89504e470d0a1a0a0000000d4948445200000002000000010803000000c3fc8fb800000006504c544501020304050695536f480000000174"
    "524e5307de824dc50000000b49444154789c636064000000050002d16633780000000049454e44ae426082";
constexpr std::string_view HUGE_PNG =
    "89504e470d0a1a0a0000000d4948445200003e8000003e800806000000417edfde0000000949444154789c630000000100015eff7df90000"
    "000049454e44ae426082";

std::optional<Image> DecodeHex(std::string_view hex)
{
    // unhex throws on a stray character or an odd digit count, so a mistyped constant shows up as
    // an exception and not as a refused picture. The temporary string lives until Decode has
    // returned, which keeps the view valid.
    return Image::Decode(AsBytes(boost::algorithm::unhex(std::string(hex))));
}

struct Images : testing::Test, Testing::TestEngine
{
    // Each pixel tells its own place: red is 4x, green is 4y and alpha is x. The last pixel, x =
    // 39 and y = 23, is therefore 156, 92, 200, 39, and no product overflows a byte.
    static Image Gradient()
    {
        Bytes pixels;
        for (std::uint8_t y = 0; y < 24; ++y)
            for (std::uint8_t x = 0; x < 40; ++x)
                pixels.insert(pixels.end(), {std::uint8_t(x * 4), std::uint8_t(y * 4), 200, x});
        return Image::FromRgba(pixels, 40, 24).value();
    }

    // Goes through a real file, because the extension of the name is what selects the format.
    std::string Encode(const std::string& name, Image::Alpha alpha = Image::Alpha::KEEP)
    {
        EXPECT_TRUE(Gradient().Save(writable.Path(name), alpha));
        return writable.Read(name);
    }
};

TEST_F(Images, EveryKindOfPngIsExpandedToRgbOrRgba)
{
    // Six bytes stand for two RGB pixels and eight for two RGBA pixels. The 16-bit picture must
    // come out with 8 bits per channel.
    const std::pair<std::string_view, Bytes> cases[] = {
        {GREY_PNG, {16, 16, 16, 128, 128, 128}},
        {GREY_16_BIT_PNG, {16, 16, 16, 128, 128, 128}},
        {GREY_ALPHA_PNG, {16, 16, 16, 64, 128, 128, 128, 255}},
        {PALETTE_PNG, {4, 5, 6, 255, 1, 2, 3, 7}},
    };
    for (const auto& [hex, pixels] : cases)
        EXPECT_EQ(DecodeHex(hex).value().GetPixels(), pixels);
    // A picture without alpha gets 255, fully opaque, for each pixel.
    EXPECT_EQ(DecodeHex(GREY_PNG).value().ToRgba(), (Bytes{16, 16, 16, 255, 128, 128, 128, 255}));
}

TEST_F(Images, PngKeepsOrDropsAlphaWithoutTouchingTheColours)
{
    // The column x = 0 has alpha 0, so this equality also fails if colours are multiplied by alpha
    // on the way.
    EXPECT_EQ(Image::Decode(AsBytes(Encode("a.png"))).value().GetPixels(), Gradient().GetPixels());

    // The upper-case extension must select PNG as well.
    const Image opaque = Image::Decode(AsBytes(Encode("b.PNG", Image::Alpha::DROP))).value();
    EXPECT_FALSE(opaque.HasAlpha());
    // The first two pixels have alpha 0 and 1, yet keep 0, 0, 200 and 4, 0, 200: alpha is dropped,
    // not blended in.
    EXPECT_THAT(ByteView(opaque.GetPixels()).first(6), testing::ElementsAre(0, 0, 200, 4, 0, 200));
}

TEST_F(Images, JpegComesBackCloseToWhatWasSaved)
{
    const std::string encoded = Encode("a.jpg");
    EXPECT_THAT(encoded, testing::StartsWith("\xFF\xD8"));

    const Image image = Image::Decode(AsBytes(encoded)).value();
    ASSERT_EQ(std::pair(image.GetWidth(), image.GetHeight()), std::pair(40u, 24u));
    // The decoded JPEG has no alpha, so the last pixel is three bytes. JPEG is lossy, hence the
    // tolerance of 8 around 156, 92, 200.
    const auto last = ByteView(image.GetPixels()).last(3);
    EXPECT_NEAR(last[0], 156, 8);
    EXPECT_NEAR(last[1], 92, 8);
    EXPECT_NEAR(last[2], 200, 8);
}

TEST_F(Images, TruncatedPicturesFailAndDamagedOnesDoNoHarm)
{
    // The closing IEND chunk of a PNG has 12 bytes: length, type and checksum, with no data.
    constexpr std::size_t TRAILER = 12; // The pixels may be whole without it.
    for (const std::string& encoded : {Encode("a.png"), Encode("a.jpeg")})
        for (std::size_t i = 0; i < encoded.size() - TRAILER; ++i)
        {
            EXPECT_FALSE(Image::Decode(Bytes(encoded.begin(), encoded.begin() + i))) << i;
            Bytes damaged(encoded.begin(), encoded.end());
            // The mask is not zero, so the byte really changes.
            damaged[i] ^= 0x15;
            // The result is left open, since a picture with one changed byte may still decode.
            // What counts is that the call returns.
            Image::Decode(damaged);
        }
}

TEST_F(Images, AskedForASizeTheyDecodeOnlyAPictureWhoseHeaderStatesIt)
{
    for (const std::string& encoded : {Encode("a.png"), Encode("a.jpg")})
    {
        // The counter is shared by the whole process and keeps growing, so only differences from
        // this value mean anything.
        const std::uint64_t decodedBefore = Image::GetDecodedBytes();
        // Width and height swapped, then one row too many. The unchanged counter shows that both
        // were turned down before any pixels were decoded.
        EXPECT_FALSE(Image::Decode(AsBytes(encoded), Image::Size{24, 40}));
        EXPECT_FALSE(Image::Decode(AsBytes(encoded), Image::Size{40, 25}));
        EXPECT_EQ(Image::GetDecodedBytes(), decodedBefore);

        const auto image = Image::Decode(AsBytes(encoded), Image::Size{40, 24});
        ASSERT_TRUE(image);
        EXPECT_EQ(Image::GetDecodedBytes(), decodedBefore + image->GetPixels().size());
    }
}

TEST_F(Images, AJpegOfMoreScansThanAPictureNeedsIsRefusedAndSaysSo)
{
    // The scans that libjpeg writes, each of which begins with its marker: entropy-coded data escapes every 0xFF.
    const std::string written = Testing::MakeScanHeavyJpeg(180, 0);
    int scans = 0;
    for (std::size_t at = written.find("\xFF\xDA"); at != std::string::npos; at = written.find("\xFF\xDA", at + 1))
        ++scans;
    // The cases below subtract this count from the limit, so a search that missed the markers has
    // to stop the test here.
    ASSERT_GT(scans, 1);

    // Each repeat adds one scan to those already written, so the second case lands exactly on
    // MAX_SCANS and the third is one above it.
    const std::tuple<int, std::optional<Image::Size>, Image::Refusal> cases[] = {
        {0, Image::Size{180, 180}, Image::Refusal::NONE},
        {Image::MAX_SCANS - scans, Image::Size{180, 180}, Image::Refusal::NONE},
        {Image::MAX_SCANS - scans + 1, std::nullopt, Image::Refusal::SCANS},
        {20'000, std::nullopt, Image::Refusal::SCANS},
    };

    for (const auto& [repeats, size, why] : cases)
    {
        // Starts with a reason that no case expects, so Decode has to set it on success too.
        Image::Refusal refusal = Image::Refusal::DAMAGED;
        const auto image = Image::Decode(
            AsBytes(Testing::MakeScanHeavyJpeg(180, repeats)), [](auto) { return true; }, refusal);
        EXPECT_EQ(image ? std::optional(Image::Size{image->GetWidth(), image->GetHeight()}) : std::nullopt, size)
            << repeats;
        EXPECT_EQ(refusal, why) << repeats;
    }

    Image::Refusal refusal = Image::Refusal::NONE;
    // The picture itself is sound; the callback that returns false is what turns it down, and that
    // is reported as SIZE.
    EXPECT_FALSE(Image::Decode(
        AsBytes(Testing::MakeScanHeavyJpeg(64, 0)), [](auto) { return false; }, refusal));
    EXPECT_EQ(refusal, Image::Refusal::SIZE);
    EXPECT_FALSE(Image::Decode(
        AsBytes("no picture"), [](auto) { return true; }, refusal));
    EXPECT_EQ(refusal, Image::Refusal::DAMAGED);
}

TEST_F(Images, AbsurdSizesAndBadTargetsAreRefused)
{
    std::string jpeg = Encode("a.jpg");
    // After the two marker bytes come two of length and one of precision, so height and width
    // start at offset 5. Both become 0xF0F0, which is 61680.
    jpeg.replace(jpeg.find("\xFF\xC0") + 5, 4, "\xF0\xF0\xF0\xF0");
    EXPECT_FALSE(Image::Decode(AsBytes(jpeg)));
    EXPECT_FALSE(DecodeHex(HUGE_PNG));
    EXPECT_FALSE(Image::FromRgba({}, 0, 0));
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would then match the empty pixel
    // buffer.
    EXPECT_FALSE(Image::FromRgba({}, 65536, 65536));
    // 2 x 2 pixels of four bytes need 16.
    EXPECT_FALSE(Image::FromRgba(Bytes(15), 2, 2));
    EXPECT_FALSE(Gradient().Save(writable.Path("a.gif")));
    EXPECT_FALSE(Gradient().Save(writable.Path("missing/a.png")));
}

} // namespace
} // namespace Engine
