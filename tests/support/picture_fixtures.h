#pragma once
// Picture files made byte by byte for the picture readers' tests: TIFF files
// of any tags (either byte order; strips or tiles compressed with none, LZW,
// PackBits, Deflate or JPEG, each written here), JPEG files (written with
// libjpeg), PNG files (written with libpng), and BMP and GIF files (written
// here, GIF's LZW coding too).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <map>
#include <png.h>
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
// 3 RGB, 4 CMYK), from `samples` row by row, written by libjpeg with its
// defaults for them and then what `set_up` makes of its settings.
inline std::string jpeg_written(const std::string& samples, int width, int height, int components,
                                const std::function<void(jpeg_compress_struct&)>& set_up) {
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
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    set_up(c);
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

// A JPEG of `width` x `height` pixels of `components` samples each (1 grey,
// 3 RGB kept as RGB, no colour transform, every component at full resolution),
// from `samples` row by row.
inline std::string jpeg_of(const std::string& samples, int width, int height, int components, bool progressive = false,
                           int quality = 95, const std::vector<jpeg_scan_info>* script = nullptr) {
    return jpeg_written(samples, width, height, components, [&](jpeg_compress_struct& c) {
        if (components == 3) jpeg_set_colorspace(&c, JCS_RGB);
        for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
        jpeg_set_quality(&c, quality, TRUE);
        if (progressive) jpeg_simple_progression(&c);
        if (script != nullptr) {
            c.scan_info = script->data();
            c.num_scans = static_cast<int>(script->size());
        }
    });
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

// A JPEG whose frame header (baseline, extended or progressive: SOF0 to
// SOF2) is made to claim width x height pixels; its data stay those of the
// picture it was.
inline std::string jpeg_claiming(std::string jpeg, std::uint32_t width, std::uint32_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// ---- PNG, BMP, GIF ----

// A sample of a test picture: channel `c` of pixel (x, y), 0 to `most`.
using SampleOf = std::function<int(int x, int y, int c)>;

// A PNG of width x height, colour type and bit depth as PNG numbers them,
// interlaced (Adam7) or not, with samples from `sample` (for a palette type
// the index, into a palette of 2^depth colours, made here). `transparent`
// adds a tRNS chunk: for a palette, every third colour half clear and the
// first one clear; for grey or RGB, the colour whose samples are all 0.
inline std::string png_file(int width, int height, int colour_type, int depth, bool interlaced, const SampleOf& sample,
                            bool transparent = false) {
    std::string out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    png_set_write_fn(
        p, &out,
        [](png_structp w, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(w))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(p, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int colours = 1 << depth;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        for (int k = 0; k < colours; ++k)
            palette.push_back(png_color{static_cast<png_byte>(k * 37 % 256), static_cast<png_byte>(255 - k * 11 % 256),
                                        static_cast<png_byte>(k * 5 % 256)});
        png_set_PLTE(p, info, palette.data(), colours);
        if (transparent) {
            for (int k = 0; k < colours; ++k) alphas.push_back(k == 0 ? 0 : (k % 3 == 0 ? 128 : 255));
            png_set_tRNS(p, info, alphas.data(), colours, nullptr);
        }
    } else if (transparent && (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_RGB)) {
        png_color_16 clear{};
        png_set_tRNS(p, info, nullptr, 0, &clear);
    }
    png_write_info(p, info);
    const int channels = colour_type == PNG_COLOR_TYPE_RGB          ? 3
                         : colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    const int passes = png_set_interlace_handling(p);
    std::vector<png_byte> row(static_cast<std::size_t>((width * channels * depth + 7) / 8));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), png_byte{0});
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c) {
                    const int v = sample(x, y, c) & ((1 << depth) - 1);
                    const int at = (x * channels + c) * depth;
                    if (depth == 16) {
                        row[static_cast<std::size_t>(at / 8)] = static_cast<png_byte>(v >> 8);
                        row[static_cast<std::size_t>(at / 8 + 1)] = static_cast<png_byte>(v & 0xFF);
                    } else {
                        row[static_cast<std::size_t>(at / 8)] |= static_cast<png_byte>(v << (8 - depth - at % 8));
                    }
                }
            png_write_row(p, row.data());
        }
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return out;
}

// A BMP file. `header` is the size of the picture's header (12, 40, 52, 56,
// 108 or 124); `masks` (red, green, blue and maybe alpha) go after a header
// of 40 bytes or into a larger one; `palette` holds 0xRRGGBB colours; `data`
// are the pixels as stored.
struct BmpSpec {
    int header = 40;
    std::int32_t width = 0, height = 0;  // a negative height: rows top first
    int bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint32_t> masks;
    std::string data;
    std::uint32_t colours_used = 0;  // 0: the palette's size (or none)
};

inline std::string bmp_file(const BmpSpec& b) {
    std::string info;
    put_bytes(info, static_cast<std::uint32_t>(b.header), 4, false);
    if (b.header == 12) {
        put_bytes(info, static_cast<std::uint32_t>(b.width), 2, false);
        put_bytes(info, static_cast<std::uint32_t>(b.height), 2, false);
        put_bytes(info, 1, 2, false);
        put_bytes(info, static_cast<std::uint32_t>(b.bits), 2, false);
    } else {
        put_bytes(info, static_cast<std::uint32_t>(b.width), 4, false);
        put_bytes(info, static_cast<std::uint32_t>(b.height), 4, false);
        put_bytes(info, 1, 2, false);
        put_bytes(info, static_cast<std::uint32_t>(b.bits), 2, false);
        put_bytes(info, b.compression, 4, false);
        put_bytes(info, b.data.size(), 4, false);
        put_bytes(info, 2835, 4, false);
        put_bytes(info, 2835, 4, false);
        put_bytes(info, b.colours_used != 0 ? b.colours_used : b.palette.size(), 4, false);
        put_bytes(info, 0, 4, false);
        if (b.header > 40) {
            for (std::size_t k = 0; k < 4 && 40 + 4 * k < static_cast<std::size_t>(b.header); ++k)
                put_bytes(info, k < b.masks.size() ? b.masks[k] : 0, 4, false);
            info.resize(static_cast<std::size_t>(b.header), '\0');
        } else {
            for (std::uint32_t m : b.masks) put_bytes(info, m, 4, false);
        }
    }
    std::string palette;
    for (std::uint32_t c : b.palette) {
        put_bytes(palette, c & 0xFF, 1, false);
        put_bytes(palette, (c >> 8) & 0xFF, 1, false);
        put_bytes(palette, (c >> 16) & 0xFF, 1, false);
        if (b.header != 12) palette += '\0';
    }
    const std::uint64_t offset = 14 + info.size() + palette.size();
    std::string out = "BM";
    put_bytes(out, offset + b.data.size(), 4, false);
    put_bytes(out, 0, 4, false);
    put_bytes(out, offset, 4, false);
    return out + info + palette + b.data;
}

// The rows of a BMP of `bits` a pixel as stored (the order given), each
// filled to four bytes; `value` is a pixel's index or its bits.
inline std::string bmp_rows(int width, int height, int bits, const std::function<std::uint32_t(int x, int y)>& value) {
    const std::size_t row_bytes = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
    std::string out;
    for (int y = 0; y < height; ++y) {
        std::string row(row_bytes, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, y);
            if (bits < 8) {
                const int at = x * bits;
                row[static_cast<std::size_t>(at / 8)] = static_cast<char>(
                    static_cast<unsigned char>(row[static_cast<std::size_t>(at / 8)]) | (v << (8 - bits - at % 8)));
            } else {
                for (int k = 0; k < bits / 8; ++k)
                    row[static_cast<std::size_t>(x * bits / 8 + k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
            }
        }
        out += row;
    }
    return out;
}

// GIF's LZW coding of `count` colour indices of `least_bits` bits, the
// k-th given by `index` (a full coder: strings, codes growing to 12 bits, a
// clear code when the table is full), cut into blocks of at most 255 bytes
// and ended by an empty block.
inline std::string gif_lzw(std::uint64_t count, const std::function<int(std::uint64_t k)>& index, int least_bits) {
    const int clear = 1 << least_bits;
    std::string bytes;
    std::uint32_t held = 0;
    int held_bits = 0, bits = least_bits + 1, next = clear + 2;
    const auto put_code = [&](int code) {
        held |= static_cast<std::uint32_t>(code) << held_bits;
        held_bits += bits;
        while (held_bits >= 8) {
            bytes += static_cast<char>(held & 0xFF);
            held >>= 8;
            held_bits -= 8;
        }
    };
    // The code of a string and one index after it (0: none yet).
    std::vector<std::uint16_t> table(static_cast<std::size_t>(4096) * 256, 0);
    const auto reset = [&] {
        std::fill(table.begin(), table.end(), std::uint16_t{0});
        bits = least_bits + 1;
        next = clear + 2;
    };
    put_code(clear);
    int prefix = -1;
    for (std::uint64_t k = 0; k < count; ++k) {
        const int c = index(k);
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        std::uint16_t& found = table[static_cast<std::size_t>(prefix) * 256 + static_cast<std::size_t>(c)];
        if (found != 0) {
            prefix = found;
            continue;
        }
        put_code(prefix);
        found = static_cast<std::uint16_t>(next++);
        if (next > (1 << bits) && bits < 12) ++bits;
        if (next == 4096) {
            put_code(clear);
            reset();
        }
        prefix = c;
    }
    if (prefix >= 0) put_code(prefix);
    put_code(clear + 1);
    if (held_bits > 0) bytes += static_cast<char>(held & 0xFF);
    std::string out;
    out += static_cast<char>(least_bits);
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
        out += static_cast<char>(n);
        out += bytes.substr(at, n);
    }
    return out + '\0';
}

// A GIF of a screen of width x height and one image on it at (left, top) of
// image_width x image_height, interlaced or not, with indices from `index`
// into a table of 2^table_bits colours (made here; local when asked), and a
// graphic control block naming `transparent` (when >= 0).
struct GifSpec {
    int width = 0, height = 0, left = 0, top = 0, image_width = 0, image_height = 0;
    int table_bits = 8;
    bool interlaced = false, local_table = false;
    int transparent = -1;
};

inline std::uint32_t gif_table_colour(int k) {
    return static_cast<std::uint32_t>((k * 53 % 256) << 16 | (k * 17 % 256) << 8 | (255 - k * 3 % 256));
}

inline std::string gif_file(const GifSpec& g, const std::function<int(int x, int y)>& index) {
    std::string out = "GIF89a";
    put_bytes(out, static_cast<std::uint32_t>(g.width), 2, false);
    put_bytes(out, static_cast<std::uint32_t>(g.height), 2, false);
    std::string table;
    for (int k = 0; k < (1 << g.table_bits); ++k) put_bytes(table, gif_table_colour(k), 3, true);
    out += static_cast<char>(g.local_table ? 0 : 0x80 | (g.table_bits - 1));
    out += std::string(2, '\0');
    if (!g.local_table) out += table;
    if (g.transparent >= 0) {
        out += std::string("\x21\xF9\x04\x01\0\0", 6);
        out += static_cast<char>(g.transparent);
        out += '\0';
    }
    out += ',';
    put_bytes(out, static_cast<std::uint32_t>(g.left), 2, false);
    put_bytes(out, static_cast<std::uint32_t>(g.top), 2, false);
    put_bytes(out, static_cast<std::uint32_t>(g.image_width), 2, false);
    put_bytes(out, static_cast<std::uint32_t>(g.image_height), 2, false);
    out += static_cast<char>((g.local_table ? 0x80 | (g.table_bits - 1) : 0) | (g.interlaced ? 0x40 : 0));
    if (g.local_table) out += table;
    std::vector<int> rows;
    for (int y = 0; y < g.image_height; ++y) rows.push_back(y);
    if (g.interlaced) {
        rows.clear();
        const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < g.image_height; y += steps[pass]) rows.push_back(y);
    }
    const auto w = static_cast<std::uint64_t>(g.image_width);
    out += gif_lzw(
        w * rows.size(),
        [&](std::uint64_t k) { return index(static_cast<int>(k % w), rows[static_cast<std::size_t>(k / w)]); },
        std::max(2, g.table_bits));
    return out + ';';
}

}  // namespace vek::test
