// PNG pictures decoded a row at a time straight into the picture as kept,
// within a budget of memory (platform/picture_decode.h). libpng reads the
// file, zlib inflating its image data, exactly as set up below; the program
// bounds it: a picture of more pixels than the budget, or whose file could not
// hold its rows, is refused before anything is decoded, and libpng is made to
// pass over every chunk the picture does not need (text, colour profiles,
// unknown chunks) a piece at a time, so that none is held whatever length it
// declares.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_reading.h"
#include "platform/picture_rows.h"

namespace vek {

namespace {

using picture_reading::File;
using picture_reading::file_size_of;
using picture_reading::invalid_picture;
using picture_reading::kMegabyte;
using picture_reading::LargeBuffer;
using picture_reading::open_picture;
using picture_reading::picture_too_large;
using picture_rows::EvenRowBands;
using picture_rows::kept_picture;
using picture_rows::kReaderState;
using picture_rows::on_white;

// The most one byte of zlib's data can become (258 bytes from a code of 2 bits).
constexpr std::uint64_t kMostInflation = 1032;
// What libpng keeps beside the rows: its state, zlib's (its window), the
// buffer it reads the image data into, a colour table. It holds no chunk's
// data (see set_up_png_reading).
constexpr std::uint64_t kPngState = kMegabyte;

enum class Outcome { Read, Invalid, TooLarge };

// The file as libpng reads it: the bytes it asks for, in order.
struct PngSource {
    std::FILE* file = nullptr;
    bool header_seen = false;  // the picture's header (IHDR) has been come to
};

// libpng's reading of a file as the program has it, on `png` before
// png_read_info. Every setting here is one the reference reader of the tests
// (tests/support/png_reference.h) makes too:
// - the Adler-32 of the inflated data is not checked (it covers only what the
//   checked bytes inflate to, and costs a pass over every byte); every chunk's
//   CRC-32 is, as libpng does by default (a changed byte of a critical chunk is
//   an invalid picture; an optional chunk that fails it is dropped);
// - libpng's defaults otherwise: its limits on width and height, the size of
//   the pieces it reads image data in, benign errors taken as warnings.
// And one that it does not: once the header has been come to, every chunk but
// the header, colour table, transparency, image data and end is passed over
// by libpng a piece at a time, never held (libpng 1.6.39 allocates and clears
// whatever length a text or profile chunk declares, 2 GB for a 50-byte file,
// though its limit of 8 MB a chunk is set, and reads it afterwards). None of
// them changes the picture (no gamma, background or significant bits are
// applied), and libpng refuses a file for one of them only when it comes
// before the header (a chunk it knows, with "missing IHDR"), which they are
// left to do. The file is read through `source`.
void set_up_png_reading(png_structp png, PngSource* source) {
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_read_fn(png, source, [](png_structp p, png_bytep data, std::size_t n) {
        auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
        // The header's length and name: from the chunks after it on, the
        // optional ones are passed over.
        if (!s->header_seen && (png_get_io_state(p) & PNG_IO_CHUNK_HDR) != 0) {
            if (std::fread(data, 1, n, s->file) != n) png_error(p, "Read Error");
            if (n == 8 && data[4] == 'I' && data[5] == 'H' && data[6] == 'D' && data[7] == 'R') {
                s->header_seen = true;
                png_set_keep_unknown_chunks(p, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
            }
            return;
        }
        if (std::fread(data, 1, n, s->file) != n) png_error(p, "Read Error");
    });
}

// What a PNG read holds apart from libpng's own state, made before the
// decoding starts so that nothing of it is lost when libpng gives up.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source;
    std::unique_ptr<KeptPicture> kept;
    std::unique_ptr<EvenRowBands> bands;             // an interlaced picture's even rows
    LargeBuffer held;                                // a band's rows of the first six passes, as they come
    std::size_t pass_at[6] = {}, pass_row0[6] = {};  // where each pass's rows lie in it, and the first one's number
    const unsigned char* decoded = nullptr;          // the row libpng has just decoded, in its own buffer
    std::vector<unsigned char> gathered;             // an even row gathered from the passes
    std::vector<Colour> row;
    std::uint32_t width = 0, height = 0, channels = 0, sample_bytes = 0;
    bool done = false;
    void end() {
        if (png) png_destroy_read_struct(&png, &info, nullptr);
        png = nullptr;
        info = nullptr;
        source = PngSource{};
    }
    ~PngRead() { end(); }
};

void png_fail(png_structp p, png_const_charp) { png_longjmp(p, 1); }
void png_quiet(png_structp, png_const_charp) {}

// A sample of 16 bits made 8, rounded (v / 257 to the nearest), as libpng's
// own scaling gives it.
// Worked out as (v * 255 + 32895) >> 16, the same for every value (checked
// below), without a division.
constexpr int png_scaled(unsigned v) { return static_cast<int>((v * 255 + 32895) >> 16); }
constexpr bool png_scaled_as_divided() {
    for (unsigned v = 0; v < 65536; ++v)
        if (png_scaled(v) != static_cast<int>((v * 2 + 257) / 514)) return false;
    return true;
}
static_assert(png_scaled_as_divided());
inline int png_scaled(const unsigned char* p) { return png_scaled(static_cast<unsigned>(p[0] << 8 | p[1])); }

// A row of `width` pixels of N samples (grey, grey and opacity, RGB or
// RGBA) of 8 or 16 bits into `out`.
template <int N, bool Sixteen>
void png_colours(const unsigned char* p, std::uint32_t width, Colour* out) {
    constexpr int step = Sixteen ? 2 : 1;
    const auto at = [](const unsigned char* q) { return Sixteen ? png_scaled(q) : static_cast<int>(q[0]); };
    for (std::uint32_t x = 0; x < width; ++x, p += N * step) {
        if constexpr (N == 1) {
            const int v = at(p);
            out[x] = rgb_colour(v, v, v);
        } else if constexpr (N == 2) {
            const int v = at(p);
            out[x] = on_white(v, v, v, at(p + step));
        } else if constexpr (N == 3) {
            out[x] = rgb_colour(at(p), at(p + step), at(p + 2 * step));
        } else {
            out[x] = on_white(at(p), at(p + step), at(p + 2 * step), at(p + 3 * step));
        }
    }
}

// A pass's row of `columns` pixels with opacity (8-bit grey or RGB and
// opacity) laid on white as the kept picture shows them: grey, or RGB.
void png_on_white(const unsigned char* from, std::uint32_t columns, std::uint32_t channels, unsigned char* to) {
    if (channels == 2) {
        for (std::uint32_t k = 0; k < columns; ++k, from += 2)
            *to++ = static_cast<unsigned char>(colour_red(on_white(from[0], from[0], from[0], from[1])));
        return;
    }
    for (std::uint32_t k = 0; k < columns; ++k, from += 4) {
        const Colour c = on_white(from[0], from[1], from[2], from[3]);
        *to++ = static_cast<unsigned char>(colour_red(c));
        *to++ = static_cast<unsigned char>(colour_green(c));
        *to++ = static_cast<unsigned char>(colour_blue(c));
    }
}

// The `columns` pixels of a pass's row, `pixel` bytes each, spread over a
// row: every `every`-th pixel from `to` on.
template <std::size_t Pixel>
void png_spread(const unsigned char* from, std::uint32_t columns, unsigned char* to, std::size_t every) {
    for (std::uint32_t k = 0; k < columns; ++k, from += Pixel, to += every * Pixel) std::copy_n(from, Pixel, to);
}
void png_spread(const unsigned char* from, std::uint32_t columns, unsigned char* to, std::size_t every,
                std::size_t pixel) {
    switch (pixel) {
    case 1: png_spread<1>(from, columns, to, every); break;
    case 2: png_spread<2>(from, columns, to, every); break;
    case 3: png_spread<3>(from, columns, to, every); break;
    case 4: png_spread<4>(from, columns, to, every); break;
    case 6: png_spread<6>(from, columns, to, every); break;
    default: png_spread<8>(from, columns, to, every); break;
    }
}

// A row of `channels` samples a pixel, as libpng gives it (or as held, of
// fewer), into the kept picture.
void png_row_into(PngRead& r, std::uint32_t y, const unsigned char* p, std::uint32_t channels) {
    Colour* out = r.row.data();
    const bool sixteen = r.sample_bytes == 2;
    switch (channels) {
    case 1: sixteen ? png_colours<1, true>(p, r.width, out) : png_colours<1, false>(p, r.width, out); break;
    case 2: sixteen ? png_colours<2, true>(p, r.width, out) : png_colours<2, false>(p, r.width, out); break;
    case 3: sixteen ? png_colours<3, true>(p, r.width, out) : png_colours<3, false>(p, r.width, out); break;
    default: sixteen ? png_colours<4, true>(p, r.width, out) : png_colours<4, false>(p, r.width, out); break;
    }
    r.kept->add_row(y, out);
}

// The samples a pixel of an interlaced picture is held with: grey or RGB
// (opacity laid on white).
std::uint32_t held_channels(std::uint32_t channels) { return channels == 2 || channels == 4 ? channels - 1 : channels; }

// One pass over the file: the whole picture when it is not interlaced, else
// the next band of its rows. libpng gives up by a jump back here: only plain
// values live in this frame, and what it fills lives in `r`.
Outcome run_png(PngRead& r, std::FILE* file, std::uint64_t file_size, std::uint64_t budget, int largest_side) {
    r.end();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (!r.png) return Outcome::TooLarge;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return Outcome::TooLarge;
    if (setjmp(png_jmpbuf(r.png))) return Outcome::Invalid;
    set_up_png_reading(r.png, &r.source);
    r.source.file = file;
    png_read_info(r.png, r.info);
    const std::uint32_t width = png_get_image_width(r.png, r.info), height = png_get_image_height(r.png, r.info);
    if (width == 0 || height == 0) return Outcome::Invalid;
    const bool interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    // The data as stored: a filter byte and the samples of each row (of each
    // pass, about as many), which zlib's data must be able to hold.
    const std::uint64_t stored_row = png_get_rowbytes(r.png, r.info);
    if (static_cast<std::uint64_t>(height) * (stored_row + 1) > file_size * kMostInflation + 1024)
        return Outcome::Invalid;
    if (judge_picture_size(width, height, budget) == PictureVerdict::TooLarge) return Outcome::TooLarge;
    // Every picture read as samples of 8 or 16 bits: grey or RGB, with
    // opacity when it has some (a colour table looked up, a clear colour
    // made opacity). 16 bits are made 8 here, rounded. The passes of an
    // interlaced picture come as they are stored, each row holding only its
    // own pixels.
    png_set_expand(r.png);
    // An interlaced picture's passes are held as 8-bit samples (half the
    // memory), which libpng makes with the same rounding.
    if (interlaced) png_set_scale_16(r.png);
    // Each row is taken from libpng's own buffer as it is decoded (valid
    // until the next), not copied out of it.
    png_set_read_user_transform_fn(r.png, [](png_structp p, png_row_infop, png_bytep data) {
        static_cast<PngRead*>(png_get_user_transform_ptr(p))->decoded = data;
    });
    png_set_user_transform_info(r.png, &r, 0, 0);
    png_read_update_info(r.png, r.info);
    const std::uint32_t channels = png_get_channels(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    const std::uint32_t sample_bytes = depth == 16 ? 2 : 1;
    const std::uint64_t row_bytes = static_cast<std::uint64_t>(width) * channels * sample_bytes;
    if (channels < 1 || channels > 4 || (depth != 8 && depth != 16) || png_get_rowbytes(r.png, r.info) != row_bytes)
        return Outcome::Invalid;
    if (!r.kept) {
        r.width = width;
        r.height = height;
        r.channels = channels;
        r.sample_bytes = sample_bytes;
        r.kept = kept_picture(width, height, 1, largest_side);
        // libpng's rows (as stored, and the one before), ours, and the kept picture.
        const std::uint64_t base =
            kReaderState + kPngState + r.kept->bytes() + 2 * (stored_row + 1) + row_bytes * 2 + width * sizeof(Colour);
        if (base >= budget) return Outcome::TooLarge;
        if (interlaced) {
            // A band of even rows takes at most half the budget. Pixels with
            // opacity are held laid on white, without it (8-bit samples).
            const std::uint64_t held_row = static_cast<std::uint64_t>(width) * held_channels(channels);
            r.bands = std::make_unique<EvenRowBands>(height, held_row, std::min(budget - base, budget / 2));
            if (r.bands->band_rows() == 0) return Outcome::TooLarge;
            // Not cleared: every pixel of a band's even rows comes in a pass
            // before the row is laid.
            r.held = LargeBuffer(static_cast<std::size_t>(r.bands->band_rows() * held_row));
        }
        r.row.resize(width);
        if (interlaced) r.gathered.resize(static_cast<std::size_t>(row_bytes));
        r.kept->start();
    } else if (width != r.width || height != r.height || channels != r.channels || sample_bytes != r.sample_bytes) {
        return Outcome::Invalid;
    }
    if (!interlaced) {
        for (std::uint32_t y = 0; y < height; ++y) {
            png_read_row(r.png, nullptr, nullptr);
            png_row_into(r, y, r.decoded, channels);
        }
        r.done = true;
        return Outcome::Read;
    }
    EvenRowBands& bands = *r.bands;
    if (!bands.next_band()) {
        r.done = true;
        return Outcome::Read;
    }
    // 8-bit samples (16 are scaled for an interlaced picture), held without opacity.
    if (sample_bytes != 1) return Outcome::Invalid;
    const std::uint32_t held = held_channels(channels);
    const std::size_t pixel = held;
    // Adam7's seven passes; a pass no pixel falls in is not stored. The
    // first six hold the even rows, each row every few pixels; the band's
    // rows of each are held one pass after the other, as they come.
    std::size_t at = 0;
    for (int pass = 0; pass < 6; ++pass) {
        const std::uint64_t start = PNG_PASS_START_ROW(pass), shift = PNG_PASS_ROW_SHIFT(pass);
        const auto pass_row = [start, shift](std::uint64_t y) {
            return y <= start ? 0 : (y - start + (std::uint64_t{1} << shift) - 1) >> shift;
        };
        r.pass_row0[pass] = static_cast<std::size_t>(pass_row(bands.first()));
        r.pass_at[pass] = at;
        at += static_cast<std::size_t>((pass_row(bands.end()) - pass_row(bands.first())) * PNG_PASS_COLS(width, pass) *
                                       pixel);
    }
    // An even row gathered from the passes that hold its pixels.
    const auto lay = [&r, &bands, pixel, width, channels, held](std::uint64_t y, const unsigned char* odd) {
        if (y % 2 == 1) {
            png_row_into(r, static_cast<std::uint32_t>(y), odd, channels);
            return;
        }
        for (int pass = 0; pass < 6; ++pass) {
            const std::uint64_t start = PNG_PASS_START_ROW(pass), shift = PNG_PASS_ROW_SHIFT(pass);
            const std::uint32_t columns = PNG_PASS_COLS(width, pass);
            if (columns == 0 || y < start || ((y - start) & ((std::uint64_t{1} << shift) - 1)) != 0) continue;
            const std::size_t i = static_cast<std::size_t>((y - start) >> shift) - r.pass_row0[pass];
            png_spread(r.held.get() + r.pass_at[pass] + i * columns * pixel, columns,
                       r.gathered.data() + PNG_COL_FROM_PASS_COL(0, pass) * pixel,
                       std::size_t{1} << PNG_PASS_COL_SHIFT(pass), pixel);
        }
        png_row_into(r, static_cast<std::uint32_t>(y), r.gathered.data(), held);
    };
    for (int pass = 0; pass < 7; ++pass) {
        const std::uint32_t columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns == 0 || rows == 0) continue;
        for (std::uint32_t i = 0; i < rows; ++i) {
            const std::uint64_t y = PNG_ROW_FROM_PASS_ROW(i, pass);
            if (pass == 6) {
                if (y >= bands.end()) break;  // the band is laid; the rest is for the next
                png_read_row(r.png, nullptr, nullptr);
                bands.odd_row(y, r.decoded, lay);
                continue;
            }
            png_read_row(r.png, nullptr, nullptr);
            if (!bands.holds(y)) continue;
            unsigned char* to = r.held.get() + r.pass_at[pass] + (i - r.pass_row0[pass]) * columns * pixel;
            if (held == channels) std::copy_n(r.decoded, columns * pixel, to);
            else png_on_white(r.decoded, columns, channels, to);
        }
    }
    bands.finish_band(lay);
    r.done = bands.end() >= height;
    return Outcome::Read;
}

}  // namespace

RasterImage decode_png_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    const File f = open_picture(path);
    const std::uint64_t file_size = file_size_of(path);
    const auto r = std::make_unique<PngRead>();
    do {
        if (std::fseek(f.get(), 0, SEEK_SET) != 0)
            throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
        switch (run_png(*r, f.get(), file_size, budget, largest_side)) {
        case Outcome::Invalid: invalid_picture();
        case Outcome::TooLarge: picture_too_large();
        case Outcome::Read: break;
        }
    } while (!r->done);
    r->end();
    return r->kept->finish();
}

}  // namespace vek
