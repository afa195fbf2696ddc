/*
 * Decodes PNG and JPEG data into packed pixels of 8 bits a channel and saves them again. Decoding
 * chooses the format by the leading bytes, saving by the file extension. The size stated in the
 * data must be admitted before memory for pixels is taken, and a `Refusal` tells why no image came
 * out.
 */
#include <Engine/Image.h>

#include <Engine/FileSystem.h>

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <atomic>

namespace Engine
{
namespace
{

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1A\n";
constexpr std::string_view JPEG_SIGNATURE = "\xFF\xD8";
constexpr std::uint8_t OPAQUE = 255;

std::atomic<std::uint64_t> g_decodedBytes = 0;

} // namespace

Image::Image(Bytes pixels, std::uint32_t width, std::uint32_t height, bool hasAlpha)
    : m_pixels(std::move(pixels)), m_width(width), m_height(height), m_hasAlpha(hasAlpha)
{}

std::optional<Image> Image::Decode(ByteView encoded, std::optional<Size> size)
{
    return Decode(encoded, [size](Size stated) { return !size || stated == *size; });
}

std::optional<Image> Image::Decode(ByteView encoded, const Admission& admits)
{
    Refusal ignored = Refusal::NONE;
    return Decode(encoded, admits, ignored);
}

std::optional<Image> Image::Decode(ByteView encoded, const Admission& admits, Refusal& refusal)
{
    // Stands for an unknown format and for decoder failures that set no reason of their own.
    refusal = Refusal::DAMAGED;
    std::optional<Image> image;
    if (AsText(encoded).starts_with(PNG_SIGNATURE))
        image = DecodePng(encoded, admits, refusal);
    else if (AsText(encoded).starts_with(JPEG_SIGNATURE))
        image = DecodeJpeg(encoded, admits, refusal);
    if (image)
        refusal = Refusal::NONE;
    return image;
}

std::uint64_t Image::GetDecodedBytes()
{
    return g_decodedBytes;
}

std::optional<Image> Image::FromRgba(Bytes pixels, std::uint32_t width, std::uint32_t height)
{
    // The size is checked first, so the product is built from bounded sides; 2 by 3 pixels need 24
    // bytes.
    if (!IsSaneSize(width, height) || pixels.size() != RGBA_BYTES * width * height)
        return std::nullopt;
    return Image(std::move(pixels), width, height, true);
}

bool Image::Save(const std::string& path, Alpha alpha) const
{
    std::optional<Bytes> encoded;
    if (boost::iends_with(path, ".png"))
        encoded = EncodePng(m_hasAlpha && alpha == Alpha::KEEP);
    else if (boost::iends_with(path, ".jpg") || boost::iends_with(path, ".jpeg"))
        encoded = EncodeJpeg();
    // An unknown extension leaves `encoded` empty, and nothing is written.
    return encoded && FileSystem::Instance().WriteFile(path, *encoded);
}

bool Image::IsSaneSize(std::uint32_t width, std::uint32_t height)
{
    // The sides are checked before they are multiplied in 32 bits, where 65536 by 65536 would wrap
    // to 0 and pass as small.
    return std::min(width, height) > 0 && std::max(width, height) <= MAX_SIDE && width * height <= MAX_PIXELS;
}

bool Image::IsAdmitted(Size stated, const Admission& admits)
{
    return admits(stated) && IsSaneSize(stated.width, stated.height);
}

Bytes Image::MakePixels(std::size_t size)
{
    // A running total that also counts pictures whose decoding fails afterwards.
    g_decodedBytes += size;
    return Bytes(size);
}

Bytes Image::ConvertPixels(std::size_t bytesPerPixel) const
{
    if (bytesPerPixel == GetBytesPerPixel())
        return m_pixels;

    const std::size_t count = std::size_t{m_width} * m_height;
    // Only the colours are copied below, so an added alpha channel keeps this fill: 10, 20, 30
    // becomes 10, 20, 30, 255. In the other direction alpha is dropped without blending.
    Bytes converted(count * bytesPerPixel, OPAQUE);
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(&m_pixels[i * GetBytesPerPixel()], RGB_BYTES, &converted[i * bytesPerPixel]);
    return converted;
}

} // namespace Engine
