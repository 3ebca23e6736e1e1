// Every PNG of the fuzz corpus (tests/fuzz/corpus/png) is read or refused as
// the reference reader, libpng with zlib (its calls and options are written
// down in tests/support/png_reference.h), reads or refuses it, with the same
// pixels; among them the files of the faults the program had, whose outcome
// is stated here as libpng with zlib gives it; and more of each kind, made
// here.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/png_kinds.h"
#include "support/png_reference.h"
#include "support/test_support.h"

namespace vek {
namespace {

const std::filesystem::path kPngCorpus = std::filesystem::path(VEK_FUZZ_CORPUS) / "png";

std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Ours {
    bool read = false;
    RasterImage picture;
};

// The program's reading of a file: the picture, or refused as an invalid
// picture (any other refusal fails the test).
Ours ours(const std::filesystem::path& path) {
    Ours o;
    try {
        o.picture = decode_png_picture(path.string());
        o.read = true;
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), kInvalidPictureNumber) << e.what();
        EXPECT_STREQ(e.what(), kInvalidPicture);
    }
    return o;
}

void expect_as_reference(const std::filesystem::path& path) {
    const test::PngReference want = test::png_reference(bytes_of(path));
    const Ours got = ours(path);
    EXPECT_EQ(got.read, want.read) << (want.read ? "libpng with zlib reads it" : "libpng with zlib refuses it");
    if (!got.read || !want.read) return;
    ASSERT_EQ(got.picture.width, static_cast<int>(want.width));
    ASSERT_EQ(got.picture.height, static_cast<int>(want.height));
    EXPECT_TRUE(got.picture.pixels == want.pixels) << "other pixels";
}

// The files of the faults: a chunk declaring 2 GB in a file of 50 bytes; every
// row's bytes then a block of type 3; a dynamic block whose code-length code
// has no codes, cut within its lengths; a first image data run cut before it
// gives a byte, then a whole one after another chunk; and the stream's
// Adler-32 cut more than one IDAT chunk past the last row's bytes (which
// libpng never reads).
TEST(PngCorpus, TheFilesOfThePngFaultsAreReadOrRefusedAsLibpngWithZlibTakesThem) {
    struct Case {
        const char* file;
        bool read;
    };
    for (const Case c :
         {Case{"png_tEXt_2GB_declared.png", false}, Case{"png_rows_then_type3.png", false},
          Case{"png_empty_code_length_code_cut.png", false}, Case{"png_first_idat_run_cut_second_run_whole.png", false},
          Case{"png_adler_cut_after_next_idat.png", true}}) {
        SCOPED_TRACE(c.file);
        const auto path = kPngCorpus / c.file;
        ASSERT_TRUE(std::filesystem::exists(path));
        const Ours got = ours(path);
        EXPECT_EQ(got.read, c.read);
        if (c.read) {
            EXPECT_EQ(got.picture.width, 4);
            EXPECT_EQ(got.picture.height, 2);
        }
    }
}

TEST(PngCorpus, EveryCorpusFileReadOrRefusedAsLibpngWithZlibReadsOrRefusesIt) {
    int files = 0;
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(kPngCorpus))
        if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        SCOPED_TRACE(p.filename().string());
        expect_as_reference(p);
        ++files;
    }
    EXPECT_GT(files, 100);
}

// More of each kind of the faults, on pictures of every layout: what follows
// the last row's bytes (a block of type 3, a distance before the data, the
// literal/length code 286, a stored block's wrong length, a code-length code
// of no codes, whole or cut), in one IDAT chunk or in many; the first run cut
// after each of its bytes and another after a chunk between; the Adler-32 cut
// or damaged in the IDAT chunks after the rows'.
TEST(PngCorpus, MoreOfEachKindOfTheFaultsAsLibpngWithZlibTakesThem) {
    const test::TempDir dir;
    const auto path = dir / "p.png";
    int cases = 0, read = 0;
    const auto same = [&](const std::string& bytes, const std::string& what) {
        SCOPED_TRACE(what);
        test::write_file(path, bytes);
        const test::PngReference want = test::png_reference(bytes);
        expect_as_reference(path);
        ++cases;
        read += want.read;
    };
    struct Layout {
        int width, height, colour_type, depth;
        bool interlaced;
    };
    for (const Layout l :
         {Layout{4, 2, 0, 8, false}, Layout{5, 3, 2, 8, true}, Layout{7, 1, 6, 16, false}, Layout{9, 9, 3, 2, true}}) {
        const std::string head =
            test::png_head(static_cast<std::uint32_t>(l.width), static_cast<std::uint32_t>(l.height), l.colour_type,
                           l.depth, l.interlaced) +
            (l.colour_type == 3 ? test::png_chunk("PLTE", std::string(12, '\x40')) : "");
        // The rows as stored: each pass's rows, a filter byte and its samples.
        const int channels = l.colour_type == 2 ? 3 : l.colour_type == 6 ? 4 : 1;
        std::string rows;
        const int starts_x[7] = {0, 4, 0, 2, 0, 1, 0}, starts_y[7] = {0, 0, 4, 0, 2, 0, 1};
        const int steps_x[7] = {8, 8, 4, 4, 2, 2, 1}, steps_y[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < (l.interlaced ? 7 : 1); ++pass) {
            const int x0 = l.interlaced ? starts_x[pass] : 0, y0 = l.interlaced ? starts_y[pass] : 0;
            const int dx = l.interlaced ? steps_x[pass] : 1, dy = l.interlaced ? steps_y[pass] : 1;
            const int columns = l.width > x0 ? (l.width - x0 + dx - 1) / dx : 0;
            if (columns == 0) continue;
            for (int y = y0; y < l.height; y += dy) {
                rows += '\0';
                const int bytes = (columns * channels * l.depth + 7) / 8;
                for (int k = 0; k < bytes; ++k) rows += static_cast<char>((k * 37 + y * 11) % 251);
            }
        }
        const std::string name = std::to_string(l.width) + " x " + std::to_string(l.height) + " type " +
                                 std::to_string(l.colour_type) + ": ";
        for (const test::AfterRows after : {test::AfterRows::End, test::AfterRows::Type3, test::AfterRows::FarDistance,
                                            test::AfterRows::BadLiteral, test::AfterRows::BadStoredLength,
                                            test::AfterRows::EmptyCodeLengths, test::AfterRows::EmptyCodeLengthsCut}) {
            const std::string data = test::zlib_rows_then(rows, after);
            for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{4}, rows.size() + 7})
                same(test::png_of_data(head, data, piece), name + "after the rows " +
                                                               std::to_string(static_cast<int>(after)) +
                                                               ", pieces of " + std::to_string(piece));
        }
        const std::string data = test::zlib_rows_then(rows, test::AfterRows::End);
        for (std::size_t cut = 0; cut < 6; ++cut)
            same(head + test::png_chunk("IDAT", data.substr(0, cut)) + test::png_chunk("tEXt", std::string("a\0b", 3)) +
                     test::png_chunk("IDAT", data) + test::png_chunk("IEND", ""),
                 name + "first run cut at " + std::to_string(cut));
        const std::string no_adler = data.substr(0, data.size() - 4), adler = data.substr(data.size() - 4);
        for (std::size_t kept = 0; kept < 4; ++kept) {
            same(head + test::png_chunk("IDAT", no_adler) + test::png_chunk("IDAT", adler.substr(0, kept)) +
                     test::png_chunk("IDAT", "") + test::png_chunk("IEND", ""),
                 name + "Adler-32 cut to " + std::to_string(kept) + ", an IDAT chunk after");
            same(head + test::png_chunk("IDAT", no_adler) + test::png_chunk("IDAT", adler.substr(0, kept)) +
                     test::png_chunk("IEND", ""),
                 name + "Adler-32 cut to " + std::to_string(kept));
        }
        same(head + test::png_chunk("IDAT", no_adler) + test::png_chunk("IDAT", adler) +
                 test::png_chunk("IDAT", "damage") + test::png_chunk("IEND", ""),
             name + "damage two IDAT chunks past the rows");
    }
    EXPECT_GT(cases, 150);
    EXPECT_GT(read, 20);
}

}  // namespace
}  // namespace vek
