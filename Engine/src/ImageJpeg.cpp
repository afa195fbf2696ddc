/*
 * Decodes and encodes JPEG through libjpeg, whose error handler must not return to it. `Jpeg`
 * makes the handler jump back into `Try`, which then returns false. The functions that run inside
 * `Try` therefore work on buffers that their caller allocated outside it.
 */
#include <Engine/Image.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include <jerror.h>

namespace Engine
{
namespace
{

constexpr int QUALITY = 90;

/// A libjpeg compressor or decompressor whose errors become results.
template <typename State>
class Jpeg : public State
{
public:
    // The struct starts zeroed, so the destructor can run even if libjpeg never got to create its
    // state.
    Jpeg() : State()
    {
        // Both this and `err` are set before libjpeg's create call, which keeps these two fields
        // and wipes the others.
        this->client_data = this;
        this->err = jpeg_std_error(&m_errors);
        m_errors.error_exit = Fail;
        m_errors.emit_message = FailOnMissingData;
    }

    /// Fails the decoding once its input has more scans than a picture needs.
    void LimitScans()
    {
        m_progress.progress_monitor = CountScans;
        this->progress = &m_progress;
    }

    bool HasTooManyScans() const { return m_hasTooManyScans; }

    Jpeg(const Jpeg&) = delete;
    // Frees whatever libjpeg holds, also after a jump, so an abandoned decoding needs no other
    // cleanup.
    ~Jpeg() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<State*>(this))); }

    /// An error jumps out of `steps`, which therefore must hold nothing that has a destructor.
    template <typename Steps>
    bool Try(const Steps& steps)
    {
        // Returns 0 when the target is set and 1 when `Fail` jumps here. The target is valid only
        // while `Try` runs, so calls that can fail belong inside `steps`.
        if (setjmp(m_escape))
            return false;
        steps();
        return true;
    }

private:
    [[noreturn]] static void Fail(j_common_ptr state)
    {
        std::longjmp(static_cast<Jpeg*>(state->client_data)->m_escape, 1);
    }

    /// Called as the input is taken in, many times in each scan.
    static void CountScans(j_common_ptr state)
    {
        auto* const jpeg = static_cast<Jpeg*>(state->client_data);
        // Only a decompressor has this field. The template still compiles for the compressor
        // because nothing calls `LimitScans` on one.
        if (jpeg->input_scan_number <= Image::MAX_SCANS)
            return;
        // Set before the jump, so that `DecodeJpeg` can tell this refusal from damage.
        jpeg->m_hasTooManyScans = true;
        Fail(state);
    }

    /// libjpeg only warns of a picture that is cut short, and would fill the rest with grey.
    static void FailOnMissingData(j_common_ptr state, int)
    {
        // Other warnings are passed over, and the decoding goes on.
        if (state->err->msg_code == JWRN_JPEG_EOF || state->err->msg_code == JWRN_HIT_MARKER)
            Fail(state);
    }

    jpeg_error_mgr m_errors{};
    jpeg_progress_mgr m_progress{};
    std::jmp_buf m_escape{};
    bool m_hasTooManyScans = false;
};

void ReadHeader(jpeg_decompress_struct& jpeg, ByteView encoded)
{
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, encoded.data(), encoded.size());
    // `TRUE` makes data that holds only tables and no picture an error.
    jpeg_read_header(&jpeg, TRUE);
}

void ReadRows(jpeg_decompress_struct& jpeg, Bytes& pixels)
{
    // Must be set between reading the header and starting, so that greyscale, too, comes out with
    // the three bytes a pixel that the buffer is sized for.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    while (jpeg.output_scanline < jpeg.output_height)
    {
        // At a width of 10, row 2 starts at byte 3 * 10 * 2 = 60.
        JSAMPROW row = &pixels[Image::RGB_BYTES * jpeg.output_width * jpeg.output_scanline];
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
}

void WriteRows(jpeg_compress_struct& jpeg, Bytes& pixels)
{
    jpeg.input_components = Image::RGB_BYTES;
    jpeg.in_color_space = JCS_RGB;
    // Derives its settings from the input colour space, which must be set by now, and would
    // overwrite a quality set earlier.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, QUALITY, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height)
    {
        JSAMPROW row = &pixels[Image::RGB_BYTES * jpeg.image_width * jpeg.next_scanline];
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
}

} // namespace

std::optional<Image> Image::DecodeJpeg(ByteView encoded, const Admission& admits, Refusal& refusal)
{
    Jpeg<jpeg_decompress_struct> jpeg;
    if (!jpeg.Try([&] { ReadHeader(jpeg, encoded); }))
        return std::nullopt;
    if (!IsAdmitted({jpeg.image_width, jpeg.image_height}, admits))
    {
        refusal = Refusal::SIZE;
        return std::nullopt;
    }

    Bytes pixels = MakePixels(RGB_BYTES * jpeg.image_width * jpeg.image_height);
    // Has to follow `ReadHeader`, whose create call would clear the progress hook.
    jpeg.LimitScans();
    if (!jpeg.Try([&] { ReadRows(jpeg, pixels); }))
    {
        refusal = jpeg.HasTooManyScans() ? Refusal::SCANS : Refusal::DAMAGED;
        return std::nullopt;
    }
    return Image(std::move(pixels), jpeg.image_width, jpeg.image_height, false);
}

std::optional<Bytes> Image::EncodeJpeg() const
{
    Bytes pixels = ConvertPixels(RGB_BYTES);
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* const stream = open_memstream(&buffer, &size);
    if (!stream)
        return std::nullopt;

    Jpeg<jpeg_compress_struct> jpeg;
    const bool written = jpeg.Try([&] {
        jpeg_create_compress(&jpeg);
        jpeg_stdio_dest(&jpeg, stream);
        jpeg.image_width = m_width;
        jpeg.image_height = m_height;
        WriteRows(jpeg, pixels);
    });
    // Closed even after a failure, and before `buffer` is used: the stream sets the final pointer
    // and size only on a flush or close. The memory comes from malloc, hence `std::free`.
    const bool closed = std::fclose(stream) == 0;
    const std::unique_ptr<char, void (*)(void*)> owner(buffer, std::free);
    return written && closed ? std::optional(Bytes(buffer, buffer + size)) : std::nullopt;
}

} // namespace Engine
