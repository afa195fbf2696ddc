#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace Engine::Testing
{

/// A progressive JPEG of a grey picture, as libjpeg itself writes it, and then with its first scan repeated `repeats`
/// times more, as a hostile server would send it: each repeat is one more pass over the whole picture. The first scan
/// sets what it brings whatever came before, so the picture stays whole.
inline std::string MakeScanHeavyJpeg(unsigned side, int repeats)
{
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = side;
    jpeg.image_height = side;
    jpeg.input_components = 1;
    jpeg.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&jpeg);
    jpeg_simple_progression(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<unsigned char> row(side);
    for (unsigned y = 0; y < side; ++y)
    {
        for (unsigned x = 0; x < side; ++x)
            row[x] = static_cast<unsigned char>(x ^ y);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    const std::unique_ptr<unsigned char, void (*)(void*)> owner(buffer, std::free);

    std::string encoded(reinterpret_cast<const char*>(buffer), size);
    const std::size_t firstScan = encoded.find("\xFF\xDA");
    const std::size_t secondScan = encoded.find("\xFF\xDA", firstScan + 1);
    const std::string scan = encoded.substr(firstScan, secondScan - firstScan);
    std::string repeated;
    for (int i = 0; i < repeats; ++i)
        repeated += scan;
    return encoded.insert(secondScan, repeated);
}

} // namespace Engine::Testing
