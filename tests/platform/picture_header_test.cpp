// Pictures judged from their headers before they are decoded: TIFF files built
// byte by byte, classic and BigTIFF, in both byte orders.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/picture_header.h"
#include "support/test_support.h"

namespace vek {
namespace {

// A TIFF of one image: its entries (tag, type, count, value; a BitsPerSample
// of more values than fit an entry is written after the directory).
struct Entry {
    // The type chooses the width of each value when the entry is written: 3 gives two bytes, 4
    // gives four, and any other type gives eight.
    std::uint16_t tag, type;
    // The count is written as given, apart from `values`, and only `values` decides how many value
    // bytes are written.
    std::uint64_t count;
    std::vector<std::uint64_t> values;
};

// Builds the file in `out_`: the header, one directory straight after it, the values too long for
// their entries, and then 64 filler bytes. No strip offsets are written, so only the header and
// the first directory describe the picture.
class TiffBuilder {
public:
    TiffBuilder(bool big_endian, bool big_tiff) : be_(big_endian), big_(big_tiff) {}

    // `ifd_shift` changes only the directory offset written in the header; the directory itself
    // stays after the header. A large shift therefore points past the end of the file.
    std::string bytes(const std::vector<Entry>& entries, std::uint64_t ifd_shift = 0) {
        out_.clear();
        out_ += be_ ? "MM" : "II";
        const std::uint64_t header = big_ ? 16 : 8;
        // 42 marks a classic TIFF and 43 a BigTIFF; the byte order already written in the first
        // two bytes governs every later `put`.
        put(big_ ? 43 : 42, 2);
        if (big_) {
            // A BigTIFF header goes on with the offset size (8) and a zero word before the
            // eight-byte directory offset.
            put(8, 2);
            put(0, 2);
            put(header + ifd_shift, 8);
        } else {
            put(header + ifd_shift, 4);
        }
        const int count_bytes = big_ ? 8 : 2, entry_bytes = big_ ? 20 : 12, inline_bytes = big_ ? 8 : 4;
        // This is where the out-of-line values begin: header, entry count, entries and
        // next-directory offset. Five classic entries give 8 + 2 + 60 + 4 = 74; in a BigTIFF, 16 +
        // 8 + 100 + 8 = 132.
        const std::uint64_t after = header + static_cast<std::uint64_t>(count_bytes) +
                                    entries.size() * static_cast<std::uint64_t>(entry_bytes) +
                                    static_cast<std::uint64_t>(inline_bytes);
        std::string extra;
        put(entries.size(), count_bytes);
        for (const Entry& e : entries) {
            put(e.tag, 2);
            put(e.type, 2);
            put(e.count, big_ ? 8 : 4);
            const int size = e.type == 3 ? 2 : (e.type == 4 ? 4 : 8);
            const std::uint64_t bytes = e.values.size() * static_cast<std::uint64_t>(size);
            // Three shorts of BitsPerSample (6 bytes) go out of line in a classic file but fit the
            // eight inline bytes of a BigTIFF.
            if (bytes <= static_cast<std::uint64_t>(inline_bytes)) {
                std::string field;
                // `put` only appends to `out_`, so swapping in an empty string lets the field be
                // written alone and padded to the inline size. The second swap restores the file
                // before the field is appended.
                std::swap(field, out_);
                for (const std::uint64_t v : e.values) put(v, size);
                while (out_.size() < static_cast<std::size_t>(inline_bytes)) out_ += '\0';
                std::swap(field, out_);
                out_ += field;
            } else {
                // Values are laid out in entry order, so each offset is `after` plus the bytes
                // already queued.
                put(after + extra.size(), inline_bytes);
                std::string values;
                std::swap(values, out_);
                for (const std::uint64_t v : e.values) put(v, size);
                std::swap(values, out_);
                extra += values;
            }
        }
        put(0, inline_bytes);  // no next image
        out_ += extra;
        out_ += std::string(64, '\x55');  // some "pixels"
        return out_;
    }

private:
    // Writes the low `n` bytes of `v` and drops the rest: `put(0x12345, 2)` writes 0x2345. For
    // big-endian with n = 2, byte i = 0 takes shift 8, so the most significant byte comes first.
    void put(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) {
            const int shift = 8 * (be_ ? n - 1 - i : i);
            out_ += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    bool be_, big_;
    std::string out_;
};

// Entries are in ascending tag order, and BitsPerSample's count is the number of bit values given.
std::vector<Entry> image(std::uint64_t width, std::uint64_t height, std::uint64_t samples,
                         std::vector<std::uint64_t> bits) {
    return {{256, 4, 1, {width}},
            {257, 4, 1, {height}},
            {258, 3, bits.size(), bits},
            {259, 3, 1, {5}},  // LZW
            {277, 3, 1, {samples}}};
}

// The entries with `extra` beside the entry of its tag, before or after it.
std::vector<Entry> with(std::vector<Entry> entries, const Entry& extra, bool before) {
    // Only the first entry with the same tag is used as the anchor; a tag not present is appended
    // at the end.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].tag == extra.tag) {
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(before ? i : i + 1), extra);
            return entries;
        }
    entries.push_back(extra);
    return entries;
}

TEST(PictureHeader, TiffFilesAreJudgedFromTheirFirstImage) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        PictureVerdict verdict;
    };
    const std::vector<Case> cases = {
        {"an RGB scan", image(6600, 4700, 3, {8, 8, 8}), PictureVerdict::Readable},
        {"a grey scan", image(7000, 5000, 1, {8}), PictureVerdict::Readable},
        {"a bilevel scan without bits", {{256, 3, 1, {2000}}, {257, 3, 1, {3000}}}, PictureVerdict::Readable},
        {"RGBA, 16 bits", image(1000, 1000, 4, {16, 16, 16, 16}), PictureVerdict::Readable},
        {"24577 samples a pixel (the fuzzed file)", image(32767, 30, 24577, {8}), PictureVerdict::Invalid},
        {"9 samples a pixel", image(100, 100, 9, {8}), PictureVerdict::Invalid},
        {"0 samples a pixel", image(100, 100, 0, {8}), PictureVerdict::Invalid},
        {"0 bits a sample", image(100, 100, 1, {0}), PictureVerdict::Invalid},
        {"64 bits a sample", image(100, 100, 1, {64}), PictureVerdict::Invalid},
        {"bits for 9 samples", image(100, 100, 3, {8, 8, 8, 8, 8, 8, 8, 8, 8}), PictureVerdict::Invalid},
        {"no width", {{257, 3, 1, {30}}, {277, 3, 1, {1}}}, PictureVerdict::Invalid},
        {"a width of an unknown type", {{256, 2, 1, {30}}, {257, 3, 1, {30}}}, PictureVerdict::Invalid},
        // 16384 x 16384 at four bytes a pixel is the limit itself.
        {"16384 x 16384 RGB", image(16384, 16384, 3, {8, 8, 8}), PictureVerdict::Readable},
        {"16385 x 16384 RGB", image(16385, 16384, 3, {8, 8, 8}), PictureVerdict::TooLarge},
        {"a width of 4294967295", image(4294967295u, 1, 1, {8}), PictureVerdict::TooLarge},
        // Within the pixels, though not its samples (16000 x 16000 x 4 x 2
        // bytes): they are read a band at a time.
        {"16000 x 16000 RGBA, 16 bits", image(16000, 16000, 4, {16, 16, 16, 16}), PictureVerdict::Readable},
        // A tag given twice: whichever value a decoder takes, the file is refused.
        {"24577 samples, then 1", with(image(32767, 30, 1, {8}), {277, 3, 1, {24577}}, true), PictureVerdict::Invalid},
        {"1 sample, then 24577", with(image(32767, 30, 1, {8}), {277, 3, 1, {24577}}, false), PictureVerdict::Invalid},
        {"a width given twice alike", with(image(100, 100, 3, {8, 8, 8}), {256, 4, 1, {100}}, false),
         PictureVerdict::Invalid},
        {"a tag of no size given twice", with(image(100, 100, 3, {8, 8, 8}), {259, 3, 1, {5}}, true),
         PictureVerdict::Invalid},
    };
    // Every case runs in four layouts, and the running count gives each run its own file.
    int n = 0;
    for (const bool be : {false, true})
        for (const bool big : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (be ? ", big-endian" : ", little-endian") +
                             (big ? ", BigTIFF" : ", classic"));
                const auto path = dir / ("p" + std::to_string(++n) + ".tif");
                test::write_file(path, TiffBuilder(be, big).bytes(c.entries));
                EXPECT_EQ(judge_tiff_file(path.string()), c.verdict);
            }
}

TEST(PictureHeader, DamagedLayoutsAndOtherFiles) {
    test::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& bytes) {
        test::write_file(dir / name, bytes);
        return (dir / name).string();
    };
    // One builder serves several files because `bytes` clears `out_` first.
    TiffBuilder classic(false, false);
    const std::string good = classic.bytes(image(100, 100, 3, {8, 8, 8}));
    EXPECT_EQ(judge_tiff_file(write("good.tif", good)), PictureVerdict::Readable);
    // The directory said to lie past the end of the file, or cut off.
    EXPECT_EQ(judge_tiff_file(write("far.tif", classic.bytes(image(100, 100, 3, {8, 8, 8}), 1000000))),
              PictureVerdict::Invalid);
    // Thirty bytes keep the header, the entry count and the first entry, and end eight bytes into
    // the second entry.
    EXPECT_EQ(judge_tiff_file(write("cut.tif", good.substr(0, 30))), PictureVerdict::Invalid);
    // A directory of no entries.
    EXPECT_EQ(judge_tiff_file(write("empty.tif", classic.bytes({}))), PictureVerdict::Invalid);
    // No TIFF at all: another reader judges it.
    EXPECT_EQ(judge_tiff_file(write("notes.tif", "these are notes\n")), PictureVerdict::Readable);
    // Two bytes are too short to hold a TIFF header, so the file is left to another reader.
    EXPECT_EQ(judge_tiff_file(write("short.tif", "II")), PictureVerdict::Readable);
    // A file that cannot be opened is also judged readable here.
    EXPECT_EQ(judge_tiff_file((dir / "missing.tif").string()), PictureVerdict::Readable);
}

// Four bytes a pixel: 16384 × 16384 × 4 and 268435456 × 4 each equal the limit exactly, and one
// more row or column exceeds it.
TEST(PictureHeader, SizesAgainstTheLimit) {
    // 1073741824 is 2^30 bytes.
    EXPECT_EQ(kLargestPictureBytes, 1073741824u);
    struct Case {
        std::uint64_t width, height;
        PictureVerdict verdict;
    };
    // 4294967296 squared is 2^64, which does not fit in 64 bits, yet the size must still be
    // refused. A width of 0 gives no bytes and is readable.
    for (const Case& c :
         {Case{7000, 5000, PictureVerdict::Readable}, Case{16384, 16384, PictureVerdict::Readable},
          Case{16384, 16385, PictureVerdict::TooLarge}, Case{268435456, 1, PictureVerdict::Readable},
          Case{268435457, 1, PictureVerdict::TooLarge}, Case{4294967296u, 4294967296u, PictureVerdict::TooLarge},
          Case{0, 5000, PictureVerdict::Readable}})
        EXPECT_EQ(judge_picture_size(c.width, c.height), c.verdict) << c.width << " x " << c.height;
}

}  // namespace
}  // namespace vek
