/*
 * Decodes and encodes PNG through libpng's simplified interface, which reports errors by its
 * return values.
 */
#include <Engine/Image.h>

#include <png.h>

namespace Engine
{
namespace
{

// libpng rejects a struct without the version. The destructor frees its state when decoding stops
// halfway, and a copy would free it twice.
struct Png : png_image
{
    Png() : png_image() { version = PNG_IMAGE_VERSION; }
    Png(const Png&) = delete;
    ~Png() { png_image_free(this); }
};

} // namespace

std::optional<Image> Image::DecodePng(ByteView encoded, const Admission& admits, Refusal& refusal)
{
    Png png;
    if (!png_image_begin_read_from_memory(&png, encoded.data(), encoded.size()))
        return std::nullopt;
    if (!IsAdmitted({png.width, png.height}, admits))
    {
        refusal = Refusal::SIZE;
        return std::nullopt;
    }

    const bool hasAlpha = png.format & PNG_FORMAT_FLAG_ALPHA;
    // Makes libpng convert palette and greyscale pictures as well. `PNG_IMAGE_SIZE` depends on the
    // format, so this comes first.
    png.format = hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Without this flag libpng may take 16-bit samples for linear light and change their
    // brightness.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    Bytes pixels = MakePixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
        return std::nullopt;
    return Image(std::move(pixels), png.width, png.height, hasAlpha);
}

std::optional<Bytes> Image::EncodePng(bool withAlpha) const
{
    Png png;
    png.width = m_width;
    png.height = m_height;
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

    const Bytes pixels = ConvertPixels(withAlpha ? RGBA_BYTES : RGB_BYTES);
    // An upper bound; writing replaces it with the true size, to which the buffer is then cut.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr))
        return std::nullopt;

    encoded.resize(size);
    return encoded;
}

} // namespace Engine
