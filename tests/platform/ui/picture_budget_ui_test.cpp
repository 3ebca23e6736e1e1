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

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_header.h"
#include "platform/ui/picture_file.h"
#include "support/allocation_cap.h"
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
        // The window system's reader refuses a BMP of more than 16384 x 16384
        // pixels from its header.
        {"BMP of 30000 x 30000", bmp(30000, 30000, 24, 0), Outcome::Invalid},
        {"BMP of 2147483647 x 1", bmp(2147483647, 1, 24, 0), Outcome::Invalid},
        {"BMP of 30000 x 30000, top down", bmp(30000, -30000, 24, 0), Outcome::Invalid},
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

}  // namespace
}  // namespace vek
