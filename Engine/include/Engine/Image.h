#pragma once

#include <Engine/Bytes.h>

#include <functional>
#include <optional>
#include <string>

namespace Engine
{

/// A picture in memory: 8-bit RGB or RGBA, row after row from the top, never premultiplied. Grey, palette and 16-bit
/// pictures are expanded to that when they are decoded. Any thread.
class Image
{
public:
    enum class Alpha
    {
        KEEP,
        DROP,
    };

    static constexpr std::size_t RGB_BYTES = 3;
    static constexpr std::size_t RGBA_BYTES = 4;

    /// Larger pictures are refused before anything is allocated for them.
    static constexpr std::uint32_t MAX_SIDE = 16384;
    static constexpr std::uint32_t MAX_PIXELS = 32 * 1024 * 1024;
    /// A progressive JPEG brings its pixels in scans, each of which passes over the whole picture. Real ones have
    /// about ten; one with more is refused when its next scan begins.
    static constexpr int MAX_SCANS = 100;

    /// Why a picture was not decoded.
    enum class Refusal
    {
        NONE,
        DAMAGED, ///< Neither PNG nor JPEG, damaged, or cut short.
        SIZE,    ///< Its stated size is not admitted, or beyond the limits above.
        SCANS,   ///< More than `MAX_SCANS`.
    };

    struct Size
    {
        std::uint32_t width;
        std::uint32_t height;

        bool operator==(const Size&) const = default;
    };

    /// Whether a picture of the size that its header states may be decoded.
    using Admission = std::function<bool(Size stated)>;

    /// PNG or JPEG, recognised from the bytes. Nothing when they are neither, damaged or cut short.
    static std::optional<Image> Decode(ByteView encoded) { return Decode(encoded, std::nullopt); }
    /// Only a picture of `size`: one whose header states another is refused before its pixels are decoded.
    static std::optional<Image> Decode(ByteView encoded, std::optional<Size> size);
    /// Only a picture that `admits` takes. It is asked once the header is read, before any room is made for pixels,
    /// and before the limits above are applied.
    static std::optional<Image> Decode(ByteView encoded, const Admission& admits);
    /// The same, saying why it refuses.
    static std::optional<Image> Decode(ByteView encoded, const Admission& admits, Refusal& refusal);
    /// Nothing unless there are exactly four bytes for each pixel.
    static std::optional<Image> FromRgba(Bytes pixels, std::uint32_t width, std::uint32_t height);

    /// Writes the file whole or not at all: PNG for ".png", JPEG (which has no alpha) for ".jpg" and ".jpeg", in
    /// either case. False for any other extension.
    bool Save(const std::string& path, Alpha alpha = Alpha::KEEP) const;

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    bool HasAlpha() const { return m_hasAlpha; }
    std::size_t GetBytesPerPixel() const { return m_hasAlpha ? RGBA_BYTES : RGB_BYTES; }
    const Bytes& GetPixels() const { return m_pixels; }

    /// The pixels as RGBA; those of a picture without alpha are opaque.
    Bytes ToRgba() const { return ConvertPixels(RGBA_BYTES); }

    /// How many bytes of pixels all decoding in this process has made room for.
    static std::uint64_t GetDecodedBytes();

private:
    Image(Bytes pixels, std::uint32_t width, std::uint32_t height, bool hasAlpha);

    static bool IsSaneSize(std::uint32_t width, std::uint32_t height);
    static bool IsAdmitted(Size stated, const Admission& admits);
    /// Room for the decoded pixels, counted.
    static Bytes MakePixels(std::size_t size);
    static std::optional<Image> DecodePng(ByteView encoded, const Admission& admits, Refusal& refusal);
    static std::optional<Image> DecodeJpeg(ByteView encoded, const Admission& admits, Refusal& refusal);

    std::optional<Bytes> EncodePng(bool withAlpha) const;
    std::optional<Bytes> EncodeJpeg() const;
    Bytes ConvertPixels(std::size_t bytesPerPixel) const;

    Bytes m_pixels;
    std::uint32_t m_width;
    std::uint32_t m_height;
    bool m_hasAlpha;
};

} // namespace Engine
