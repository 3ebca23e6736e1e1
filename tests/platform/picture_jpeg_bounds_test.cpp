// JPEGs as a TIFF holds them (every kind of colours and scans, in a strip or
// a tile, and the old JPEG) read as libtiff reads them and within the
// budget, libjpeg's whole-picture buffers included; and JPEGs of one pixel
// read as libjpeg gives them at full scale.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/allocation_cap.h"
#include "support/jpeg_kinds.h"
#include "support/picture_reads.h"
#include "support/test_support.h"
#include "support/tiff_reference.h"

namespace vek {
namespace {

using test::CappedRead;
using test::error_of;
using test::expect_within;
using test::JpegColours;
using test::JpegKind;
using test::JpegScans;
using test::kept_by_libtiff;
using test::tiff_read_capped;

constexpr std::uint64_t kMiB = 1024 * 1024;

std::string kind_name(const JpegKind& k, bool tiled, bool old = false) {
    return std::string(test::jpeg_colours_name(k.colours)) + ", " + test::jpeg_scans_name(k.scans) +
           (tiled ? ", a tile" : ", a strip") + (old ? ", old JPEG" : "");
}

// Every kind of JPEG in a TIFF (grey either way, RGB, CIE L*a*b*, YCbCr at
// 4:4:4, 4:2:2, 4:2:0 and 4:1:1, CMYK) claiming 4096 x 4096 pixels with the
// scans of a picture of 32 x 32, read with a budget of 64 MB: refused as too
// large or read, never beyond the budget. Whatever needs more for its
// coefficients than the whole budget is refused (three colours at 4:4:4 in
// several scans: 96 MB; CMYK 128 MB); a baseline strip, which libjpeg
// decodes a row of blocks at a time, is read; the old JPEG is read or, its
// scans ending early, given up by libtiff.
TEST(PictureBudget, EveryJpegATiffHoldsIsRefusedOrReadWithinTheBudget) {
    const test::TempDir dir;
    const auto path = (dir / "jpeg.tif").string();
    constexpr std::uint32_t kSide = 4096;
    constexpr std::uint64_t kBudget = 64 * kMiB;
    struct Case {
        JpegKind kind;
        bool tiled, old;
    };
    std::vector<Case> cases;
    for (const JpegColours c : test::kEveryJpegColours)
        for (const JpegScans s : test::kEveryJpegScans)
            for (const bool tiled : {false, true}) cases.push_back({{c, s}, tiled, false});
    for (const JpegColours c : {JpegColours::Grey, JpegColours::YCbCr444, JpegColours::YCbCr420})
        cases.push_back({{c, JpegScans::Baseline}, false, true});
    int read = 0, too_large = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(kind_name(c.kind, c.tiled, c.old));
        const std::string jpeg = test::jpeg_claiming(test::jpeg_made(c.kind, 32, 32), kSide, kSide);
        test::write_file(path, test::tiff_of_jpeg(jpeg, c.kind.colours, kSide, kSide, c.tiled, c.old));
        const CappedRead r = tiff_read_capped(path, kBudget, 1024);
        expect_within(r, kBudget);
        const int n = r.error.number();
        if (c.old) {
            EXPECT_TRUE(n == 0 || n == kPictureTooLargeNumber || n == kInvalidPictureNumber)
                << n << " " << r.error.what();
        } else {
            EXPECT_TRUE(n == 0 || n == kPictureTooLargeNumber) << n << " " << r.error.what();
        }
        if (n == kPictureTooLargeNumber) {
            EXPECT_STREQ(r.error.what(), kPictureTooLarge);
        }
        const bool several_scans = c.kind.scans != JpegScans::Baseline;
        if (several_scans && test::jpeg_coefficient_bytes(c.kind.colours, kSide) > kBudget) {
            EXPECT_EQ(n, kPictureTooLargeNumber);
        }
        if (!several_scans && !c.tiled && !c.old) {
            EXPECT_EQ(n, 0) << r.error.what();
        }
        if (n == 0) {
            EXPECT_EQ(r.picture.width, 1024);
            ++read;
        }
        if (n == kPictureTooLargeNumber) ++too_large;
    }
    // Both outcomes met: grey, 4:2:0 and 4:1:1 in several scans need 32, 48
    // and 48 MB.
    EXPECT_GT(read, 20);
    EXPECT_GT(too_large, 20);
}

// At the full budget: the TIFF of 713 bytes whose one strip is a progressive
// 4:4:4 JPEG of 16384 x 16384 (1.5 GB of coefficients) is refused before
// anything of the picture is decoded; a 4:2:0 one (768 MB) is read beside
// the kept picture within the budget.
TEST(PictureBudget, AJpegOf16384PixelsASideInATiffAtTheFullBudget) {
    const std::filesystem::path fixture =
        std::filesystem::path(VEK_FUZZ_CORPUS) / "tiff" / "jpeg-progressive-444-claims-16384-in-713-bytes.tif";
    ASSERT_EQ(std::filesystem::file_size(fixture), 713u);
    const CappedRead refused = tiff_read_capped(fixture.string(), kLargestPictureBytes, kLargestPictureSide);
    expect_within(refused, kLargestPictureBytes);
    EXPECT_EQ(refused.error.number(), kPictureTooLargeNumber);
    EXPECT_STREQ(refused.error.what(), kPictureTooLarge);
    if (test::AllocationCap::available()) {
        // The kept picture (4096 x 4096, 64 MB) and no more than a few MB beside it.
        EXPECT_LT(refused.peak, 72 * kMiB);
    }

    const test::TempDir dir;
    const auto path = (dir / "jpeg.tif").string();
    const JpegKind kind{JpegColours::YCbCr420, JpegScans::Progressive};
    ASSERT_EQ(test::jpeg_coefficient_bytes(kind.colours, 16384), 768 * kMiB);
    test::write_file(path, test::tiff_of_jpeg(test::jpeg_claiming(test::jpeg_made(kind, 16, 16), 16384, 16384),
                                              kind.colours, 16384, 16384, false));
    const CappedRead r = tiff_read_capped(path, kLargestPictureBytes, kLargestPictureSide);
    expect_within(r, kLargestPictureBytes);
    ASSERT_EQ(r.error.number(), 0) << r.error.what();
    EXPECT_EQ(r.picture.width, kLargestPictureSide);
    if (test::AllocationCap::available()) {
        EXPECT_GT(r.peak, 768 * kMiB);  // the coefficients were held
    }
}

// Every kind of JPEG in a TIFF (a picture of 64 x 32), and the old JPEG:
// each pixel as libtiff gives it, left to itself.
TEST(PictureDecode, AJpegATiffHoldsReadsAsLibtiffReadsIt) {
    const test::TempDir dir;
    const auto path = (dir / "jpeg.tif").string();
    const auto check = [&](const JpegKind& k, bool tiled, bool old) {
        SCOPED_TRACE(kind_name(k, tiled, old));
        test::write_file(path, test::tiff_of_jpeg(test::jpeg_made(k, 64, 32), k.colours, 64, 32, tiled, old));
        const RasterImage want = kept_by_libtiff(path, kLargestPictureSide);
        ASSERT_EQ(want.width, 64);
        ASSERT_EQ(want.height, 32);
        const RasterImage got = decode_tiff_picture(path);
        ASSERT_EQ(got.width, 64);
        ASSERT_EQ(got.height, 32);
        EXPECT_EQ(got.pixels, want.pixels);
    };
    for (const JpegColours c : test::kEveryJpegColours)
        for (const JpegScans s : test::kEveryJpegScans)
            for (const bool tiled : {false, true}) check({c, s}, tiled, false);
    for (const JpegColours c : {JpegColours::Grey, JpegColours::YCbCr444, JpegColours::YCbCr420})
        check({c, JpegScans::Baseline}, false, true);
}

// libjpeg has what the read leaves it of the budget: a progressive picture
// of 512 x 512 in one strip needs its coefficients (1.5 MB) and the kept
// picture (1 MB) at once; with 64 bytes less than the least budget it reads
// with it is refused as too large, and read with it within it, as libtiff
// reads it. The same picture in one scan reads with less than that, its
// coefficients never held whole.
TEST(PictureBudget, LibjpegHasWhatTheReadLeavesOfTheBudget) {
    const test::TempDir dir;
    constexpr int kSide = 512;
    const std::uint64_t coefficients = test::jpeg_coefficient_bytes(JpegColours::YCbCr444, kSide);
    const std::uint64_t kept = std::uint64_t{kSide} * kSide * 4;
    ASSERT_EQ(coefficients, 1536u * 1024u);
    std::uint64_t least[2] = {};
    for (const JpegScans s : {JpegScans::Progressive, JpegScans::Baseline}) {
        const JpegKind kind{JpegColours::YCbCr444, s};
        SCOPED_TRACE(kind_name(kind, false));
        const auto path = (dir / "jpeg.tif").string();
        test::write_file(path,
                         test::tiff_of_jpeg(test::jpeg_made(kind, kSide, kSide), kind.colours, kSide, kSide, false));
        const std::uint64_t budget =
            test::least_budget([&](std::uint64_t b) { decode_tiff_picture(path, b, kSide); }, 64 * kMiB);
        least[s == JpegScans::Baseline] = budget;
        const RunTimeError short_of_it = error_of([&] { decode_tiff_picture(path, budget - 64, kSide); });
        EXPECT_EQ(short_of_it.number(), kPictureTooLargeNumber) << short_of_it.what();
        const CappedRead r = tiff_read_capped(path, budget, kSide);
        expect_within(r, budget);
        ASSERT_EQ(r.error.number(), 0) << r.error.what();
        EXPECT_EQ(r.picture.pixels, kept_by_libtiff(path, kSide).pixels);
    }
    EXPECT_GT(least[0], coefficients + kept);
    EXPECT_LT(least[1], coefficients + kept);
}

// A JPEG of one pixel whose 8 x 8 block (16 x 16 at 4:2:0) holds other
// colours: the pixel libjpeg gives at full scale, not the block's mean; so
// for the file of that kind in the corpus, (193, 115, 131) where the mean
// is (86, 81, 101), and for one whose scan ends early.
TEST(PictureDecode, AJpegOfOnePixelReadsAsLibjpegGivesItAtFullScale) {
    const test::TempDir dir;
    const auto path = (dir / "one.jpg").string();
    struct Case {
        JpegKind kind;
        bool cut;
    };
    std::vector<Case> cases;
    for (const JpegColours c : {JpegColours::Grey, JpegColours::YCbCr444, JpegColours::YCbCr420, JpegColours::Cmyk})
        for (const JpegScans s : {JpegScans::Baseline, JpegScans::Progressive}) cases.push_back({{c, s}, false});
    cases.push_back({{JpegColours::YCbCr420, JpegScans::Baseline}, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(kind_name(c.kind, false) + (c.cut ? ", its scan cut" : ""));
        const int block = c.kind.colours == JpegColours::YCbCr420 ? 16 : 8;
        std::string bytes = test::jpeg_claiming(test::jpeg_made(c.kind, block, block), 1, 1);
        if (c.cut) bytes = bytes.substr(0, bytes.size() - 20);
        test::write_file(path, bytes);
        int width = 0, height = 0;
        const std::vector<Colour> want = test::libjpeg_pixels(bytes, width, height);
        ASSERT_EQ(want.size(), 1u);
        const RasterImage got = decode_jpeg_picture(path);
        ASSERT_EQ(got.width, 1);
        ASSERT_EQ(got.height, 1);
        EXPECT_EQ(got.at(0, 0), want[0]);
    }
    const RasterImage fixture = decode_jpeg_picture(
        (std::filesystem::path(VEK_FUZZ_CORPUS) / "jpeg" / "one-pixel-of-a-varied-block.jpg").string());
    ASSERT_EQ(fixture.width, 1);
    EXPECT_EQ(fixture.at(0, 0), rgb_colour(193, 115, 131));
}

}  // namespace
}  // namespace vek
