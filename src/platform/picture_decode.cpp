#include "platform/picture_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <tiffio.h>
#include <vector>

#include "platform/kept_picture.h"
#include "platform/numtext.h"
#include "platform/picture_reading.h"

namespace vek {

namespace {

using picture_reading::File;
using picture_reading::file_size_of;
using picture_reading::invalid_picture;
using picture_reading::kMegabyte;
using picture_reading::open_picture;
using picture_reading::picture_too_large;
// The rows decoded at a time, when the library's own unit (a strip, a row of
// tiles) is smaller: about this many bytes of them.
constexpr std::uint64_t kBandBytes = 16 * kMegabyte;
// What a library keeps whatever the picture: its own state, a codec's tables
// (LZW's, zlib's window, libjpeg's), the file's buffer.
constexpr std::uint64_t kLibraryState = 256 * 1024;

// ---- TIFF -----------------------------------------------------------------------------------

// libtiff's messages are not shown: a file it cannot read is an invalid
// picture, or one too large when what refused it was libjpeg's memory bound
// (below). The warnings are passed over.
struct TiffRefusals {
    bool memory = false;  // libjpeg, or libtiff on its behalf, refused for memory
};

int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Whether an error libtiff reports says that libjpeg could not have the
// memory a strip or tile needs: libtiff's own refusal of a JPEG whose
// coefficients would pass libjpeg's bound, or libjpeg's (no room for its
// whole-picture buffers, or an allocation that failed) as libjpeg words it.
bool is_libjpeg_memory_refusal(const char* text) {
    static const std::string libtiff_refusal = "Reading this image would require libjpeg to allocate";
    jpeg_error_mgr words{};
    jpeg_std_error(&words);
    const std::string no_room = words.jpeg_message_table[JERR_NO_BACKING_STORE];
    std::string no_memory = words.jpeg_message_table[JERR_OUT_OF_MEMORY];
    no_memory = no_memory.substr(0, no_memory.find('%'));
    const std::string t = text;
    return t.rfind(libtiff_refusal, 0) == 0 || t == no_room || (!no_memory.empty() && t.rfind(no_memory, 0) == 0);
}

int tiff_error(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    if (is_libjpeg_memory_refusal(text)) static_cast<TiffRefusals*>(user)->memory = true;
    return 1;
}

// libtiff decodes JPEG-compressed strips and tiles (compressions 6 and 7)
// with decompressors of libjpeg's that it makes itself, when it decodes the
// first of them (the old JPEG's again whenever it starts over), and sets them no
// bound on memory: a progressive JPEG, or one coded in several scans, holds
// the coefficients of its whole strip or tile, some gigabytes for a few bytes
// of file. libjpeg takes the bound a decompressor starts with from the
// environment variable JPEGMEM (in thousands of bytes), libtiff's only way to
// it; libtiff then refuses a strip whose coefficients pass it before anything
// is allocated, and libjpeg any whole-picture buffer beyond it. The variable
// belongs to the whole program, so the TIFF reads that set it take turns,
// and it is given back as it was once the read is over.
class LibjpegMemoryBound {
public:
    LibjpegMemoryBound() : lock_(turns()) {
        if (const char* was = std::getenv(kName)) was_ = was;
        set(0);  // nothing whole-picture until the read says what it leaves
    }
    ~LibjpegMemoryBound() {
        if (was_) setenv(kName, was_->c_str(), 1);
        else unsetenv(kName);
    }
    LibjpegMemoryBound(const LibjpegMemoryBound&) = delete;
    LibjpegMemoryBound& operator=(const LibjpegMemoryBound&) = delete;

    // The decompressors made from now on keep to `bytes` (to the thousand
    // below it; under a thousand bytes, to a thousand, which no whole-picture
    // buffer fits in: 0 would be no bound at all).
    void set(std::uint64_t bytes) {
        const std::string thousands = std::to_string(std::max<std::uint64_t>(1, bytes / 1000));
        setenv(kName, thousands.c_str(), 1);
    }

private:
    static constexpr const char* kName = "JPEGMEM";
    static std::mutex& turns() {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> lock_;
    std::optional<std::string> was_;
};

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

struct RgbaEnder {
    void operator()(TIFFRGBAImage* img) const { TIFFRGBAImageEnd(img); }
};

// A pixel as libtiff gives it (red in the low byte, alpha in the high one, the
// colours already multiplied by alpha) laid on white paper.
Colour on_white(std::uint32_t p) {
    const std::uint32_t clear = 255 - (p >> 24);
    if (clear == 0) return p & 0xFFFFFF;
    const auto part = [clear](std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(255, v + clear)); };
    return rgb_colour(part(p & 0xFF), part((p >> 8) & 0xFF), part((p >> 16) & 0xFF));
}

// The most bytes one byte of data as stored can become once decoded, for the
// compressions whose bound is known: PackBits (a run of 128 in two bytes),
// LZW (a code of at least 9 bits for a string of at most 4096 bytes) and
// Deflate (258 bytes in a code of 2 bits, at best).
std::uint64_t most_expansion(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    default: return 0;  // not known: not judged
    }
}

// The data of every strip or tile, before any is decoded: each must lie
// within the file, and together (for a compression whose bound is known) be
// able to hold the picture they claim; a file that holds no picture is
// refused at once rather than decoded to its end.
void check_tiff_data(TIFF* t, bool tiled, std::uint16_t planar, std::uint64_t file_size) {
    const std::uint32_t units = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    if (units == 0) invalid_picture();
    std::uint64_t stored = 0;
    for (std::uint32_t i = 0; i < units; ++i) {
        int failed = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(t, i, &failed);
        if (failed) invalid_picture();
        const std::uint64_t count = TIFFGetStrileByteCountWithErr(t, i, &failed);
        if (failed || count > file_size || offset > file_size - count) invalid_picture();
        stored += count;
    }
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    const std::uint64_t expansion = most_expansion(compression);
    if (expansion == 0) return;
    // What the strips or tiles decode to: each one whole, the last strip of a
    // plane only its own rows.
    std::uint64_t needed = 0;
    if (tiled) {
        needed = TIFFTileSize64(t) * units;
    } else {
        std::uint32_t height = 0;
        std::uint16_t samples = 1;
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
        needed = TIFFScanlineSize64(t) * height * (planar == PLANARCONFIG_SEPARATE ? samples : 1);
    }
    // A few bytes over for each unit (a code table's start, a block's end).
    if (needed > stored * expansion + static_cast<std::uint64_t>(units) * 1024) invalid_picture();
}

// ---- JPEG -----------------------------------------------------------------------------------

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int code = 0;
};

void jpeg_fail(j_common_ptr c) {
    auto* f = reinterpret_cast<JpegFailure*>(c->err);
    f->code = f->manager.msg_code;
    std::longjmp(f->jump, 1);
}

// The code a read ends with when its scans go beyond their bound.
constexpr int kTooManyScans = -1;

// Warnings (data that ends early, a damaged stretch) are passed over, as a
// picture viewer does: the rest of the picture is shown grey. A scan that
// refines what no earlier scan coded (a scan repeated, say) is no picture's
// progression: the read ends there.
void jpeg_warn(j_common_ptr c, int level) {
    if (level >= 0 || c->err->msg_code != JWRN_BOGUS_PROGRESSION) return;
    auto* f = reinterpret_cast<JpegFailure*>(c->err);
    f->code = c->err->msg_code;
    std::longjmp(f->jump, 1);
}

// Each scan of a picture of several scans is decoded over every block of its
// colours, whatever data it holds: a small file repeating a scan would keep a
// read busy for minutes. The blocks the scans visit are bounded by a number
// of passes over the whole picture that no encoder's progression needs (six
// for libjpeg's own, a few more for the thorough ones), or for a small
// picture by what is read within a moment; and the scans by a number no
// progression needs either.
constexpr std::uint64_t kScanPasses = 12;
constexpr std::uint64_t kLeastScanBlocks = std::uint64_t{16} * 1024 * 1024;
constexpr int kMostScans = 1000;

struct JpegScans {
    jpeg_progress_mgr manager{};
    JpegFailure* failure = nullptr;
    int scan = 0;
    std::uint64_t blocks = 0, most_blocks = 0;
};

// libjpeg's progress monitor: called before each row of a scan is taken in,
// with the scan's header read.
void jpeg_scan_bound(j_common_ptr c) {
    if (!c->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    auto* s = reinterpret_cast<JpegScans*>(c->progress);
    if (d->input_scan_number == s->scan) return;
    s->scan = d->input_scan_number;
    for (int i = 0; i < d->comps_in_scan; ++i) {
        const jpeg_component_info* comp = d->cur_comp_info[i];
        s->blocks += static_cast<std::uint64_t>(comp->width_in_blocks) * comp->height_in_blocks;
    }
    if (s->scan > kMostScans || s->blocks > s->most_blocks) {
        s->failure->code = kTooManyScans;
        std::longjmp(s->failure->jump, 1);
    }
}

// The orientation an Exif block (the data of an APP1 marker) gives the
// picture: 1 to 8 (1 when it gives none); 0 when the block is no Exif block.
int exif_orientation(const unsigned char* d, std::size_t length) {
    if (length < 6 + 8 || d[0] != 'E' || d[1] != 'x' || d[2] != 'i' || d[3] != 'f' || d[4] != 0 || d[5] != 0) return 0;
    const unsigned char* t = d + 6;
    const std::size_t n = length - 6;
    bool big;
    if (t[0] == 'I' && t[1] == 'I') big = false;
    else if (t[0] == 'M' && t[1] == 'M') big = true;
    else return 0;
    const auto value = [&](std::size_t at, int bytes) -> std::uint32_t {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | t[at + static_cast<std::size_t>(big ? i : bytes - 1 - i)];
        return v;
    };
    if (value(2, 2) != 42) return 0;
    const std::size_t ifd = value(4, 4);
    if (ifd < 8 || ifd > n - 2) return 1;
    const std::size_t entries = value(ifd, 2);
    for (std::size_t e = 0; e < entries; ++e) {
        const std::size_t at = ifd + 2 + e * 12;
        if (at + 12 > n) break;
        if (value(at, 2) != 0x0112 || value(at + 2, 2) != 3) continue;
        const std::uint32_t o = value(at + 8, 2);
        return o >= 1 && o <= 8 ? static_cast<int>(o) : 1;
    }
    return 1;
}

// The orientation the first Exif block of a JPEG file gives it, read from the
// markers before the picture's data (one marker's data at a time, at most
// 64 KB). The file is read from its start and left anywhere.
int jpeg_file_orientation(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fgetc(f) != 0xFF || std::fgetc(f) != 0xD8) return 1;
    std::vector<unsigned char> data;
    for (;;) {
        int marker = std::fgetc(f);
        if (marker != 0xFF) return 1;
        while (marker == 0xFF) marker = std::fgetc(f);                       // fill bytes
        if (marker == EOF || marker == 0xDA || marker == 0xD9) return 1;     // the picture's data, or its end
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without data
        const int high = std::fgetc(f), low = std::fgetc(f);
        if (high == EOF || low == EOF) return 1;
        const int length = (high << 8 | low) - 2;
        if (length < 0) return 1;
        if (marker == 0xE1) {
            data.resize(static_cast<std::size_t>(length));
            if (std::fread(data.data(), 1, data.size(), f) != data.size()) return 1;
            const int o = exif_orientation(data.data(), data.size());
            if (o != 0) return o;
        } else if (std::fseek(f, length, SEEK_CUR) != 0) {
            return 1;
        }
    }
}

enum class JpegOutcome { Read, Invalid, TooLarge };

// What a JPEG read holds apart from libjpeg's own state, made before the
// decoding starts so that nothing of it is lost when libjpeg gives up.
struct JpegRead {
    jpeg_decompress_struct cinfo{};
    JpegFailure failure;
    bool created = false;
    std::vector<JSAMPLE> samples;
    std::vector<Colour> row;
    std::unique_ptr<KeptPicture> kept;
    JpegScans scans;
    int orientation = 1;
    ~JpegRead() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// The decoding itself. libjpeg gives up by a jump back here: only plain
// values live in this frame, and what it fills lives in `r`.
JpegOutcome run_jpeg(JpegRead& r, std::FILE* file, std::uint64_t budget, int largest_side) {
    jpeg_decompress_struct& cinfo = r.cinfo;
    cinfo.err = jpeg_std_error(&r.failure.manager);
    r.failure.manager.error_exit = jpeg_fail;
    r.failure.manager.emit_message = jpeg_warn;
    if (setjmp(r.failure.jump)) {
        const int code = r.failure.code;
        return code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? JpegOutcome::TooLarge
                                                                           : JpegOutcome::Invalid;
    }
    jpeg_create_decompress(&cinfo);
    r.created = true;
    // Nothing but the bounded pools until the budget is known.
    cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(budget, 64 * kMegabyte));
    jpeg_stdio_src(&cinfo, file);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return JpegOutcome::Invalid;
    const std::uint32_t width = cinfo.image_width, height = cinfo.image_height;
    if (width == 0 || height == 0) return JpegOutcome::Invalid;
    if (judge_picture_size(width, height, budget) == PictureVerdict::TooLarge) return JpegOutcome::TooLarge;
    std::uint64_t picture_blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        picture_blocks +=
            static_cast<std::uint64_t>(cinfo.comp_info[i].width_in_blocks) * cinfo.comp_info[i].height_in_blocks;
    r.scans.failure = &r.failure;
    r.scans.most_blocks = std::max(kLeastScanBlocks, kScanPasses * picture_blocks);
    r.scans.manager.progress_monitor = jpeg_scan_bound;
    cinfo.progress = &r.scans.manager;
    const int orientation = r.orientation;
    const bool transposed = orientation >= 5;
    int kept_width = 0, kept_height = 0;
    kept_picture_size(transposed ? height : width, transposed ? width : height, largest_side, kept_width, kept_height);
    const std::uint64_t need_across = static_cast<std::uint64_t>(transposed ? kept_height : kept_width);
    const std::uint64_t need_down = static_cast<std::uint64_t>(transposed ? kept_width : kept_height);

    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) cinfo.out_color_space = JCS_GRAYSCALE;
    else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) cinfo.out_color_space = JCS_CMYK;
    else cinfo.out_color_space = JCS_RGB;
    // A picture much larger than it is kept is decoded at a half, a quarter or
    // an eighth of its size, never smaller than it is kept. One no larger than
    // it is kept is decoded whole: its pixels are its own, not the means of
    // the blocks they lie in (a picture smaller than a block gives the mean
    // of the whole block at an eighth, the parts of it outside the picture
    // included).
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    if (width > need_across || height > need_down)
        for (unsigned d = 8; d > 1; d /= 2)
            if ((width + d - 1) / d >= need_across && (height + d - 1) / d >= need_down) {
                cinfo.scale_denom = d;
                break;
            }
    jpeg_calc_output_dimensions(&cinfo);
    const std::uint32_t out_width = cinfo.output_width, out_height = cinfo.output_height;
    const auto components = static_cast<std::uint64_t>(cinfo.output_components);
    if (out_width < need_across || out_height < need_down || components < 1 || components > 4)
        return JpegOutcome::Invalid;

    r.kept = std::make_unique<KeptPicture>(out_width, out_height, orientation, kept_width, kept_height);
    const std::uint64_t ours = kLibraryState + r.kept->bytes() +
                               static_cast<std::uint64_t>(out_width) * (components * sizeof(JSAMPLE) + sizeof(Colour));
    if (ours >= budget) return JpegOutcome::TooLarge;
    // libjpeg keeps what it has and whatever the whole picture needs (the
    // coefficients of a progressive picture) within the rest.
    cinfo.mem->max_memory_to_use = static_cast<long>(budget - ours);
    jpeg_start_decompress(&cinfo);
    r.kept->start();
    r.samples.resize(static_cast<std::size_t>(out_width * components));
    r.row.resize(out_width);
    JSAMPROW rows[1] = {r.samples.data()};
    for (std::uint32_t y = 0; y < out_height; ++y) {
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) return JpegOutcome::Invalid;
        const JSAMPLE* s = r.samples.data();
        for (std::uint32_t x = 0; x < out_width; ++x, s += components) {
            if (components == 1) {
                r.row[x] = rgb_colour(s[0], s[0], s[0]);
            } else if (components == 4) {
                // Inverted CMYK, as Adobe's programs write it.
                const int k = s[3];
                r.row[x] = rgb_colour(k * s[0] / 255, k * s[1] / 255, k * s[2] / 255);
            } else {
                r.row[x] = rgb_colour(s[0], s[1], s[2]);
            }
        }
        r.kept->add_row(y, r.row.data());
    }
    return JpegOutcome::Read;
}

}  // namespace

PictureKind picture_kind(const std::string& path) {
    const File f(std::fopen(path.c_str(), "rb"));
    if (!f) return PictureKind::Other;
    unsigned char h[8] = {};
    const std::size_t got = std::fread(h, 1, 8, f.get());
    if (got >= 2 && h[0] == 'B' && h[1] == 'M') return PictureKind::Bmp;
    if (got < 4) return PictureKind::Other;
    if ((h[0] == 'I' && h[1] == 'I' && (h[2] == 42 || h[2] == 43) && h[3] == 0) ||
        (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && (h[3] == 42 || h[3] == 43)))
        return PictureKind::Tiff;
    if (h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return PictureKind::Jpeg;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got == 8 && std::equal(h, h + 8, png)) return PictureKind::Png;
    if (got >= 6 && h[0] == 'G' && h[1] == 'I' && h[2] == 'F' && h[3] == '8' && (h[4] == '7' || h[4] == '9') &&
        h[5] == 'a')
        return PictureKind::Gif;
    return PictureKind::Other;
}

void kept_picture_size(std::uint64_t width, std::uint64_t height, int largest_side, int& kept_width, int& kept_height) {
    const auto side = static_cast<std::uint64_t>(largest_side);
    std::uint64_t w = width, h = height;
    if (w > side || h > side) {
        // As wide as the square allows when that keeps it within the height.
        const std::uint64_t by_height = side * width / height;
        if (by_height <= side) {
            w = by_height;
            h = side;
        } else {
            w = side;
            h = side * height / width;
        }
    }
    kept_width = static_cast<int>(std::max<std::uint64_t>(1, w));
    kept_height = static_cast<int>(std::max<std::uint64_t>(1, h));
}

RasterImage decode_tiff_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    // A directory that repeats a tag, or whose values alone would take the
    // budget, is refused before libtiff reads it; libtiff keeps those values
    // while the picture is decoded.
    std::uint64_t directory = 0;
    const PictureVerdict verdict = judge_tiff_file(path, budget, &directory);
    if (verdict == PictureVerdict::Invalid) invalid_picture();
    if (verdict == PictureVerdict::TooLarge) picture_too_large();

    // Held until the file is closed: libjpeg's decompressors made by libtiff
    // keep to the bound set below.
    LibjpegMemoryBound libjpeg_bound;
    TiffRefusals refusals;
    // A read that libtiff gave up: too large when libjpeg's bound refused it.
    const auto failed = [&refusals]() {
        if (refusals.memory) picture_too_large();
        invalid_picture();
    };
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) picture_too_large();
    // No one allocation of libtiff's beyond the budget; "O": the places and
    // sizes of the strips read when they are needed, never held all at once.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(budget));
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_error, &refusals);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_quiet, nullptr);
    const std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpenExt(path.c_str(), "rO", options));
    TIFFOpenOptionsFree(options);
    if (!tif) invalid_picture();
    TIFF* t = tif.get();

    // The values libtiff decodes with.
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, planar = PLANARCONFIG_CONTIG, fill_order = FILLORDER_MSB2LSB;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height) || width == 0 ||
        height == 0)
        invalid_picture();
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fill_order);
    if (samples == 0 || samples > kMostPictureSamples || bits == 0 || bits > kMostSampleBits) invalid_picture();
    if (judge_picture_size(width, height, budget) == PictureVerdict::TooLarge) picture_too_large();

    char message[1024] = {};
    if (!TIFFRGBAImageOK(t, message)) invalid_picture();
    TIFFRGBAImage img{};
    if (!TIFFRGBAImageBegin(&img, t, 1, message)) invalid_picture();
    const std::unique_ptr<TIFFRGBAImage, RgbaEnder> ended(&img);
    // Rows in the order they are stored: the kept picture turns them.
    const int orientation = img.orientation;
    img.req_orientation = img.orientation;
    const bool transposed = orientation >= 5 && orientation <= 8;
    int kept_width = 0, kept_height = 0;
    kept_picture_size(transposed ? height : width, transposed ? width : height, largest_side, kept_width, kept_height);
    KeptPicture kept(width, height, orientation, kept_width, kept_height);

    // What libtiff holds to decode: one strip or tile (a plane of each of up to
    // four colours when they are stored apart), decoded and as read. Asked
    // once the picture is set up for decoding (a JPEG-compressed one is then
    // decoded to RGB).
    const bool tiled = TIFFIsTiled(t) != 0;
    std::uint64_t unit_rows = 0, unit = 0;
    if (tiled) {
        std::uint32_t tile_width = 0, tile_height = 0;
        if (!TIFFGetField(t, TIFFTAG_TILEWIDTH, &tile_width) || !TIFFGetField(t, TIFFTAG_TILELENGTH, &tile_height) ||
            tile_width == 0 || tile_height == 0)
            invalid_picture();
        unit_rows = tile_height;
        unit = TIFFTileSize64(t);
    } else {
        std::uint32_t rows_per_strip = 0;
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
        unit_rows = std::min<std::uint64_t>(rows_per_strip == 0 ? height : rows_per_strip, height);
        unit = TIFFStripSize64(t);
    }
    if (unit == 0) invalid_picture();
    const std::uint64_t file_size = file_size_of(path);
    check_tiff_data(t, tiled, planar, file_size);
    const std::uint64_t planes = planar == PLANARCONFIG_SEPARATE ? 4 : 1;
    const bool unit_fits = unit <= budget / planes;
    const std::uint64_t decoded = unit_fits ? unit * planes : budget;
    // The data as stored are read where the file is mapped into memory; only
    // bits stored in the reverse order are copied out first: no more than the
    // file holds, nor (libtiff's own bound on a strip said to be larger than
    // its data can be) ten times the decoded size.
    const std::uint64_t raw =
        fill_order == FILLORDER_LSB2MSB
            ? std::min(file_size, std::max<std::uint64_t>(kMegabyte, std::min(budget, unit) * 10 + 4096))
            : 0;
    const std::uint64_t base = kLibraryState + directory + kept.bytes() + raw;
    const std::uint64_t row_bytes = static_cast<std::uint64_t>(width) * sizeof(std::uint32_t);
    const std::uint64_t held = base + decoded;
    const std::uint64_t most_rows = unit_fits && held < budget ? (budget - held) / row_bytes : 0;
    kept.start();
    if (unit_rows <= most_rows) {
        // Bands of whole strips or rows of tiles, each decoded once, of about
        // kBandBytes.
        const std::uint64_t wanted_rows = std::max<std::uint64_t>(1, kBandBytes / row_bytes);
        const std::uint64_t band_rows = std::min<std::uint64_t>(
            std::min(std::max(unit_rows, wanted_rows / unit_rows * unit_rows), most_rows / unit_rows * unit_rows),
            height);
        std::vector<std::uint32_t> band(static_cast<std::size_t>(band_rows * width));
        // libjpeg has the rest (band_rows is within most_rows).
        libjpeg_bound.set(budget - held - band_rows * row_bytes);
        for (std::uint64_t first = 0; first < height; first += band_rows) {
            const std::uint64_t rows = std::min<std::uint64_t>(band_rows, height - first);
            img.row_offset = static_cast<int>(first);
            img.col_offset = 0;
            if (!TIFFRGBAImageGet(&img, band.data(), width, static_cast<std::uint32_t>(rows))) failed();
            for (std::uint64_t r = 0; r < rows; ++r) {
                // Laid on white where they lie (a Colour is a libtiff pixel without alpha).
                std::uint32_t* p = band.data() + r * width;
                for (std::uint32_t x = 0; x < width; ++x) p[x] = on_white(p[x]);
                kept.add_row(static_cast<std::uint32_t>(first + r), p);
            }
        }
        return kept.finish();
    }
    // A strip that does not fit beside the kept picture as a band of pixels
    // (or does not fit at all) is decoded once, row after row, never held whole: each row as stored is
    // turned into pixels by libtiff's own conversion of the picture's layout.
    // Rows of samples stored apart, or colours shared between rows (YCbCr
    // subsampled), cannot be read so: such a picture is too large.
    if (!img.isContig || img.photometric == PHOTOMETRIC_YCBCR || img.put.contig == nullptr) picture_too_large();
    if (tiled) {
        // A row of tiles held as decoded (its samples, not its pixels), each
        // row of it turned into pixels tile by tile.
        std::uint32_t tile_width = 0, tile_height = 0;
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &tile_width);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &tile_height);
        const std::uint64_t across = (static_cast<std::uint64_t>(width) + tile_width - 1) / tile_width;
        const std::uint64_t tile_row = TIFFTileRowSize64(t);
        if (tile_row == 0 || unit > budget || across > budget / unit) picture_too_large();
        if (base + across * unit + row_bytes >= budget) picture_too_large();
        std::vector<unsigned char> tiles(static_cast<std::size_t>(across * unit));
        std::vector<std::uint32_t> row(width);
        libjpeg_bound.set(budget - (base + across * unit + row_bytes));
        for (std::uint32_t top = 0; top < height; top += tile_height) {
            for (std::uint64_t k = 0; k < across; ++k)
                if (TIFFReadTile(t, tiles.data() + k * unit, static_cast<std::uint32_t>(k * tile_width), top, 0, 0) < 0)
                    failed();
            const std::uint32_t rows = std::min(tile_height, height - top);
            for (std::uint32_t r = 0; r < rows; ++r) {
                for (std::uint64_t k = 0; k < across; ++k) {
                    const auto left = static_cast<std::uint32_t>(k * tile_width);
                    const std::uint32_t w = std::min(tile_width, width - left);
                    (*img.put.contig)(&img, row.data() + left, left, top + r, w, 1, 0, 0,
                                      tiles.data() + k * unit + r * tile_row);
                }
                for (std::uint32_t x = 0; x < width; ++x) row[x] = on_white(row[x]);
                kept.add_row(top + r, row.data());
            }
        }
        return kept.finish();
    }
    const std::uint64_t scanline = TIFFScanlineSize64(t);
    if (scanline == 0) invalid_picture();
    if (base + scanline + row_bytes >= budget) picture_too_large();
    std::vector<unsigned char> samples_row(static_cast<std::size_t>(scanline));
    std::vector<std::uint32_t> row(width);
    libjpeg_bound.set(budget - (base + scanline + row_bytes));
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(t, samples_row.data(), y, 0) != 1) failed();
        (*img.put.contig)(&img, row.data(), 0, y, width, 1, 0, 0, samples_row.data());
        for (std::uint32_t x = 0; x < width; ++x) row[x] = on_white(row[x]);
        kept.add_row(y, row.data());
    }
    return kept.finish();
}

RasterImage decode_jpeg_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    const File f = open_picture(path);
    const auto r = std::make_unique<JpegRead>();
    r->orientation = jpeg_file_orientation(f.get());
    if (std::fseek(f.get(), 0, SEEK_SET) != 0)
        throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
    switch (run_jpeg(*r, f.get(), budget, largest_side)) {
    case JpegOutcome::Invalid: invalid_picture();
    case JpegOutcome::TooLarge: picture_too_large();
    case JpegOutcome::Read: break;
    }
    return r->kept->finish();
}

}  // namespace vek
