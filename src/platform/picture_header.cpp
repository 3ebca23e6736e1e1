#include "platform/picture_header.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <limits>
#include <memory>

namespace vek {

namespace {

// A little reader of a file's bytes at given places, in the TIFF's byte order.
class TiffBytes {
public:
    explicit TiffBytes(std::FILE* f) : f_(f) {}
    void set_big_endian(bool big) { big_ = big; }
    bool read(std::uint64_t at, unsigned char* out, std::size_t n) {
        if (at > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
        if (std::fseek(f_, static_cast<long>(at), SEEK_SET) != 0) return false;
        return std::fread(out, 1, n, f_) == n;
    }
    std::uint64_t value(const unsigned char* p, int bytes) const {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const int k = big_ ? i : bytes - 1 - i;
            v = (v << 8) | p[k];
        }
        return v;
    }

private:
    std::FILE* f_;
    bool big_ = false;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

constexpr int kShort = 3, kLong = 4, kLong8 = 16;

int type_size(std::uint64_t type) {
    if (type == kShort) return 2;
    if (type == kLong) return 4;
    if (type == kLong8) return 8;
    return 0;
}

// The bytes a value of a TIFF type takes (as stored; a reader keeps it in as
// many or fewer), 0 for a type TIFF does not have.
std::uint64_t value_bytes(std::uint64_t type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    case 3:
    case 8: return 2;  // SHORT, SSHORT
    case 4:
    case 9:
    case 11:
    case 13: return 4;  // LONG, SLONG, FLOAT, IFD
    case 5:
    case 10:
    case 12:
    case 16:
    case 17:
    case 18: return 8;  // RATIONAL, SRATIONAL, DOUBLE, LONG8, SLONG8, IFD8
    default: return 0;
    }
}

}  // namespace

PictureVerdict judge_picture_size(std::uint64_t width, std::uint64_t height, std::uint64_t limit) {
    if (width == 0 || height == 0) return PictureVerdict::Readable;  // nothing known
    const std::uint64_t pixels_allowed = limit / 4;
    if (width > pixels_allowed || height > pixels_allowed / width) return PictureVerdict::TooLarge;
    return PictureVerdict::Readable;
}

PictureVerdict judge_tiff_file(const std::string& path, std::uint64_t limit, std::uint64_t* directory_bytes) {
    if (directory_bytes) *directory_bytes = 0;
    const std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return PictureVerdict::Readable;  // the reader reports what is wrong
    TiffBytes in(f.get());
    unsigned char head[16];
    if (!in.read(0, head, 8)) return PictureVerdict::Readable;
    if (head[0] == 'I' && head[1] == 'I') in.set_big_endian(false);
    else if (head[0] == 'M' && head[1] == 'M') in.set_big_endian(true);
    else return PictureVerdict::Readable;
    const std::uint64_t version = in.value(head + 2, 2);
    bool big = false;
    std::uint64_t ifd = 0;
    if (version == 42) {
        ifd = in.value(head + 4, 4);
    } else if (version == 43) {
        if (!in.read(0, head, 16) || in.value(head + 4, 2) != 8) return PictureVerdict::Invalid;
        big = true;
        ifd = in.value(head + 8, 8);
    } else {
        return PictureVerdict::Readable;  // not a TIFF after all
    }
    const int count_bytes = big ? 8 : 2, entry_bytes = big ? 20 : 12, inline_bytes = big ? 8 : 4;
    unsigned char buf[20];
    if (ifd < 8 || !in.read(ifd, buf, static_cast<std::size_t>(count_bytes))) return PictureVerdict::Invalid;
    const std::uint64_t entries = in.value(buf, count_bytes);
    if (entries == 0 || entries > 4096) return PictureVerdict::Invalid;

    std::bitset<65536> seen;  // the tags met so far
    // The values of every entry, and the largest of them once more.
    std::uint64_t values_bytes = 0, largest_bytes = 0;
    std::uint64_t width = 0, height = 0, samples = 1;
    for (std::uint64_t e = 0; e < entries; ++e) {
        const std::uint64_t at = ifd + static_cast<std::uint64_t>(count_bytes) + e * entry_bytes;
        if (!in.read(at, buf, static_cast<std::size_t>(entry_bytes))) return PictureVerdict::Invalid;
        const std::uint64_t tag = in.value(buf, 2), type = in.value(buf + 2, 2);
        const std::uint64_t count = big ? in.value(buf + 4, 8) : in.value(buf + 4, 4);
        const unsigned char* field = buf + (big ? 12 : 8);
        const int size = type_size(type);
        if (seen.test(tag)) return PictureVerdict::Invalid;
        seen.set(tag);
        const std::uint64_t each = value_bytes(type);
        if (each != 0 && count > limit / each) return PictureVerdict::TooLarge;
        values_bytes += count * each;
        largest_bytes = std::max(largest_bytes, count * each);
        if (values_bytes > limit - largest_bytes) return PictureVerdict::TooLarge;
        if (tag != 256 && tag != 257 && tag != 258 && tag != 277) continue;
        if (size == 0 || count == 0) return PictureVerdict::Invalid;
        if (tag == 258) {
            // One value per sample, in the entry or where it points.
            if (count > static_cast<std::uint64_t>(kMostPictureSamples)) return PictureVerdict::Invalid;
            unsigned char values[kMostPictureSamples * 8];
            const std::uint64_t bytes = count * static_cast<std::uint64_t>(size);
            if (bytes <= static_cast<std::uint64_t>(inline_bytes)) {
                for (std::uint64_t k = 0; k < bytes; ++k) values[k] = field[k];
            } else if (!in.read(in.value(field, inline_bytes), values, static_cast<std::size_t>(bytes))) {
                return PictureVerdict::Invalid;
            }
            for (std::uint64_t k = 0; k < count; ++k) {
                const std::uint64_t b = in.value(values + k * static_cast<std::uint64_t>(size), size);
                if (b == 0 || b > static_cast<std::uint64_t>(kMostSampleBits)) return PictureVerdict::Invalid;
            }
            continue;
        }
        const std::uint64_t v = in.value(field, size);
        if (tag == 256) width = v;
        if (tag == 257) height = v;
        if (tag == 277) samples = v;
    }
    if (directory_bytes) *directory_bytes = values_bytes + largest_bytes;
    if (width == 0 || height == 0) return PictureVerdict::Invalid;
    if (samples == 0 || samples > static_cast<std::uint64_t>(kMostPictureSamples)) return PictureVerdict::Invalid;
    // The samples of the whole picture are never held at once (the decoder
    // reads a band of rows, a row of tiles or a row at a time within its
    // budget), so only the pixels bound its size here.
    if (judge_picture_size(width, height, limit) == PictureVerdict::TooLarge) return PictureVerdict::TooLarge;
    return PictureVerdict::Readable;
}

}  // namespace vek
