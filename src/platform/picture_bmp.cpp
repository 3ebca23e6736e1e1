// BMP pictures (1, 4, 8, 16, 24 and 32 bits a pixel, in runs of 4 or 8 bits,
// with colour masks, either way up) decoded a row at a time straight into the
// picture as kept, within a budget of memory (platform/picture_decode.h). No
// library the core may use reads a BMP a row at a time: this reader is the
// program's own, and reads what the window system's reader reads.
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

// A colour mask of a BMP: where its bits lie, and how many there are.
struct BmpMask {
    std::uint32_t mask = 0;
    int shift = 0, bits = 0;
};

// A mask is a run of set bits (or none, for a colour not stored).
bool bmp_mask(std::uint32_t mask, BmpMask& out) {
    out = BmpMask{mask, 0, 0};
    if (mask == 0) return true;
    while (((mask >> out.shift) & 1) == 0) ++out.shift;
    const std::uint64_t run = static_cast<std::uint64_t>(mask) >> out.shift;
    if ((run & (run + 1)) != 0) return false;
    while ((run >> out.bits) != 0) ++out.bits;
    return true;
}

// A colour's value under its mask as 8 bits: fewer bits moved up to the
// highest (5 bits 11111 is 248, as the window system's reader has it), more
// bits cut to their highest eight.
int bmp_part(std::uint32_t pixel, const BmpMask& m, int none) {
    if (m.bits == 0) return none;
    const std::uint32_t v = (pixel & m.mask) >> m.shift;
    return static_cast<int>(m.bits >= 8 ? v >> (m.bits - 8) : v << (8 - m.bits));
}

constexpr std::uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3, kBmpAlphaBitfields = 6;

}  // namespace

RasterImage decode_bmp_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    const File f = open_picture(path);
    const std::uint64_t file_size = file_size_of(path);
    // The file's header, the picture's (at most 124 bytes) and the masks that
    // may follow it.
    unsigned char h[14 + 124 + 16] = {};
    const std::size_t got = std::fread(h, 1, sizeof h, f.get());
    if (got < 18 || h[0] != 'B' || h[1] != 'M') invalid_picture();
    const std::uint64_t offset = le32(h + 10);
    const std::uint32_t header = le32(h + 14);
    if (header != 12 && header != 40 && header != 52 && header != 56 && header != 64 && header != 108 && header != 124)
        invalid_picture();
    if (got < 14 + header) invalid_picture();
    const unsigned char* b = h + 14;
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = kBmpRgb, colours = 0;
    if (header == 12) {
        width = le16(b + 4);
        height = le16(b + 6);
        bits = le16(b + 10);
    } else {
        width = static_cast<std::int32_t>(le32(b + 4));
        height = static_cast<std::int32_t>(le32(b + 8));
        bits = le16(b + 14);
        compression = le32(b + 16);
        colours = le32(b + 32);
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height <= 0) invalid_picture();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) invalid_picture();
    const bool rle = compression == kBmpRle8 || compression == kBmpRle4;
    const bool fields = compression == kBmpBitfields || compression == kBmpAlphaBitfields;
    if (compression == kBmpRle8 && bits != 8) invalid_picture();
    if (compression == kBmpRle4 && bits != 4) invalid_picture();
    if (fields && bits != 16 && bits != 32) invalid_picture();
    if (!rle && !fields && compression != kBmpRgb) invalid_picture();
    if ((rle && top_down) || (header == 64 && fields)) invalid_picture();
    // The colour masks: in the header from 52 bytes on, else after it.
    std::size_t after = 14 + header;
    BmpMask red, green, blue, alpha;
    if (fields) {
        const int masks = compression == kBmpAlphaBitfields || header >= 56 ? 4 : 3;
        const unsigned char* m = b + 40;
        if (header == 40) {
            m = h + after;
            after += static_cast<std::size_t>(masks) * 4;
            if (got < after) invalid_picture();
        }
        if (!bmp_mask(le32(m), red) || !bmp_mask(le32(m + 4), green) || !bmp_mask(le32(m + 8), blue) ||
            !bmp_mask(masks == 4 ? le32(m + 12) : 0, alpha))
            invalid_picture();
    } else if (bits == 16) {
        bmp_mask(0x7C00, red);
        bmp_mask(0x03E0, green);
        bmp_mask(0x001F, blue);
    } else {
        bmp_mask(0xFF0000, red);
        bmp_mask(0x00FF00, green);
        bmp_mask(0x0000FF, blue);
    }
    // The colour table of a picture of 1, 4 or 8 bits a pixel.
    std::vector<Colour> table;
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        if (colours > most) invalid_picture();
        const std::uint32_t n = colours == 0 ? most : colours;
        const std::size_t entry = header == 12 ? 3 : 4;
        if (after + n * entry > offset || offset > file_size) invalid_picture();
        std::vector<unsigned char> t(n * entry);
        if (std::fseek(f.get(), static_cast<long>(after), SEEK_SET) != 0 ||
            std::fread(t.data(), 1, t.size(), f.get()) != t.size())
            invalid_picture();
        // Indices past the table are black.
        table.assign(most, rgb_colour(0, 0, 0));
        for (std::uint32_t k = 0; k < n; ++k) table[k] = rgb_colour(t[k * entry + 2], t[k * entry + 1], t[k * entry]);
    } else if (offset < after || offset > file_size) {
        invalid_picture();
    }
    const auto w = static_cast<std::uint64_t>(width), ht = static_cast<std::uint64_t>(height);
    // Rows are kept to four bytes; the last may lack its filling.
    const std::uint64_t row_bytes = (w * bits + 31) / 32 * 4;
    if (!rle && (offset + row_bytes * (ht - 1) + (w * bits + 7) / 8 > file_size)) invalid_picture();
    if (judge_picture_size(w, ht, budget) == PictureVerdict::TooLarge) picture_too_large();
    const auto width32 = static_cast<std::uint32_t>(w), height32 = static_cast<std::uint32_t>(ht);
    // Rows are stored bottom first unless the height is negative.
    const auto kept = kept_picture(width32, height32, top_down ? 1 : 4, largest_side);
    if (kReaderState + kept->bytes() + row_bytes + w * sizeof(Colour) >= budget) picture_too_large();
    kept->start();
    std::vector<Colour> row(width32);
    ByteReader in(f.get());
    if (!in.seek(offset)) invalid_picture();
    if (!rle) {
        std::vector<unsigned char> stored(static_cast<std::size_t>(row_bytes), 0);
        const int shift_alpha = alpha.bits;
        for (std::uint32_t y = 0; y < height32; ++y) {
            // The last row may lack its filling.
            in.read(stored.data(), stored.size());
            const unsigned char* s = stored.data();
            if (bits <= 8) {
                // Each stored byte holds its pixels from its highest bits down.
                const std::uint32_t low = (1u << bits) - 1;
                for (std::uint32_t x = 0; x < width32; ++s) {
                    const std::uint32_t byte = *s;
                    for (std::uint32_t place = 8; place > 0 && x < width32; ++x) {
                        place -= bits;
                        row[x] = table[(byte >> place) & low];
                    }
                }
            } else {
                const std::uint32_t bytes = bits / 8;
                for (std::uint32_t x = 0; x < width32; ++x, s += bytes) {
                    const std::uint32_t pixel = bytes == 2 ? le16(s) : (bytes == 3 ? (le16(s) | s[2] << 16) : le32(s));
                    const int a = shift_alpha == 0 ? 255 : bmp_part(pixel, alpha, 255);
                    row[x] = on_white(bmp_part(pixel, red, 0), bmp_part(pixel, green, 0), bmp_part(pixel, blue, 0), a);
                }
            }
            kept->add_row(y, row.data());
        }
        return kept->finish();
    }
    // Run-length coded: runs of one index (two alternating ones for 4 bits),
    // runs copied as they are, and moves (to the next row, the end, or ahead);
    // what no run reaches is white, as paper.
    const bool four = bits == 4;
    std::uint32_t x = 0, y = 0;
    std::fill(row.begin(), row.end(), kWhite);
    const auto next_row = [&] {
        kept->add_row(y, row.data());
        std::fill(row.begin(), row.end(), kWhite);
        ++y;
        x = 0;
    };
    const auto put = [&](int index) {
        if (x < width32) row[x] = table[static_cast<std::size_t>(index)];
        ++x;
    };
    while (y < height32) {
        const int count = in.get(), value = in.get();
        if (count < 0 || value < 0) break;  // the data end early: the rest as not reached
        if (count > 0) {
            for (int k = 0; k < count; ++k) put(four ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) {
            next_row();
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            const int dx = in.get(), dy = in.get();
            if (dx < 0 || dy < 0) break;
            const std::uint32_t at = x;
            for (int k = 0; k < dy && y < height32; ++k) next_row();
            x = at + static_cast<std::uint32_t>(dx);
        } else {
            const int bytes = four ? (value + 1) / 2 : value;
            int index = 0;
            for (int k = 0; k < value; ++k) {
                if (!four || k % 2 == 0) {
                    index = in.get();
                    if (index < 0) break;
                }
                put(four ? (k % 2 == 0 ? index >> 4 : index & 15) : index);
            }
            if (bytes % 2 == 1) in.get();
        }
    }
    while (y < height32) next_row();
    return kept->finish();
}

}  // namespace vek
