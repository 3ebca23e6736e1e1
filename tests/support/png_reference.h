#pragma once
// The reference a PNG reader is held to: libpng with zlib, read as plainly as
// libpng reads a file, with these calls and no others:
//   png_create_read_struct (an error function that jumps back, a warning
//     function that says nothing; every default limit of libpng);
//   png_set_option(PNG_IGNORE_ADLER32, PNG_OPTION_ON): the Adler-32 of the
//     inflated data is not checked (every chunk's CRC-32 is, by default);
//   png_set_read_fn: the bytes asked for, in order; a read past the end of the
//     file is png_error("Read Error");
//   png_read_info;
//   png_set_expand, png_set_scale_16, png_set_gray_to_rgb,
//   png_set_interlace_handling, png_read_update_info;
//   png_read_row for every row of every pass, in order (png_read_image's
//     reading), and nothing after the last: no png_read_end, so that libpng
//     reads no further than it needs for the last row (it looks for the end
//     of the data at most one IDAT chunk past the last row's bytes);
//   png_destroy_read_struct.
// The file is read (its pixels, 8-bit RGB laid on white as a colour times its
// opacity rounded and the white showing through, when `pixels` is asked for
// and the picture is at most `most_pixels`) or refused.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <png.h>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vek::test {

struct PngReference {
    bool read = false;
    std::uint32_t width = 0, height = 0;
    std::vector<Colour> pixels;  // row by row, when asked for and read
};

inline PngReference png_reference(const std::string& bytes, bool pixels = true,
                                  std::uint64_t most_pixels = std::uint64_t{4096} * 4096) {
    struct Source {
        const std::string* bytes;
        std::size_t at = 0;
    };
    struct Read {
        png_structp png = nullptr;
        png_infop info = nullptr;
        Source source;
        std::vector<png_byte> image, row;
        PngReference out;
        ~Read() {
            if (png) png_destroy_read_struct(&png, &info, nullptr);
        }
    } r;
    r.source.bytes = &bytes;
    r.png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
    if (!r.png) return {};
    r.info = png_create_info_struct(r.png);
    if (!r.info) return {};
    // Only plain values and `r` (outside this frame's jumps) are touched after the jump.
    if (setjmp(png_jmpbuf(r.png))) return PngReference{};
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_read_fn(r.png, &r.source, [](png_structp p, png_bytep data, std::size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        if (s->bytes->size() - s->at < n) png_error(p, "Read Error");
        std::copy_n(s->bytes->data() + s->at, n, data);
        s->at += n;
    });
    png_read_info(r.png, r.info);
    r.out.width = png_get_image_width(r.png, r.info);
    r.out.height = png_get_image_height(r.png, r.info);
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const std::size_t row_bytes = png_get_rowbytes(r.png, r.info);
    const std::uint32_t channels = png_get_channels(r.png, r.info);
    const bool keep = pixels && std::uint64_t{r.out.width} * r.out.height <= most_pixels;
    if (keep) r.image.resize(row_bytes * r.out.height);
    else r.row.resize(row_bytes);
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < r.out.height; ++y)
            png_read_row(r.png, keep ? r.image.data() + row_bytes * y : r.row.data(), nullptr);
    if (keep) {
        for (std::size_t i = 0; i < r.image.size(); i += channels) {
            const int a = channels == 4 ? r.image[i + 3] : 255;
            const auto part = [a](int v) { return std::min(255, (v * a * 2 + 255) / 510 + 255 - a); };
            r.out.pixels.push_back(rgb_colour(part(r.image[i]), part(r.image[i + 1]), part(r.image[i + 2])));
        }
    }
    r.out.read = true;
    return r.out;
}

}  // namespace vek::test
