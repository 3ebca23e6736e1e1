#pragma once
// JPEGs of every kind a picture reader meets, written with libjpeg (grey,
// RGB, CIE L*a*b*, YCbCr at 4:4:4, 4:2:2, 4:2:0 and 4:1:1, CMYK; baseline, a
// scan for each colour, progressive, progressive in many scans), the same laid as the one strip or
// tile of a TIFF (JPEG-compressed, or the old JPEG of compression 6), and
// the pixels libjpeg gives for a JPEG when left to itself.
#include <cstdint>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "support/picture_fixtures.h"

namespace vek::test {

// The colours of a JPEG and the photometric interpretation a TIFF gives
// them: grey (black is zero, or white), RGB and CIE L*a*b* coded as they
// are, YCbCr subsampled or not (4:4:4, 4:2:2, 4:2:0, 4:1:1), CMYK.
enum class JpegColours { Grey, WhiteIsZero, Rgb, Lab, YCbCr444, YCbCr422, YCbCr420, YCbCr411, Cmyk };
enum class JpegScans { Baseline, ScanPerColour, Progressive, ManyScans };

inline constexpr JpegColours kEveryJpegColours[] = {
    JpegColours::Grey,     JpegColours::WhiteIsZero, JpegColours::Rgb,      JpegColours::Lab, JpegColours::YCbCr444,
    JpegColours::YCbCr422, JpegColours::YCbCr420,    JpegColours::YCbCr411, JpegColours::Cmyk};
inline constexpr JpegScans kEveryJpegScans[] = {JpegScans::Baseline, JpegScans::ScanPerColour, JpegScans::Progressive,
                                                JpegScans::ManyScans};

struct JpegKind {
    JpegColours colours = JpegColours::YCbCr444;
    JpegScans scans = JpegScans::Baseline;
};

inline int jpeg_components(JpegColours c) {
    switch (c) {
    case JpegColours::Grey:
    case JpegColours::WhiteIsZero: return 1;
    case JpegColours::Cmyk: return 4;
    default: return 3;
    }
}

// The sampling of the first colour across and down (the others' is 1).
inline int jpeg_sampling_across(JpegColours c) {
    switch (c) {
    case JpegColours::YCbCr422:
    case JpegColours::YCbCr420: return 2;
    case JpegColours::YCbCr411: return 4;
    default: return 1;
    }
}
inline int jpeg_sampling_down(JpegColours c) { return c == JpegColours::YCbCr420 ? 2 : 1; }

inline const char* jpeg_colours_name(JpegColours c) {
    switch (c) {
    case JpegColours::Grey: return "grey";
    case JpegColours::WhiteIsZero: return "white is zero";
    case JpegColours::Rgb: return "RGB";
    case JpegColours::Lab: return "Lab";
    case JpegColours::YCbCr444: return "4:4:4";
    case JpegColours::YCbCr422: return "4:2:2";
    case JpegColours::YCbCr420: return "4:2:0";
    case JpegColours::YCbCr411: return "4:1:1";
    case JpegColours::Cmyk: return "CMYK";
    }
    return "?";
}

inline const char* jpeg_scans_name(JpegScans s) {
    switch (s) {
    case JpegScans::Baseline: return "baseline";
    case JpegScans::ScanPerColour: return "a scan for each colour";
    case JpegScans::Progressive: return "progressive";
    case JpegScans::ManyScans: return "many scans";
    }
    return "?";
}

// The bytes a decoder holds for the coefficients of a whole picture of
// `side` x `side` (a multiple of 32) coded in several scans: 64 coefficients
// of 2 bytes for each 8 x 8 block of each colour, the colours after the
// first subsampled as the kind says.
inline std::uint64_t jpeg_coefficient_bytes(JpegColours c, std::uint64_t side) {
    const std::uint64_t blocks = (side / 8) * (side / 8);
    const auto others = static_cast<std::uint64_t>(jpeg_components(c) - 1);
    const auto subsampled = static_cast<std::uint64_t>(jpeg_sampling_across(c) * jpeg_sampling_down(c));
    return (blocks + others * blocks / subsampled) * 128;
}

// A sample of the pictures made here: every one of an 8 x 8 block differs.
inline int jpeg_test_sample(int x, int y, int c) { return (x * 37 + y * 23 + c * 71 + (x * y) % 13 * 11) % 256; }

// The scans of a picture coded in many: its DC values, then for each colour
// AC 1 to 63 in bands of four (49 scans for three colours, under libtiff's 100).
inline std::vector<jpeg_scan_info> jpeg_many_scans(int components) {
    std::vector<jpeg_scan_info> script;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int i = 0; i < components; ++i) dc.component_index[i] = i;
    script.push_back(dc);
    for (int i = 0; i < components; ++i)
        for (int first = 1; first <= 63; first += 4) {
            jpeg_scan_info ac{};
            ac.comps_in_scan = 1;
            ac.component_index[0] = i;
            ac.Ss = first;
            ac.Se = first + 3 > 63 ? 63 : first + 3;
            script.push_back(ac);
        }
    return script;
}

// A JPEG of `width` x `height` of the kind, its samples jpeg_test_sample (the
// colours it is given, before any transform).
inline std::string jpeg_made(const JpegKind& k, int width, int height, int quality = 90) {
    const int n = jpeg_components(k.colours);
    std::string samples(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * n, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < n; ++c)
                samples[(static_cast<std::size_t>(y) * width + x) * n + c] =
                    static_cast<char>(jpeg_test_sample(x, y, c));
    std::vector<jpeg_scan_info> script;
    if (k.scans == JpegScans::ManyScans) script = jpeg_many_scans(n);
    if (k.scans == JpegScans::ScanPerColour)
        for (int i = 0; i < n; ++i) {
            jpeg_scan_info s{};
            s.comps_in_scan = 1;
            s.component_index[0] = i;
            s.Se = 63;
            script.push_back(s);
        }
    return jpeg_written(samples, width, height, n, [&](jpeg_compress_struct& c) {
        if (k.colours == JpegColours::Rgb || k.colours == JpegColours::Lab) jpeg_set_colorspace(&c, JCS_RGB);
        for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
        c.comp_info[0].h_samp_factor = jpeg_sampling_across(k.colours);
        c.comp_info[0].v_samp_factor = jpeg_sampling_down(k.colours);
        jpeg_set_quality(&c, quality, TRUE);
        if (k.scans == JpegScans::Progressive) jpeg_simple_progression(&c);
        if (!script.empty()) {
            c.scan_info = script.data();
            c.num_scans = static_cast<int>(script.size());
        }
    });
}

// A TIFF of `width` x `height` whose one strip (`tiled`: one tile of that
// size) is `jpeg`, of the kind given, compressed as JPEG (7), or (`old`) as
// the old JPEG (6), whose stream libtiff finds through JPEGInterchangeFormat.
inline std::string tiff_of_jpeg(const std::string& jpeg, JpegColours colours, std::uint32_t width, std::uint32_t height,
                                bool tiled, bool old = false) {
    const auto n = static_cast<std::uint64_t>(jpeg_components(colours));
    std::uint64_t photometric = 6;  // YCbCr
    switch (colours) {
    case JpegColours::Grey: photometric = 1; break;
    case JpegColours::WhiteIsZero: photometric = 0; break;
    case JpegColours::Rgb: photometric = 2; break;
    case JpegColours::Lab: photometric = 8; break;
    case JpegColours::Cmyk: photometric = 5; break;
    default: break;
    }
    std::vector<TiffTag> tags = {{256, kTiffLong, {width}},
                                 {257, kTiffLong, {height}},
                                 {258, kTiffShort, std::vector<std::uint64_t>(n, 8)},
                                 {259, kTiffShort, {old ? 6u : 7u}},
                                 {262, kTiffShort, {photometric}},
                                 {277, kTiffShort, {n}},
                                 {284, kTiffShort, {1}}};
    if (photometric == 6)
        tags.push_back({530,
                        kTiffShort,
                        {static_cast<std::uint64_t>(jpeg_sampling_across(colours)),
                         static_cast<std::uint64_t>(jpeg_sampling_down(colours))}});
    if (tiled) {
        tags.push_back({322, kTiffLong, {width}});
        tags.push_back({323, kTiffLong, {height}});
        tags.push_back({324, kTiffLong, {0}});
        tags.push_back({325, kTiffLong, {jpeg.size()}});
    } else {
        tags.push_back({273, kTiffLong, {0}});
        tags.push_back({278, kTiffLong, {height}});
        tags.push_back({279, kTiffLong, {jpeg.size()}});
    }
    if (old) {
        // JPEGProc baseline; the stream at the start of the file's data (8).
        tags.push_back({512, kTiffShort, {1}});
        tags.push_back({513, kTiffLong, {8}});
        tags.push_back({514, kTiffLong, {jpeg.size()}});
    }
    return tiff_file(false, tags, jpeg);
}

// The pixels libjpeg gives for a JPEG at full scale, left to itself (grey as
// grey, CMYK as Adobe's inverted CMYK, anything else as RGB).
inline std::vector<Colour> libjpeg_pixels(const std::string& bytes, int& width, int& height) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.output_message = [](j_common_ptr) {};  // its warnings (data ending early) unprinted
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&c, TRUE);
    if (c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK) c.out_color_space = JCS_CMYK;
    else c.out_color_space = c.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&c);
    width = static_cast<int>(c.output_width);
    height = static_cast<int>(c.output_height);
    const int n = c.output_components;
    std::vector<unsigned char> row(static_cast<std::size_t>(width * n));
    std::vector<Colour> out;
    while (c.output_scanline < c.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&c, rows, 1);
        for (int x = 0; x < width; ++x) {
            const unsigned char* s = row.data() + x * n;
            if (n == 1) out.push_back(rgb_colour(s[0], s[0], s[0]));
            else if (n == 4) out.push_back(rgb_colour(s[3] * s[0] / 255, s[3] * s[1] / 255, s[3] * s[2] / 255));
            else out.push_back(rgb_colour(s[0], s[1], s[2]));
        }
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return out;
}

}  // namespace vek::test
