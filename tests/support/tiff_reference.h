#pragma once
// A TIFF as libtiff reads it left to itself (TIFFReadRGBAImageOriented, the
// whole picture at once, top row first), kept as the program keeps a
// picture: what the program's TIFF reader is held to.
#include <cstdint>
#include <string>
#include <tiffio.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/kept_picture.h"
#include "platform/picture_decode.h"

namespace vek::test {

inline RasterImage kept_by_libtiff(const std::string& path, int largest_side) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(t, nullptr);
    if (!t) return {};
    std::uint32_t width = 0, height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(width) * height);
    const int ok = TIFFReadRGBAImageOriented(t, width, height, rgba.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(t);
    EXPECT_EQ(ok, 1);
    int kept_width = 0, kept_height = 0;
    kept_picture_size(width, height, largest_side, kept_width, kept_height);
    KeptPicture kept(width, height, 1, kept_width, kept_height);
    kept.start();
    std::vector<Colour> row(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t p = rgba[static_cast<std::size_t>(y) * width + x];
            row[x] =
                rgb_colour(static_cast<int>(TIFFGetR(p)), static_cast<int>(TIFFGetG(p)), static_cast<int>(TIFFGetB(p)));
        }
        kept.add_row(y, row.data());
    }
    return kept.finish();
}

}  // namespace vek::test
