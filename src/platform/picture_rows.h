#pragma once
// What the row readers of PNG, BMP and GIF pictures share (each decodes a row
// at a time straight into the picture as kept, platform/picture_decode.h): a
// colour laid on white, the kept picture of a stored one, a file read through
// a buffer, little-endian numbers, and the bands of even rows an interlaced
// picture is read in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/kept_picture.h"
#include "platform/picture_decode.h"

namespace vek::picture_rows {

// What a reader keeps whatever the picture: its own state, the file's buffer,
// a decoder's tables (zlib's window, LZW's strings).
inline constexpr std::uint64_t kReaderState = 256 * 1024;

// A colour with its opacity laid on white paper, as the window system's
// readers lay a picture: the colour multiplied by its opacity (rounded), and
// what shows through of the white added.
inline Colour on_white(int red, int green, int blue, int alpha) {
    if (alpha == 255) return rgb_colour(red, green, blue);
    const auto part = [alpha](int v) { return std::min(255, (v * alpha * 2 + 255) / 510 + 255 - alpha); };
    return rgb_colour(part(red), part(green), part(blue));
}

// The kept picture of a stored picture of width x height, turned as
// `orientation` says, at most `largest_side` on a side.
inline std::unique_ptr<KeptPicture> kept_picture(std::uint32_t width, std::uint32_t height, int orientation,
                                                 int largest_side) {
    const bool transposed = orientation >= 5;
    int kept_width = 0, kept_height = 0;
    kept_picture_size(transposed ? height : width, transposed ? width : height, largest_side, kept_width, kept_height);
    return std::make_unique<KeptPicture>(width, height, orientation, kept_width, kept_height);
}

// A file read through a buffer, byte by byte or a run of bytes at a time.
class ByteReader {
public:
    explicit ByteReader(std::FILE* f) : f_(f), buffer_(64 * 1024) {}

    // The next byte, or -1 at the end of the file.
    int get() {
        if (at_ == end_ && !fill()) return -1;
        return buffer_[at_++];
    }

    // `n` bytes into `out`; false (with what there was) at the end of the file.
    bool read(unsigned char* out, std::size_t n) {
        while (n > 0) {
            if (at_ == end_ && !fill()) return false;
            const std::size_t take = std::min(n, end_ - at_);
            std::copy_n(buffer_.data() + at_, take, out);
            at_ += take;
            out += take;
            n -= take;
        }
        return true;
    }

    // Where the next byte lies in the file, and a move there.
    std::uint64_t position() const { return start_ + at_; }
    bool seek(std::uint64_t position) {
        at_ = end_ = 0;
        start_ = position;
        return std::fseek(f_, static_cast<long>(position), SEEK_SET) == 0;
    }

private:
    bool fill() {
        start_ += end_;
        at_ = 0;
        end_ = std::fread(buffer_.data(), 1, buffer_.size(), f_);
        return end_ > 0;
    }

    std::FILE* f_;
    std::vector<unsigned char> buffer_;
    std::uint64_t start_ = 0;  // where the buffer's first byte lies in the file
    std::size_t at_ = 0, end_ = 0;
};

inline std::uint32_t le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
inline std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// ---- Interlaced rows -------------------------------------------------------------------------

// The rows of an interlaced picture (PNG's Adam7, GIF's four passes) come in
// passes, all but the last of which hold even rows only, while the last
// holds every odd row whole, in order. Such a picture is read in bands of its
// even rows, each held as it comes (`row_bytes` a row, at most `room` bytes
// for a band, where the reader keeps them); each held row is laid into the
// kept picture with the odd row after it as that comes, and the picture is
// decoded again for each band. Rows are counted from 0. `lay(y, odd)` lays
// row y: an even one from where the reader holds it, an odd one from `odd`
// (nullptr when the data did not reach it).
class EvenRowBands {
public:
    EvenRowBands(std::uint64_t rows, std::uint64_t row_bytes, std::uint64_t room)
        : rows_(rows), band_rows_(row_bytes == 0 ? 0 : std::min<std::uint64_t>((rows + 1) / 2, room / row_bytes)) {}

    // How many even rows a band holds: 0 when not one fits.
    std::uint64_t band_rows() const { return band_rows_; }

    // The next band; false when every row has been laid.
    bool next_band() {
        first_ = end_;
        if (first_ >= rows_ || band_rows_ == 0) return false;
        end_ = std::min(rows_, first_ + 2 * band_rows_);
        next_ = first_;
        return true;
    }
    std::uint64_t first() const { return first_; }
    std::uint64_t end() const { return end_; }
    bool holds(std::uint64_t y) const { return y >= first_ && y < end_; }
    // The place of even row y among the band's rows.
    std::size_t slot(std::uint64_t y) const { return static_cast<std::size_t>((y - first_) / 2); }

    // Odd row y of the last pass has come: it and the even row before it are
    // laid when the band holds them.
    template <typename Lay>
    void odd_row(std::uint64_t y, const unsigned char* row, Lay&& lay) {
        if (!holds(y)) return;
        lay(y - 1, nullptr);
        lay(y, row);
        next_ = y + 1;
    }

    // The band's rows not yet laid: the last row when it is even, and rows
    // the data did not reach.
    template <typename Lay>
    void finish_band(Lay&& lay) {
        for (std::uint64_t y = next_; y < end_; ++y) lay(y, nullptr);
    }

private:
    std::uint64_t rows_, band_rows_;
    std::uint64_t first_ = 0, end_ = 0, next_ = 0;
};

}  // namespace vek::picture_rows
