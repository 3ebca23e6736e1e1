// Picture files however made stay within the picture limit while they are
// read (Image > Load Image reads them through read_picture_file): TIFF files
// whose every tag that sizes an allocation is given twice in either order, or
// once with a value no scan has, in both byte orders and for each common
// compression; JPEG, BMP and GIF files whose headers claim what their data do
// not hold. Each is read under a cap on the memory of the whole program a
// little above the limit: nothing may ask past it, and each file is refused
// with the program's message or read. Normal pictures of every kind still load.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_header.h"
#include "platform/ui/picture_file.h"
#include "support/allocation_cap_hooks.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"

namespace vek {
namespace {

using test::TiffCompression;
using test::TiffTag;

// The cap: the limit and a little for the program's own fixed state.
constexpr std::uint64_t kCap = kLargestPictureBytes + 32 * 1024 * 1024;

enum class Outcome { Read, Invalid, TooLarge };

const char* outcome_name(Outcome o) {
    return o == Outcome::Read ? "read" : (o == Outcome::Invalid ? "Invalid picture" : "Picture too large");
}

struct Reading {
    Outcome outcome = Outcome::Read;
    RasterImage picture;
    std::uint64_t refused = 0;  // the largest allocation refused by the cap
    std::uint64_t peak = 0;     // the most held at once
};

// Reads a file under the cap. Any other error fails the test.
Reading read_capped(const std::filesystem::path& path) {
    Reading r;
    test::AllocationCap cap(kCap);
    try {
        r.picture = read_picture_file(path.string());
    } catch (const RunTimeError& e) {
        if (e.number() == 481 && std::string(e.what()) == "Invalid picture") {
            r.outcome = Outcome::Invalid;
        } else if (e.number() == kPictureTooLargeNumber && std::string(e.what()) == kPictureTooLarge) {
            r.outcome = Outcome::TooLarge;
        } else {
            ADD_FAILURE() << "error " << e.number() << " " << e.what();
            r.outcome = Outcome::Invalid;
        }
    } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "out of memory";
    }
    r.refused = cap.largest_refused();
    r.peak = cap.peak();
    return r;
}

void expect_within_limit(const Reading& r) {
    EXPECT_EQ(r.refused, 0u) << "asked for " << r.refused << " bytes at once";
    EXPECT_LE(r.peak, kCap);
}

// The test picture as read: every pixel within `tolerance` of its colour.
void expect_test_picture(const RasterImage& got, int width, int height, int tolerance) {
    ASSERT_EQ(got.width, width);
    ASSERT_EQ(got.height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = got.at(x, y);
            if (std::abs(colour_red(c) - test::test_red(x)) > tolerance ||
                std::abs(colour_green(c) - test::test_green(y)) > tolerance ||
                std::abs(colour_blue(c) - test::kTestBlue) > tolerance)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

const TiffCompression kCompressions[] = {TiffCompression::None, TiffCompression::Lzw, TiffCompression::PackBits,
                                         TiffCompression::Deflate, TiffCompression::Jpeg};

int tolerance_of(TiffCompression c) { return c == TiffCompression::Jpeg ? 12 : 0; }

std::vector<std::uint32_t> test_palette_of(int n) {
    std::vector<std::uint32_t> p;
    for (int k = 0; k < n; ++k) p.push_back(static_cast<std::uint32_t>(k * 0x010203));
    return p;
}

class PictureBudget : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        test::write_file(dir / name, bytes);
        return dir / name;
    }
    test::TempDir dir;
};

TEST_F(PictureBudget, TiffOfEveryLayoutAndCompressionIsRead) {
    int n = 0;
    for (const bool be : {false, true})
        for (const TiffCompression c : kCompressions)
            for (const bool tiled : {false, true}) {
                SCOPED_TRACE(std::string(compression_name(c)) + (be ? ", big-endian" : ", little-endian") +
                             (tiled ? ", tiles" : ", strips"));
                const int width = tiled ? 20 : 8, height = tiled ? 18 : 6;
                const test::TiffImage image = test::test_tiff(width, height, c, 3, tiled ? 16 : 0);
                const Reading r =
                    read_capped(write("p" + std::to_string(++n) + ".tif", test::tiff_file(be, image.tags, image.data)));
                ASSERT_EQ(r.outcome, Outcome::Read);
                expect_within_limit(r);
                expect_test_picture(r.picture, width, height, tolerance_of(c));
            }
}

// Each tag that sizes what a decoder allocates, with a value no scan has:
// given twice (that value first, then the picture's own; and the other way
// round) it is refused as invalid, whichever value a decoder would take;
// given once (instead of the picture's own) it is refused or, where the data
// still make a picture, read; never beyond the limit.
TEST_F(PictureBudget, TiffTagsThatSizeAllocationsGivenTwiceOrOutOfBounds) {
    // Read: the picture as it is; Damaged: read, but not all of the picture is
    // in the data (a JPEG strip of 3 rows taken for all 6: libjpeg fills the rest).
    enum Alone { Read, Damaged, Invalid, TooLarge };
    struct Case {
        const char* name;
        bool tiled;
        TiffTag huge;    // replaces or joins the picture's own tag of that number
        Alone alone[5];  // the outcome with the huge value alone, by compression
    };
    const std::uint64_t big = 4294967295u, big16 = 4294967280u;  // the largest LONG, and a multiple of 16
    const std::vector<Case> cases = {
        {"ImageWidth", false, {256, test::kTiffLong, {big}}, {TooLarge, TooLarge, TooLarge, TooLarge, TooLarge}},
        {"ImageLength", false, {257, test::kTiffLong, {big}}, {TooLarge, TooLarge, TooLarge, TooLarge, TooLarge}},
        {"BitsPerSample",
         false,
         {258, test::kTiffShort, {65535, 65535, 65535}},
         {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"SamplesPerPixel", false, {277, test::kTiffShort, {24577}}, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        // One strip of all six rows: the two strips of raw samples lie one
        // after the other, as one strip's would; compressed, the first holds
        // only three rows.
        {"RowsPerStrip", false, {278, test::kTiffLong, {big}}, {Read, Invalid, Invalid, Invalid, Damaged}},
        // Strips said to run far past the end of the file.
        {"StripByteCounts", false, {279, test::kTiffLong, {big, big}}, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"TileWidth", true, {322, test::kTiffLong, {big16}}, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"TileLength", true, {323, test::kTiffLong, {big16}}, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"TileByteCounts",
         true,
         {325, test::kTiffLong, {big, big, big, big}},
         {Invalid, Invalid, Invalid, Invalid, Invalid}},
    };
    const char* forms[] = {"alone", "huge first", "huge last"};
    int n = 0;
    for (const bool be : {false, true})
        for (std::size_t ci = 0; ci < std::size(kCompressions); ++ci)
            for (const Case& k : cases)
                for (const int form : {0, 1, 2}) {
                    const TiffCompression c = kCompressions[ci];
                    SCOPED_TRACE(std::string(k.name) + " " + forms[form] + ", " + compression_name(c) +
                                 (be ? ", big-endian" : ", little-endian"));
                    const int width = k.tiled ? 20 : 8, height = k.tiled ? 18 : 6;
                    test::TiffImage image = test::test_tiff(width, height, c, 3, k.tiled ? 16 : 0);
                    std::vector<TiffTag> tags;
                    for (const TiffTag& t : image.tags) {
                        if (t.tag != k.huge.tag) {
                            tags.push_back(t);
                            continue;
                        }
                        if (form == 1) tags.push_back(k.huge);
                        if (form != 0) tags.push_back(t);
                        if (form != 1) tags.push_back(k.huge);
                    }
                    const Reading r =
                        read_capped(write("b" + std::to_string(++n) + ".tif", test::tiff_file(be, tags, image.data)));
                    expect_within_limit(r);
                    const Alone want = form == 0 ? k.alone[ci] : Invalid;
                    const Outcome outcome = want == Invalid    ? Outcome::Invalid
                                            : want == TooLarge ? Outcome::TooLarge
                                                               : Outcome::Read;
                    EXPECT_EQ(r.outcome, outcome) << outcome_name(r.outcome);
                    if (r.outcome != Outcome::Read) continue;
                    if (want == Read) expect_test_picture(r.picture, width, height, tolerance_of(c));
                    EXPECT_EQ(r.picture.width, width);
                    EXPECT_EQ(r.picture.height, height);
                }
}

// libtiff takes the values of every entry of the directory in whole when it
// opens a file, each within the limit on one allocation but together beyond
// it: 30 private tags whose values each take 40 MB of the file (10,000,000
// LONGs at its start) would take 1.2 GB; 10 of 4 MB are read.
TEST_F(PictureBudget, TiffDirectoryWhoseValuesTogetherTakeTooMuch) {
    struct Case {
        int tags;
        std::uint32_t values;
        Outcome outcome;
    };
    for (const Case& c : {Case{30, 10000000, Outcome::TooLarge}, Case{10, 1000000, Outcome::Read}}) {
        SCOPED_TRACE(c.tags);
        test::TiffImage image = test::test_tiff(8, 6, TiffCompression::None, 3);
        image.data += std::string(4 * static_cast<std::size_t>(c.values), '\x11');
        std::vector<TiffTag> tags = image.tags;
        for (int i = 0; i < c.tags; ++i) tags.push_back({static_cast<std::uint16_t>(40000 + i), test::kTiffLong, {}});
        std::string file = test::tiff_file(false, tags, image.data);
        // Each private entry: its values from the start of the data.
        const std::size_t ifd = 8 + image.data.size();
        for (std::size_t e = 0; e < tags.size(); ++e) {
            const std::size_t at = ifd + 2 + 12 * e;
            const int tag = static_cast<unsigned char>(file[at]) | static_cast<unsigned char>(file[at + 1]) << 8;
            if (tag < 40000) continue;
            std::string field;
            test::put_bytes(field, c.values, 4, false);
            test::put_bytes(field, 8, 4, false);
            file.replace(at + 4, 8, field);
        }
        const Reading r = read_capped(write("tags.tif", file));
        EXPECT_EQ(r.outcome, c.outcome) << outcome_name(r.outcome);
        expect_within_limit(r);
        if (r.outcome == Outcome::Read) expect_test_picture(r.picture, 8, 6, 0);
    }
}

// The file of the report: 162 bytes, SamplesPerPixel 24577 and then 1, a
// decoder taking the first would fill 32767 x 30 x 24577 bytes (24 GB).
TEST_F(PictureBudget, TheFuzzedTiffOfSamplesGivenTwice) {
    const std::string tiff = test::fuzzed_tiff();
    ASSERT_EQ(tiff.size(), 162u);
    const Reading r = read_capped(write("fuzzed.tif", tiff));
    EXPECT_EQ(r.outcome, Outcome::Invalid) << outcome_name(r.outcome);
    expect_within_limit(r);
}

// A JPEG's header claims the size of its picture; a progressive one needs all
// of its coefficients at once (two bytes a sample of each colour): 16000 x
// 16000 pixels of three full colours would take 1.5 GB however small the file.
TEST_F(PictureBudget, JpegHeadersThatClaimTooMuch) {
    const std::string samples = test::test_samples(0, 0, 16, 16, 16, 16);
    struct Case {
        const char* name;
        bool progressive;
        std::uint32_t width, height;
        Outcome outcome;
    };
    for (const Case& c : {Case{"progressive 16000 x 16000", true, 16000, 16000, Outcome::TooLarge},
                          Case{"baseline 65500 x 65500", false, 65500, 65500, Outcome::TooLarge},
                          Case{"progressive 65500 x 65500", true, 65500, 65500, Outcome::TooLarge}}) {
        SCOPED_TRACE(c.name);
        const Reading r = read_capped(write(
            "claim.jpg", test::jpeg_claiming(test::jpeg_of(samples, 16, 16, 3, c.progressive), c.width, c.height)));
        EXPECT_EQ(r.outcome, c.outcome) << outcome_name(r.outcome);
        expect_within_limit(r);
    }
}

TEST_F(PictureBudget, JpegPicturesAreRead) {
    const std::string samples = test::test_samples(0, 0, 20, 18, 20, 18);
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Reading r = read_capped(write("scan.jpg", test::jpeg_of(samples, 20, 18, 3, progressive)));
        ASSERT_EQ(r.outcome, Outcome::Read);
        expect_within_limit(r);
        expect_test_picture(r.picture, 20, 18, 12);
    }
}

// BMP and GIF headers that claim more than their data hold.
TEST_F(PictureBudget, BmpAndGifHeadersThatClaimTooMuch) {
    const auto bmp = [](std::int32_t width, std::int32_t height, int bits, std::uint32_t colours) {
        std::string b = "BM";
        test::put_bytes(b, 54 + 64, 4, false);
        test::put_bytes(b, 0, 4, false);
        test::put_bytes(b, 54, 4, false);
        test::put_bytes(b, 40, 4, false);
        test::put_bytes(b, static_cast<std::uint32_t>(width), 4, false);
        test::put_bytes(b, static_cast<std::uint32_t>(height), 4, false);
        test::put_bytes(b, 1, 2, false);
        test::put_bytes(b, static_cast<std::uint32_t>(bits), 2, false);
        test::put_bytes(b, 0, 4, false);  // no compression
        test::put_bytes(b, 0, 4, false);
        test::put_bytes(b, 2835, 4, false);
        test::put_bytes(b, 2835, 4, false);
        test::put_bytes(b, colours, 4, false);
        test::put_bytes(b, 0, 4, false);
        b += std::string(64, '\x40');
        return b;
    };
    const auto gif = [](std::uint16_t screen_w, std::uint16_t screen_h, std::uint16_t w, std::uint16_t h) {
        std::string g = "GIF89a";
        test::put_bytes(g, screen_w, 2, false);
        test::put_bytes(g, screen_h, 2, false);
        g += std::string("\x80\0\0", 3);  // a table of two colours
        g += std::string("\0\0\0\xff\xff\xff", 6);
        g += ',';
        test::put_bytes(g, 0, 4, false);
        test::put_bytes(g, w, 2, false);
        test::put_bytes(g, h, 2, false);
        g += '\0';
        g += std::string("\x02\x02\x4c\x01\0;", 6);
        return g;
    };
    struct Case {
        const char* name;
        std::string bytes;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        // A BMP of more than 16384 x 16384 pixels is refused from its header
        // as too large (the window system's reader refuses it there too).
        {"BMP of 30000 x 30000", bmp(30000, 30000, 24, 0), Outcome::TooLarge},
        {"BMP of 2147483647 x 1", bmp(2147483647, 1, 24, 0), Outcome::TooLarge},
        {"BMP of 30000 x 30000, top down", bmp(30000, -30000, 24, 0), Outcome::TooLarge},
        {"BMP of 4294967295 colours", bmp(8, 8, 8, 4294967295u), Outcome::Invalid},
        {"GIF of 60000 x 60000", gif(60000, 60000, 60000, 60000), Outcome::TooLarge},
        {"GIF of a 1 x 1 screen, a 60000 x 60000 image", gif(1, 1, 60000, 60000), Outcome::Read},
        {"GIF of a 60000 x 1 screen, a 1 x 60000 image", gif(60000, 1, 1, 60000), Outcome::Read},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading r = read_capped(write("h" + std::to_string(++n) + (c.name[0] == 'B' ? ".bmp" : ".gif"), c.bytes));
        EXPECT_EQ(r.outcome, c.outcome) << outcome_name(r.outcome);
        expect_within_limit(r);
    }
}

// A PNG's chunk of `type` given new data, its check sum made again.
std::string png_with_chunk(const std::string& png, const char* type, const std::string& data) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::size_t length =
            static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
            static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
        if (png.compare(at + 4, 4, type) == 0) {
            std::string chunk = std::string(type, 4) + data;
            std::string out = png.substr(0, at);
            test::put_bytes(out, data.size(), 4, true);
            out += chunk;
            test::put_bytes(
                out, crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())), 4, true);
            return out + png.substr(at + 12 + length);
        }
        at += 12 + length;
    }
    return png;
}

// An IHDR's data: width x height, depth, colour type, interlaced or not.
std::string png_header(std::uint32_t width, std::uint32_t height, int depth, int colour_type, int interlace = 0) {
    std::string h;
    test::put_bytes(h, width, 4, true);
    test::put_bytes(h, height, 4, true);
    h += static_cast<char>(depth);
    h += static_cast<char>(colour_type);
    h += std::string("\0\0", 2);
    h += static_cast<char>(interlace);
    return h;
}

// PNG, BMP and GIF files whose headers lie about their data, are cut short,
// or hold what no such picture holds: each refused with the program's message
// before anything of the size claimed is allocated (or, a BMP, read as the
// window system's reader reads it: the rows it holds); and small files that
// claim 16384 x 4100 pixels (more than the most the window system's readers
// were let decode) and do hold them, in runs or in zlib's data, read a row at
// a time: never more held than the kept picture (4096 x 1025) and a few rows.
TEST_F(PictureBudget, PngBmpAndGifThatLieOrClaimMuchFromLittle) {
    const auto grey = [](int x, int y, int) { return (x + y) % 256; };
    const std::string png = test::png_file(8, 8, PNG_COLOR_TYPE_GRAY, 8, false, grey);
    std::string png_cut = test::png_file(64, 64, PNG_COLOR_TYPE_RGB, 8, false,
                                         [](int x, int y, int c) { return (x * 37 + y * 91 + c * 53) % 256; });
    png_cut.resize(png_cut.size() / 2);
    const std::string png_ends_early = test::png_file(64, 64, PNG_COLOR_TYPE_RGB, 8, false,
                                                      [](int x, int y, int c) { return (x * 37 + y * 91 + c) % 256; });
    // Large ones, 16384 x 4100: one bit a pixel, squares of black and white.
    const std::string png_large = test::png_file(16384, 4100, PNG_COLOR_TYPE_GRAY, 1, false,
                                                 [](int x, int y, int) { return (x / 64 + y / 64) % 2; });
    test::BmpSpec rle{40, 16384, 4100, 8, 1, std::vector<std::uint32_t>(256, 0x336699), {}, std::string("\0\1", 2)};
    // A table of two colours; an image of the screen's size whose data are a
    // clear code, index 1 and the end code.
    std::string gif_tiny = "GIF89a";
    test::put_bytes(gif_tiny, 16384, 2, false);
    test::put_bytes(gif_tiny, 4100, 2, false);
    gif_tiny += std::string("\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0", 14);
    test::put_bytes(gif_tiny, 16384, 2, false);
    test::put_bytes(gif_tiny, 4100, 2, false);
    gif_tiny += std::string("\0\x02\x02\x4c\x01\0;", 7);
    const std::string bmp_ok = test::bmp_file({40, 8, 8, 24, 0, {}, {}, test::bmp_rows(8, 8, 24, [](int x, int) {
                                                   return static_cast<std::uint32_t>(x * 30);
                                               })});
    const auto bmp_with = [&bmp_ok](std::size_t at, std::uint32_t value, int bytes) {
        std::string b = bmp_ok;
        for (int k = 0; k < bytes; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<char>(value >> (8 * k));
        return b;
    };
    const std::string gif_ok = test::gif_file({8, 8, 0, 0, 8, 8, 2}, [](int x, int) { return x % 4; });
    std::string gif_interlaced_on_tiny_screen = "GIF89a";
    test::put_bytes(gif_interlaced_on_tiny_screen, 1, 2, false);
    test::put_bytes(gif_interlaced_on_tiny_screen, 1, 2, false);
    gif_interlaced_on_tiny_screen += std::string("\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0", 14);
    test::put_bytes(gif_interlaced_on_tiny_screen, 60000, 2, false);
    test::put_bytes(gif_interlaced_on_tiny_screen, 60000, 2, false);
    gif_interlaced_on_tiny_screen += std::string("\x40\x02\x02\x4c\x01\0;", 7);
    struct Case {
        const char* name;
        std::string bytes;
        Outcome outcome;
        std::uint64_t most_held;  // the most held at once while reading
    };
    constexpr std::uint64_t kMB = 1024 * 1024;
    // The kept picture of 16384 x 4100: 4096 x 1025 at 4 bytes a pixel.
    constexpr std::uint64_t kKeptLarge = 4096u * 1025u * 4u;
    const std::vector<Case> cases = {
        {"PNG claiming 16384 x 16384 in 8 x 8's data",
         png_with_chunk(png, "IHDR", png_header(16384, 16384, 8, PNG_COLOR_TYPE_GRAY)), Outcome::Invalid, 1 * kMB},
        {"PNG claiming 16384 x 16384 interlaced",
         png_with_chunk(png, "IHDR", png_header(16384, 16384, 16, PNG_COLOR_TYPE_RGB_ALPHA, 1)), Outcome::Invalid,
         1 * kMB},
        {"PNG claiming 70000 x 70000", png_with_chunk(png, "IHDR", png_header(70000, 70000, 8, 0)), Outcome::Invalid,
         1 * kMB},
        {"PNG of depth 3", png_with_chunk(png, "IHDR", png_header(8, 8, 3, 0)), Outcome::Invalid, 1 * kMB},
        {"PNG of colour type 5", png_with_chunk(png, "IHDR", png_header(8, 8, 8, 5)), Outcome::Invalid, 1 * kMB},
        {"PNG of width 0", png_with_chunk(png, "IHDR", png_header(0, 8, 8, 0)), Outcome::Invalid, 1 * kMB},
        {"PNG cut in half", png_cut, Outcome::Invalid, 1 * kMB},
        {"PNG whose data claim 64 x 65", png_with_chunk(png_ends_early, "IHDR", png_header(64, 65, 8, 2)),
         Outcome::Invalid, 1 * kMB},
        {"PNG of 16384 x 4100 in few bytes", png_large, Outcome::Read, kKeptLarge + 12 * kMB},
        {"BMP of 16384 x 4100 in runs that end at once", test::bmp_file(rle), Outcome::Read, kKeptLarge + 1 * kMB},
        {"GIF of 16384 x 4100 whose data end at once", gif_tiny, Outcome::Read, kKeptLarge + 1 * kMB},
        // A BMP whose data do not hold its rows is read as the window system's
        // reader reads it: the rows it holds, white for the rest.
        {"BMP whose data start past its end", bmp_with(10, 100000, 4), Outcome::Read, 1 * kMB},
        {"BMP of 8 x 9 in 8 x 8's data", bmp_with(22, 9, 4), Outcome::Read, 1 * kMB},
        {"BMP of 16384 x 8 in 8 x 8's data", bmp_with(18, 16384, 4), Outcome::Read, 1 * kMB},
        {"BMP of 7 bits", bmp_with(28, 7, 2), Outcome::Invalid, 1 * kMB},
        {"BMP of header 41", bmp_with(14, 41, 4), Outcome::Invalid, 1 * kMB},
        {"BMP of width 0", bmp_with(18, 0, 4), Outcome::Invalid, 1 * kMB},
        {"BMP of JPEG data", bmp_with(30, 4, 4), Outcome::Invalid, 1 * kMB},
        {"BMP of runs of 24 bits", bmp_with(30, 1, 4), Outcome::Invalid, 1 * kMB},
        {"BMP cut short", bmp_ok.substr(0, bmp_ok.size() - 30), Outcome::Read, 1 * kMB},
        {"BMP cut inside its header", bmp_ok.substr(0, 30), Outcome::Invalid, 1 * kMB},
        {"BMP of 8 bits, 300 colours",
         test::bmp_file({40, 8, 8, 8, 0, test_palette_of(256), {}, std::string(64, '\1'), 300}), Outcome::Invalid,
         1 * kMB},
        {"BMP of 8 bits whose colours run into its data",
         test::bmp_file({40, 8, 8, 8, 0, test_palette_of(16), {}, std::string(64, '\1'), 256}), Outcome::Invalid,
         1 * kMB},
        {"BMP of runs, top row first",
         test::bmp_file({40, 8, -8, 8, 1, test_palette_of(256), {}, std::string("\0\1", 2)}), Outcome::Read, 1 * kMB},
        {"BMP of fields not one run of bits",
         test::bmp_file({40, 8, 8, 32, 3, {}, {0xFF00FF, 0xFF00, 0xFF}, std::string(256, '\1')}), Outcome::Read,
         1 * kMB},
        {"GIF of a 1 x 1 screen, an interlaced image of 60000 x 60000", gif_interlaced_on_tiny_screen,
         Outcome::TooLarge, 1 * kMB},
        {"GIF cut inside its screen", gif_ok.substr(0, 10), Outcome::Invalid, 1 * kMB},
        {"GIF cut inside its table", gif_ok.substr(0, 16), Outcome::Invalid, 1 * kMB},
        {"GIF of no image", gif_ok.substr(0, 13 + 12) + ";", Outcome::Invalid, 1 * kMB},
        {"GIF of a screen 0 x 8", std::string("GIF89a\0\0\x08\0", 10) + gif_ok.substr(10), Outcome::Invalid, 1 * kMB},
        {"GIF whose codes are of 13 bits", gif_ok.substr(0, 13 + 12 + 10) + "\x0c" + gif_ok.substr(13 + 12 + 11),
         Outcome::Invalid, 1 * kMB},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading r = read_capped(write("l" + std::to_string(++n), c.bytes));
        EXPECT_EQ(r.outcome, c.outcome) << outcome_name(r.outcome);
        expect_within_limit(r);
        if (test::AllocationCap::available()) {
            EXPECT_LE(r.peak, c.most_held);
        }
    }
}

}  // namespace
}  // namespace vek
