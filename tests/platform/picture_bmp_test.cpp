// BMP files read and refused as the window system's reader (Qt's) reads and
// refuses them, each kind made here byte by byte with its pixels worked out
// from what it holds: files cut short, data that start past the end or
// inside the colour table, masks of bits not in one run and after a header
// of 64 bytes, opacity in a header of 108 or 124 bytes with no coding, colour
// tables of more colours than the bits address and of one colour for 1 bit,
// headers of other sizes taken as the oldest, runs top row first, runs that
// pass a row's end or the first row's, moves past the right or the top, and
// runs cut by the end of the file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"

namespace vek {
namespace {

// The colour of index k in the tables made here.
std::uint32_t table_rgb(int k) { return static_cast<std::uint32_t>((10 + k) << 16 | (100 + k) << 8 | (200 + k)); }
Colour table_colour(int k) { return rgb_colour(10 + k, 100 + k, 200 + k); }
std::vector<std::uint32_t> table_of(int n) {
    std::vector<std::uint32_t> t;
    for (int k = 0; k < n; ++k) t.push_back(table_rgb(k));
    return t;
}

constexpr int kW = -1;  // white: nothing laid there
constexpr int kB = -2;  // black: an index past the table

// A picture of table colours (and white, black), top row first.
using Indices = std::vector<std::vector<int>>;

std::vector<std::vector<Colour>> colours_of(const Indices& rows) {
    std::vector<std::vector<Colour>> out;
    for (const auto& r : rows) {
        std::vector<Colour> row;
        for (int k : r) row.push_back(k == kW ? kWhite : (k == kB ? rgb_colour(0, 0, 0) : table_colour(k)));
        out.push_back(row);
    }
    return out;
}

struct Case {
    std::string name;
    std::string bytes;
    bool read;
    std::vector<std::vector<Colour>> want;  // top row first
};

// Reads the file of a case: refused, or read with the picture it should give.
void expect_case(const Case& c, const std::filesystem::path& path) {
    test::write_file(path, c.bytes);
    RasterImage got;
    try {
        got = decode_bmp_picture(path.string());
    } catch (const RunTimeError& e) {
        EXPECT_FALSE(c.read) << "refused: " << e.what();
        EXPECT_EQ(e.number(), kInvalidPictureNumber);
        return;
    }
    ASSERT_TRUE(c.read) << "read";
    ASSERT_EQ(got.height, static_cast<int>(c.want.size()));
    ASSERT_EQ(got.width, static_cast<int>(c.want[0].size()));
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            EXPECT_EQ(got.at(x, y), c.want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
                << "at " << x << "," << y;
}

void expect_cases(const std::vector<Case>& cases) {
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_case(c, dir / "p.bmp");
    }
}

// A BMP whose header is made here: the file's header (pixels at `offset`),
// then `info` and `rest`.
std::string bmp_raw(std::uint32_t offset, const std::string& info, const std::string& rest) {
    std::string out = "BM";
    test::put_bytes(out, 14 + info.size() + rest.size(), 4, false);
    test::put_bytes(out, 0, 4, false);
    test::put_bytes(out, offset, 4, false);
    return out + info + rest;
}

// A header of 40 bytes (of `size` bytes, the rest zero).
std::string info_header(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                        std::uint32_t colours, std::uint32_t size = 40, int planes = 1) {
    std::string info;
    test::put_bytes(info, size, 4, false);
    test::put_bytes(info, static_cast<std::uint32_t>(width), 4, false);
    test::put_bytes(info, static_cast<std::uint32_t>(height), 4, false);
    test::put_bytes(info, static_cast<std::uint32_t>(planes), 2, false);
    test::put_bytes(info, static_cast<std::uint32_t>(bits), 2, false);
    test::put_bytes(info, compression, 4, false);
    test::put_bytes(info, 0, 4, false);
    test::put_bytes(info, 2835, 4, false);
    test::put_bytes(info, 2835, 4, false);
    test::put_bytes(info, colours, 4, false);
    test::put_bytes(info, 0, 4, false);
    info.resize(size, '\0');
    return info;
}

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

TEST(PictureBmp, FilesCutShortAreReadAsFarAsTheyGo) {
    const auto rgb = [](int x, int y) {
        return static_cast<std::uint32_t>((x * 40 + 5) << 16 | (y * 60 + 7) << 8 | 99);
    };
    const auto rgb_colour_of = [&rgb](int x, int y) {
        const std::uint32_t c = rgb(x, y);
        return rgb_colour(static_cast<int>(c >> 16), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF));
    };
    // 3 x 3 of 24 bits: rows of 12 bytes, bottom first; the bottom row and 5
    // bytes of the next.
    std::string cut24 = test::bmp_file({40, 3, 3, 24, 0, {}, {}, test::bmp_rows(3, 3, 24, rgb)});
    cut24.resize(54 + 12 + 5);
    // 5 x 3 of 8 bits: rows of 8 bytes; the bottom row and 3 bytes of the next.
    std::string cut8 = test::bmp_file({40, 5, 3, 8, 0, table_of(16), {}, test::bmp_rows(5, 3, 8, [](int x, int y) {
                                           return static_cast<std::uint32_t>(x + 5 * y);
                                       })});
    cut8.resize(cut8.size() - 8 - 5);
    // 12 x 2 of 1 bit: rows of 4 bytes; the bottom row and 1 byte of the next.
    std::string cut1 = test::bmp_file({40, 12, 2, 1, 0, table_of(2), {}, bytes({0xF0, 0x30, 0, 0, 0xA5, 0xFF, 0, 0})});
    cut1.resize(cut1.size() - 3);
    // 5 x 3 of 4 bits: rows of 4 bytes; the bottom row and 2 bytes of the
    // next: that row and the rest are colour 0 (the window system's reader
    // clears the picture first, and lays no row it could not read whole).
    std::string cut4 =
        test::bmp_file({40, 5, 3, 4, 0, table_of(16), {}, bytes({0x12, 0x34, 0x50, 0, 0x67, 0x89, 0xA0, 0, 0xBB})});
    cut4.resize(cut4.size() - 3);
    // The same, 2 x 2, whole but for the top row's filling: that row is
    // colour 0 too.
    std::string fill4 = test::bmp_file({40, 2, 2, 4, 0, table_of(16), {}, bytes({0x12, 0, 0, 0, 0x34})});
    // 2 x 2 of 24 bits whose data start past the end of the file: all white.
    std::string past = test::bmp_file({40, 2, 2, 24, 0, {}, {}, test::bmp_rows(2, 2, 24, rgb)});
    past[10] = static_cast<char>(0xE8);
    past[11] = 0x03;  // 1000
    expect_cases({
        {"24 bits",
         cut24,
         true,
         {{kWhite, kWhite, kWhite},
          {kWhite, kWhite, kWhite},
          {rgb_colour_of(0, 0), rgb_colour_of(1, 0), rgb_colour_of(2, 0)}}},
        {"8 bits", cut8, true, colours_of({{kW, kW, kW, kW, kW}, {5, 6, 7, kW, kW}, {0, 1, 2, 3, 4}})},
        {"1 bit", cut1, true,
         colours_of({{1, 0, 1, 0, 0, 1, 0, 1, kW, kW, kW, kW}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1}})},
        {"4 bits", cut4, true, colours_of({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}})},
        {"4 bits, the last row without its filling", fill4, true, colours_of({{0, 0}, {1, 2}})},
        {"data past the end", past, true, {{kWhite, kWhite}, {kWhite, kWhite}}},
    });
}

TEST(PictureBmp, HeadersMasksAndTablesAsTheWindowSystemTakesThem) {
    // Data said to start inside the colour table start after it.
    std::string inside = test::bmp_file({40, 3, 1, 8, 0, table_of(4), {}, bytes({2, 3, 1, 0})});
    inside[10] = 60;
    // Masks of bits not in one run: each value times 256 / (the mask moved
    // down + 1). Red 0b101 (times 42), green 0x0FF0, blue 0x3000 (times 64).
    const std::string odd =
        test::bmp_file({40, 2, 1, 16, 3, {}, {0x5, 0x0FF0, 0x3000}, bytes({0xF5, 0x3F, 0x54, 0x1A})});
    // Masks after a header of 64 bytes, 5-6-5.
    const std::string os2 = bmp_raw(14 + 64 + 12, info_header(2, 1, 16, 3, 0, 64),
                                    bytes({0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x1F, 0xF8, 0xE0, 0x07}));
    // A mask of every bit: refused.
    const std::string all = test::bmp_file({40, 1, 1, 32, 3, {}, {0xFFFFFFFFu, 0xFF00, 0xFF}, bytes({1, 2, 3, 4})});
    // Opacity in a header of 124 bytes with no coding: 0xFF000000 is its mask.
    const std::string opaque124 =
        test::bmp_file({124,
                        3,
                        1,
                        32,
                        0,
                        {},
                        {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
                        bytes({0, 0, 0xFF, 0x80, 0x30, 0x20, 0x10, 0xFF, 0x30, 0x20, 0x10, 0})});
    // 4 bits with a table of 20 colours, and an index past a table of 3.
    const std::string twenty = test::bmp_file({40, 3, 1, 4, 0, table_of(20), {}, bytes({0xF0, 0x30, 0, 0})});
    const std::string three = test::bmp_file({40, 2, 1, 4, 0, table_of(3), {}, bytes({0x25, 0, 0, 0})});
    // 1 bit with a table of one colour: the second is white.
    const std::string one = test::bmp_file({40, 8, 1, 1, 0, table_of(1), {}, bytes({0xA5, 0, 0, 0})});
    // Two planes; headers of 52 and 56 bytes (taken as the oldest, they give
    // a height of 0): refused.
    const std::string planes = bmp_raw(54, info_header(1, 1, 24, 0, 0, 40, 2), bytes({1, 2, 3, 0}));
    const std::string v2 = test::bmp_file({52, 1, 1, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}, bytes({1, 2, 3, 0})});
    const std::string v3 = test::bmp_file({56, 1, 1, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0}, bytes({1, 2, 3, 0})});
    // A header of 20 bytes taken as the oldest (width and height of 16 bits),
    // its colour table after its 20 bytes at 4 bytes a colour.
    std::string old20;
    test::put_bytes(old20, 20, 4, false);
    test::put_bytes(old20, 8, 2, false);
    test::put_bytes(old20, 1, 2, false);
    test::put_bytes(old20, 1, 2, false);
    test::put_bytes(old20, 1, 2, false);
    old20.resize(20, '\0');
    std::string table2;
    for (int k = 0; k < 2; ++k) test::put_bytes(table2, table_rgb(k), 4, false);
    const std::string header20 = bmp_raw(0, old20, table2 + bytes({0xA5, 0, 0, 0}));
    // The oldest header of 12 bytes with a negative height: top row first.
    std::string core;
    test::put_bytes(core, 12, 4, false);
    test::put_bytes(core, 2, 2, false);
    test::put_bytes(core, 0xFFFE, 2, false);  // -2
    test::put_bytes(core, 1, 2, false);
    test::put_bytes(core, 8, 2, false);
    std::string table3;
    for (int k = 0; k < 4; ++k) test::put_bytes(table3, table_rgb(k), 3, false);
    // 256 colours of 3 bytes: those made here, then black.
    table3.resize(256 * 3, '\0');
    const std::string core_top = bmp_raw(14 + 12 + 256 * 3, core, table3 + bytes({1, 2, 0, 0, 3, 0, 0, 0}));
    expect_cases({
        {"data inside the table", inside, true, colours_of({{2, 3, 1}})},
        {"masks not in one run", odd, true, {{rgb_colour(210, 255, 192), rgb_colour(168, 0xA5, 64)}}},
        {"masks after a header of 64 bytes", os2, true, {{rgb_colour(248, 0, 248), rgb_colour(0, 252, 0)}}},
        {"a mask of every bit", all, false, {}},
        {"opacity with no coding, header of 124",
         opaque124,
         true,
         {{rgb_colour(255, 127, 127), rgb_colour(0x10, 0x20, 0x30), kWhite}}},
        {"4 bits, 20 colours", twenty, true, colours_of({{15, 0, 3}})},
        {"4 bits, an index past 3 colours", three, true, colours_of({{2, kB}})},
        {"1 bit, one colour", one, true, colours_of({{kW, 0, kW, 0, 0, kW, 0, kW}})},
        {"two planes", planes, false, {}},
        {"header of 52 bytes", v2, false, {}},
        {"header of 56 bytes", v3, false, {}},
        {"header of 20 bytes", header20, true, colours_of({{1, 0, 1, 0, 0, 1, 0, 1}})},
        {"oldest header, top row first", core_top, true, colours_of({{1, 2}, {3, 0}})},
    });
}

TEST(PictureBmp, RunsAsTheWindowSystemRunsThem) {
    const auto rle8 = [](int w, int h, const std::string& data) {
        return test::bmp_file({40, w, h, 8, 1, table_of(16), {}, data});
    };
    const auto rle4 = [](int w, int h, const std::string& data) {
        return test::bmp_file({40, w, h, 4, 2, table_of(16), {}, data});
    };
    expect_cases({
        // Top row first: the first row decoded is the top one.
        {"top row first", rle8(3, -2, bytes({2, 1, 0, 0, 3, 2, 0, 1})), true, colours_of({{1, 1, kW}, {2, 2, 2}})},
        // Rows of 8 bytes in memory: a run of 12 from the start of the second
        // row lays its 5 pixels, 3 in the filling, then 4 on the first row.
        {"a run past a row's end", rle8(5, 3, bytes({0, 0, 12, 7, 0, 0, 2, 9, 0, 1})), true,
         colours_of({{9, 9, kW, kW, kW}, {7, 7, 7, 7, 7}, {7, 7, 7, 7, kW}})},
        {"4 bits, a run past a row's end", rle4(3, 2, bytes({0, 0, 6, 0x12, 0, 1})), true,
         colours_of({{1, 2, 1}, {1, 2, kW}})},
        // A copied run past the end of the first row is cut there, and the
        // bytes after the cut are read as codes: the next row, then 2 of 9.
        {"a copied run cut at the first row's end", rle8(4, 2, bytes({2, 1, 0, 6, 3, 4, 0, 0, 2, 9, 0, 1})), true,
         colours_of({{9, 9, kW, kW}, {1, 1, 3, 4}})},
        {"4 bits, a copied run cut at the first row's end",
         rle4(4, 2, bytes({2, 0x11, 0, 6, 0x23, 0x77, 0, 0, 2, 0x99, 0, 1})), true,
         colours_of({{9, 9, kW, kW}, {1, 1, 2, 3}})},
        // Moves past the top stop at the top row, past the right at the last column.
        {"a move past the top", rle8(5, 3, bytes({1, 1, 0, 2, 1, 9, 2, 5, 0, 1})), true,
         colours_of({{kW, kW, 5, 5, kW}, {kW, kW, kW, kW, kW}, {1, kW, kW, kW, kW}})},
        {"a move past the right", rle8(3, 2, bytes({0, 2, 9, 1, 1, 4, 0, 1})), true,
         colours_of({{kW, kW, 4}, {kW, kW, kW}})},
        // Cut by the end of the file: a copied run of 8 bits refuses it; a
        // run of 4 bits whose value is cut off takes the count's two halves
        // (5: 0 and 5); a copied run of 4 bits goes on with the last byte it
        // read, and the half of a byte it could not read is white.
        {"a copied run of 8 bits cut", rle8(8, 1, bytes({0, 5, 1, 2})), false, {}},
        {"4 bits, a run's value cut off", rle4(6, 1, bytes({5})), true, colours_of({{0, 5, 0, 5, 0, kW}})},
        {"4 bits, a copied run cut", rle4(8, 1, bytes({0, 7, 0x12})), true, colours_of({{1, 2, 1, 2, 1, 2, kW, kW}})},
        // A run of 8 bits whose value is cut off lays white, over what was laid.
        {"a run's value cut off", rle8(4, 2, bytes({4, 3, 0, 0, 9})), true,
         colours_of({{kW, kW, kW, kW}, {kW, kW, kW, kW}})},
    });
}

}  // namespace
}  // namespace vek
