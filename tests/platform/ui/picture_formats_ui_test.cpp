// PNG, BMP and GIF pictures read a row at a time give the picture the window
// system's readers give when they decode the file whole, kept the same way
// (laid on white, shrunk by averaging).
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "platform/kept_picture.h"
#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/ui/picture_file.h"
#include "support/picture_fixtures.h"
#include "support/picture_reads.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::least_budget;

// The picture the window system's reader decodes, kept at most `largest_side`
// on a side: each pixel laid on white as its multiplied colour and the white
// showing through, and shrunk by the same averaging.
RasterImage kept_by_qt(const std::string& path, int largest_side) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    EXPECT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    if (picture.isNull()) return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int kept_width = 0, kept_height = 0;
    kept_picture_size(static_cast<std::uint64_t>(picture.width()), static_cast<std::uint64_t>(picture.height()),
                      largest_side, kept_width, kept_height);
    KeptPicture kept(static_cast<std::uint32_t>(picture.width()), static_cast<std::uint32_t>(picture.height()), 1,
                     kept_width, kept_height);
    kept.start();
    std::vector<Colour> row(static_cast<std::size_t>(picture.width()));
    for (int y = 0; y < picture.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int clear = 255 - qAlpha(p[x]);
            row[static_cast<std::size_t>(x)] =
                rgb_colour(std::min(255, qRed(p[x]) + clear), std::min(255, qGreen(p[x]) + clear),
                           std::min(255, qBlue(p[x]) + clear));
        }
        kept.add_row(static_cast<std::uint32_t>(y), row.data());
    }
    return kept.finish();
}

RasterImage read_as(PictureKind kind, const std::string& path, int largest_side, std::uint64_t budget) {
    switch (kind) {
    case PictureKind::Png: return decode_png_picture(path, budget, largest_side);
    case PictureKind::Bmp: return decode_bmp_picture(path, budget, largest_side);
    case PictureKind::Gif: return decode_gif_picture(path, budget, largest_side);
    default: ADD_FAILURE() << "no such reader"; return {};
    }
}

struct Case {
    std::string name;  // its own copy: the names a test makes may move as they grow
    PictureKind kind;
    std::string bytes;
    int tolerance = 0;  // the most a colour may differ from the window system's
};

// Every pixel of `got` within `tolerance` of `want`, each colour.
void expect_same(const RasterImage& got, const RasterImage& want, int tolerance) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int wrong = 0, most = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const Colour a = got.at(x, y), b = want.at(x, y);
            const int d =
                std::max({std::abs(colour_red(a) - colour_red(b)), std::abs(colour_green(a) - colour_green(b)),
                          std::abs(colour_blue(a) - colour_blue(b))});
            most = std::max(most, d);
            if (d > tolerance) {
                if (wrong < 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << a << " where " << b << std::dec;
                ++wrong;
            }
        }
    EXPECT_EQ(wrong, 0) << "most apart: " << most;
}

void expect_as_qt(const std::vector<Case>& cases, std::uint64_t budget = kLargestPictureBytes) {
    const test::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / ("p" + std::to_string(++n))).string();
        test::write_file(path, c.bytes);
        EXPECT_EQ(picture_kind(path), c.kind);
        // Whole, and shrunk to sides that share no factor with the picture's.
        for (int side : {4096, 7}) {
            SCOPED_TRACE(side);
            expect_same(read_as(c.kind, path, side, budget), kept_by_qt(path, side), c.tolerance);
        }
    }
}

// Test samples: every channel a different run over the picture, some
// samples at their ends.
int sample(int x, int y, int c, int most) {
    const int v = (x * 7 + y * 13 + c * 29 + x * y) % (most + 1);
    return (x + y + c) % 11 == 0 ? most : ((x * 3 + c) % 13 == 0 ? 0 : v);
}

TEST(PictureFormats, PngOfEveryColourTypeAndDepthAsTheWindowSystemReadsIt) {
    struct Type {
        int colour_type;
        std::vector<int> depths;
    };
    const std::vector<Type> types = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                                     {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                                     {PNG_COLOR_TYPE_RGB, {8, 16}},
                                     {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
                                     {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}}};
    std::vector<Case> cases;
    static std::vector<std::string> names;
    names.clear();
    for (const Type& t : types)
        for (int depth : t.depths)
            for (bool interlaced : {false, true})
                for (bool transparent : {false, true}) {
                    const bool has_alpha =
                        t.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA || t.colour_type == PNG_COLOR_TYPE_RGB_ALPHA;
                    if (transparent && has_alpha) continue;
                    // The window system's reader takes every pixel of a 16-bit
                    // RGB picture with a clear colour as clear (see below).
                    if (transparent && depth == 16 && t.colour_type == PNG_COLOR_TYPE_RGB) continue;
                    names.push_back("type " + std::to_string(t.colour_type) + ", " + std::to_string(depth) + " bits" +
                                    (interlaced ? ", interlaced" : "") + (transparent ? ", tRNS" : ""));
                    const int most = (1 << depth) - 1;
                    // Of 16 bits with opacity, the colour is multiplied by it
                    // at 16 bits by the window system and at 8 here: a step apart.
                    cases.push_back({names.back().c_str(), PictureKind::Png,
                                     test::png_file(
                                         23, 17, t.colour_type, depth, interlaced,
                                         [most](int x, int y, int c) { return sample(x, y, c, most); }, transparent),
                                     depth == 16 && has_alpha ? 1 : 0});
                }
    expect_as_qt(cases);
}

// A 16-bit RGB picture whose clear colour is black: only pixels of exactly
// that colour are clear (white on paper). The window system's reader makes
// the whole picture clear.
TEST(PictureFormats, SixteenBitPngWithAClearColourIsClearOnlyThere) {
    const int values[4][3] = {{0, 0, 0}, {65535, 0, 0}, {0x8080, 0x4000, 0xFFFF}, {0, 0, 1}};
    const std::string png = test::png_file(
        4, 1, PNG_COLOR_TYPE_RGB, 16, false, [&values](int x, int, int c) { return values[x][c]; }, true);
    const test::TempDir dir;
    test::write_file(dir / "p.png", png);
    const RasterImage got = decode_png_picture((dir / "p.png").string());
    ASSERT_EQ(got.width, 4);
    ASSERT_EQ(got.height, 1);
    // 16 bits to 8 rounded: 0x8080 / 257 = 128, 0x4000 / 257 = 63.75.
    EXPECT_EQ(got.at(0, 0), kWhite);
    EXPECT_EQ(got.at(1, 0), rgb_colour(255, 0, 0));
    EXPECT_EQ(got.at(2, 0), rgb_colour(128, 64, 255));
    EXPECT_EQ(got.at(3, 0), rgb_colour(0, 0, 0));
}

TEST(PictureFormats, InterlacedPngAndGifReadInBandsWhenTheBudgetHoldsFewRows) {
    // 300 x 200 and 300 x 201, interlaced, read with a budget that leaves
    // room beside the kept picture for about a tenth of their rows (RGBA: 12
    // KB a row; a GIF's indices: 300 bytes a row), so in several bands; each
    // band of even rows, and each cut short.
    const auto rgba = [](int x, int y, int c) { return sample(x, y, c, 255); };
    const auto index = [](int x, int y) { return sample(x, y, 0, 255); };
    const std::uint64_t kept = 300u * 201u * 4u + 300u * 32u;
    const std::uint64_t png_budget = kept + 1024 * 1024 + 256 * 1024 + 40 * 1024;
    const std::uint64_t gif_budget = kept + 256 * 1024 + 32 * 1024 + 12 * 1024;
    for (int height : {200, 201}) {
        SCOPED_TRACE(height);
        const std::string png = test::png_file(300, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, rgba);
        const std::string gif = test::gif_file({300, height, 0, 0, 300, height, 8, true}, index);
        expect_as_qt({{"interlaced RGBA", PictureKind::Png, png}}, png_budget);
        expect_as_qt({{"interlaced GIF", PictureKind::Gif, gif}}, gif_budget);
        // Cut short, the rows its data do not reach are white (where the
        // window system's reader repeats rows of the earlier passes): the
        // same whether read in bands or whole.
        const test::TempDir dir;
        test::write_file(dir / "cut.gif", gif.substr(0, gif.size() * 9 / 10) + std::string("\0;", 2));
        const std::string cut = (dir / "cut.gif").string();
        const RasterImage whole = decode_gif_picture(cut);
        expect_same(decode_gif_picture(cut, gif_budget), whole, 0);
        // The last pass's last rows (odd rows, coded last) are not reached.
        EXPECT_EQ(whole.at(0, 197), kWhite);
        EXPECT_EQ(whole.at(299, 199), kWhite);
        EXPECT_NE(whole.at(0, 198), kWhite);
    }
}

std::vector<std::uint32_t> test_palette(int n) {
    std::vector<std::uint32_t> p;
    for (int k = 0; k < n; ++k) p.push_back(test::gif_table_colour(k * 7 + 3));
    return p;
}

TEST(PictureFormats, BmpOfEveryDepthAndCodingAsTheWindowSystemReadsIt) {
    const int w = 23, h = 17;
    const auto index = [](int most) {
        return [most](int x, int y) { return static_cast<std::uint32_t>(sample(x, y, 0, most)); };
    };
    const auto rgb = [](int x, int y) {
        return static_cast<std::uint32_t>(sample(x, y, 0, 255) << 16 | sample(x, y, 1, 255) << 8 |
                                          sample(x, y, 2, 255));
    };
    const auto bmp = [](test::BmpSpec b) { return test::bmp_file(b); };
    test::BmpSpec core{12, w, h, 8, 0, test_palette(256), {}, test::bmp_rows(w, h, 8, index(255))};
    const std::vector<Case> cases = {
        {"1 bit", PictureKind::Bmp, bmp({40, w, h, 1, 0, test_palette(2), {}, test::bmp_rows(w, h, 1, index(1))})},
        {"4 bits", PictureKind::Bmp, bmp({40, w, h, 4, 0, test_palette(16), {}, test::bmp_rows(w, h, 4, index(15))})},
        {"4 bits, 9 colours", PictureKind::Bmp,
         bmp({40, w, h, 4, 0, test_palette(9), {}, test::bmp_rows(w, h, 4, index(8))})},
        {"8 bits", PictureKind::Bmp, bmp({40, w, h, 8, 0, test_palette(256), {}, test::bmp_rows(w, h, 8, index(255))})},
        {"8 bits, top first", PictureKind::Bmp,
         bmp({40, w, -h, 8, 0, test_palette(256), {}, test::bmp_rows(w, h, 8, index(255))})},
        {"8 bits, header of 12", PictureKind::Bmp, bmp(core)},
        {"16 bits, 5-5-5", PictureKind::Bmp, bmp({40, w, h, 16, 0, {}, {}, test::bmp_rows(w, h, 16, index(0x7FFF))})},
        {"16 bits, 5-6-5", PictureKind::Bmp,
         bmp({40, w, h, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, test::bmp_rows(w, h, 16, index(0xFFFF))})},
        {"24 bits", PictureKind::Bmp, bmp({40, w, h, 24, 0, {}, {}, test::bmp_rows(w, h, 24, rgb)})},
        {"24 bits, top first", PictureKind::Bmp, bmp({40, w, -h, 24, 0, {}, {}, test::bmp_rows(w, h, 24, rgb)})},
        {"32 bits", PictureKind::Bmp, bmp({40, w, h, 32, 0, {}, {}, test::bmp_rows(w, h, 32, rgb)})},
        {"32 bits, header of 124", PictureKind::Bmp, bmp({124, w, h, 32, 0, {}, {}, test::bmp_rows(w, h, 32, rgb)})},
        {"32 bits, fields with opacity, header of 124", PictureKind::Bmp,
         bmp({124,
              w,
              h,
              32,
              3,
              {},
              {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
              test::bmp_rows(
                  w, h, 32,
                  [&](int x, int y) { return rgb(x, y) | static_cast<std::uint32_t>(sample(x, y, 3, 255)) << 24; })})},
    };
    expect_as_qt(cases);
}

// What the window system's reader gets wrong: colours of more than 8 bits
// (it loses them), and pixels that no run reaches (it leaves them as they
// happen to lie in memory; here they are white). Worked out by hand.
TEST(PictureFormats, BmpOfWideColoursAndRunsThatLeavePixelsUnreached) {
    const test::TempDir dir;
    const auto read = [&dir](const test::BmpSpec& b) {
        test::write_file(dir / "p.bmp", test::bmp_file(b));
        return decode_bmp_picture((dir / "p.bmp").string());
    };
    // 10 bits a colour: their highest eight.
    const RasterImage wide =
        read({40, 2, 1, 32, 3, {}, {0x3FF00000, 0xFFC00, 0x3FF}, test::bmp_rows(2, 1, 32, [](int x, int) {
                  return x == 0 ? 0x3FFu << 20 | 0x200u << 10 | 0x001u : 0x0FFu << 20 | 0x3u;
              })});
    ASSERT_EQ(wide.width, 2);
    EXPECT_EQ(wide.at(0, 0), rgb_colour(255, 128, 0));
    EXPECT_EQ(wide.at(1, 0), rgb_colour(63, 0, 0));

    const std::vector<std::uint32_t> palette = test_palette(256);
    const auto c = [&palette](int k) {
        return rgb_colour(static_cast<int>(palette[k] >> 16), static_cast<int>(palette[k] >> 8 & 0xFF),
                          static_cast<int>(palette[k] & 0xFF));
    };
    // The expected picture, top row first, white where no run reaches.
    const auto expect_rows = [](const RasterImage& got, const std::vector<std::vector<Colour>>& want) {
        ASSERT_EQ(got.width, 23);
        ASSERT_EQ(got.height, 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) EXPECT_EQ(got.at(x, y), want[y][x]) << x << "," << y;
    };
    std::vector<std::vector<Colour>> want(17, std::vector<Colour>(23, kWhite));
    // Bottom row: a run of five of 3, then 7, 8 and 9 as stored; a move of 4
    // right and 2 up, a run of two of 10; the next row all 1; the end.
    for (int x = 0; x < 5; ++x) want[16][x] = c(3);
    want[16][5] = c(7);
    want[16][6] = c(8);
    want[16][7] = c(9);
    want[14][12] = want[14][13] = c(10);
    for (int x = 0; x < 23; ++x) want[13][x] = c(1);
    const std::string rle8 = std::string("\x05\x03", 2) + std::string("\x00\x03\x07\x08\x09\x00", 6) +
                             std::string("\x00\x02\x04\x02", 4) + std::string("\x02\x0a", 2) +
                             std::string("\x00\x00", 2) + std::string("\x17\x01", 2) + std::string("\x00\x00", 2) +
                             std::string("\x00\x01", 2);
    expect_rows(read({40, 23, 17, 8, 1, palette, {}, rle8}), want);
    // 4 bits: seven of 1 and 2 by turns, then 3 to 7 as stored; a move of 1
    // right and 1 up, three of 10 and 11 by turns; the end.
    std::vector<std::uint32_t> palette16(palette.begin(), palette.begin() + 16);
    want.assign(17, std::vector<Colour>(23, kWhite));
    for (int x = 0; x < 7; ++x) want[16][x] = c(x % 2 == 0 ? 1 : 2);
    for (int x = 7; x < 12; ++x) want[16][x] = c(x - 4);
    want[15][13] = want[15][15] = c(10);
    want[15][14] = c(11);
    const std::string rle4 = std::string("\x07\x12", 2) + std::string("\x00\x05\x34\x56\x70\x00", 6) +
                             std::string("\x00\x02\x01\x01", 4) + std::string("\x03\xab", 2) +
                             std::string("\x00\x00", 2) + std::string("\x00\x01", 2);
    expect_rows(read({40, 23, 17, 4, 2, palette16, {}, rle4}), want);
}

TEST(PictureFormats, GifAsTheWindowSystemReadsIt) {
    const auto gif = [](test::GifSpec g, int most) {
        return test::gif_file(g, [most](int x, int y) { return sample(x, y, 0, most); });
    };
    // A picture whose strings fill LZW's table several times over.
    const auto large = [](int x, int y) { return (x * x + y * 3 + (x / 5) * (y / 7)) % 200; };
    const std::vector<Case> cases = {
        {"256 colours", PictureKind::Gif, gif({23, 17, 0, 0, 23, 17, 8}, 255)},
        {"4 colours", PictureKind::Gif, gif({23, 17, 0, 0, 23, 17, 2}, 3)},
        {"2 colours", PictureKind::Gif, gif({23, 17, 0, 0, 23, 17, 1}, 1)},
        {"interlaced", PictureKind::Gif, gif({23, 17, 0, 0, 23, 17, 8, true}, 255)},
        {"local table", PictureKind::Gif, gif({23, 17, 0, 0, 23, 17, 5, false, true}, 31)},
        {"a transparent index", PictureKind::Gif, gif({23, 17, 0, 0, 23, 17, 4, false, false, 3}, 15)},
        {"one colour", PictureKind::Gif, test::gif_file({40, 30, 0, 0, 40, 30, 3}, [](int, int) { return 5; })},
        {"table filled", PictureKind::Gif, test::gif_file({300, 200, 0, 0, 300, 200, 8}, large)},
        {"table filled, interlaced", PictureKind::Gif, test::gif_file({300, 200, 0, 0, 300, 200, 8, true}, large)},
    };
    expect_as_qt(cases);
}

// A GIF's image placed inside its screen (off its top left corner, smaller
// than it, or reaching past it) shows where it lies, cut to the screen, and
// white around it; the same whether read whole or, interlaced, in bands of
// one even row (the least budget it reads with).
TEST(PictureFormats, GifImagePlacedWithinItsScreenShowsWhereItLies) {
    struct Placed {
        const char* name;
        int left, top, width, height;
    };
    const Placed placed[] = {{"inside", 9, 6, 7, 5},
                             {"reaching past the right and bottom", 16, 12, 7, 6},
                             {"taller than the rows below it", 3, 10, 6, 9},
                             {"at the top left, one pixel", 0, 0, 1, 1},
                             {"past the right edge", 25, 3, 5, 5}};
    const auto index = [](int x, int y) { return sample(x, y, 0, 255); };
    const test::TempDir dir;
    for (const Placed& p : placed)
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (interlaced ? ", interlaced" : ""));
            const auto path = (dir / "placed.gif").string();
            test::write_file(path, test::gif_file({20, 15, p.left, p.top, p.width, p.height, 8, interlaced}, index));
            // The screen by hand: the image's colours where it lies, white elsewhere.
            RasterImage want;
            want.width = 20;
            want.height = 15;
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 20; ++x) {
                    const bool on = x >= p.left && x < p.left + p.width && y >= p.top && y < p.top + p.height;
                    const std::uint32_t c = test::gif_table_colour(on ? index(x - p.left, y - p.top) : 0);
                    want.pixels.push_back(on ? rgb_colour(static_cast<int>(c >> 16), static_cast<int>(c >> 8 & 0xFF),
                                                          static_cast<int>(c & 0xFF))
                                             : kWhite);
                }
            expect_same(decode_gif_picture(path), want, 0);
            const std::uint64_t least =
                least_budget([&](std::uint64_t b) { decode_gif_picture(path, b); }, 64 * 1024 * 1024);
            expect_same(decode_gif_picture(path, least), want, 0);
        }
}

// Interlaced PNGs of small sizes (so that some of the seven passes hold no
// pixel, and a row or column holds only one pass's pixels) read as the window
// system reads them, whole and in bands of one even row.
TEST(PictureFormats, InterlacedPngOfSmallSizesAsTheWindowSystemReadsIt) {
    const test::TempDir dir;
    struct Type {
        int colour_type, depth;
    };
    for (const Type t : {Type{PNG_COLOR_TYPE_RGB_ALPHA, 8}, Type{PNG_COLOR_TYPE_GRAY, 16}, Type{PNG_COLOR_TYPE_RGB, 16},
                         Type{PNG_COLOR_TYPE_PALETTE, 4}, Type{PNG_COLOR_TYPE_GRAY, 1}})
        for (int width : {1, 2, 3, 5, 8, 9})
            for (int height : {1, 2, 3, 5, 8, 9, 17}) {
                SCOPED_TRACE("type " + std::to_string(t.colour_type) + ", " + std::to_string(t.depth) + " bits, " +
                             std::to_string(width) + " x " + std::to_string(height));
                const int most = (1 << t.depth) - 1;
                const auto path = (dir / "small.png").string();
                test::write_file(path, test::png_file(width, height, t.colour_type, t.depth, true,
                                                      [most](int x, int y, int c) { return sample(x, y, c, most); }));
                const RasterImage want = kept_by_qt(path, 4096);
                expect_same(decode_png_picture(path), want, 0);
                const std::uint64_t least =
                    least_budget([&](std::uint64_t b) { decode_png_picture(path, b); }, 64 * 1024 * 1024);
                expect_same(decode_png_picture(path, least), want, 0);
            }
}

// Every 16-bit sample is made 8 bits rounded: v / 257 to the nearest
// (v x 255 / 65535), grey and each colour, interlaced or not.
TEST(PictureFormats, SixteenBitSamplesAreRoundedToEightBits) {
    const test::TempDir dir;
    const auto eight = [](int v) { return (2 * v + 257) / 514; };
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        // 256 x 256 pixels, one of each value v = 256 y + x.
        const auto path = (dir / "grey.png").string();
        test::write_file(path, test::png_file(256, 256, PNG_COLOR_TYPE_GRAY, 16, interlaced,
                                              [](int x, int y, int) { return 256 * y + x; }));
        const RasterImage grey = decode_png_picture(path);
        ASSERT_EQ(grey.width, 256);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int g = eight(256 * y + x);
                if (grey.at(x, y) != rgb_colour(g, g, g) && ++wrong < 4) ADD_FAILURE() << 256 * y + x;
            }
        EXPECT_EQ(wrong, 0);
        // RGB: each colour a different value of the same pixel.
        const auto value = [](int x, int y, int c) { return (256 * y + x) * (2 * c + 1) % 65536; };
        test::write_file(path, test::png_file(256, 256, PNG_COLOR_TYPE_RGB, 16, interlaced, value));
        const RasterImage colour = decode_png_picture(path);
        wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (colour.at(x, y) !=
                        rgb_colour(eight(value(x, y, 0)), eight(value(x, y, 1)), eight(value(x, y, 2))) &&
                    ++wrong < 4)
                    ADD_FAILURE() << x << "," << y;
        EXPECT_EQ(wrong, 0);
    }
}

// A PNG's image data stored uncompressed (so that a changed byte still
// inflates): a byte of it changed while its chunk's CRC-32 is not is refused;
// changed with the CRC-32 made anew (only the Adler-32 of the data left as
// it was) it is read as the file holds it.
TEST(PictureFormats, PngWhoseDataDifferFromTheirChecksumIsRefused) {
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&be32](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        return be32(static_cast<std::uint32_t>(data.size())) + body +
               be32(static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    // 4 x 2 grey: rows 10 20 30 40 and 50 60 70 80, each after filter 0.
    const std::string rows = std::string("\0\x0a\x14\x1e\x28", 5) + std::string("\0\x32\x3c\x46\x50", 5);
    std::string stored(64, '\0');
    uLongf stored_size = stored.size();
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stored.data()), &stored_size,
                        reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 0),
              Z_OK);
    stored.resize(stored_size);
    // The stored block's bytes follow zlib's 2 bytes and the block's 5.
    const std::size_t pixel = 2 + 5 + 7;  // row 1, pixel 1 (0x3c)
    ASSERT_EQ(stored[pixel], '\x3c');
    std::string changed = stored;
    changed[pixel] = '\x99';
    const std::string head =
        std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(4) + be32(2) + std::string("\x08\0\0\0\0", 5));
    const std::string end = chunk("IEND", "");
    const std::string good = head + chunk("IDAT", stored) + end;
    std::string bad_crc = head + chunk("IDAT", stored) + end;
    bad_crc[head.size() + 8 + pixel] = '\x99';
    const std::string crc_made_anew = head + chunk("IDAT", changed) + end;
    const test::TempDir dir;
    const auto read = [&dir](const std::string& bytes) {
        test::write_file(dir / "p.png", bytes);
        return decode_png_picture((dir / "p.png").string());
    };
    const RasterImage read_good = read(good);
    ASSERT_EQ(read_good.width, 4);
    EXPECT_EQ(read_good.at(1, 1), rgb_colour(0x3c, 0x3c, 0x3c));
    EXPECT_EQ(read_good.at(3, 0), rgb_colour(0x28, 0x28, 0x28));
    try {
        read(bad_crc);
        ADD_FAILURE() << "read";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), kInvalidPictureNumber);
        EXPECT_STREQ(e.what(), kInvalidPicture);
    }
    const RasterImage read_changed = read(crc_made_anew);
    ASSERT_EQ(read_changed.width, 4);
    EXPECT_EQ(read_changed.at(1, 1), rgb_colour(0x99, 0x99, 0x99));
    EXPECT_EQ(read_changed.at(0, 1), rgb_colour(0x32, 0x32, 0x32));
}

// A kind of picture only the window system's readers know (PPM here) is
// refused past 8192 x 8192 with a message that says so; within it, read.
TEST(PictureFormats, OtherKindsPastWhatTheWindowSystemDecodesAreRefusedSayingSo) {
    const test::TempDir dir;
    test::write_file(dir / "large.ppm", std::string("P6\n8193 8192\n255\n") + std::string(64, '\x40'));
    test::write_file(dir / "small.ppm", std::string("P6\n2 1\n255\n") + std::string("\x10\x20\x30\xff\0\0", 6));
    try {
        read_picture_file((dir / "large.ppm").string());
        ADD_FAILURE() << "read";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), kPictureTooLargeNumber);
        EXPECT_STREQ(e.what(),
                     "Picture too large: a picture of this kind may hold at most 67,108,864 pixels (8192 x "
                     "8192), or 16,777,216 (4096 x 4096) of 16 bits a colour");
    }
    const RasterImage small = read_picture_file((dir / "small.ppm").string());
    ASSERT_EQ(small.width, 2);
    EXPECT_EQ(small.at(0, 0), rgb_colour(0x10, 0x20, 0x30));
    EXPECT_EQ(small.at(1, 0), rgb_colour(255, 0, 0));
}

}  // namespace
}  // namespace vek
