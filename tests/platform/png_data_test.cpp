// A PNG's image data, inflated by the reader itself, are read or refused as
// libpng reads or refuses them with zlib inflating them: however the data
// are split in IDAT chunks, and whatever of them, their chunks or their
// CRC-32 is changed or cut.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "platform/kept_picture.h"
#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/picture_fixtures.h"
#include "support/test_support.h"

namespace vek {
namespace {

std::string be32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<std::uint32_t>(data.size())) + body +
           be32(static_cast<std::uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

struct Chunk {
    std::string type, data;
};

std::vector<Chunk> chunks_of(const std::string& png) {
    std::vector<Chunk> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = static_cast<std::uint32_t>(
            static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
            static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, n)});
        at += 12 + n;
    }
    return out;
}

// The picture read by libpng alone, zlib inflating its data, as the reader
// had it read (the Adler-32 not checked, every row of every pass read, the
// chunks after them not): RGB of 8 bits a sample, or none if refused.
std::vector<Colour> libpng_read(const std::string& png, int& width, int& height) {
    struct Source {
        const std::string* bytes;
        std::size_t at = 0;
    } source{&png};
    png_structp p = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp q, png_const_charp) { png_longjmp(q, 1); },
        [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(p);
    std::vector<Colour> pixels;
    std::vector<png_byte> image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return {};
    }
    png_set_option(p, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_read_fn(p, &source, [](png_structp q, png_bytep data, std::size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(q));
        if (s->bytes->size() - s->at < n) png_error(q, "Read Error");
        std::copy_n(s->bytes->data() + s->at, n, data);
        s->at += n;
    });
    png_read_info(p, info);
    width = static_cast<int>(png_get_image_width(p, info));
    height = static_cast<int>(png_get_image_height(p, info));
    png_set_interlace_handling(p);
    png_read_update_info(p, info);
    image.resize(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows.push_back(image.data() + static_cast<std::size_t>(y) * width * 3);
    png_read_image(p, rows.data());
    png_destroy_read_struct(&p, &info, nullptr);
    for (std::size_t i = 0; i < image.size(); i += 3)
        pixels.push_back(rgb_colour(image[i], image[i + 1], image[i + 2]));
    return pixels;
}

// Ours: the pixels, or none if refused as no picture (any other refusal fails).
std::vector<Colour> our_read(const test::TempDir& dir, const std::string& png) {
    test::write_file(dir / "p.png", png);
    try {
        const RasterImage got = decode_png_picture((dir / "p.png").string());
        std::vector<Colour> pixels;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) pixels.push_back(got.at(x, y));
        return pixels;
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), kInvalidPictureNumber) << e.what();
        return {};
    }
}

// The file of `head` (signature and chunks before the data), the image data
// in IDAT chunks of `piece` bytes, and `tail` (the chunks after).
std::string with_data(const std::string& head, const std::string& data, std::size_t piece, const std::string& tail) {
    std::string out = head;
    for (std::size_t at = 0; at < data.size(); at += piece) out += chunk("IDAT", data.substr(at, piece));
    return out + tail;
}

TEST(PngData, ReadOrRefusedAsLibpngWithZlibReadsOrRefusesThem) {
    const test::TempDir dir;
    std::mt19937 random(2026);
    int cases = 0, refused = 0;
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
        const std::string png = test::png_file(37, 23, PNG_COLOR_TYPE_RGB, 8, interlaced, [](int x, int y, int c) {
            return (x * 7 + y * 3 + c * 50) % 13 == 0 ? (x * y) % 256 : (x / 5 + y / 4 + c) * 20 % 256;
        });
        std::string head = png.substr(0, 8), data;
        for (const Chunk& c : chunks_of(png)) {
            if (c.type == "IDAT") data += c.data;
            else if (c.type != "IEND") head += chunk(c.type, c.data);
        }
        const std::string end = chunk("IEND", "");
        const auto expect_same = [&](const std::string& bytes, const std::string& what) {
            SCOPED_TRACE(what);
            int width = 0, height = 0;
            const std::vector<Colour> want = libpng_read(bytes, width, height);
            const std::vector<Colour> got = our_read(dir, bytes);
            EXPECT_EQ(got.size(), want.size());
            EXPECT_TRUE(got == want);
            refused += want.empty();
            ++cases;
        };
        // The data split in chunks of every size up to 9 bytes, and a few more.
        for (std::size_t piece : {1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 1000, 100000}) {
            const std::string whole = with_data(head, data, piece, end);
            int width = 0, height = 0;
            ASSERT_FALSE(libpng_read(whole, width, height).empty());
            expect_same(whole, "in pieces of " + std::to_string(piece));
        }
        // Cut anywhere in the data or just after it.
        const std::string in_7 = with_data(head, data, 7, end);
        for (std::size_t cut = head.size(); cut < in_7.size(); cut += 1 + cut % 5)
            expect_same(in_7.substr(0, cut), "cut at " + std::to_string(cut));
        // Each IDAT chunk's CRC-32 wrong (one after the data ends among them).
        const std::string extra = chunk("IDAT", "more");
        const std::string with_extra = with_data(head, data, 50, "") + extra + end;
        for (std::size_t at = head.size(); at + 12 <= with_extra.size(); at += 62) {
            std::string b = with_extra;
            b[at + 8] = static_cast<char>(b[at + 8] ^ 0x40);  // a byte of the chunk, its CRC-32 left
            expect_same(b, "chunk at " + std::to_string(at) + " changed");
        }
        // The data changed, each byte of them in turn, the CRC-32 made anew:
        // codes no stream has, distances too far, the end and the Adler-32.
        for (std::size_t at = 0; at < data.size(); ++at)
            for (unsigned char change : {0x01, 0x20, 0xff}) {
                std::string d = data;
                d[at] = static_cast<char>(d[at] ^ change);
                expect_same(with_data(head, d, 1 + at % 40, end), "data byte " + std::to_string(at));
            }
        // The data cut short, with right CRC-32s; with bytes after the
        // stream; with a few bytes made up.
        for (std::size_t keep = 0; keep < data.size(); keep += 1 + keep % 3)
            expect_same(with_data(head, data.substr(0, keep), 10, end), "data cut at " + std::to_string(keep));
        expect_same(with_data(head, data + "and more", 10, end), "bytes after the data");
        // One IDAT chunk longer than libpng's bound for the picture (which it
        // only warns of): the data, then 8.1 MB more.
        const std::string long_data = data + std::string(8100000, '\0');
        expect_same(with_data(head, long_data, long_data.size(), end), "an IDAT chunk longer than the picture needs");
        for (int k = 0; k < 200; ++k) {
            std::string d = data;
            for (int n = 0; n < 3; ++n) d[random() % d.size()] = static_cast<char>(random());
            expect_same(with_data(head, d, 1 + static_cast<std::size_t>(k) % 60, end), "random " + std::to_string(k));
        }
        // Chunks other than the data: an optional one with a wrong CRC-32 is
        // dropped; the header's wrong is refused; a chunk between two IDAT.
        std::string text = chunk("tEXt", std::string("Title\0x", 7));
        text[text.size() - 1] = static_cast<char>(text.back() ^ 1);
        expect_same(head + text + with_data("", data, 30, end), "an optional chunk's CRC-32 wrong");
        std::string bad_header = with_data(head, data, 30, end);
        bad_header[8 + 8 + 13] = static_cast<char>(bad_header[8 + 8 + 13] ^ 1);  // the header's CRC-32
        expect_same(bad_header, "the header's CRC-32 wrong");
        expect_same(with_data(head, data.substr(0, 40), 40, "") + chunk("tEXt", std::string("a\0b", 3)) +
                        with_data("", data.substr(40), 40, end),
                    "a chunk between two IDAT");
    }
    EXPECT_GT(cases, 2000);
    EXPECT_GT(refused, 400);
}

}  // namespace
}  // namespace vek
