// Picture files for measuring the picture readers, and one read of a file as
// Image > Load Image reads it, with its time and the peak resident memory of
// the whole program.
//   vek-picture-bench make FOLDER    writes the hostile and valid files
//   vek-picture-bench scans FOLDER SIDE
//                                    writes SIDE x SIDE scans of a drawing on
//                                    paper (grain, lines, shading) in each
//                                    format and layout a user loads
//   vek-picture-bench read FILE      reads FILE once: "seconds peak_MB outcome"
//   vek-picture-bench inflate FILE   only inflates a PNG's image data (zlib, as
//                                    libpng does, into a row-sized buffer), with
//                                    and without its Adler-32 check: "seconds
//                                    seconds bytes", the floor of a PNG read
// bench/picture_goals.sh runs the reads one after another on one core.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <string>
#include <sys/resource.h>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

#include "platform/numtext.h"
#include "platform/ui/picture_file.h"
#include "support/picture_fixtures.h"

namespace {

using namespace vek;

// Writes the bytes as one binary file; the stream is a temporary, so the file is closed by the end
// of the statement.
void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The n low bytes of v, least significant first, as BMP and GIF headers store their fields; for
// example le(0x0100, 2) gives the bytes 00 01.
std::string le(std::uint64_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A TIFF written by libtiff: grey or RGB, Deflate, rows_per_strip rows a strip.
void tiff(const std::string& path, std::uint32_t side, int samples, std::uint32_t rows_per_strip) {
    // The TIFF_ tags must all be set before the first scanline is written, since libtiff fixes the
    // layout from them.
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Deflate level 9, the strongest, so the large uniform squares shrink to a small file.
    TIFFSetField(t, TIFFTAG_ZIPQUALITY, 9);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
    // The pattern is taken over byte positions, not pixels: in RGB a square is 2048 bytes, about
    // 683 pixels wide. The product is cast to unsigned char and wraps past 255; for example byte
    // 49151 of row 16383 gives (23 + 7) * 16 = 480, stored as 224.
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * samples);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<unsigned char>((x / 2048 + y / 2048) * 16);
        // Rows go in order from 0. With rows_per_strip equal to side, libtiff gathers the whole
        // picture into one strip before it compresses it.
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

// The picture of valid-png-rgba-interlaced-16384.png as a TIFF of RGBA
// (opacity not multiplied in, all opaque) in the usual strips of 64 rows.
void tiff_rgba(const std::string& path, std::uint32_t side, int (*grey)(int, int)) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    // Marks the fourth sample as opacity that is not multiplied into the colour, as the comment
    // above says.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ZIPQUALITY, 9);
    // Strips of 64 rows, so a reader can decode the picture strip by strip rather than holding it
    // whole.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * 4);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const auto v = static_cast<unsigned char>(grey(static_cast<int>(x), static_cast<int>(y)));
            // Grey goes into R, G and B alike, and every pixel is fully opaque.
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = v;
            row[x * 4 + 3] = 255;
        }
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

// A PNG of 16 bits a colour, RGB, rows of one grey.
void png16(const std::string& path, std::uint32_t side) {
    // The file and the libpng structures are freed by hand at the end of the function.
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop i = png_create_info_struct(p);
    png_init_io(p, f);
    png_set_compression_level(p, 9);
    // Sixteen bits a sample in RGB makes 6 bytes a pixel, which fixes the row size below.
    png_set_IHDR(p, i, side, side, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, i);
    // Every byte is 0x40, so each sample is 0x4040 and every row is identical; at level 9 the file
    // stays small however large side is.
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * 6, 0x40);
    for (std::uint32_t y = 0; y < side; ++y) png_write_row(p, row.data());
    png_write_end(p, i);
    png_destroy_write_struct(&p, &i);
    std::fclose(f);
}

// A BMP of 8 bits a pixel, RLE-compressed, whose data end at once.
std::string bmp_rle(std::uint32_t side) {
    std::string palette;
    // A grey palette of 256 entries, 4 bytes each (blue, green, red, unused), 1024 bytes in all.
    for (int k = 0; k < 256; ++k) palette += le(static_cast<std::uint32_t>(k * 0x010101), 4);
    const std::string data = le(0x0100, 2);  // end of picture
    // A 40-byte info header: width, height, 1 plane, 8 bits, compression 1 (RLE8), the data size,
    // resolution in pixels per metre, 256 colours used, 0 important.
    std::string info = le(40, 4) + le(side, 4) + le(side, 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(data.size(), 4) +
                       le(2835, 4) + le(2835, 4) + le(256, 4) + le(0, 4);
    // The pixel data start after the 14-byte file header, the 40-byte info header and the
    // 1024-byte palette.
    const std::uint32_t offset = 14 + 40 + 1024;
    return "BM" + le(offset + data.size(), 4) + le(0, 4) + le(offset, 4) + info + palette + data;
}

// A GIF of width x height whose data is one clear code and the end code.
std::string gif(std::uint32_t side) {
    // The screen descriptor sets the flag for a global colour table with two entries, white and
    // black; the two zero bytes are the background index and the aspect ratio.
    std::string g = "GIF89a" + le(side, 2) + le(side, 2) + le(0x80, 1) + le(0, 2) + "\xff\xff\xff" + std::string(3, 0);
    // An image descriptor at (0, 0) covering the whole screen, with no local table and no
    // interlacing.
    g += "," + le(0, 2) + le(0, 2) + le(side, 2) + le(side, 2) + le(0, 1);
    // The minimum code size is 2, then one sub-block of 2 bytes carrying the clear and end codes,
    // then a zero-length block and the trailer.
    g += le(2, 1) + le(2, 1) + le(0x2C, 1) + le(0x00, 1) + le(0, 1) + ";";
    return g;
}

// The pictures the window system's readers decode.
void make_qt(const std::string& dir) {
    // The hostile BMP and GIF files are a few kilobytes each but declare sides up to 16384, so a
    // reader that allocates from the header alone pays for the full picture.
    put(dir + "/hostile-bmp-16384.bmp", bmp_rle(16384));
    put(dir + "/hostile-bmp-14000.bmp", bmp_rle(14000));
    put(dir + "/hostile-bmp-8192.bmp", bmp_rle(8192));
    put(dir + "/hostile-gif-8192.gif", gif(8192));
    // The 16-bit PNGs are real pictures at several sides, so the cost of widening samples can be
    // seen as the side grows.
    png16(dir + "/valid-png16-5792.png", 5792);
    png16(dir + "/valid-png16-4096.png", 4096);
    put(dir + "/hostile-gif-16000.gif", gif(16000));
    put(dir + "/hostile-gif-14000.gif", gif(14000));
    png16(dir + "/hostile-png16-11500.png", 11500);
    png16(dir + "/valid-png16-8000.png", 8000);
}

// The same picture as the TIFF and JPEG ones (squares of 2048 in 16 greys)
// in each layout of PNG, BMP and GIF, 16384 x 16384; and small files claiming
// that size.
int square_grey(int x, int y) { return (x / 2048 + y / 2048) * 16 % 256; }

void make_formats(const std::string& dir) {
    // Every file here shares one side and one picture, so reading times can be compared across
    // formats and layouts.
    const int side = 16384;
    // png_file passes a channel index as its third argument; grey ignores it.
    const auto grey = [](int x, int y, int) { return square_grey(x, y); };
    put(dir + "/valid-png-grey-16384.png", test::png_file(side, side, PNG_COLOR_TYPE_GRAY, 8, false, grey));
    put(dir + "/valid-png-grey-interlaced-16384.png", test::png_file(side, side, PNG_COLOR_TYPE_GRAY, 8, true, grey));
    put(dir + "/valid-png-rgba-interlaced-16384.png",
        test::png_file(side, side, PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                       [](int x, int y, int c) { return c == 3 ? 255 : square_grey(x, y); }));
    put(dir + "/valid-png16-rgb-16384.png", test::png_file(side, side, PNG_COLOR_TYPE_RGB, 16, false,
                                                           [](int x, int y, int) { return square_grey(x, y) * 257; }));
    {
        // Grey in runs of at most 255 pixels a run.
        std::string runs;
        // BMP stores the bottom row first, so the runs are built from the last row up.
        for (int y = side - 1; y >= 0; --y) {
            for (int x = 0; x < side;) {
                // A run count is one byte, so at most 255, and a run never crosses a 2048-pixel
                // square, so it holds one grey. For example, at x = 1800 the run is 2048 - 1800 =
                // 248 long; a whole square takes eight runs of 255 and one of 8.
                const int n = std::min(255, std::min(side - x, 2048 - x % 2048));
                runs += static_cast<char>(n);
                runs += static_cast<char>(square_grey(x, y));
                x += n;
            }
            // The escape 0, 0 ends a line.
            runs += std::string("\0\0", 2);
        }
        // The escape 0, 1 ends the picture.
        runs += std::string("\0\1", 2);
        std::vector<std::uint32_t> greys;
        for (int k = 0; k < 256; ++k) greys.push_back(static_cast<std::uint32_t>(k * 0x010101));
        // The same picture as RLE8 and as plain 8-bit rows, sharing the grey palette.
        put(dir + "/valid-bmp-rle8-16384.bmp", test::bmp_file({40, side, side, 8, 1, greys, {}, runs}));
        put(dir + "/valid-bmp-8-16384.bmp",
            test::bmp_file({40, side, side, 8, 0, greys, {}, test::bmp_rows(side, side, 8, [side](int x, int y) {
                                return static_cast<std::uint32_t>(square_grey(x, side - 1 - y));
                            })}));
    }
    // The same picture as GIF, plain and interlaced, with 8 bits of colour.
    put(dir + "/valid-gif-16384.gif", test::gif_file({side, side, 0, 0, side, side, 8}, square_grey));
    put(dir + "/valid-gif-interlaced-16384.gif", test::gif_file({side, side, 0, 0, side, side, 8, true}, square_grey));
    put(dir + "/hostile-bmp-rle-16384.bmp", bmp_rle(16384));
    put(dir + "/hostile-gif-16384.gif", gif(16384));
    {
        // An 8 x 8 PNG whose header claims 16384 x 16384.
        std::string png = test::png_file(8, 8, PNG_COLOR_TYPE_GRAY, 8, false, [](int, int, int) { return 0; });
        // Bytes 16 to 23 are the IHDR width and height, big-endian, after the 8-byte signature and
        // the chunk's length and type; 00 00 40 00 is 16384.
        png[16] = png[20] = 0;
        png[17] = png[21] = 0;
        png[18] = png[22] = 0x40;
        png[19] = png[23] = 0;
        // The IHDR CRC covers its type and 13 data bytes, 17 bytes from offset 12, and sits at 16
        // + 13 = 29. Rewriting it keeps the chunk consistent, so only the size claim is false.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
        for (int k = 0; k < 4; ++k) png[29 + static_cast<std::size_t>(k)] = static_cast<char>(crc >> (24 - 8 * k));
        put(dir + "/hostile-png-claims-16384.png", png);
    }
}

// ---- Scans: a drawing on paper, as a scanner gives it ----------------------------------------

// A hash of a pixel: the paper's grain.
std::uint32_t grain(std::uint32_t x, std::uint32_t y) {
    // Multiplications and xor-shifts mix x and y, so neighbouring pixels get unrelated values;
    // callers swap the arguments to get a second, independent stream.
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// The grey of a scan of side `side` at (x, y): paper shaded across the sheet
// with grain, dark lines of a grid, a diagonal and circles.
int scan_grey(std::uint32_t x, std::uint32_t y, std::uint32_t side) {
    // A value from -6 to 6.
    const int noise = static_cast<int>(grain(x, y) % 13) - 6;
    // The paper grows lighter down the sheet by up to 16 and darker across it by up to 10, giving
    // 222 to 248 before noise. The products are taken in 64 bits so that 16 * y cannot overflow.
    const int paper = 232 + static_cast<int>(16 * static_cast<std::uint64_t>(y) / side) -
                      static_cast<int>(10 * static_cast<std::uint64_t>(x) / side);
    const auto dx = static_cast<std::int64_t>(x % 1500) - 750, dy = static_cast<std::int64_t>(y % 1500) - 750;
    const std::int64_t r2 = dx * dx + dy * dy;
    const bool line = x % 400 < 3 || y % 400 < 3 || (x + 3 * y) % 1597 < 4 || (r2 > 500 * 500 && r2 < 503 * 503);
    // Lines get a doubled noise around 40, so a pixel at (0, 0), on the grid, lies between 28 and
    // 52.
    return std::clamp(line ? 40 + noise * 2 : paper + noise, 0, 255);
}

// The deleter lets unique_ptr close the file on every way out of a writer.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

void scan_png(const std::string& path, std::uint32_t side, int colour_type, int depth, bool interlaced) {
    // f is declared first, so it is destroyed last: png_destroy_write_struct runs while the file
    // is still open.
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop i = png_create_info_struct(p);
    png_init_io(p, f.get());
    png_set_IHDR(p, i, side, side, depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, i);
    const int channels = colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    // This returns 7 for Adam7 and 1 otherwise. libpng takes each pass's pixels from whole rows,
    // so every full row is written again on each pass.
    const int passes = png_set_interlace_handling(p);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * channels * (depth / 8));
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < side; ++y) {
            std::size_t at = 0;
            for (std::uint32_t x = 0; x < side; ++x) {
                const int v = scan_grey(x, y, side);
                for (int c = 0; c < channels; ++c) {
                    // Each later channel is 4 darker than the one before, so RGB files are not
                    // pure grey.
                    const int s = std::max(0, v - 4 * c);
                    if (depth == 16) {
                        // Sixteen-bit samples get a second grain of up to 199, so the low byte is
                        // not a copy of the high one. The value is capped at 65535 and stored
                        // big-endian, as PNG requires.
                        const int wide = s * 257 + static_cast<int>(grain(y, x) % 200);
                        row[at++] = static_cast<unsigned char>(std::min(wide, 65535) >> 8);
                        row[at++] = static_cast<unsigned char>(std::min(wide, 65535) & 0xFF);
                    } else {
                        row[at++] = static_cast<unsigned char>(s);
                    }
                }
            }
            png_write_row(p, row.data());
        }
    png_write_end(p, i);
    png_destroy_write_struct(&p, &i);
}

void scan_jpeg(const std::string& path, std::uint32_t side, bool progressive) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f.get());
    c.image_width = side;
    c.image_height = side;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // Quality 90; the TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * 3);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const int v = scan_grey(x, y, side);
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<unsigned char>(std::max(0, v - 4 * k));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
}

void scan_gif(const std::string& path, std::uint32_t side, bool interlaced) {
    int error = 0;
    // The GIF version is set to 89a, the colour resolution is 8 bits, the background is 0, and the
    // global map is a grey ramp of 256 entries.
    GifFileType* g = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[256];
    for (int k = 0; k < 256; ++k)
        colours[k] =
            GifColorType{static_cast<GifByteType>(k), static_cast<GifByteType>(k), static_cast<GifByteType>(k)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(g, true);
    EGifPutScreenDesc(g, static_cast<int>(side), static_cast<int>(side), 8, 0, map);
    EGifPutImageDesc(g, 0, 0, static_cast<int>(side), static_cast<int>(side), interlaced, nullptr);
    std::vector<GifPixelType> row(side);
    const auto put = [&](std::uint32_t y) {
        for (std::uint32_t x = 0; x < side; ++x) row[x] = static_cast<GifPixelType>(scan_grey(x, y, side));
        EGifPutLine(g, row.data(), static_cast<int>(side));
    };
    // Lines are given in the order an interlaced GIF stores them: every 8th row from 0, every 8th
    // from 4, every 4th from 2, then every 2nd from 1.
    if (interlaced) {
        const std::uint32_t starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (std::uint32_t y = starts[pass]; y < side; y += steps[pass]) put(y);
    } else {
        for (std::uint32_t y = 0; y < side; ++y) put(y);
    }
    EGifCloseFile(g, &error);
    // The map is freed only after the file is closed, since the screen descriptor was given it.
    GifFreeMapObject(map);
}

void scan_bmp(const std::string& path, std::uint32_t side, int bits) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    // BMP rows are padded to a multiple of 4 bytes; for example side 1001 at 24 bits gives 3003
    // bytes, rounded to 3004.
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(side) * bits + 31) / 32 * 4;
    const std::uint64_t palette = bits == 8 ? 1024 : 0;
    // The palette exists only at 8 bits: 256 grey entries of 4 bytes.
    const std::uint64_t offset = 14 + 40 + palette;
    std::string h = "BM" + le(offset + row_bytes * side, 4) + le(0, 4) + le(offset, 4);
    // Compression 0 (none); the two resolution fields are in pixels per metre.
    h += le(40, 4) + le(side, 4) + le(side, 4) + le(1, 2) + le(static_cast<std::uint64_t>(bits), 2) + le(0, 4) +
         le(row_bytes * side, 4) + le(11811, 4) + le(11811, 4) + le(bits == 8 ? 256 : 0, 4) + le(0, 4);
    for (std::uint64_t k = 0; k < palette / 4; ++k) h += le(k * 0x010101, 4);
    std::fwrite(h.data(), 1, h.size(), f.get());
    // The padding bytes stay 0, since only the first side or 3 * side bytes are rewritten each
    // row.
    std::vector<unsigned char> row(row_bytes, 0);
    // A positive height means bottom-up storage, so rows are written from side - 1 down to 0.
    for (std::uint32_t y = side; y-- > 0;) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const int v = scan_grey(x, y, side);
            if (bits == 8) {
                row[x] = static_cast<unsigned char>(v);
            } else {
                // BMP stores pixels blue, green, red; red gets the full grey and blue the darkest.
                row[x * 3] = static_cast<unsigned char>(std::max(0, v - 8));
                row[x * 3 + 1] = static_cast<unsigned char>(std::max(0, v - 4));
                row[x * 3 + 2] = static_cast<unsigned char>(v);
            }
        }
        std::fwrite(row.data(), 1, row.size(), f.get());
    }
}

void scan_tiff(const std::string& path, std::uint32_t side) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // No Deflate level is set, unlike the synthetic TIFFs, so libtiff's default applies.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * 3);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const int v = scan_grey(x, y, side);
            for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<unsigned char>(std::max(0, v - 4 * k));
        }
        TIFFWriteScanline(t, row.data(), y, 0);
    }
    TIFFClose(t);
}

// Every format and layout of a scan of side x side, named scan-KIND-SIDE.EXT.
void make_scans(const std::string& dir, std::uint32_t side) {
    // File names carry the side, so scans of several sides can share one folder.
    const std::string n = std::to_string(side);
    scan_png(dir + "/scan-png-grey8-" + n + ".png", side, PNG_COLOR_TYPE_GRAY, 8, false);
    scan_png(dir + "/scan-png-rgb8-" + n + ".png", side, PNG_COLOR_TYPE_RGB, 8, false);
    scan_png(dir + "/scan-png-rgb16-" + n + ".png", side, PNG_COLOR_TYPE_RGB, 16, false);
    scan_png(dir + "/scan-png-rgb8-interlaced-" + n + ".png", side, PNG_COLOR_TYPE_RGB, 8, true);
    scan_jpeg(dir + "/scan-jpeg-baseline-" + n + ".jpg", side, false);
    scan_jpeg(dir + "/scan-jpeg-progressive-" + n + ".jpg", side, true);
    scan_gif(dir + "/scan-gif-" + n + ".gif", side, false);
    scan_gif(dir + "/scan-gif-interlaced-" + n + ".gif", side, true);
    scan_bmp(dir + "/scan-bmp-8-" + n + ".bmp", side, 8);
    scan_bmp(dir + "/scan-bmp-24-" + n + ".bmp", side, 24);
    scan_tiff(dir + "/scan-tiff-rgb-" + n + ".tif", side);
}

void make(const std::string& dir) {
    // With VEK_PICTURES_ONLY_FORMATS set, only the same-picture format files are written.
    if (std::getenv("VEK_PICTURES_ONLY_FORMATS") != nullptr) {
        make_formats(dir);
        return;
    }
    // With VEK_PICTURES_ONLY_QT set, only the files for the window system's readers and the JPEG
    // with its AC scan repeated are written.
    if (std::getenv("VEK_PICTURES_ONLY_QT") != nullptr) {
        put(dir + "/hostile-ac-repeated.jpg",
            test::jpeg_scan_repeated(test::jpeg_claiming(test::grey_jpeg_whole_scans(8, 8), 16384, 16384), 1, 2000));
        make_qt(dir);
        return;
    }
    // JPEG: baseline and progressive grey 16384 x 16384; a progressive one
    // claiming 8192 x 8192 with its refinement repeated 2000 times, and one
    // whose AC scan is coded again 2000 times.
    {
        // 16384 * 16384 bytes, 256 MiB held in memory. The grey is (column / 512 + row / 512) * 8;
        // for example row 1024, column 512 gives (1 + 2) * 8 = 24.
        std::string grey(static_cast<std::size_t>(16384) * 16384, '\0');
        for (std::size_t i = 0; i < grey.size(); ++i)
            grey[i] = static_cast<char>((i % 16384 / 512 + i / 16384 / 512) * 8);
        put(dir + "/valid-baseline-16384.jpg", test::jpeg_of(grey, 16384, 16384, 1, false, 75));
        put(dir + "/valid-progressive-16384.jpg", test::jpeg_of(grey, 16384, 16384, 1, true, 75));
    }
    // A 256 x 256 ramp, in which each row runs 0 to 255.
    std::string small(256 * 256, '\0');
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<char>(i % 256);
    // A small progressive JPEG re-labelled as 8192 x 8192, with scan 5 repeated 2000 times.
    put(dir + "/hostile-refinement-repeated.jpg",
        test::jpeg_scan_repeated(test::jpeg_claiming(test::jpeg_of(small, 256, 256, 1, true), 8192, 8192), 5, 2000));
    put(dir + "/hostile-ac-repeated.jpg",
        test::jpeg_scan_repeated(test::jpeg_claiming(test::grey_jpeg_whole_scans(8, 8), 16384, 16384), 1, 2000));
    // TIFF: 16384 x 16384 grey and RGB in one strip and in strips of 64 rows.
    if (std::getenv("VEK_PICTURES_ONLY_QT") == nullptr) {
        // Grey and RGB, each in one strip and in strips of 64 rows, so single-strip and striped
        // reads can be timed apart.
        tiff(dir + "/valid-grey-one-strip-16384.tif", 16384, 1, 16384);
        tiff(dir + "/valid-grey-strips-16384.tif", 16384, 1, 64);
        tiff(dir + "/valid-rgb-one-strip-16384.tif", 16384, 3, 16384);
        tiff(dir + "/valid-rgb-strips-16384.tif", 16384, 3, 64);
        tiff_rgba(dir + "/valid-rgba-strips-16384.tif", 16384, square_grey);
    }
    // TIFF of 150 bytes claiming 16384 x 16384 in one Deflate strip.
    {
        const std::string zeros(100, '\0');
        // The tags are width and length 16384, 8 bits a sample, compression 8 (Deflate),
        // photometric 1 (black is zero), strip offset 0, 1 sample, one strip of 16384 rows, and a
        // strip byte count of 100. The 100 zero bytes are the strip data.
        put(dir + "/hostile-150-bytes.tif", test::tiff_file(false,
                                                            {{256, test::kTiffLong, {16384}},
                                                             {257, test::kTiffLong, {16384}},
                                                             {258, test::kTiffShort, {8}},
                                                             {259, test::kTiffShort, {8}},
                                                             {262, test::kTiffShort, {1}},
                                                             {273, test::kTiffLong, {0}},
                                                             {277, test::kTiffShort, {1}},
                                                             {278, test::kTiffLong, {16384}},
                                                             {279, test::kTiffLong, {100}}},
                                                            zeros));
    }
    // Runs after the JPEG and TIFF files, so a full make writes every set.
    make_qt(dir);
    make_formats(dir);
}

// The seconds zlib takes to inflate a PNG's image data (its IDAT chunks, at
// most a few MB, joined in memory) into a buffer of `out_size` bytes used
// over and over, checking its Adler-32 or not; and the bytes it gives.
double inflate_png_data(const std::string& data, std::size_t out_size, bool adler, std::uint64_t& bytes) {
    // Zero-initialised, so zlib uses its default allocator.
    z_stream z{};
    // A raw stream (the 2-byte header skipped, no window bits) checks no Adler-32.
    if (adler ? inflateInit(&z) != Z_OK : inflateInit2(&z, -15) != Z_OK) return -1;
    // A raw stream has no zlib header, so its 2 bytes are skipped; the caller ensures data holds
    // at least 2.
    const std::size_t skip = adler ? 0 : 2;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + skip));
    z.avail_in = static_cast<uInt>(data.size() - skip);
    std::vector<unsigned char> out(out_size);
    bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    int ret = Z_OK;
    // The buffer is refilled from its start each round, so memory stays one row however large the
    // picture. The loop stops on anything but Z_OK.
    while (ret == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        ret = inflate(&z, Z_NO_FLUSH);
        // Counts what each round produced, to check that both runs give the same amount.
        bytes += out.size() - z.avail_out;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    inflateEnd(&z);
    // Anything but a clean end of stream, such as corrupt data or Z_BUF_ERROR, gives -1 in place
    // of a time.
    return ret == Z_STREAM_END ? seconds : -1;
}

int inflate_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string data;
    std::uint32_t width = 0, height = 0, depth = 0, channels = 0;
    // Walks the chunks: a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 + length
    // bytes each, starting after the 8-byte signature.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto u32 = [&png](std::size_t i) {
            return static_cast<std::uint32_t>(
                static_cast<unsigned char>(png[i]) << 24 | static_cast<unsigned char>(png[i + 1]) << 16 |
                static_cast<unsigned char>(png[i + 2]) << 8 | static_cast<unsigned char>(png[i + 3]));
        };
        const std::uint32_t length = u32(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = u32(at + 8);
            height = u32(at + 12);
            depth = static_cast<unsigned char>(png[at + 16]);
            const int colour = static_cast<unsigned char>(png[at + 17]);
            // Colour type 2 is RGB, 6 is RGBA and 4 is grey with alpha; grey and palette have one
            // sample.
            channels = colour == 2 ? 3 : colour == 6 ? 4 : colour == 4 ? 2 : 1;
        }
        // IDAT payloads are joined in file order, which forms one zlib stream.
        if (type == "IDAT") data += png.substr(at + 8, length);
        at += 12 + std::size_t{length};
    }
    if (data.size() < 2 || width == 0) {
        std::fprintf(stderr, "no image data\n");
        return 1;
    }
    // One filter byte plus the row's bytes rounded up; for example RGB at 8 bits and width 16384
    // gives 49152 + 1 = 49153.
    const std::size_t row = (std::size_t{width} * channels * depth + 7) / 8 + 1;
    std::uint64_t bytes = 0, raw_bytes = 0;
    const double checked = inflate_png_data(data, row, true, bytes);
    const double unchecked = inflate_png_data(data, row, false, raw_bytes);
    std::printf("%.2f %.2f %llu (%u x %u)\n", checked, unchecked, static_cast<unsigned long long>(bytes), width,
                height);
    // The exit status is 1 if either inflate failed or the two byte counts differ.
    return checked < 0 || unchecked < 0 || bytes != raw_bytes;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before the argument count, since scans takes one argument more than the other
    // commands.
    if (argc == 4 && std::string(argv[1]) == "scans") {
        make_scans(argv[2], static_cast<std::uint32_t>(std::stoul(argv[3])));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: vek-picture-bench make FOLDER | scans FOLDER SIDE | read FILE | inflate FILE\n");
        return 2;
    }
    const std::string what = argv[1], arg = argv[2];
    if (what == "make") {
        make(arg);
        return 0;
    }
    if (what == "inflate") return inflate_png(arg);
    // Set before the application is constructed, so reads run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The clock starts after the application is set up, so only the read is timed.
    const auto t0 = std::chrono::steady_clock::now();
    std::string outcome;
    try {
        if (what == "qtread") {
            // The window system's reader alone, for comparison.
            QImageReader reader(QString::fromStdString(arg));
            // A static limit in megabytes that applies to every reader; it is set before read() so
            // that it applies to this read.
            QImageReader::setAllocationLimit(2048);
            const QImage q = reader.read();
            outcome = "qt " + std::to_string(q.width()) + "x" + std::to_string(q.height()) + " format " +
                      std::to_string(static_cast<int>(q.format()));
        } else {
            // Refusals come as RunTimeError, whose number and message are reported in place of a
            // size.
            const RasterImage r = read_picture_file(arg);
            outcome = "read " + std::to_string(r.width) + "x" + std::to_string(r.height);
        }
    } catch (const RunTimeError& e) {
        outcome = "refused " + std::to_string(e.number()) + " " + e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives the peak in MB for the whole
    // process, the Qt setup included.
    std::printf("%.2f %ld %s\n", seconds, u.ru_maxrss / 1024, outcome.c_str());
    return 0;
}
