// PNG, BMP and GIF pictures decoded a row at a time straight into the picture
// as kept, within a budget of memory (platform/picture_decode.h).
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <png.h>
#include <utility>
#include <vector>
#include <zlib.h>

#include "platform/inflate.h"
#include "platform/kept_picture.h"
#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_reading.h"

namespace vek {

namespace {

using picture_reading::File;
using picture_reading::file_size_of;
using picture_reading::invalid_picture;
using picture_reading::kMegabyte;
using picture_reading::LargeBuffer;
using picture_reading::open_picture;
using picture_reading::picture_too_large;
// What a reader keeps whatever the picture: its own state, the file's buffer,
// a decoder's tables (zlib's window, LZW's strings).
constexpr std::uint64_t kReaderState = 256 * 1024;

// A colour with its opacity laid on white paper, as the window system's
// readers lay a picture: the colour multiplied by its opacity (rounded), and
// what shows through of the white added.
Colour on_white(int red, int green, int blue, int alpha) {
    if (alpha == 255) return rgb_colour(red, green, blue);
    const auto part = [alpha](int v) { return std::min(255, (v * alpha * 2 + 255) / 510 + 255 - alpha); };
    return rgb_colour(part(red), part(green), part(blue));
}

// The kept picture of a stored picture of width x height, turned as
// `orientation` says, and whether it fits the budget beside `beside` bytes.
std::unique_ptr<KeptPicture> kept_picture(std::uint32_t width, std::uint32_t height, int orientation,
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

std::uint32_t le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const unsigned char* p) {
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

// ---- PNG ------------------------------------------------------------------------------------

// The most one byte of zlib's data can become (258 bytes from a code of 2 bits).
constexpr std::uint64_t kMostInflation = 1032;
// What libpng keeps beside the rows: its state, zlib's, the chunks it
// holds (each at most its default of 8 MB), and the feed's inflater.
constexpr std::uint64_t kPngState = 9 * kMegabyte;

enum class Outcome { Read, Invalid, TooLarge };

// The file as libpng is given it: every chunk as it is, but the image data
// (the run of IDAT chunks) inflated here and given again as IDAT chunks of
// stored blocks, which zlib copies as they are. libpng keeps what it does
// with the inflated rows (filters, passes, colour tables, transparency) and
// every rule of the chunks; zlib's slow copying of long short repeats is
// left out.
//
// The CRC-32 of every critical chunk (the header, colour table, image data
// and end) is checked here, on the file's own bytes, where libpng would have
// checked it: a chunk given as it is before libpng reads its CRC-32, each
// IDAT chunk of the file once its data are inflated (the one the data end in
// with them). libpng is told not to check the CRC-32 of critical chunks (the
// IDAT chunks it is given are made here and carry none); it still checks
// the optional ones, given as they are, and drops one that fails.
class PngFeed {
public:
    explicit PngFeed(std::FILE* f) : f_(f), buffer_(64 * 1024) {}

    // `n` bytes of what libpng is given into `out`; false where libpng
    // would give up (the file ends, a CRC-32 is wrong).
    bool read(unsigned char* out, std::size_t n) {
        while (n > 0) {
            std::size_t k = 0;
            if (small_at_ < small_size_) {
                k = std::min(n, small_size_ - small_at_);
                std::copy_n(small_ + small_at_, k, out);
                small_at_ += k;
            } else if (body_left_ > 0) {
                k = std::min(n, body_left_);
                std::copy_n(body_, k, out);
                body_ += k;
                body_left_ -= k;
            } else if (file_left_ > 0) {
                k = std::fread(out, 1, static_cast<std::size_t>(std::min<std::uint64_t>(n, file_left_)), f_);
                if (k == 0) return false;
                if (critical_) crc_ = crc32(crc_, out, static_cast<uInt>(k));
                file_left_ -= k;
            } else {
                if (!advance()) return false;
                continue;
            }
            out += k;
            n -= k;
        }
        return true;
    }

private:
    enum class Step { Signature, Chunk, ChunkCrc, Data, DataCrc, LastCrc };

    static std::uint32_t be32(const unsigned char* p) {
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    static void put_be32(unsigned char* p, std::uint32_t v) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    }
    static bool is_idat(const unsigned char* type) { return std::equal(type, type + 4, "IDAT"); }

    // What comes next, once what was set is given.
    bool advance() {
        switch (step_) {
        case Step::Signature:
            file_left_ = 8;
            critical_ = false;
            step_ = Step::Chunk;
            return true;
        case Step::Chunk: return next_chunk();
        case Step::ChunkCrc: {
            if (std::fread(small_, 1, 4, f_) != 4) return false;
            if (critical_ && be32(small_) != crc_) return false;
            set_small(4);
            step_ = Step::Chunk;
            return true;
        }
        case Step::Data: return next_data();
        case Step::DataCrc:
        case Step::LastCrc:
            // Not checked by libpng (see above).
            std::fill_n(small_, 4, 0);
            set_small(4);
            step_ = step_ == Step::DataCrc ? Step::Data : Step::Chunk;
            return true;
        }
        return false;
    }

    void set_small(std::size_t n) {
        small_at_ = 0;
        small_size_ = n;
    }

    // The next chunk of the file as it is, or the start of its image data.
    bool next_chunk() {
        unsigned char* header = small_;
        if (have_header_) {
            std::copy_n(pending_, 8, header);
            have_header_ = false;
        } else if (std::fread(header, 1, 8, f_) != 8) {
            return false;
        }
        if (!data_begun_ && is_idat(header + 4)) {
            data_begun_ = true;
            if (!open_idat(header)) return false;
            inflater_ = std::make_unique<Inflater>([this](const unsigned char*& data) { return source(data); });
            step_ = Step::Data;
            return true;
        }
        set_small(8);
        file_left_ = be32(header);
        // An ancillary chunk has bit 5 of its first letter set.
        critical_ = (header[4] & 0x20) == 0;
        crc_ = static_cast<std::uint32_t>(crc32(0, header + 4, 4));
        step_ = Step::ChunkCrc;
        return true;
    }

    // An IDAT chunk of the file whose 8 bytes of length and type are read.
    // libpng refuses only a length beyond 31 bits; one longer than the picture
    // could need it warns of and reads, and so does the feed (which reads the
    // data a piece at a time, whatever the length).
    bool open_idat(const unsigned char* header) {
        const std::uint64_t length = be32(header);
        if (length > PNG_UINT_31_MAX) return false;
        idat_left_ = length;
        idat_open_ = true;
        idat_crc_ = static_cast<std::uint32_t>(crc32(0, header + 4, 4));
        return true;
    }

    // The next piece of the open IDAT chunk's data read into the buffer and
    // taken into its CRC-32: how many bytes, 0 where the file ends.
    std::size_t read_idat() {
        const std::size_t k = std::fread(
            buffer_.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(idat_left_, buffer_.size())), f_);
        idat_crc_ = static_cast<std::uint32_t>(crc32(idat_crc_, buffer_.data(), static_cast<uInt>(k)));
        idat_left_ -= k;
        return k;
    }

    // The rest of the open IDAT chunk read and its CRC-32 checked.
    bool close_idat() {
        while (idat_left_ > 0)
            if (read_idat() == 0) return false;
        if (!idat_open_) return true;
        idat_open_ = false;
        unsigned char crc[4];
        return std::fread(crc, 1, 4, f_) == 4 && be32(crc) == idat_crc_;
    }

    // The inflater's next piece of the image data: what the open IDAT chunk
    // holds, or the next's; none past the last of the run, or where the file
    // fails (then `broken_`).
    std::size_t source(const unsigned char*& data) {
        for (;;) {
            if (idat_left_ > 0) {
                const std::size_t k = read_idat();
                if (k == 0) {
                    broken_ = true;
                    return 0;
                }
                data = buffer_.data();
                return k;
            }
            if (run_over_ || broken_) return 0;
            if (!close_idat()) {
                broken_ = true;
                return 0;
            }
            unsigned char header[8];
            if (std::fread(header, 1, 8, f_) != 8) {
                broken_ = true;
                return 0;
            }
            if (!is_idat(header + 4)) {
                // The chunk after the run, given as it is once the data are given.
                std::copy_n(header, 8, pending_);
                have_header_ = true;
                run_over_ = true;
                return 0;
            }
            if (!open_idat(header)) {
                broken_ = true;
                return 0;
            }
        }
    }

    // The next IDAT chunk given: a stored block of the inflated data, or
    // their end, or what makes zlib refuse them as it would have.
    bool next_data() {
        std::size_t at = 0;
        const auto begin_chunk = [this, &at] {
            at = 8;
            if (!header_given_) {
                small_[at++] = 0x78;  // deflate, a window of 32 KB
                small_[at++] = 0x01;
                header_given_ = true;
            }
        };
        const auto end_chunk = [this, &at] {
            put_be32(small_, static_cast<std::uint32_t>(at - 8 + body_left_));
            std::copy_n("IDAT", 4, small_ + 4);
            set_small(at);
        };
        const unsigned char* data = nullptr;
        const std::size_t n = inflater_->next(data, 65535);
        if (n > 0) {
            begin_chunk();
            small_[at++] = 0;  // a stored block, not the last
            small_[at++] = static_cast<unsigned char>(n);
            small_[at++] = static_cast<unsigned char>(n >> 8);
            small_[at++] = static_cast<unsigned char>(~n);
            small_[at++] = static_cast<unsigned char>(~n >> 8);
            body_ = data;
            body_left_ = n;
            end_chunk();
            step_ = Step::DataCrc;
            return true;
        }
        if (broken_) return false;
        if (inflater_->truncated()) {
            // The run ends before the data do: zlib waits for more, and
            // libpng finds the next chunk is none of them.
            step_ = Step::Chunk;
            return true;
        }
        // The end of the data, or bytes no zlib stream holds: libpng checks
        // the CRC-32 of the IDAT chunk they are in.
        if (!close_idat()) return false;
        begin_chunk();
        if (inflater_->ended()) {
            const unsigned char end[] = {1, 0, 0, 0xff, 0xff, 0, 0, 0, 0};  // the last, empty, block; the Adler-32
            at = std::copy(std::begin(end), std::end(end), small_ + at) - small_;
        } else {
            small_[at++] = 7;  // the last block, of type 3: no such type
        }
        end_chunk();
        // Then the chunk after, as it is.
        step_ = Step::LastCrc;
        return true;
    }

    std::FILE* f_;
    std::vector<unsigned char> buffer_;
    std::unique_ptr<Inflater> inflater_;
    Step step_ = Step::Signature;
    unsigned char small_[32] = {};
    std::size_t small_at_ = 0, small_size_ = 0;
    const unsigned char* body_ = nullptr;
    std::size_t body_left_ = 0;
    std::uint64_t file_left_ = 0;  // bytes of a chunk given as they are
    bool critical_ = false;
    std::uint32_t crc_ = 0;
    unsigned char pending_[8] = {};
    bool have_header_ = false;  // the next chunk's length and type are read, in pending_
    bool data_begun_ = false, header_given_ = false, run_over_ = false, broken_ = false;
    std::uint64_t idat_left_ = 0;  // of the IDAT chunk of the file being inflated
    bool idat_open_ = false;
    std::uint32_t idat_crc_ = 0;
};

// What a PNG read holds apart from libpng's own state, made before the
// decoding starts so that nothing of it is lost when libpng gives up.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::unique_ptr<KeptPicture> kept;
    std::unique_ptr<PngFeed> feed;                   // what libpng reads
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
    // The CRC-32 of every chunk is checked (a changed byte of the header,
    // colour table or image data is refused, by the feed; libpng drops an
    // optional chunk that fails it), but not the Adler-32 of the inflated data: it covers
    // only what the checked bytes inflate to, and costs a pass over every byte.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_crc_action(r.png, PNG_CRC_QUIET_USE, PNG_CRC_DEFAULT);
    r.feed = std::make_unique<PngFeed>(file);
    png_set_read_fn(r.png, r.feed.get(), [](png_structp p, png_bytep data, std::size_t n) {
        if (!static_cast<PngFeed*>(png_get_io_ptr(p))->read(data, n)) png_error(p, "Read Error");
    });
    // Each IDAT chunk it is given read whole at once.
    png_set_compression_buffer_size(r.png, 65536 + 64);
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

// ---- BMP ------------------------------------------------------------------------------------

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

// ---- GIF ------------------------------------------------------------------------------------

// The data of a GIF image: its sub-blocks read as one run of bytes.
class GifData {
public:
    explicit GifData(ByteReader& in) : in_(in) {}
    // The next byte of the data, -1 after its last block.
    int get() {
        while (left_ == 0) {
            if (ended_) return -1;
            const int n = in_.get();
            if (n <= 0) {
                ended_ = true;
                return -1;
            }
            left_ = n;
        }
        --left_;
        const int b = in_.get();
        if (b < 0) ended_ = true;
        return b;
    }

private:
    ByteReader& in_;
    int left_ = 0;
    bool ended_ = false;
};

// GIF's LZW decoding: the colour indices of an image, one at a time.
class GifLzw {
public:
    GifLzw(GifData& data, int least_bits) : data_(data), least_bits_(least_bits) {
        clear_ = 1 << least_bits;
        reset();
    }

    // The next index, or -1 where the data end (their end code, their last
    // byte, or a code that no string has yet).
    int next() {
        if (stack_size_ > 0) return stack_[--stack_size_];
        for (;;) {
            const int code = read_code();
            if (code < 0 || code == clear_ + 1) return -1;
            if (code == clear_) {
                reset();
                continue;
            }
            if (previous_ < 0) {
                if (code >= clear_) return -1;
                previous_ = code;
                first_ = code;
                return code;
            }
            int c = code;
            if (code > next_code_ || (code == next_code_ && next_code_ >= 4096)) return -1;
            if (code == next_code_) {
                stack_[stack_size_++] = static_cast<unsigned char>(first_);
                c = previous_;
            }
            while (c >= clear_) {
                stack_[stack_size_++] = suffix_[c];
                c = prefix_[c];
            }
            first_ = c;
            stack_[stack_size_++] = static_cast<unsigned char>(c);
            if (next_code_ < 4096) {
                prefix_[next_code_] = static_cast<std::uint16_t>(previous_);
                suffix_[next_code_] = static_cast<unsigned char>(first_);
                ++next_code_;
                if (next_code_ == (1 << bits_) && bits_ < 12) ++bits_;
            }
            previous_ = code;
            return stack_[--stack_size_];
        }
    }

private:
    void reset() {
        bits_ = least_bits_ + 1;
        next_code_ = clear_ + 2;
        previous_ = -1;
    }

    int read_code() {
        while (held_bits_ < bits_) {
            const int b = data_.get();
            if (b < 0) return -1;
            held_ |= static_cast<std::uint32_t>(b) << held_bits_;
            held_bits_ += 8;
        }
        const int code = static_cast<int>(held_ & ((1u << bits_) - 1));
        held_ >>= bits_;
        held_bits_ -= bits_;
        return code;
    }

    GifData& data_;
    int least_bits_, clear_ = 0, bits_ = 0, next_code_ = 0, previous_ = -1, first_ = 0;
    std::uint32_t held_ = 0;
    int held_bits_ = 0;
    std::uint16_t prefix_[4096] = {};
    unsigned char suffix_[4096] = {};
    unsigned char stack_[4097] = {};
    int stack_size_ = 0;
};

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

RasterImage decode_gif_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    const File f = open_picture(path);
    ByteReader in(f.get());
    unsigned char h[13];
    if (!in.read(h, sizeof h) || h[0] != 'G' || h[1] != 'I' || h[2] != 'F' || h[3] != '8' ||
        (h[4] != '7' && h[4] != '9') || h[5] != 'a')
        invalid_picture();
    const std::uint32_t width = le16(h + 6), height = le16(h + 8);
    if (width == 0 || height == 0) invalid_picture();
    if (judge_picture_size(width, height, budget) == PictureVerdict::TooLarge) picture_too_large();
    const auto read_table = [&in](int flags, std::vector<Colour>& table) {
        table.assign(256, rgb_colour(0, 0, 0));
        if ((flags & 0x80) == 0) return;
        const int n = 2 << (flags & 7);
        unsigned char t[3 * 256];
        if (!in.read(t, static_cast<std::size_t>(3 * n))) invalid_picture();
        for (int k = 0; k < n; ++k)
            table[static_cast<std::size_t>(k)] = rgb_colour(t[3 * k], t[3 * k + 1], t[3 * k + 2]);
    };
    std::vector<Colour> global, local;
    read_table(h[10], global);
    // The blocks before the first image: extensions (the graphic control one
    // gives the image's transparent index), which are skipped otherwise.
    int transparent = -1;
    for (;;) {
        const int block = in.get();
        if (block == 0x2C) break;
        if (block != 0x21) invalid_picture();  // the end, or no block: no image
        const int label = in.get();
        if (label < 0) invalid_picture();
        for (bool first = true;; first = false) {
            const int n = in.get();
            if (n < 0) invalid_picture();
            if (n == 0) break;
            unsigned char data[255];
            if (!in.read(data, static_cast<std::size_t>(n))) invalid_picture();
            if (first && label == 0xF9 && n >= 4) transparent = (data[0] & 1) != 0 ? data[3] : -1;
        }
    }
    unsigned char d[9];
    if (!in.read(d, sizeof d)) invalid_picture();
    const std::uint32_t left = le16(d), top = le16(d + 2), frame_width = le16(d + 4), frame_height = le16(d + 6);
    const bool interlaced = (d[8] & 0x40) != 0;
    // The rows of an interlaced image's first passes are decoded whether or
    // not they lie on the screen: such an image is held to the limit itself.
    if (interlaced && judge_picture_size(frame_width, frame_height, budget) == PictureVerdict::TooLarge)
        picture_too_large();
    local = global;
    if ((d[8] & 0x80) != 0) read_table(d[8], local);
    if (transparent >= 0) local[static_cast<std::size_t>(transparent)] = kWhite;
    const int least_bits = in.get();
    if (least_bits < 1 || least_bits > 8) invalid_picture();

    // The picture is the screen; the image lies on it where it says, cut to
    // it, on white (what the image does not cover, or its data do not reach).
    const auto kept = kept_picture(width, height, 1, largest_side);
    const std::uint64_t row_bytes = width;
    const std::uint64_t base =
        kReaderState + sizeof(GifLzw) + kept->bytes() + width * sizeof(Colour) + row_bytes + frame_width;
    if (base >= budget) picture_too_large();
    // Rows of the image on the screen, and its columns.
    const std::uint32_t shown_top = std::min(top, height),
                        shown_end = std::min<std::uint64_t>(top + std::uint64_t{frame_height}, height);
    const std::uint32_t shown_left = std::min(left, width);
    const std::uint32_t shown_right =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(left + std::uint64_t{frame_width}, width));
    kept->start();
    std::vector<Colour> row(width, kWhite);
    // A row of the screen from the image's row of indices, of which the
    // first `reached` were decoded.
    const auto put_row = [&](std::uint32_t y, const unsigned char* indices, std::uint32_t reached) {
        std::fill(row.begin(), row.end(), kWhite);
        const std::uint32_t end = std::min<std::uint64_t>(shown_right, std::uint64_t{left} + reached);
        for (std::uint32_t x = shown_left; x < end; ++x) row[x] = local[indices[x - left]];
        kept->add_row(y, row.data());
    };
    for (std::uint32_t y = 0; y < shown_top; ++y) put_row(y, nullptr, 0);
    if (!interlaced) {
        std::vector<unsigned char> image_row(frame_width);
        GifData data(in);
        GifLzw lzw(data, least_bits);
        bool ended = false;
        for (std::uint32_t y = shown_top; y < shown_end; ++y) {
            std::uint32_t reached = 0;
            for (; reached < frame_width && !ended; ++reached) {
                const int i = lzw.next();
                if (i < 0) {
                    ended = true;
                    break;
                }
                image_row[reached] = static_cast<unsigned char>(i);
            }
            put_row(y, image_row.data(), reached);
        }
    } else {
        // The rows come in four passes (every 8th from 0, every 8th from 4,
        // every 4th from 2, every 2nd from 1): the first three hold the even
        // rows, the last every odd row in order. They are read in bands of
        // even rows (a byte a pixel and the count the data reached, at most
        // half the budget). Rows of the image are counted from its top, which
        // lies on the screen (else none is shown).
        const std::uint64_t data_at = in.position();
        const std::uint64_t shown = shown_end - shown_top;
        EvenRowBands bands(shown, std::uint64_t{frame_width} + sizeof(std::uint32_t),
                           std::min(budget - base, budget / 2));
        if (shown > 0 && bands.band_rows() == 0) picture_too_large();
        std::vector<unsigned char> band(static_cast<std::size_t>(bands.band_rows() * frame_width));
        std::vector<std::uint32_t> reached(static_cast<std::size_t>(bands.band_rows()));
        std::vector<unsigned char> odd_row(frame_width);
        std::uint32_t odd_reached = 0;
        const auto lay = [&](std::uint64_t y, const unsigned char* odd) {
            const auto on_screen = static_cast<std::uint32_t>(shown_top + y);
            if (y % 2 == 1) put_row(on_screen, odd, odd ? odd_reached : 0);
            else put_row(on_screen, band.data() + bands.slot(y) * frame_width, reached[bands.slot(y)]);
        };
        const std::uint32_t starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        while (bands.next_band()) {
            std::fill(reached.begin(), reached.end(), 0u);
            if (!in.seek(data_at)) invalid_picture();
            GifData data(in);
            GifLzw lzw(data, least_bits);
            bool ended = false;
            for (int pass = 0; pass < 4 && !ended; ++pass)
                for (std::uint64_t y = starts[pass]; y < frame_height && !ended && !(pass == 3 && y >= bands.end());
                     y += steps[pass]) {
                    const bool held = bands.holds(y);
                    unsigned char* out = pass == 3 ? odd_row.data()
                                         : held    ? band.data() + bands.slot(y) * frame_width
                                                   : nullptr;
                    std::uint32_t x = 0;
                    for (; x < frame_width; ++x) {
                        const int i = lzw.next();
                        if (i < 0) {
                            ended = true;
                            break;
                        }
                        if (out) out[x] = static_cast<unsigned char>(i);
                    }
                    if (!held) continue;
                    if (pass < 3) {
                        reached[bands.slot(y)] = x;
                    } else {
                        odd_reached = x;
                        bands.odd_row(y, odd_row.data(), lay);
                    }
                }
            // Rows the data did not reach in the last pass (and the last row
            // when it is even).
            bands.finish_band(lay);
        }
    }
    for (std::uint32_t y = std::max(shown_top, shown_end); y < height; ++y) put_row(y, nullptr, 0);
    return kept->finish();
}

}  // namespace vek
