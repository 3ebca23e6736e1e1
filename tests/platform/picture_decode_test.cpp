// TIFF and JPEG pictures decoded within a budget: the size a picture is kept
// at, the averaging of a picture shrunk to it, the eight orientations, and
// the budget itself (a strip larger than it is refused; a strip that fits
// with little room to spare is decoded in parts), each read under a cap on
// the memory of the whole test program.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <tiffio.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kept_picture.h"
#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/allocation_cap_hooks.h"
#include "support/jpeg_kinds.h"
#include "support/picture_fixtures.h"
#include "support/picture_reads.h"
#include "support/png_kinds.h"
#include "support/test_support.h"
#include "support/tiff_reference.h"

namespace vek {
namespace {

using test::error_of;
using test::kept_by_libtiff;
using test::kTestState;
using test::least_budget;
using test::libjpeg_pixels;
using test::TiffTag;

std::string rgb(const std::vector<Colour>& pixels) {
    std::string out;
    for (const Colour c : pixels) {
        out += static_cast<char>(colour_red(c));
        out += static_cast<char>(colour_green(c));
        out += static_cast<char>(colour_blue(c));
    }
    return out;
}

// An RGB TIFF of one strip (or strips of `rows_per_strip`), uncompressed
// unless said, with more tags when given.
std::string rgb_tiff(int width, int height, const std::string& samples, std::vector<TiffTag> more = {},
                     test::TiffCompression c = test::TiffCompression::None, int rows_per_strip = 0) {
    if (rows_per_strip == 0) rows_per_strip = height;
    std::string data;
    std::vector<std::uint64_t> offsets, counts;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; y += rows_per_strip) {
        const int rows = std::min(rows_per_strip, height - y);
        const std::string block = test::compress(c, samples.substr(y * row_bytes, rows * row_bytes), width, rows, 3);
        offsets.push_back(data.size());
        counts.push_back(block.size());
        data += block;
        if (data.size() % 2) data += '\0';
    }
    std::vector<TiffTag> tags = {{256, test::kTiffLong, {static_cast<std::uint64_t>(width)}},
                                 {257, test::kTiffLong, {static_cast<std::uint64_t>(height)}},
                                 {258, test::kTiffShort, {8, 8, 8}},
                                 {259, test::kTiffShort, {static_cast<std::uint64_t>(c)}},
                                 {262, test::kTiffShort, {2}},
                                 {273, test::kTiffLong, offsets},
                                 {277, test::kTiffShort, {3}},
                                 {278, test::kTiffLong, {static_cast<std::uint64_t>(rows_per_strip)}},
                                 {279, test::kTiffLong, counts}};
    tags.insert(tags.end(), more.begin(), more.end());
    return test::tiff_file(false, tags, data);
}

std::vector<Colour> pixels_of(const RasterImage& r) { return r.pixels; }

TEST(KeptPictureSize, WithinTheLargestSideOrScaledToIt) {
    struct Case {
        std::uint64_t width, height;
        int kept_width, kept_height;
    };
    // 4096 x 5000 / 7000 = 2925.7; 4096 x 100 / 200000 = 2.05; a row of
    // 268,435,456 pixels keeps one row.
    for (const Case& c : {Case{640, 480, 640, 480}, Case{4096, 4096, 4096, 4096}, Case{7000, 5000, 4096, 2925},
                          Case{5000, 7000, 2925, 4096}, Case{16384, 16384, 4096, 4096}, Case{100, 200000, 2, 4096},
                          Case{268435456, 1, 4096, 1}, Case{4097, 1, 4096, 1}}) {
        int w = 0, h = 0;
        kept_picture_size(c.width, c.height, kLargestPictureSide, w, h);
        EXPECT_EQ(w, c.kept_width) << c.width << " x " << c.height;
        EXPECT_EQ(h, c.kept_height) << c.width << " x " << c.height;
    }
}

// Each kept pixel is the mean of the stored pixels that fall on it.
TEST(PictureDecode, AShrunkPictureAveragesThePixelsThatFallOnEachKeptPixel) {
    test::TempDir dir;
    // 6 x 4 kept within 3: 3 x 2, each kept pixel the mean of a 2 x 2 block;
    // red 10 x + 40 y gives 20 i + 80 j + 25 at kept pixel (i, j).
    std::vector<Colour> six_by_four;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) six_by_four.push_back(rgb_colour(10 * x + 40 * y, 7, 250));
    test::write_file(dir / "blocks.tif", rgb_tiff(6, 4, rgb(six_by_four)));
    const RasterImage blocks = decode_tiff_picture((dir / "blocks.tif").string(), kLargestPictureBytes, 3);
    ASSERT_EQ(blocks.width, 3);
    ASSERT_EQ(blocks.height, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(blocks.at(i, j), rgb_colour(20 * i + 80 * j + 25, 7, 250)) << i << "," << j;

    // 5 x 1 kept within 2: 2 x 1; stored pixels 0 to 2 fall on the first
    // (x 2 / 5 < 1), 3 and 4 on the second: red 10, 20, 30 | 40, 50.
    std::vector<Colour> five;
    for (int x = 0; x < 5; ++x) five.push_back(rgb_colour(10 * x + 10, 0, 0));
    test::write_file(dir / "five.tif", rgb_tiff(5, 1, rgb(five)));
    const RasterImage row = decode_tiff_picture((dir / "five.tif").string(), kLargestPictureBytes, 2);
    ASSERT_EQ(row.width, 2);
    ASSERT_EQ(row.height, 1);
    EXPECT_EQ(row.at(0, 0), rgb_colour(20, 0, 0));
    EXPECT_EQ(row.at(1, 0), rgb_colour(45, 0, 0));

    // A scan wider than 4096: 8200 x 10, its left half black and its right
    // half white, is kept at 4096 x 4; stored column 4099 falls on kept
    // column 2047 (4099 x 4096 / 8200 = 2047.5), 4100 on 2048.
    std::string wide;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8200; ++x) wide += std::string(3, x < 4100 ? '\0' : '\xff');
    test::write_file(dir / "wide.tif", rgb_tiff(8200, 10, wide, {}, test::TiffCompression::None, 2));
    const RasterImage kept = decode_tiff_picture((dir / "wide.tif").string());
    ASSERT_EQ(kept.width, 4096);
    ASSERT_EQ(kept.height, 4);
    int wrong = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4096; ++x)
            if (kept.at(x, y) != (x < 2048 ? kBlack : kWhite)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

// A stored picture of 3 x 2 pixels a b c / d e f, shown as each of the eight
// orientations says (TIFF's Orientation tag; a JPEG's Exif block numbers them alike).
TEST(PictureDecode, TheEightOrientations) {
    test::TempDir dir;
    const Colour a = rgb_colour(255, 0, 0), b = rgb_colour(0, 255, 0), c = rgb_colour(0, 0, 255),
                 d = rgb_colour(255, 255, 0), e = rgb_colour(0, 255, 255), f = rgb_colour(255, 0, 255);
    const std::string stored = rgb({a, b, c, d, e, f});
    struct Case {
        int orientation, width, height;
        std::vector<Colour> shown;
    };
    const std::vector<Case> cases = {
        {1, 3, 2, {a, b, c, d, e, f}},  // as stored
        {2, 3, 2, {c, b, a, f, e, d}},  // mirrored
        {3, 3, 2, {f, e, d, c, b, a}},  // turned half round
        {4, 3, 2, {d, e, f, a, b, c}},  // upside down
        {5, 2, 3, {a, d, b, e, c, f}},  // rows and columns exchanged
        {6, 2, 3, {d, a, e, b, f, c}},  // turned a quarter clockwise
        {7, 2, 3, {f, c, e, b, d, a}},  // exchanged and turned half round
        {8, 2, 3, {c, f, b, e, a, d}},  // turned a quarter anticlockwise
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.orientation);
        const auto path = dir / ("o" + std::to_string(k.orientation) + ".tif");
        test::write_file(
            path, rgb_tiff(3, 2, stored, {{274, test::kTiffShort, {static_cast<std::uint64_t>(k.orientation)}}}));
        const RasterImage got = decode_tiff_picture(path.string());
        ASSERT_EQ(got.width, k.width);
        ASSERT_EQ(got.height, k.height);
        EXPECT_EQ(pixels_of(got), k.shown);
    }

    // A JPEG 16 x 8, its left half red and its right half blue, turned a
    // quarter clockwise by its Exif block: 8 x 16, red above and blue below.
    std::string halves;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) halves += x < 8 ? std::string("\xff\0\0", 3) : std::string("\0\0\xff", 3);
    std::string jpeg = test::jpeg_of(halves, 16, 8, 3);
    std::string exif("\xff\xe1", 2);
    test::put_bytes(exif, 2 + 6 + 8 + 2 + 12 + 4, 2, true);
    exif += std::string("Exif\0\0MM\0\x2a", 10);
    test::put_bytes(exif, 8, 4, true);
    test::put_bytes(exif, 1, 2, true);
    test::put_bytes(exif, 0x0112, 2, true);
    test::put_bytes(exif, 3, 2, true);
    test::put_bytes(exif, 1, 4, true);
    test::put_bytes(exif, 6, 2, true);
    test::put_bytes(exif, 0, 2, true);
    test::put_bytes(exif, 0, 4, true);
    jpeg.insert(2, exif);
    test::write_file(dir / "turned.jpg", jpeg);
    const RasterImage turned = decode_jpeg_picture((dir / "turned.jpg").string());
    ASSERT_EQ(turned.width, 8);
    ASSERT_EQ(turned.height, 16);
    for (const int y : {1, 6, 9, 14}) {
        const Colour got = turned.at(4, y);
        EXPECT_GT(y < 8 ? colour_red(got) : colour_blue(got), 200) << y;
        EXPECT_LT(y < 8 ? colour_blue(got) : colour_red(got), 60) << y;
    }
}

// Transparent parts show white, as on paper: a pixel of red 255 and alpha
// 128 (unassociated) shows 255, 127, 127 (255 x 128/255 + 127 and 0 + 127).
TEST(PictureDecode, TransparentPartsShowWhite) {
    test::TempDir dir;
    std::string samples;
    for (const int alpha : {255, 128, 0}) samples += std::string{'\xff', '\0', '\0', static_cast<char>(alpha)};
    const std::vector<TiffTag> tags = {{256, test::kTiffLong, {3}},           {257, test::kTiffLong, {1}},
                                       {258, test::kTiffShort, {8, 8, 8, 8}}, {259, test::kTiffShort, {1}},
                                       {262, test::kTiffShort, {2}},          {273, test::kTiffLong, {0}},
                                       {277, test::kTiffShort, {4}},          {278, test::kTiffLong, {1}},
                                       {279, test::kTiffLong, {12}},          {338, test::kTiffShort, {2}}};
    test::write_file(dir / "alpha.tif", test::tiff_file(true, tags, samples));
    const RasterImage got = decode_tiff_picture((dir / "alpha.tif").string());
    ASSERT_EQ(got.width, 3);
    EXPECT_EQ(got.at(0, 0), rgb_colour(255, 0, 0));
    EXPECT_EQ(got.at(1, 0), rgb_colour(255, 127, 127));
    EXPECT_EQ(got.at(2, 0), kWhite);
}

// A 600 x 600 scan in one LZW strip (1,080,000 bytes decoded), kept within
// 100: red and green step by 2 every 6 pixels, so each kept pixel (i, j),
// the mean of a 6 x 6 block, is exactly (2 i, 2 j, 100).
TEST(PictureDecode, TheBudgetHoldsWhileDecoding) {
    test::TempDir dir;
    std::string samples;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) samples += rgb({rgb_colour(x / 6 * 2, y / 6 * 2, 100)});
    const auto path = dir / "scan.tif";
    test::write_file(path, rgb_tiff(600, 600, samples, {}, test::TiffCompression::Lzw));
    struct Case {
        std::uint64_t budget;
        bool read;
    };
    // 1 MB: the picture (600 x 600 pixels at four bytes) is larger than the
    // budget. 1.75 MB: the strip, the kept picture (40,000 bytes) and the
    // libraries' state fit with room for about 190 rows of pixels only, so
    // the strip is decoded once, row after row. 64 MB: all at once.
    for (const Case& c : {Case{1024 * 1024, false}, Case{1792 * 1024, true}, Case{64 * 1024 * 1024, true}}) {
        SCOPED_TRACE(c.budget);
        RasterImage got;
        std::uint64_t refused = 0, peak = 0;
        {
            test::AllocationCap cap(c.budget + kTestState);
            const RunTimeError e = error_of([&] { got = decode_tiff_picture(path.string(), c.budget, 100); });
            refused = cap.largest_refused();
            peak = cap.peak();
            if (c.read) {
                EXPECT_EQ(e.number(), 0) << e.what();
            } else {
                EXPECT_EQ(e.number(), kPictureTooLargeNumber);
                EXPECT_EQ(std::string(e.what()), kPictureTooLarge);
            }
        }
        EXPECT_EQ(refused, 0u);
        if (test::AllocationCap::available()) {
            EXPECT_LE(peak, c.budget + kTestState);
        }
        if (!c.read) continue;
        ASSERT_EQ(got.width, 100);
        ASSERT_EQ(got.height, 100);
        int wrong = 0;
        for (int j = 0; j < 100; ++j)
            for (int i = 0; i < 100; ++i)
                if (got.at(i, j) != rgb_colour(2 * i, 2 * j, 100)) ++wrong;
        EXPECT_EQ(wrong, 0);
    }

    // A progressive JPEG of 200 x 200 pixels of three full colours holds its
    // coefficients at once: 25 x 25 blocks x 3 colours x 128 bytes = 240,000.
    std::string grey(200 * 200 * 3, '\x80');
    const auto jpeg = dir / "progressive.jpg";
    test::write_file(jpeg, test::jpeg_of(grey, 200, 200, 3, true));
    // With the kept picture (160,000 bytes) and the libraries' state (256 KB),
    // 600 KB leaves too little for them; 1 MB enough.
    for (const Case& c : {Case{600 * 1024, false}, Case{1024 * 1024, true}}) {
        SCOPED_TRACE(c.budget);
        RasterImage got;
        std::uint64_t refused = 0, peak = 0;
        {
            test::AllocationCap cap(c.budget + kTestState);
            const RunTimeError e = error_of([&] { got = decode_jpeg_picture(jpeg.string(), c.budget); });
            refused = cap.largest_refused();
            peak = cap.peak();
            EXPECT_EQ(e.number(), c.read ? 0 : kPictureTooLargeNumber) << e.what();
        }
        EXPECT_EQ(refused, 0u);
        if (test::AllocationCap::available()) {
            EXPECT_LE(peak, c.budget + kTestState);
        }
        if (c.read) {
            ASSERT_EQ(got.width, 200);
            EXPECT_NEAR(colour_green(got.at(100, 100)), 128, 2);
        }
    }
}

// A TIFF read under a cap of its budget (and the test's own few
// allocations): read, nothing refused, its peak within the cap; `peak_out`,
// where given, takes the peak.
RasterImage tiff_read_within(const std::string& path, std::uint64_t budget, int largest_side,
                             std::uint64_t* peak_out = nullptr) {
    const test::CappedRead r = test::tiff_read_capped(path, budget, largest_side);
    EXPECT_EQ(r.error.number(), 0) << r.error.what();
    test::expect_within(r, budget);
    if (peak_out != nullptr) *peak_out = r.peak;
    return r.picture;
}

// A tiled picture whose row of tiles does not fit beside the kept picture as
// a band of pixels is read a row of tiles at a time as decoded samples, each
// row turned into pixels tile by tile: the same picture as read in bands.
TEST(PictureDecode, ARowOfTilesTooLargeForABandIsReadTileByTile) {
    test::TempDir dir;
    for (const test::TiffCompression c :
         {test::TiffCompression::None, test::TiffCompression::Lzw, test::TiffCompression::Deflate}) {
        SCOPED_TRACE(test::compression_name(c));
        // 1200 x 608 RGB in tiles of 608: its row of two tiles takes 2.2 MB
        // as samples, 2.9 MB as pixels with the 1.1 MB of a tile beside them.
        const test::TiffImage image = test::test_tiff(1200, 608, c, 0, 608);
        const auto path = dir / "tiled.tif";
        test::write_file(path, test::tiff_file(false, image.tags, image.data));
        const RasterImage whole = decode_tiff_picture(path.string(), kLargestPictureBytes, 100);
        const std::uint64_t budget = 3200 * 1024;
        const RasterImage got = tiff_read_within(path.string(), budget, 100);
        ASSERT_EQ(got.width, 100);
        ASSERT_EQ(got.height, 50);  // 608 x 100 / 1200, cut to a whole pixel
        EXPECT_EQ(got.pixels, whole.pixels);
        // A kept pixel is the mean of the stored ones on it: columns 12 i to
        // 12 i + 11, rows y with y x 50 / 608 = j; red 10 + 12 x and green
        // 10 + 13 y, each cut to a byte.
        const auto expected = [](int i, int j) {
            int red = 0, green = 0, n = 0;
            for (int y = 0; y < 608; ++y) {
                if (y * 50 / 608 != j) continue;
                for (int x = 12 * i; x < 12 * i + 12; ++x) {
                    red += (10 + 12 * x) & 0xFF;
                    green += (10 + 13 * y) & 0xFF;
                    ++n;
                }
            }
            return rgb_colour((red + n / 2) / n, (green + n / 2) / n, test::kTestBlue);
        };
        EXPECT_EQ(got.at(0, 0), expected(0, 0));
        EXPECT_EQ(got.at(57, 31), expected(57, 31));
        EXPECT_EQ(got.at(99, 49), expected(99, 49));
    }
}

// A picture of 16 bits a sample whose samples alone are more than the
// budget is read within it, a band of strips at a time: the picture libtiff
// decodes whole.
TEST(PictureDecode, SamplesBeyondTheBudgetAreReadABandAtATime) {
    test::TempDir dir;
    const std::string path = (dir / "rgb16.tif").string();
    constexpr std::uint32_t kSide = 600;
    {
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
        std::vector<std::uint16_t> row(kSide * 3);
        for (std::uint32_t y = 0; y < kSide; ++y) {
            for (std::uint32_t x = 0; x < kSide; ++x)
                for (std::uint32_t c = 0; c < 3; ++c)
                    row[x * 3 + c] = static_cast<std::uint16_t>((x * 97 + y * 131 + c * 20011) % 65536);
            TIFFWriteScanline(t, row.data(), y, 0);
        }
        TIFFClose(t);
    }
    const RasterImage whole = kept_by_libtiff(path, static_cast<int>(kSide));
    const std::uint64_t budget = 2 * 1024 * 1024;
    ASSERT_GT(std::uint64_t{kSide} * kSide * 3 * 2, budget);
    const RasterImage got = tiff_read_within(path, budget, static_cast<int>(kSide));
    ASSERT_EQ(got.width, static_cast<int>(kSide));
    ASSERT_EQ(got.height, static_cast<int>(kSide));
    EXPECT_EQ(pixels_of(got), pixels_of(whole));
}

// A tiled picture of several rows of tiles, whose tiles at the right and
// bottom edges reach past it, read with the least budget it can be read
// with (so a row of tiles at a time as decoded samples, turned into pixels
// tile by tile): the picture libtiff decodes whole, unshrunk and shrunk.
TEST(PictureDecode, SeveralRowsOfTilesWithPartTilesAtTheEdgesReadAsLibtiffDecodesThemWhole) {
    test::TempDir dir;
    for (const test::TiffCompression c :
         {test::TiffCompression::None, test::TiffCompression::Lzw, test::TiffCompression::Deflate}) {
        SCOPED_TRACE(test::compression_name(c));
        // 150 x 100 in tiles of 32: five across (the last 22 wide), four
        // down (the last 4 high).
        const test::TiffImage image = test::test_tiff(150, 100, c, 0, 32);
        const auto path = dir / "tiled.tif";
        test::write_file(path, test::tiff_file(false, image.tags, image.data));
        for (int side : {4096, 40}) {
            SCOPED_TRACE(side);
            const RasterImage want = kept_by_libtiff(path.string(), side);
            const std::uint64_t budget =
                least_budget([&](std::uint64_t b) { decode_tiff_picture(path.string(), b, side); }, 64 * 1024 * 1024);
            // Beside the kept picture (and its sums of a line) and libtiff's
            // 256 KB: a band of one row of tiles as pixels and a tile take
            // 150 x 32 x 4 + 3,072 = 22,272 bytes; the five tiles as samples
            // and a row of pixels 5 x 3,072 + 600 = 15,960. Less than 20,056
            // over them (the file's directory takes less than 4 KB): it was
            // read as samples.
            const std::uint64_t kept_bytes = want.pixels.size() * 4 + static_cast<std::uint64_t>(want.width) * 32;
            EXPECT_LT(budget, kept_bytes + 256 * 1024 + 20056);
            const RasterImage got = tiff_read_within(path.string(), budget, side);
            ASSERT_EQ(got.width, want.width);
            ASSERT_EQ(got.height, want.height);
            EXPECT_EQ(got.pixels, want.pixels);
            // And as read with room to spare.
            EXPECT_EQ(decode_tiff_picture(path.string(), kLargestPictureBytes, side).pixels, want.pixels);
        }
        // Kept whole, pixels at the tiles' corners and the picture's edges
        // as the test picture has them: red 10 + 12 x, green 10 + 13 y.
        const RasterImage whole = kept_by_libtiff(path.string(), 4096);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{32, 32}, std::pair{149, 99},
                                   std::pair{128, 96}, std::pair{149, 0}, std::pair{0, 99}})
            EXPECT_EQ(whole.at(x, y), rgb_colour((10 + 12 * x) & 0xFF, (10 + 13 * y) & 0xFF, test::kTestBlue))
                << x << "," << y;
    }
}

// A grey scan of 1200 x 1200 in one LZW strip (1,440,000 bytes decoded), kept
// within 100, read with 6 MB: the picture judged at four bytes a pixel fits,
// but the strip beside a band of all its rows does not. The strip is decoded
// once, row after row: never held whole (nor decoded again for each band of
// rows). Grey steps by 2 every 12 pixels across, so kept pixel (i, j) is 2 i.
TEST(PictureDecode, AStripTooLargeForABandIsDecodedRowByRow) {
    test::TempDir dir;
    std::string samples(1200 * 1200, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i % 1200 / 12 * 2);
    const std::string data = test::lzw(samples);
    const auto path = dir / "grey.tif";
    test::write_file(path, test::tiff_file(false,
                                           {{256, test::kTiffLong, {1200}},
                                            {257, test::kTiffLong, {1200}},
                                            {258, test::kTiffShort, {8}},
                                            {259, test::kTiffShort, {5}},
                                            {262, test::kTiffShort, {1}},
                                            {273, test::kTiffLong, {0}},
                                            {277, test::kTiffShort, {1}},
                                            {278, test::kTiffLong, {1200}},
                                            {279, test::kTiffLong, {data.size()}}},
                                           data));
    const std::uint64_t budget = 6 * 1024 * 1024;
    std::uint64_t peak = 0;
    const RasterImage got = tiff_read_within(path.string(), budget, 100, &peak);
    if (test::AllocationCap::available()) {
        EXPECT_LT(peak, 1200u * 1200u);
    }
    ASSERT_EQ(got.width, 100);
    ASSERT_EQ(got.height, 100);
    int wrong = 0;
    for (int j = 0; j < 100; ++j)
        for (int i = 0; i < 100; ++i)
            if (got.at(i, j) != rgb_colour(2 * i, 2 * i, 2 * i)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

// A grey picture of width x height in strips at the places and of the byte
// counts given, over `data`.
std::string grey_tiff(std::uint64_t width, std::uint64_t height, test::TiffCompression c,
                      std::vector<std::uint64_t> offsets, std::vector<std::uint64_t> counts, const std::string& data,
                      bool tiled = false) {
    std::vector<TiffTag> tags = {
        {256, test::kTiffLong, {width}}, {257, test::kTiffLong, {height}},
        {258, test::kTiffShort, {8}},    {259, test::kTiffShort, {static_cast<std::uint64_t>(c)}},
        {262, test::kTiffShort, {1}},    {277, test::kTiffShort, {1}}};
    if (tiled) {
        tags.push_back({322, test::kTiffLong, {width}});
        tags.push_back({323, test::kTiffLong, {height}});
        tags.push_back({324, test::kTiffLong, offsets});
        tags.push_back({325, test::kTiffLong, counts});
    } else {
        tags.push_back({273, test::kTiffLong, offsets});
        tags.push_back({278, test::kTiffLong, {(height + offsets.size() - 1) / offsets.size()}});
        tags.push_back({279, test::kTiffLong, counts});
    }
    return test::tiff_file(false, tags, data);
}

// Strips or tiles whose data cannot lie within the file, or cannot hold the
// picture they claim, are refused before anything is decoded; the same
// picture with its data whole is read.
TEST(PictureDecode, StripsAndTilesTheirFileCannotHoldAreRefused) {
    test::TempDir dir;
    using C = test::TiffCompression;
    std::string rows(64 * 64, '\0');
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>(i % 64 * 4);
    const std::string half = rows.substr(0, rows.size() / 2);
    const std::string lzw = test::lzw(half) + test::lzw(half);
    const std::uint64_t a = test::lzw(half).size();
    const std::string zeros(100, '\0');
    struct Case {
        const char* name;
        std::string bytes;
        bool read;
    };
    const Case cases[] = {
        {"two LZW strips", grey_tiff(64, 64, C::Lzw, {0, a}, {a, a}, lzw), true},
        {"the second strip's count past the end", grey_tiff(64, 64, C::Lzw, {0, a}, {a, 100000}, lzw), false},
        {"the second strip's place past the end", grey_tiff(64, 64, C::Lzw, {0, 100000}, {a, a}, lzw), false},
        {"a count of four gigabytes", grey_tiff(64, 64, C::Lzw, {0, a}, {a, 0xFFFFFFFFu}, lzw), false},
        {"a tile past the end", grey_tiff(64, 64, C::None, {0}, {1 << 20}, rows, true), false},
        {"16384 x 16384 in 100 bytes of Deflate", grey_tiff(16384, 16384, C::Deflate, {0}, {100}, zeros), false},
        {"16384 x 16384 in 100 bytes of LZW", grey_tiff(16384, 16384, C::Lzw, {0}, {100}, zeros), false},
        {"16384 x 16384 in 100 bytes of PackBits", grey_tiff(16384, 16384, C::PackBits, {0}, {100}, zeros), false},
        {"16384 x 16384 in 100 bytes uncompressed", grey_tiff(16384, 16384, C::None, {0}, {100}, zeros), false},
        {"a tile of 16384 x 16384 in 100 bytes of Deflate",
         grey_tiff(16384, 16384, C::Deflate, {0}, {100}, zeros, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "strips.tif";
        test::write_file(path, c.bytes);
        RasterImage got;
        std::uint64_t peak = 0;
        RunTimeError e(0, "");
        {
            test::AllocationCap cap(kLargestPictureBytes);
            e = error_of([&] { got = decode_tiff_picture(path.string()); });
            peak = cap.peak();
        }
        // Refused before anything is decoded: nothing of the picture was made.
        if (!c.read && test::AllocationCap::available()) {
            EXPECT_LT(peak, 1024u * 1024u);
        }
        if (c.read) {
            ASSERT_EQ(e.number(), 0) << e.what();
            ASSERT_EQ(got.width, 64);
            EXPECT_EQ(got.at(5, 40), rgb_colour(20, 20, 20));
        } else {
            EXPECT_EQ(e.number(), kInvalidPictureNumber);
            EXPECT_STREQ(e.what(), kInvalidPicture);
        }
    }
}

// Each scan of a progressive JPEG is decoded over every block of the picture:
// a small file repeating one scan thousands of times is refused after a few
// passes over its picture, a scan that refines what was never coded at once;
// a small picture with many scans is still read.
TEST(PictureDecode, RepeatedScansOfAProgressiveJpegAreBounded) {
    test::TempDir dir;
    std::string grey(64 * 64, '\0');
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<char>(i % 64 * 4);
    const std::string simple = test::jpeg_of(grey, 64, 64, 1, true);
    ASSERT_EQ(test::jpeg_scans(simple).size(), 6u);  // the last refines AC 1 to 63
    const std::string whole = test::grey_jpeg_whole_scans(64, 64);
    ASSERT_EQ(test::jpeg_scans(whole).size(), 2u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case refused[] = {
        {"a refinement repeated", test::jpeg_scan_repeated(test::jpeg_claiming(simple, 8192, 8192), 5, 2000)},
        {"a refinement repeated once", test::jpeg_scan_repeated(simple, 5, 1)},
        {"AC 1 to 63 coded again 2000 times",
         test::jpeg_scan_repeated(test::jpeg_claiming(whole, 8192, 8192), 1, 2000)},
        {"1001 scans of a small picture", test::jpeg_scan_repeated(whole, 1, 999)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "scans.jpg";
        test::write_file(path, c.bytes);
        const RunTimeError e = error_of([&] { decode_jpeg_picture(path.string()); });
        EXPECT_EQ(e.number(), kInvalidPictureNumber);
        EXPECT_STREQ(e.what(), kInvalidPicture);
    }
    // The same picture with its scans as made, and its AC scan given 200 times
    // more: read alike.
    const auto once = dir / "once.jpg";
    const auto many = dir / "many.jpg";
    test::write_file(once, whole);
    test::write_file(many, test::jpeg_scan_repeated(whole, 1, 200));
    const RasterImage a = decode_jpeg_picture(once.string());
    const RasterImage b = decode_jpeg_picture(many.string());
    ASSERT_EQ(a.width, 64);
    EXPECT_EQ(pixels_of(a), pixels_of(b));
    test::write_file(once, simple);
    EXPECT_EQ(decode_jpeg_picture(once.string()).width, 64);
}

// The coefficients a picture of several scans holds whole until its last
// scan lie in memory the reader gives libjpeg: every pixel as libjpeg gives
// it from its own, for progressive pictures of one and three colours, of
// several rows of blocks, their sizes no whole number of blocks.
TEST(PictureDecode, AProgressivePictureReadsAsLibjpegDecodesItAlone) {
    test::TempDir dir;
    struct Case {
        int width, height, components;
    };
    for (const Case& c : {Case{203, 150, 3}, Case{97, 301, 1}, Case{16, 16, 3}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.components));
        std::string samples(static_cast<std::size_t>(c.width * c.height * c.components), '\0');
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < c.components; ++k)
                    samples[static_cast<std::size_t>((y * c.width + x) * c.components + k)] =
                        static_cast<char>((x * 7 + y * 3 + k * 50 + (x * y) % 29 * 5) % 256);
        const std::string bytes = test::jpeg_of(samples, c.width, c.height, c.components, true, 90);
        ASSERT_GT(test::jpeg_scans(bytes).size(), 2u);
        int width = 0, height = 0;
        const std::vector<Colour> expected = libjpeg_pixels(bytes, width, height);
        ASSERT_EQ(width, c.width);
        const auto path = dir / "progressive.jpg";
        test::write_file(path, bytes);
        const RasterImage got = decode_jpeg_picture(path.string(), kLargestPictureBytes, 4096);
        ASSERT_EQ(got.width, c.width);
        ASSERT_EQ(got.height, c.height);
        EXPECT_EQ(pixels_of(got), expected);
    }
}

TEST(PictureDecode, WhatIsNoTiffOrJpeg) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        PictureKind kind;
    };
    for (const Case& c :
         {Case{"classic little-endian", std::string("II*\0", 4), PictureKind::Tiff},
          Case{"classic big-endian", std::string("MM\0*", 4), PictureKind::Tiff},
          Case{"BigTIFF", std::string("II+\0", 4), PictureKind::Tiff},
          Case{"JPEG", std::string("\xff\xd8\xff\xe0", 4), PictureKind::Jpeg},
          Case{"BMP", "BM\x36\0", PictureKind::Bmp}, Case{"PNG", std::string("\x89PNG\r\n\x1a\n", 8), PictureKind::Png},
          Case{"PNG cut in its signature", std::string("\x89PNG\r\n\x1a", 7), PictureKind::Other},
          Case{"GIF 87a", "GIF87a", PictureKind::Gif}, Case{"GIF 89a", "GIF89a", PictureKind::Gif},
          Case{"GIF 88a", "GIF88a", PictureKind::Other}, Case{"short", "II", PictureKind::Other},
          Case{"notes", "these are notes", PictureKind::Other}}) {
        test::write_file(dir / "f", c.bytes);
        EXPECT_EQ(picture_kind((dir / "f").string()), c.kind) << c.name;
    }
    EXPECT_EQ(picture_kind((dir / "missing").string()), PictureKind::Other);
    // Cut short after the header, or no picture after the kind's first bytes.
    for (const std::string& bytes :
         {std::string("II*\0\x08\0\0\0", 8), std::string("\xff\xd8\xff\xe0\0\x10", 6),
          std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14),
          std::string("GIF89a\x08\0\x08\0\x80\0\0", 13)}) {
        test::write_file(dir / "cut", bytes);
        const std::string path = (dir / "cut").string();
        const RunTimeError e = error_of([&] {
            switch (picture_kind(path)) {
            case PictureKind::Tiff: decode_tiff_picture(path); break;
            case PictureKind::Jpeg: decode_jpeg_picture(path); break;
            case PictureKind::Png: decode_png_picture(path); break;
            case PictureKind::Bmp: decode_bmp_picture(path); break;
            case PictureKind::Gif: decode_gif_picture(path); break;
            case PictureKind::Other: ADD_FAILURE() << "no kind"; break;
            }
        });
        EXPECT_EQ(e.number(), 481);
        EXPECT_STREQ(e.what(), "Invalid picture");
    }
}

// The budget of every reader over every file of the fuzz corpora (small
// files of every layout, and hostile ones claiming 16384 x 16384 pictures,
// chunks past their file, scans repeated): each is read or refused under a
// cap of the picture limit and a little for the program's own state, nothing
// asked beyond it.
TEST(PictureBudget, EveryCorpusFileOfEveryKindWithinTheBudget) {
    constexpr std::uint64_t kCap = kLargestPictureBytes + 32 * 1024 * 1024;
    const std::filesystem::path corpus(VEK_FUZZ_CORPUS);
    struct Kind {
        const char* folder;
        RasterImage (*read)(const std::string&, std::uint64_t, int);
    };
    int files = 0;
    for (const Kind k :
         {Kind{"png", decode_png_picture}, Kind{"bmp", decode_bmp_picture}, Kind{"gif", decode_gif_picture},
          Kind{"tiff", decode_tiff_picture}, Kind{"jpeg", decode_jpeg_picture}})
        for (const auto& e : std::filesystem::directory_iterator(corpus / k.folder)) {
            SCOPED_TRACE(e.path().string());
            std::uint64_t refused = 0, peak = 0;
            {
                test::AllocationCap cap(kCap);
                const RunTimeError err = error_of([&] { k.read(e.path().string(), kLargestPictureBytes, 4096); });
                refused = cap.largest_refused();
                peak = cap.peak();
                EXPECT_TRUE(err.number() == 0 || err.number() == kInvalidPictureNumber ||
                            err.number() == kPictureTooLargeNumber)
                    << err.number() << " " << err.what();
            }
            EXPECT_EQ(refused, 0u) << "asked for " << refused << " bytes at once";
            if (test::AllocationCap::available()) {
                EXPECT_LE(peak, kCap);
            }
            ++files;
        }
    EXPECT_GT(files, 150);
}

// A chunk of a PNG is never held: one of every kind libpng knows (and one it
// does not) declaring 2 GB in a file of a few bytes is refused, and one of 9
// MB within its file is passed over and the picture read, each within a few
// hundred kilobytes, as a picture of 4 x 2 pixels needs.
TEST(PictureBudget, NoPngChunkIsHeldWhateverLengthItDeclares) {
    const std::string head = test::png_head(4, 2, 0, 8, false);
    const std::string data = test::zlib_rows_then(test::grey_rows(4, 2), test::AfterRows::End);
    const test::TempDir dir;
    const auto path = (dir / "p.png").string();
    constexpr std::uint64_t kSmallCap = 512 * 1024;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "pCAL", "sCAL", "eXIf", "gAMA", "cHRM", "sRGB",
                             "bKGD", "hIST", "pHYs", "sBIT", "oFFs", "tIME", "vpAg"}) {
        struct Case {
            std::string bytes;
            bool read;
        };
        std::string within = test::png_chunk_declaring(type, 9000000, std::string(9000000, 'a'));
        within += test::png_be32(0);  // a wrong CRC-32: an optional chunk, dropped
        for (const Case& c : {Case{head + test::png_chunk_declaring(type, 0x7FFFFFFF, "Title"), false},
                              Case{test::png_of_data(head + within, data), true}}) {
            SCOPED_TRACE(std::string(type) + (c.read ? ", 9 MB within the file" : ", 2 GB declared"));
            test::write_file(path, c.bytes);
            std::uint64_t refused = 0, peak = 0;
            RunTimeError err(0, "");
            {
                test::AllocationCap cap(kSmallCap);
                err = error_of([&] { decode_png_picture(path); });
                refused = cap.largest_refused();
                peak = cap.peak();
            }
            EXPECT_EQ(err.number(), c.read ? 0 : kInvalidPictureNumber) << err.what();
            EXPECT_EQ(refused, 0u) << "asked for " << refused << " bytes at once";
            if (test::AllocationCap::available()) {
                EXPECT_LE(peak, kSmallCap);
            }
        }
    }
}

}  // namespace
}  // namespace vek
