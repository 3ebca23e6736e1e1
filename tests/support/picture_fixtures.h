#pragma once
// Picture files made byte by byte for the picture readers' tests: TIFF files
// of any tags (either byte order; strips or tiles compressed with none, LZW,
// PackBits, Deflate or JPEG, each written here) and JPEG files (written with
// libjpeg).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <string>
#include <utility>
#include <vector>

namespace vek::test {

// ---- bytes ----

inline void put_bytes(std::string& out, std::uint64_t v, int n, bool big_endian) {
    for (int i = 0; i < n; ++i) {
        const int shift = 8 * (big_endian ? n - 1 - i : i);
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// ---- compressions of a strip or tile ----

enum class TiffCompression { None = 1, Lzw = 5, Jpeg = 7, Deflate = 8, PackBits = 32773 };

inline const char* compression_name(TiffCompression c) {
    switch (c) {
    case TiffCompression::None: return "none";
    case TiffCompression::Lzw: return "LZW";
    case TiffCompression::Jpeg: return "JPEG";
    case TiffCompression::Deflate: return "Deflate";
    case TiffCompression::PackBits: return "PackBits";
    }
    return "?";
}

// PackBits: literal runs of up to 128 bytes.
inline std::string packbits(const std::string& bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 128) {
        const std::size_t n = std::min<std::size_t>(128, bytes.size() - at);
        out += static_cast<char>(n - 1);
        out += bytes.substr(at, n);
    }
    return out;
}

// LZW as TIFF has it (codes from the most significant bit): each byte as its
// own code of 9 bits, the table cleared every 200 codes so that the codes
// never grow to 10 bits, then end of information.
inline std::string lzw(const std::string& bytes) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    const auto code = [&](std::uint32_t c) {
        bits = (bits << 9) | c;
        count += 9;
        while (count >= 8) {
            out += static_cast<char>((bits >> (count - 8)) & 0xFF);
            count -= 8;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 200 == 0) code(256);
        code(static_cast<unsigned char>(bytes[i]));
    }
    code(257);
    if (count > 0) out += static_cast<char>((bits << (8 - count)) & 0xFF);
    return out;
}

// A zlib stream of stored (uncompressed) Deflate blocks.
inline std::string deflate_stored(const std::string& bytes) {
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, bytes.size() - at);
        const bool last = at + n == bytes.size();
        out += static_cast<char>(last ? 1 : 0);
        put_bytes(out, n, 2, false);
        put_bytes(out, 0xFFFF ^ n, 2, false);
        out += bytes.substr(at, n);
        at += n;
    } while (at < bytes.size());
    std::uint32_t a = 1, b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    put_bytes(out, (b << 16) | a, 4, true);
    return out;
}

// A JPEG of `width` x `height` pixels of `components` samples each (1 grey,
// 3 RGB kept as RGB, no colour transform, every component at full resolution),
// from `samples` row by row.
inline std::string jpeg_of(const std::string& samples, int width, int height, int components, bool progressive = false,
                           int quality = 95, const std::vector<jpeg_scan_info>* script = nullptr) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    if (components == 3) jpeg_set_colorspace(&c, JCS_RGB);
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    if (script != nullptr) {
        c.scan_info = script->data();
        c.num_scans = static_cast<int>(script->size());
    }
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<char*>(samples.data() + static_cast<std::size_t>(y) * width * components));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

inline std::string compress(TiffCompression c, const std::string& bytes, int width, int height, int components) {
    switch (c) {
    case TiffCompression::None: return bytes;
    case TiffCompression::Lzw: return lzw(bytes);
    case TiffCompression::PackBits: return packbits(bytes);
    case TiffCompression::Deflate: return deflate_stored(bytes);
    case TiffCompression::Jpeg: return jpeg_of(bytes, width, height, components);
    }
    return bytes;
}

// ---- TIFF files ----

constexpr std::uint16_t kTiffShort = 3, kTiffLong = 4;

struct TiffTag {
    std::uint16_t tag, type;
    std::vector<std::uint64_t> values;
};

// A classic TIFF of one image: the header, `data` (strips or tiles), the
// directory of `tags` (in the order of their numbers, tags of one number in
// the order given) and the values that do not fit their entries. The values
// of StripOffsets and TileOffsets (273, 324) are places within `data`.
inline std::string tiff_file(bool big_endian, std::vector<TiffTag> tags, const std::string& data) {
    std::stable_sort(tags.begin(), tags.end(), [](const TiffTag& a, const TiffTag& b) { return a.tag < b.tag; });
    std::string out = big_endian ? "MM" : "II";
    put_bytes(out, 42, 2, big_endian);
    const std::uint64_t ifd = 8 + data.size() + (data.size() % 2);
    put_bytes(out, ifd, 4, big_endian);
    out += data;
    if (data.size() % 2) out += '\0';
    std::uint64_t after = ifd + 2 + 12 * tags.size() + 4;
    std::string extra;
    put_bytes(out, tags.size(), 2, big_endian);
    for (const TiffTag& t : tags) {
        put_bytes(out, t.tag, 2, big_endian);
        put_bytes(out, t.type, 2, big_endian);
        put_bytes(out, t.values.size(), 4, big_endian);
        const int size = t.type == kTiffShort ? 2 : 4;
        const std::uint64_t moved = t.tag == 273 || t.tag == 324 ? 8 : 0;
        std::string values;
        for (const std::uint64_t v : t.values) put_bytes(values, v + moved, size, big_endian);
        if (values.size() <= 4) {
            values.resize(4, '\0');
            out += values;
        } else {
            put_bytes(out, after + extra.size(), 4, big_endian);
            extra += values;
        }
    }
    put_bytes(out, 0, 4, big_endian);  // no next image
    out += extra;
    return out;
}

// The test picture: pixel (x, y) has red 10 + 12 x, green 10 + 13 y, blue 200
// (x < 20, y < 18).
inline int test_red(int x) { return 10 + 12 * x; }
inline int test_green(int y) { return 10 + 13 * y; }
constexpr int kTestBlue = 200;

// The RGB samples of the test picture's rows [top, top + rows) and columns
// [left, left + width), black outside the picture of `picture_width` x `picture_height`.
inline std::string test_samples(int left, int top, int width, int rows, int picture_width, int picture_height) {
    std::string out;
    for (int y = top; y < top + rows; ++y)
        for (int x = left; x < left + width; ++x) {
            const bool inside = x < picture_width && y < picture_height;
            out += static_cast<char>(inside ? test_red(x) : 0);
            out += static_cast<char>(inside ? test_green(y) : 0);
            out += static_cast<char>(inside ? kTestBlue : 0);
        }
    return out;
}

// The tags and data of the test picture, `width` x `height` RGB, in strips of
// `rows_per_strip` rows or (tile > 0) in tiles of tile x tile pixels.
struct TiffImage {
    std::vector<TiffTag> tags;
    std::string data;
};

inline TiffImage test_tiff(int width, int height, TiffCompression c, int rows_per_strip, int tile = 0) {
    TiffImage image;
    std::vector<std::uint64_t> offsets, counts;
    const auto add = [&](const std::string& block) {
        offsets.push_back(image.data.size());
        counts.push_back(block.size());
        image.data += block;
        if (image.data.size() % 2) image.data += '\0';
    };
    if (tile > 0) {
        for (int ty = 0; ty < height; ty += tile)
            for (int tx = 0; tx < width; tx += tile)
                add(compress(c, test_samples(tx, ty, tile, tile, width, height), tile, tile, 3));
    } else {
        for (int y = 0; y < height; y += rows_per_strip) {
            const int rows = std::min(rows_per_strip, height - y);
            add(compress(c, test_samples(0, y, width, rows, width, height), width, rows, 3));
        }
    }
    image.tags = {{256, kTiffLong, {static_cast<std::uint64_t>(width)}},
                  {257, kTiffLong, {static_cast<std::uint64_t>(height)}},
                  {258, kTiffShort, {8, 8, 8}},
                  {259, kTiffShort, {static_cast<std::uint64_t>(c)}},
                  {262, kTiffShort, {2}},  // RGB
                  {277, kTiffShort, {3}},
                  {284, kTiffShort, {1}}};
    if (tile > 0) {
        image.tags.push_back({322, kTiffLong, {static_cast<std::uint64_t>(tile)}});
        image.tags.push_back({323, kTiffLong, {static_cast<std::uint64_t>(tile)}});
        image.tags.push_back({324, kTiffLong, offsets});
        image.tags.push_back({325, kTiffLong, counts});
    } else {
        image.tags.push_back({273, kTiffLong, offsets});
        image.tags.push_back({278, kTiffLong, {static_cast<std::uint64_t>(rows_per_strip)}});
        image.tags.push_back({279, kTiffLong, counts});
    }
    return image;
}

// The TIFF of 162 bytes a fuzzer made: 32767 x 30 pixels of LZW-compressed
// samples, SamplesPerPixel given twice, 24577 and then 1 (a decoder taking
// the first would fill 32767 x 30 x 24577 bytes, 24 GB).
inline std::string fuzzed_tiff() {
    std::string tiff = "II";
    put_bytes(tiff, 42, 2, false);
    put_bytes(tiff, 8, 4, false);
    put_bytes(tiff, 11, 2, false);
    const auto entry = [&tiff](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        put_bytes(tiff, tag, 2, false);
        put_bytes(tiff, type, 2, false);
        put_bytes(tiff, 1, 4, false);
        put_bytes(tiff, value, 4, false);
    };
    entry(256, 3, 32767);
    entry(257, 3, 30);
    entry(258, 3, 8);
    entry(259, 3, 5);
    entry(262, 3, 1);
    entry(273, 4, 150);
    entry(277, 3, 24577);
    entry(277, 3, 1);
    entry(278, 3, 30);
    entry(279, 4, 12);
    entry(284, 3, 1);
    put_bytes(tiff, 0, 4, false);
    while (tiff.size() < 162) tiff += '\x80';
    return tiff;
}

// A grey progressive JPEG of `width` x `height` whose scans each code their
// coefficients whole (the DC values, then AC 1 to 63): a scan repeated after
// them codes nothing new yet is no bogus progression.
inline std::string grey_jpeg_whole_scans(int width, int height) {
    const std::vector<jpeg_scan_info> script = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
    std::string samples(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7 % 251);
    return jpeg_of(samples, width, height, 1, false, 90, &script);
}

// The places of the scans of a JPEG: each from its SOS marker to the marker
// that ends its data.
inline std::vector<std::pair<std::size_t, std::size_t>> jpeg_scans(const std::string& jpeg) {
    std::vector<std::pair<std::size_t, std::size_t>> scans;
    const auto byte = [&jpeg](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    std::size_t i = 2;
    while (i + 4 <= jpeg.size() && byte(i) == 0xFF) {
        const unsigned char marker = byte(i + 1);
        if (marker == 0xD9) break;
        const std::size_t length = static_cast<std::size_t>(byte(i + 2)) << 8 | byte(i + 3);
        std::size_t end = i + 2 + length;
        if (marker == 0xDA) {
            // The data run to the next marker other than a stuffed byte or a restart.
            while (end + 1 < jpeg.size() &&
                   !(byte(end) == 0xFF && byte(end + 1) != 0 && !(byte(end + 1) >= 0xD0 && byte(end + 1) <= 0xD7)))
                ++end;
            scans.emplace_back(i, end);
        }
        i = end;
    }
    return scans;
}

// The JPEG with its scan number `scan` (from 0) given `times` times more
// right after it.
inline std::string jpeg_scan_repeated(const std::string& jpeg, std::size_t scan, int times) {
    const auto [from, to] = jpeg_scans(jpeg).at(scan);
    std::string out = jpeg.substr(0, to);
    const std::string once = jpeg.substr(from, to - from);
    out.reserve(jpeg.size() + once.size() * static_cast<std::size_t>(times));
    for (int n = 0; n < times; ++n) out += once;
    return out + jpeg.substr(to);
}

// A JPEG whose frame header (SOF0 or SOF2) is made to claim width x height
// pixels; its data stay those of the picture it was.
inline std::string jpeg_claiming(std::string jpeg, std::uint32_t width, std::uint32_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
            (static_cast<unsigned char>(jpeg[i + 1]) == 0xC0 || static_cast<unsigned char>(jpeg[i + 1]) == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            break;
        }
    return jpeg;
}

}  // namespace vek::test
