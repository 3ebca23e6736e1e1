// The program's own BMP reader against the window system's (Qt's BMP reader,
// tests/support/bmp_reference.h) over every BMP of the fuzz corpus
// (tests/fuzz/corpus/bmp, what the fuzzers found among it): each file read
// or refused as Qt's reader reads or refuses it, with the same pixels, but
// for those whose value Qt leaves undefined (memory it never wrote, a byte
// past the end of the file), white here, and the colours of a mask of more
// than 8 bits in one run, which Qt shows as 0 and the program as their
// highest 8 bits.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_header.h"
#include "support/bmp_reference.h"

namespace vek {
namespace {

std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(BmpCorpus, EveryCorpusBmpReadOrRefusedAsTheWindowSystemReadsOrRefusesIt) {
    const std::filesystem::path corpus = std::filesystem::path(VEK_TEST_DATA) / ".." / "fuzz" / "corpus" / "bmp";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(corpus))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int read = 0, refused = 0, not_known = 0, past_end = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        const test::BmpReference qt = test::bmp_reference(f.string());
        ASSERT_TRUE(qt.consistent);
        bool ours = true;
        RasterImage mine;
        try {
            mine = decode_bmp_picture(f.string());
        } catch (const RunTimeError& e) {
            // An invalid picture, or one of more pixels than a picture may hold.
            if (e.number() == kPictureTooLargeNumber) {
                EXPECT_STREQ(e.what(), kPictureTooLarge);
            } else {
                EXPECT_EQ(e.number(), kInvalidPictureNumber) << e.what();
                EXPECT_STREQ(e.what(), kInvalidPicture);
            }
            ours = false;
        }
        EXPECT_EQ(ours, qt.read) << (qt.read ? "Qt reads it" : "Qt refuses it");
        (qt.read ? read : refused) += 1;
        if (!ours || !qt.read) continue;
        int kept_width = 0, kept_height = 0;
        kept_picture_size(static_cast<std::uint64_t>(qt.width), static_cast<std::uint64_t>(qt.height),
                          kLargestPictureSide, kept_width, kept_height);
        ASSERT_EQ(mine.width, kept_width);
        ASSERT_EQ(mine.height, kept_height);
        // A picture larger than it is kept is averaged: only its size is compared.
        if (qt.pixels.empty() || kept_width != qt.width || kept_height != qt.height) continue;
        const test::WideMasks wide = test::bmp_wide_masks(bytes_of(f));
        if (wide.colour[3]) continue;
        int wrong = 0;
        for (std::size_t k = 0; k < qt.pixels.size(); ++k) {
            const Colour m = mine.pixels[k], q = qt.pixels[k];
            bool same = true;
            if (!qt.known[k]) {
                same = m == kWhite;
                ++not_known;
            } else if (qt.past_end[k] && m == kWhite) {
                ++past_end;
            } else {
                same = (wide.colour[0] || colour_red(m) == colour_red(q)) &&
                       (wide.colour[1] || colour_green(m) == colour_green(q)) &&
                       (wide.colour[2] || colour_blue(m) == colour_blue(q));
            }
            if (!same && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << k % static_cast<std::size_t>(qt.width) << ","
                              << k / static_cast<std::size_t>(qt.width) << ": " << std::hex << m << ", Qt's " << q
                              << (qt.known[k] ? "" : " (not known)");
        }
        EXPECT_EQ(wrong, 0);
    }
    // The corpus holds files Qt reads and files it refuses, pixels it leaves
    // undefined and pixels it lays from past the end of the file.
    EXPECT_GE(read, 20);
    EXPECT_GE(refused, 20);
    EXPECT_GT(not_known, 0);
    EXPECT_GT(past_end, 0);
}

}  // namespace
}  // namespace vek
