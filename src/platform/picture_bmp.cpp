// BMP pictures (1, 4, 8, 16, 24 and 32 bits a pixel, in runs of 4 or 8 bits,
// with colour masks, either way up) decoded a row at a time straight into the
// picture as kept, within a budget of memory (platform/picture_decode.h). No
// library the core may use reads a BMP a row at a time: this reader is the
// program's own, and it reads and refuses what the window system's reader
// (Qt's) reads and refuses, with the same pixels:
// - the header as that reader takes it: one of 40, 64, 108 or 124 bytes as
//   such, any other size as the 12 bytes of the oldest header (16-bit signed
//   width and height); one plane; 1, 4, 8, 16, 24 or 32 bits; no coding, runs
//   of 4 or 8 bits for 4 or 8 bits, masks for 16 or 32 bits; at most
//   16384 x 16384 pixels (a larger picture is refused as too large);
//   something after the header;
// - the masks after a header of 40 or 64 bytes, in a larger one; the colour
//   table (1 to 256 colours, whatever the bits) right after the header as its
//   size says, with something after it; the pixels from where the file says
//   or, where that lies before the end of the table or masks, right after
//   them;
// - a mask of any bits, its value scaled as that reader scales it (five bits
//   11111 are 248; bits not in one run as they fall), but a run of more than
//   8 bits, which that reader shows as 0: here its highest eight;
// - an index past the colour table black, but a second colour missing from
//   a picture of 1 bit, white;
// - a file cut short read: the rows it holds, a row cut short as far as its
//   whole pixels go where the pixels are stored as indices of 1 or 8 bits,
//   the rest white (that reader leaves them as memory held before), or of
//   colour 0 for 4 bits (which that reader clears first);
// - runs as that reader runs them: a run is cut only where it would pass the
//   end of the first row decoded, so that one passing the end of a later row
//   goes on over the rows decoded before it; a move past the right or the
//   top stops at the last column or row; a copied run of 8 bits cut by the
//   end of the file refuses the file; pixels no run reaches, and those a run
//   lays from a value past the end of the file, are white.
#include <algorithm>
#include <cstdint>
#include <cstdio>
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
using picture_reading::open_picture;
using picture_reading::picture_too_large;
using picture_rows::ByteReader;
using picture_rows::kept_picture;
using picture_rows::kReaderState;
using picture_rows::le16;
using picture_rows::le32;
using picture_rows::on_white;

// A colour mask of a BMP and how its value becomes 8 bits: the value under
// the mask moved down to its lowest set bit, times 256 / (the mask so moved
// + 1) (for a mask of n bits in one run, n <= 8: the value moved up by 8 - n;
// for none, 0); or, for a run of more than 8 bits, its highest eight.
struct BmpMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t scale = 0;
    bool wide = false;
};

BmpMask bmp_mask(std::uint32_t mask) {
    BmpMask m;
    m.mask = mask;
    while (mask != 0 && ((mask >> m.shift) & 1) == 0) ++m.shift;
    const std::uint64_t run = static_cast<std::uint64_t>(mask) >> m.shift;
    int bits = 0;
    while ((run >> bits) != 0) ++bits;
    if ((run & (run + 1)) == 0 && bits > 8) {
        m.wide = true;
        m.shift += bits - 8;
    } else {
        m.scale = static_cast<std::uint32_t>(256 / (run + 1));
    }
    return m;
}

int bmp_part(std::uint32_t pixel, const BmpMask& m) {
    const std::uint32_t v = (pixel & m.mask) >> m.shift;
    return static_cast<int>(m.wide ? v : v * m.scale);
}

constexpr std::int32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3;
// The most pixels a BMP may hold (16384 x 16384), as the window system's
// reader allows.
constexpr std::uint64_t kBmpMostPixels = std::uint64_t{16384} * 16384;

std::int32_t signed32(std::uint32_t v) { return static_cast<std::int32_t>(v); }
std::int32_t signed16(std::uint32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// The runs of a BMP coded in runs, as they lay their pixels. Decoded row y
// and column x lie where the window system's reader lays them: the picture
// is held as rows of `stride` bytes, the first decoded row last, and a run
// writes on from (y, x) in that memory; so column x of row y past the row's
// end is column x % stride of row y - x / stride, and a column of the
// filling at the end of a row (from `width` to `stride`) is nowhere seen.
// `lay(y, x, n, indices)` is called for each run of n > 0 pixels, with the
// index kUnknown for a pixel laid from a byte past the end of the file (which
// the window system's reader lays from whatever its variable held). False
// when the file is refused.
constexpr std::uint16_t kUnknown = 0xFFFF;

template <typename Lay>
bool bmp_runs(ByteReader& in, bool four, std::int64_t width, std::int64_t height, std::int64_t stride, Lay&& lay) {
    std::int64_t x = 0, y = 0;
    std::uint16_t run[256];
    // A run is cut where it would pass the end of the first row decoded.
    const auto room = [&] { return y * stride + width - x; };
    while (y < height) {
        const int count = in.get();
        if (count < 0) break;  // the data end: the rest as not reached
        if (count > 0) {
            const auto n = static_cast<int>(std::min<std::int64_t>(count, room()));
            int value = in.get();
            if (four && value < 0) value = n;  // the window system's reader takes the count for the value
            for (int k = 0; k < n; ++k)
                run[k] = value < 0 ? kUnknown
                                   : static_cast<std::uint16_t>(four ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
            if (n > 0) lay(y, x, n, run);
            x += n;
            continue;
        }
        const int code = in.get();
        if (code < 0 || code == 1) break;  // the end
        if (code == 0) {                   // the next row
            x = 0;
            ++y;
        } else if (code == 2) {  // a move right and up, stopping at the last column and row
            const int dx = in.get(), dy = in.get();
            if (dx < 0 || dy < 0) break;  // nothing more is laid
            x += dx;
            y += dy;
            if (x >= width) x = width - 1;
            if (y >= height) y = height - 1;
        } else {  // `code` pixels as stored, to an even byte
            const auto n = static_cast<int>(std::min<std::int64_t>(code, room()));
            if (four) {
                // A byte the file does not hold leaves the one before (or the count).
                int byte = n;
                for (int k = 0; k + 1 < n; k += 2) {
                    const int b = in.get();
                    if (b >= 0) byte = b;
                    run[k] = static_cast<std::uint16_t>(byte >> 4);
                    run[k + 1] = static_cast<std::uint16_t>(byte & 15);
                }
                if (n % 2 == 1) {
                    const int b = in.get();
                    run[n - 1] = b < 0 ? kUnknown : static_cast<std::uint16_t>(b >> 4);
                }
                if (n % 4 == 1 || n % 4 == 2) in.get();
            } else {
                for (int k = 0; k < n; ++k) {
                    const int b = in.get();
                    if (b < 0) return false;  // cut inside a copied run: refused
                    run[k] = static_cast<std::uint16_t>(b);
                }
                if (n % 2 == 1) in.get();
            }
            if (n > 0) lay(y, x, n, run);
            x += n;
        }
    }
    return true;
}

}  // namespace

RasterImage decode_bmp_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    const File f = open_picture(path);
    const std::uint64_t file_size = file_size_of(path);
    // The file's header and the picture's (at most 124 bytes).
    unsigned char h[14 + 124] = {};
    const std::size_t got = std::fread(h, 1, sizeof h, f.get());
    if (got < 18 || h[0] != 'B' || h[1] != 'M') invalid_picture();
    const std::int64_t offset = signed32(le32(h + 10));
    const std::int64_t header = signed32(le32(h + 14));
    // A header of another size than these is taken as the oldest, of 12 bytes.
    const bool full = header == 40 || header == 64 || header == 108 || header == 124;
    const std::uint64_t header_read = full ? (header >= 108 ? static_cast<std::uint64_t>(header) : 40) : 12;
    if (got < 14 + header_read) invalid_picture();
    const unsigned char* b = h + 14;
    std::int64_t width = 0, height = 0;
    std::int32_t compression = kBmpRgb, colours = 0;
    std::uint32_t bits = 0, planes = 0;
    if (full) {
        width = signed32(le32(b + 4));
        height = signed32(le32(b + 8));
        planes = le16(b + 12);
        bits = le16(b + 14);
        compression = signed32(le32(b + 16));
        colours = signed32(le32(b + 32));
    } else {
        width = signed16(le16(b + 4));
        height = signed16(le16(b + 6));
        planes = le16(b + 8);
        bits = le16(b + 10);
    }
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) || planes != 1)
        invalid_picture();
    const bool rle = (compression == kBmpRle8 && bits == 8) || (compression == kBmpRle4 && bits == 4);
    const bool fields = compression == kBmpBitfields && (bits == 16 || bits == 32);
    if (compression != kBmpRgb && !rle && !fields) invalid_picture();
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height == 0) invalid_picture();
    // More pixels than a picture may hold: refused as too large (as a larger
    // one is by the window system's reader).
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kBmpMostPixels) picture_too_large();
    // Nothing after the header: refused.
    if (file_size <= 14 + header_read) invalid_picture();
    // The masks or the colour table lie after the header as its size says
    // (where that would be before the file's start, after the header as read).
    std::uint64_t at = header >= -14 ? static_cast<std::uint64_t>(14 + header) : 14 + header_read;
    BmpMask red, green, blue, alpha;
    bool opacity = false;
    if (fields || bits >= 16) {
        std::uint32_t masks[4] = {};
        if (header == 108 || header == 124) {
            for (int k = 0; k < 4; ++k) masks[k] = le32(b + 40 + 4 * k);
        } else if (fields) {
            unsigned char m[12];
            if (std::fseek(f.get(), static_cast<long>(at), SEEK_SET) != 0 || std::fread(m, 1, 12, f.get()) != 12)
                invalid_picture();
            for (int k = 0; k < 3; ++k) masks[k] = le32(m + 4 * k);
            at += 12;
        }
        // Opacity: in masks with a mask for it, or 32 bits not coded with the
        // mask 0xFF000000 in the header.
        opacity = masks[3] != 0 && (fields || (bits == 32 && masks[3] == 0xFF000000u));
        if (fields) {
            for (const std::uint32_t m : masks)
                if (m == 0xFFFFFFFFu) invalid_picture();
        } else if (bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
        red = bmp_mask(masks[0]);
        green = bmp_mask(masks[1]);
        blue = bmp_mask(masks[2]);
        alpha = bmp_mask(opacity ? masks[3] : 0);
    }
    // The colour table of a picture of 1, 4 or 8 bits a pixel: 1 to 256
    // colours, with something after them.
    std::vector<Colour> table;
    if (bits <= 8) {
        const std::int64_t n = colours != 0 ? colours : std::int64_t{1} << bits;
        if (n < 1 || n > 256) invalid_picture();
        const std::uint64_t entry = header == 12 ? 3 : 4;
        const auto count = static_cast<std::uint64_t>(n);
        if (at + count * entry >= file_size) invalid_picture();
        std::vector<unsigned char> t(count * entry);
        if (std::fseek(f.get(), static_cast<long>(at), SEEK_SET) != 0 ||
            std::fread(t.data(), 1, t.size(), f.get()) != t.size())
            invalid_picture();
        at += t.size();
        // An index past the table is black, but the second colour of a
        // picture of 1 bit, white.
        table.assign(256, rgb_colour(0, 0, 0));
        if (bits == 1) table[1] = kWhite;
        for (std::uint64_t k = 0; k < count; ++k)
            table[k] = rgb_colour(t[k * entry + 2], t[k * entry + 1], t[k * entry]);
    }
    // The pixels: where the file says, unless that lies before here.
    const std::uint64_t start = offset > static_cast<std::int64_t>(at) ? static_cast<std::uint64_t>(offset) : at;
    const auto w = static_cast<std::uint64_t>(width), ht = static_cast<std::uint64_t>(height);
    if (judge_picture_size(w, ht, budget) == PictureVerdict::TooLarge) picture_too_large();
    const auto width32 = static_cast<std::uint32_t>(w), height32 = static_cast<std::uint32_t>(ht);
    // Rows are stored bottom first unless the height is negative.
    const auto kept = kept_picture(width32, height32, top_down ? 1 : 4, largest_side);
    std::vector<Colour> row;
    ByteReader in(f.get());
    if (!rle) {
        // Rows are kept to four bytes.
        const std::uint64_t row_bytes = (w * bits + 31) / 32 * 4;
        if (kReaderState + kept->bytes() + row_bytes + w * sizeof(Colour) >= budget) picture_too_large();
        kept->start();
        row.resize(width32);
        std::vector<unsigned char> stored(static_cast<std::size_t>(row_bytes), 0);
        in.seek(start);
        // Once a row is cut short, it and the rest are white (or colour 0 for 4 bits).
        bool cut = false;
        for (std::uint32_t y = 0; y < height32; ++y) {
            std::uint64_t held = 0;
            if (!cut) {
                const std::uint64_t before = in.position();
                cut = !in.read(stored.data(), stored.size());
                held = in.position() - before;
            }
            const unsigned char* s = stored.data();
            if (bits <= 8) {
                // Each stored byte holds its pixels from its highest bits down;
                // of a row cut short, the pixels of the bytes held (1 or 8 bits).
                const std::uint64_t whole = cut ? (bits == 4 ? 0 : held * 8 / bits) : w;
                const std::uint32_t low = (1u << bits) - 1;
                for (std::uint32_t x = 0; x < width32; ++s) {
                    const std::uint32_t byte = *s;
                    for (std::uint32_t place = 8; place > 0 && x < width32; ++x) {
                        place -= bits;
                        row[x] = x < whole ? table[(byte >> place) & low] : (bits == 4 ? table[0] : kWhite);
                    }
                }
            } else if (cut) {
                std::fill(row.begin(), row.end(), kWhite);
            } else {
                const std::uint32_t bytes = bits / 8;
                for (std::uint32_t x = 0; x < width32; ++x, s += bytes) {
                    const std::uint32_t pixel = bytes == 2 ? le16(s) : (bytes == 3 ? (le16(s) | s[2] << 16) : le32(s));
                    const int a = opacity ? bmp_part(pixel, alpha) : 255;
                    row[x] = on_white(bmp_part(pixel, red), bmp_part(pixel, green), bmp_part(pixel, blue), a);
                }
            }
            kept->add_row(y, row.data());
        }
        return kept->finish();
    }
    // Run-length coded. The rows are held in memory the window system's
    // reader's way (`stride` bytes a row); a run that passes a row's end
    // goes on over the rows decoded before it, so the runs are first gone
    // through without laying a pixel, to refuse the file before anything is
    // laid and to learn how many rows back any run reaches (`back`); then a
    // row is laid into the kept picture only once the runs are that many rows
    // past it, and no more rows than that are held.
    const bool four = bits == 4;
    const auto stride = static_cast<std::int64_t>((w + 3) / 4 * 4);
    std::int64_t back = 0;
    in.seek(start);
    if (!bmp_runs(in, four, width, height, stride, [&](std::int64_t, std::int64_t x, int n, const std::uint16_t*) {
            back = std::max(back, (x + n - 1) / stride);
        }))
        invalid_picture();
    // Each held row: an index a pixel, or kUnknown (no run has reached it, or
    // one laid it from past the end of the file).
    const auto held_rows = static_cast<std::uint64_t>(back) + 1;
    if (kReaderState + kept->bytes() + w * sizeof(Colour) + held_rows * w * sizeof(std::uint16_t) >= budget)
        picture_too_large();
    kept->start();
    row.resize(width32);
    const picture_reading::LargeBuffer held_bytes(static_cast<std::size_t>(held_rows * w * sizeof(std::uint16_t)));
    auto* held = reinterpret_cast<std::uint16_t*>(held_bytes.get());
    std::fill_n(held, held_rows * w, kUnknown);
    std::int64_t laid = 0;  // the rows laid into the kept picture
    const auto lay_row = [&] {
        std::uint16_t* r = held + static_cast<std::size_t>(static_cast<std::uint64_t>(laid) % held_rows * w);
        for (std::uint32_t x = 0; x < width32; ++x) row[x] = r[x] == kUnknown ? kWhite : table[r[x]];
        std::fill_n(r, width32, kUnknown);
        kept->add_row(static_cast<std::uint32_t>(laid), row.data());
        ++laid;
    };
    in.seek(start);
    bmp_runs(in, four, width, height, stride, [&](std::int64_t y, std::int64_t x, int n, const std::uint16_t* run) {
        // No run reaches further back than `back` rows.
        while (laid < y - back) lay_row();
        // The run a row of memory at a time: within its row, then over the rows before.
        for (int k = 0; k < n;) {
            const std::int64_t at = x + k, column = at % stride;
            const int part = static_cast<int>(std::min<std::int64_t>(n - k, stride - column));
            const auto r = static_cast<std::uint64_t>(y - at / stride);
            const int seen = static_cast<int>(std::clamp<std::int64_t>(width - column, 0, part));
            std::copy_n(run + k, seen, held + static_cast<std::size_t>(r % held_rows * w) + column);
            k += part;
        }
    });
    while (laid < height) lay_row();
    return kept->finish();
}

}  // namespace vek
