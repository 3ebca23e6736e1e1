// BMP, GIF and interlaced PNG pictures read a row at a time give the pixels
// their files hold, worked out here from what each file was made of: BMP of
// every depth and coding, GIF of every table size, placed on its screen,
// with a transparent index, interlaced; interlaced pictures read whole and
// in bands of a single even row (the least budget they read with) alike.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/picture_fixtures.h"
#include "support/picture_reads.h"
#include "support/png_reference.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::least_budget;

int sample(int x, int y, int c, int most) {
    const int v = (x * 7 + y * 13 + c * 29 + x * y) % (most + 1);
    return (x + y + c) % 11 == 0 ? most : ((x * 3 + c) % 13 == 0 ? 0 : v);
}

Colour colour_of(std::uint32_t rgb) {
    return rgb_colour(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF));
}

// A colour with opacity on white paper: the colour times the opacity,
// rounded, and the white that shows through.
Colour on_paper(int r, int g, int b, int a) {
    const auto part = [a](int v) { return std::min(255, (v * a * 2 + 255) / 510 + 255 - a); };
    return rgb_colour(part(r), part(g), part(b));
}

RasterImage picture(int width, int height, const std::function<Colour(int x, int y)>& at) {
    RasterImage r;
    r.width = width;
    r.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) r.pixels.push_back(at(x, y));
    return r;
}

void expect_pixels(const RasterImage& got, const RasterImage& want) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int wrong = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, y) != want.at(x, y) && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got.at(x, y) << " where "
                              << want.at(x, y);
    EXPECT_EQ(wrong, 0);
}

std::vector<std::uint32_t> palette_of(int n) {
    std::vector<std::uint32_t> p;
    for (int k = 0; k < n; ++k) p.push_back(test::gif_table_colour(k * 7 + 3));
    return p;
}

TEST(PictureRows, BmpOfEveryDepthAndCoding) {
    const int w = 23, h = 17;
    const auto index = [](int most) {
        return [most](int x, int y) { return static_cast<std::uint32_t>(sample(x, y, 0, most)); };
    };
    const auto rgb = [](int x, int y) {
        return static_cast<std::uint32_t>(sample(x, y, 0, 255) << 16 | sample(x, y, 1, 255) << 8 |
                                          sample(x, y, 2, 255));
    };
    const auto alpha = [](int x, int y) { return sample(x, y, 3, 255); };
    struct Case {
        std::string name;
        test::BmpSpec spec;
        // The colour of stored row `s` (first stored first), pixel x.
        std::function<Colour(int x, int s)> colour;
    };
    const std::vector<std::uint32_t> palette = palette_of(256);
    const auto from_palette = [&palette, index](int most) {
        return [&palette, f = index(most)](int x, int s) { return colour_of(palette[f(x, s)]); };
    };
    // 16 bits: five (or six) bits a colour, moved up to the highest.
    const auto five = [](std::uint32_t v, int shift, int bits) {
        return static_cast<int>(((v >> shift) & ((1u << bits) - 1)) << (8 - bits));
    };
    const std::vector<Case> cases = {
        {"1 bit", {40, w, h, 1, 0, palette_of(2), {}, test::bmp_rows(w, h, 1, index(1))}, from_palette(1)},
        {"4 bits", {40, w, h, 4, 0, palette_of(16), {}, test::bmp_rows(w, h, 4, index(15))}, from_palette(15)},
        {"8 bits", {40, w, h, 8, 0, palette, {}, test::bmp_rows(w, h, 8, index(255))}, from_palette(255)},
        {"8 bits, header of 12", {12, w, h, 8, 0, palette, {}, test::bmp_rows(w, h, 8, index(255))}, from_palette(255)},
        {"16 bits, 5-5-5",
         {40, w, h, 16, 0, {}, {}, test::bmp_rows(w, h, 16, index(0x7FFF))},
         [&](int x, int s) {
             const std::uint32_t v = index(0x7FFF)(x, s);
             return rgb_colour(five(v, 10, 5), five(v, 5, 5), five(v, 0, 5));
         }},
        {"16 bits, 5-6-5",
         {40, w, h, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, test::bmp_rows(w, h, 16, index(0xFFFF))},
         [&](int x, int s) {
             const std::uint32_t v = index(0xFFFF)(x, s);
             return rgb_colour(five(v, 11, 5), five(v, 5, 6), five(v, 0, 5));
         }},
        {"24 bits",
         {40, w, h, 24, 0, {}, {}, test::bmp_rows(w, h, 24, rgb)},
         [&](int x, int s) { return colour_of(rgb(x, s)); }},
        {"32 bits, header of 124",
         {124, w, h, 32, 0, {}, {}, test::bmp_rows(w, h, 32, rgb)},
         [&](int x, int s) { return colour_of(rgb(x, s)); }},
        {"32 bits, fields with opacity",
         {124,
          w,
          h,
          32,
          3,
          {},
          {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
          test::bmp_rows(w, h, 32,
                         [&](int x, int y) { return rgb(x, y) | static_cast<std::uint32_t>(alpha(x, y)) << 24; })},
         [&](int x, int s) {
             const std::uint32_t c = rgb(x, s);
             return on_paper(static_cast<int>(c >> 16), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF),
                             alpha(x, s));
         }},
    };
    const test::TempDir dir;
    for (const Case& c : cases)
        for (bool top_first : {false, true}) {
            if (top_first && c.spec.header == 12) continue;
            SCOPED_TRACE(c.name + (top_first ? ", top first" : ""));
            test::BmpSpec spec = c.spec;
            if (top_first) spec.height = -spec.height;
            test::write_file(dir / "p.bmp", test::bmp_file(spec));
            // Stored bottom row first unless the height is negative.
            expect_pixels(decode_bmp_picture((dir / "p.bmp").string()),
                          picture(w, h, [&](int x, int y) { return c.colour(x, top_first ? y : h - 1 - y); }));
        }
}

TEST(PictureRows, BmpRunsThatLeavePixelsUnreachedAreWhite) {
    const std::vector<std::uint32_t> palette = palette_of(256);
    const auto c = [&palette](int k) { return colour_of(palette[static_cast<std::size_t>(k)]); };
    std::vector<std::vector<Colour>> want(17, std::vector<Colour>(23, kWhite));
    // Bottom row: five of 3, then 7, 8 and 9 as stored; a move of 4 right
    // and 2 up, two of 10; the next row all 1; the end.
    for (int x = 0; x < 5; ++x) want[16][x] = c(3);
    want[16][5] = c(7);
    want[16][6] = c(8);
    want[16][7] = c(9);
    want[14][12] = want[14][13] = c(10);
    for (int x = 0; x < 23; ++x) want[13][x] = c(1);
    const std::string rle8 = std::string("\x05\x03\x00\x03\x07\x08\x09\x00\x00\x02\x04\x02\x02\x0a\x00\x00", 16) +
                             std::string("\x17\x01\x00\x00\x00\x01", 6);
    const test::TempDir dir;
    test::write_file(dir / "p.bmp", test::bmp_file({40, 23, 17, 8, 1, palette, {}, rle8}));
    expect_pixels(decode_bmp_picture((dir / "p.bmp").string()), picture(23, 17, [&](int x, int y) {
                      return want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                  }));
    // Cut after the first run: the rest white.
    test::write_file(dir / "p.bmp", test::bmp_file({40, 23, 17, 8, 1, palette, {}, rle8.substr(0, 2)}));
    expect_pixels(decode_bmp_picture((dir / "p.bmp").string()),
                  picture(23, 17, [&](int x, int y) { return y == 16 && x < 5 ? c(3) : kWhite; }));
}

TEST(PictureRows, GifOfEveryTableSizePlacedOnItsScreen) {
    struct Case {
        const char* name;
        test::GifSpec spec;
        int most;
    };
    const std::vector<Case> cases = {
        {"256 colours", {23, 17, 0, 0, 23, 17, 8}, 255},
        {"4 colours", {23, 17, 0, 0, 23, 17, 2}, 3},
        {"2 colours", {23, 17, 0, 0, 23, 17, 1}, 1},
        {"interlaced", {23, 17, 0, 0, 23, 17, 8, true}, 255},
        {"local table", {23, 17, 0, 0, 23, 17, 5, false, true}, 31},
        {"a transparent index", {23, 17, 0, 0, 23, 17, 4, false, false, 3}, 15},
        {"table filled", {300, 200, 0, 0, 300, 200, 8}, 255},
        {"table filled, interlaced", {300, 201, 0, 0, 300, 201, 8, true}, 255},
        {"inside its screen", {20, 15, 9, 6, 7, 5, 8}, 255},
        {"reaching past the screen, interlaced", {20, 15, 16, 12, 7, 6, 8, true}, 255},
        {"past the right edge", {20, 15, 25, 3, 5, 5, 8}, 255},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::GifSpec& g = c.spec;
        const auto index = [most = c.most](int x, int y) { return sample(x, y, 0, most); };
        const auto path = (dir / "p.gif").string();
        test::write_file(path, test::gif_file(g, index));
        const RasterImage want = picture(g.width, g.height, [&](int x, int y) {
            const bool on = x >= g.left && x < g.left + g.image_width && y >= g.top && y < g.top + g.image_height;
            if (!on) return kWhite;
            const int i = index(x - g.left, y - g.top);
            return i == g.transparent ? kWhite : colour_of(test::gif_table_colour(i));
        });
        expect_pixels(decode_gif_picture(path), want);
        if (g.interlaced) {
            // In bands of one even row.
            const std::uint64_t least = least_budget([&](std::uint64_t b) { decode_gif_picture(path, b); }, 64 << 20);
            expect_pixels(decode_gif_picture(path, least), want);
        }
    }
}

// An interlaced GIF cut short: the rows its data reach are read, the others
// white, whether read whole or in bands.
TEST(PictureRows, InterlacedGifCutShortInBands) {
    const auto index = [](int x, int y) { return sample(x, y, 0, 255); };
    const std::string gif = test::gif_file({300, 200, 0, 0, 300, 200, 8, true}, index);
    const test::TempDir dir;
    const auto path = (dir / "cut.gif").string();
    test::write_file(path, gif.substr(0, gif.size() * 9 / 10) + std::string("\0;", 2));
    const RasterImage whole = decode_gif_picture(path);
    const std::uint64_t least = least_budget([&](std::uint64_t b) { decode_gif_picture(path, b); }, 64 << 20);
    expect_pixels(decode_gif_picture(path, least), whole);
    // The even rows (the first three passes) are all there; the last pass's
    // last rows are not.
    for (int y : {0, 2, 100, 198}) EXPECT_EQ(whole.at(7, y), colour_of(test::gif_table_colour(index(7, y)))) << y;
    EXPECT_EQ(whole.at(0, 197), kWhite);
    EXPECT_EQ(whole.at(299, 199), kWhite);
}

// Interlaced PNGs of every colour type, of small sizes (some of the seven
// passes hold no pixel) and a larger one, read as libpng with zlib reads
// them, whole and in bands of one even row.
TEST(PictureRows, InterlacedPngWholeAndInBands) {
    struct Type {
        int colour_type, depth;
    };
    const test::TempDir dir;
    const auto path = (dir / "p.png").string();
    const auto check = [&](const std::string& png) {
        test::write_file(path, png);
        const test::PngReference ref = test::png_reference(png);
        ASSERT_TRUE(ref.read);
        RasterImage want;
        want.width = static_cast<int>(ref.width);
        want.height = static_cast<int>(ref.height);
        want.pixels = ref.pixels;
        expect_pixels(decode_png_picture(path), want);
        const std::uint64_t least = least_budget([&](std::uint64_t b) { decode_png_picture(path, b); }, 64 << 20);
        expect_pixels(decode_png_picture(path, least), want);
    };
    for (const Type t :
         {Type{PNG_COLOR_TYPE_RGB_ALPHA, 8}, Type{PNG_COLOR_TYPE_GRAY, 16}, Type{PNG_COLOR_TYPE_RGB, 16},
          Type{PNG_COLOR_TYPE_GRAY_ALPHA, 8}, Type{PNG_COLOR_TYPE_PALETTE, 4}, Type{PNG_COLOR_TYPE_GRAY, 1}})
        for (int width : {1, 3, 9})
            for (int height : {1, 2, 5, 17}) {
                SCOPED_TRACE("type " + std::to_string(t.colour_type) + ", " + std::to_string(t.depth) + " bits, " +
                             std::to_string(width) + " x " + std::to_string(height));
                const int most = (1 << t.depth) - 1;
                check(test::png_file(
                    width, height, t.colour_type, t.depth, true,
                    [most](int x, int y, int c) { return sample(x, y, c, most); }, true));
            }
    SCOPED_TRACE("300 x 201 RGBA");
    check(test::png_file(300, 201, PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                         [](int x, int y, int c) { return sample(x, y, c, 255); }));
}

}  // namespace
}  // namespace vek
