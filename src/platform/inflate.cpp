#include "platform/inflate.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace vek {

namespace {

constexpr std::size_t kWindow = 32768;
// Decoded between two moves of the window to the buffer's start.
constexpr std::size_t kSpan = 256 * 1024;
// Room past the span: the longest match begun before its end, and the most a
// copy of whole words writes past a match.
constexpr std::size_t kSlack = 258 + 64;

// A table entry: the bits of the code (bits 0-4), what it is (5-7), the
// extra bits that follow it (8-11), its value (16-31).
enum Kind : std::uint32_t { kLiteral = 0, kBase = 1, kEnd = 2, kSub = 3, kInvalid = 4 };
constexpr std::uint32_t entry(std::uint32_t bits, Kind kind, std::uint32_t extra, std::uint32_t value) {
    return bits | kind << 5 | extra << 8 | value << 16;
}
inline int entry_bits(std::uint32_t e) { return static_cast<int>(e & 31); }
inline std::uint32_t entry_kind(std::uint32_t e) { return (e >> 5) & 7; }
inline int entry_extra(std::uint32_t e) { return static_cast<int>((e >> 8) & 15); }
inline std::uint32_t entry_value(std::uint32_t e) { return e >> 16; }

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the lengths of the code-length code come in.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum class Code { Lengths, LiteralsAndLengths, Distances };

inline std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

}  // namespace

// A Huffman code as a table looked up by the next `root` bits (deflate's
// codes come first bit first), with a second table for each start of the
// codes longer than that.
struct Inflater::Table {
    int root = 1;
    std::vector<std::uint32_t> entries;

    // The code of `n` symbols of these lengths; false where zlib refuses it.
    bool build(const std::uint8_t* lengths, int n, Code code, int most_root) {
        int count[16] = {};
        for (int s = 0; s < n; ++s) ++count[lengths[s]];
        int longest = 15;
        while (longest > 0 && count[longest] == 0) --longest;
        const std::uint32_t invalid = entry(1, kInvalid, 0, 0);
        if (longest == 0) {
            // No code at all: zlib takes it for distances (refused when one
            // is met); for the other codes the block is refused anyway.
            root = 1;
            entries.assign(2, invalid);
            return code == Code::Distances;
        }
        int left = 1;
        for (int len = 1; len <= 15; ++len) {
            left = left * 2 - count[len];
            if (left < 0) return false;  // over-subscribed
        }
        // Incomplete: zlib takes only a literal/length or distance code whose
        // longest code is of one bit.
        if (left > 0 && (code == Code::Lengths || longest != 1)) return false;
        root = std::min(longest, most_root);
        const std::size_t size = std::size_t{1} << root;
        entries.assign(size, invalid);
        // The first code of each length, the codes of a length in the order of their symbols.
        int next_code[16] = {};
        count[0] = 0;
        for (int len = 1, c = 0; len <= 15; ++len) {
            c = (c + count[len - 1]) << 1;
            next_code[len] = c;
        }
        // Each code's bits, first bit lowest.
        std::uint32_t reversed[288] = {};
        std::uint8_t sub_bits[1024] = {};
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            const std::uint32_t c = static_cast<std::uint32_t>(next_code[len]++);
            std::uint32_t r = 0;
            for (int i = 0; i < len; ++i) r |= ((c >> i) & 1U) << (len - 1 - i);
            reversed[s] = r;
            if (len > root) {
                const std::uint32_t start = r & static_cast<std::uint32_t>(size - 1);
                sub_bits[start] = static_cast<std::uint8_t>(std::max<int>(sub_bits[start], len - root));
            }
        }
        std::uint32_t sub_at[1024] = {};
        for (std::size_t start = 0; start < size; ++start) {
            if (sub_bits[start] == 0) continue;
            sub_at[start] = static_cast<std::uint32_t>(entries.size());
            entries[start] = entry(static_cast<std::uint32_t>(root), kSub, sub_bits[start], sub_at[start]);
            entries.resize(entries.size() + (std::size_t{1} << sub_bits[start]), invalid);
        }
        for (int s = 0; s < n; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            std::uint32_t e = 0;
            if (code == Code::Lengths) {
                e = entry(0, kLiteral, 0, static_cast<std::uint32_t>(s));
            } else if (code == Code::LiteralsAndLengths) {
                if (s < 256) e = entry(0, kLiteral, 0, static_cast<std::uint32_t>(s));
                else if (s == 256) e = entry(0, kEnd, 0, 0);
                else if (s < 286) e = entry(0, kBase, kLengthExtra[s - 257], kLengthBase[s - 257]);
                else e = entry(0, kInvalid, 0, 0);
            } else {
                if (s < 30) e = entry(0, kBase, kDistanceExtra[s], kDistanceBase[s]);
                else e = entry(0, kInvalid, 0, 0);
            }
            const std::uint32_t r = reversed[s];
            if (len <= root) {
                for (std::size_t i = r; i < size; i += std::size_t{1} << len)
                    entries[i] = e | static_cast<std::uint32_t>(len);
            } else {
                const std::uint32_t start = r & static_cast<std::uint32_t>(size - 1);
                const std::size_t sub_size = std::size_t{1} << sub_bits[start];
                for (std::size_t i = r >> root; i < sub_size; i += std::size_t{1} << (len - root))
                    entries[sub_at[start] + i] = e | static_cast<std::uint32_t>(len - root);
            }
        }
        return true;
    }
};

Inflater::Inflater(Source source)
    : source_(std::move(source)),
      buffer_(new unsigned char[kWindow + kSpan + kSlack]),
      lengths_(std::make_unique<Table>()),
      distances_(std::make_unique<Table>()) {
    start_ = buffer_.get() + kWindow;
    limit_ = start_ + kSpan;
    out_ = taken_ = start_;
}

Inflater::~Inflater() = default;

std::size_t Inflater::next(const unsigned char*& data, std::size_t most) {
    for (;;) {
        if (taken_ < out_) {
            const std::size_t n = std::min(most, static_cast<std::size_t>(out_ - taken_));
            data = taken_;
            taken_ += n;
            return n;
        }
        if (state_ == State::Ended || state_ == State::Failed) return 0;
        if (out_ >= limit_) {
            // The window moved to the buffer's start; the rest decoded after it.
            origin_ += static_cast<std::uint64_t>(out_ - start_);
            std::memmove(buffer_.get(), out_ - kWindow, kWindow);
            out_ = taken_ = start_;
        }
        decode();
    }
}

bool Inflater::fail() {
    truncated_ = truncated_ || count_ < padded_;
    state_ = State::Failed;
    return false;
}

// At least `bits` bits held: from the piece at hand, else from the next,
// else (the data at their end) made up of zeros, which are refused if used.
void Inflater::refill(int bits) {
    // Past the bits held, bits_ may hold the next bytes as a whole-word
    // refill took them: cleared, as these are taken a byte at a time.
    bits_ &= count_ == 0 ? 0 : ~std::uint64_t{0} >> (64 - count_);
    while (count_ < bits) {
        if (in_ < in_end_) {
            while (count_ <= 56 && in_ < in_end_) {
                bits_ |= static_cast<std::uint64_t>(*in_++) << count_;
                count_ += 8;
            }
        } else if (!source_done_) {
            const unsigned char* data = nullptr;
            const std::size_t n = source_(data);
            if (n == 0) {
                source_done_ = true;
            } else {
                in_ = data;
                in_end_ = data + n;
            }
        } else {
            count_ += 8;
            padded_ += 8;
        }
    }
}

std::uint32_t Inflater::take(int bits) {
    refill(bits);
    const auto v = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << bits) - 1));
    bits_ >>= bits;
    count_ -= bits;
    return v;
}

void Inflater::decode() {
    while (out_ < limit_) {
        bool ok = true;
        switch (state_) {
        case State::Header: ok = read_header(); break;
        case State::BlockStart: ok = block_start(); break;
        case State::Stored: ok = stored(); break;
        case State::Coded: ok = coded(); break;
        case State::Trailer:
            // The Adler-32, from the next whole byte on: there, not checked.
            take(count_ & 7);
            take(16);
            take(16);
            if (count_ < padded_) {
                fail();
                return;
            }
            state_ = State::Ended;
            return;
        case State::Ended:
        case State::Failed: return;
        }
        if (!ok) {
            fail();
            return;
        }
        if (count_ < padded_) {
            fail();
            return;
        }
    }
}

bool Inflater::read_header() {
    const std::uint32_t cmf = take(8), flg = take(8);
    if (count_ < padded_) return false;
    if ((cmf << 8 | flg) % 31 != 0) return false;  // its check bits
    if ((cmf & 15) != 8) return false;             // not deflate
    if ((cmf >> 4) > 7) return false;              // a window past 32 KB
    if (flg & 0x20) return false;                  // a preset dictionary
    window_ = 1U << ((cmf >> 4) + 8);
    state_ = State::BlockStart;
    return true;
}

bool Inflater::block_start() {
    if (last_block_) {
        state_ = State::Trailer;
        return true;
    }
    last_block_ = take(1) != 0;
    const std::uint32_t type = take(2);
    if (count_ < padded_) return false;
    switch (type) {
    case 0: {
        take(count_ & 7);
        const std::uint32_t len = take(16), nlen = take(16);
        if (count_ < padded_) return false;
        if (len != (~nlen & 0xffff)) return false;
        stored_left_ = len;
        state_ = State::Stored;
        return true;
    }
    case 1: {
        // The fixed codes, made once.
        static const std::pair<Table, Table> fixed = [] {
            std::pair<Table, Table> t;
            std::uint8_t l[288], d[32];
            std::fill(l, l + 144, 8);
            std::fill(l + 144, l + 256, 9);
            std::fill(l + 256, l + 280, 7);
            std::fill(l + 280, l + 288, 8);
            std::fill(d, d + 32, 5);
            t.first.build(l, 288, Code::LiteralsAndLengths, 10);
            t.second.build(d, 32, Code::Distances, 8);
            return t;
        }();
        length_table_ = &fixed.first;
        distance_table_ = &fixed.second;
        state_ = State::Coded;
        return true;
    }
    case 2:
        if (!dynamic_tables()) return false;
        length_table_ = lengths_.get();
        distance_table_ = distances_.get();
        state_ = State::Coded;
        return true;
    default: return false;
    }
}

bool Inflater::dynamic_tables() {
    const int nlen = static_cast<int>(take(5)) + 257, ndist = static_cast<int>(take(5)) + 1,
              ncode = static_cast<int>(take(4)) + 4;
    if (count_ < padded_) return false;
    if (nlen > 286 || ndist > 30) return false;
    std::uint8_t lengths[286 + 30] = {};
    for (int i = 0; i < ncode; ++i) lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(take(3));
    if (count_ < padded_) return false;
    Table code_lengths;
    if (!code_lengths.build(lengths, 19, Code::Lengths, 7)) return false;
    std::fill(lengths, lengths + 19, 0);
    const int total = nlen + ndist;
    for (int have = 0; have < total;) {
        refill(7);
        const std::uint32_t e = code_lengths.entries[bits_ & ((std::uint64_t{1} << code_lengths.root) - 1)];
        const int bits = entry_bits(e);
        bits_ >>= bits;
        count_ -= bits;
        if (count_ < padded_) return false;
        const std::uint32_t symbol = entry_value(e);
        if (symbol < 16) {
            lengths[have++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            repeat = 3 + static_cast<int>(take(2));
            if (count_ < padded_) return false;
            if (have == 0) return false;  // nothing to repeat
            value = lengths[have - 1];
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(take(3));
        } else {
            repeat = 11 + static_cast<int>(take(7));
        }
        if (count_ < padded_) return false;
        if (have + repeat > total) return false;
        std::fill(lengths + have, lengths + have + repeat, value);
        have += repeat;
    }
    if (lengths[256] == 0) return false;  // no end of the block
    return lengths_->build(lengths, nlen, Code::LiteralsAndLengths, 10) &&
           distances_->build(lengths + nlen, ndist, Code::Distances, 8);
}

bool Inflater::stored() {
    while (stored_left_ > 0 && out_ < limit_) {
        if (count_ > padded_) {
            // Whole bytes held from before.
            *out_++ = static_cast<unsigned char>(bits_);
            bits_ >>= 8;
            count_ -= 8;
            --stored_left_;
            continue;
        }
        if (padded_ > 0) return false;
        bits_ = 0;  // what a whole-word refill took past the bits held
        if (in_ == in_end_) {
            if (source_done_) {
                truncated_ = true;
                return false;
            }
            const unsigned char* data = nullptr;
            const std::size_t n = source_(data);
            if (n == 0) {
                source_done_ = true;
                truncated_ = true;
                return false;
            }
            in_ = data;
            in_end_ = data + n;
            continue;
        }
        const std::size_t n = std::min({static_cast<std::size_t>(stored_left_), static_cast<std::size_t>(in_end_ - in_),
                                        static_cast<std::size_t>(limit_ - out_)});
        std::memcpy(out_, in_, n);
        out_ += n;
        in_ += n;
        stored_left_ -= static_cast<std::uint32_t>(n);
    }
    if (stored_left_ == 0) state_ = State::BlockStart;
    return true;
}

// The value of a length or distance entry: its base and its extra bits,
// taken from the bits held (refilled for them beforehand).
inline std::uint32_t Inflater::take_base(std::uint32_t entry) {
    const int extra = entry_extra(entry);
    const std::uint32_t value = entry_value(entry) + static_cast<std::uint32_t>(bits_ & ((1U << extra) - 1));
    bits_ >>= extra;
    count_ -= extra;
    return value;
}

bool Inflater::coded() {
    const std::uint32_t* const lengths = length_table_->entries.data();
    const std::uint32_t* const distances = distance_table_->entries.data();
    const std::uint64_t length_mask = (std::uint64_t{1} << length_table_->root) - 1;
    const std::uint64_t distance_mask = (std::uint64_t{1} << distance_table_->root) - 1;
    unsigned char* out = out_;
    const auto refill_fast = [this](int bits) {
        if (count_ >= bits) return;
        if (in_end_ - in_ >= 8) {
            bits_ |= load64(in_) << count_;
            in_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            refill(bits);
        }
    };
    const auto lookup = [this](const std::uint32_t* table, std::uint64_t mask) {
        std::uint32_t e = table[bits_ & mask];
        if (entry_kind(e) == kSub) {
            bits_ >>= entry_bits(e);
            count_ -= entry_bits(e);
            e = table[entry_value(e) + (bits_ & ((std::uint64_t{1} << entry_extra(e)) - 1))];
        }
        bits_ >>= entry_bits(e);
        count_ -= entry_bits(e);
        return e;
    };
    bool refused = false;
    while (out < limit_) {
        refill_fast(15);
        const std::uint32_t e = lookup(lengths, length_mask);
        if (count_ < padded_) {
            refused = true;
            break;
        }
        const std::uint32_t kind = entry_kind(e);
        if (kind == kLiteral) {
            *out++ = static_cast<unsigned char>(entry_value(e));
            continue;
        }
        if (kind == kEnd) {
            out_ = out;
            state_ = State::BlockStart;
            return true;
        }
        if (kind != kBase) {  // a code no symbol has, or 286 and 287
            refused = true;
            break;
        }
        refill_fast(5);
        const std::uint32_t length = take_base(e);
        refill_fast(15);
        const std::uint32_t d = lookup(distances, distance_mask);
        if (count_ < padded_ || entry_kind(d) != kBase) {  // a code no distance has, or 30 and 31
            refused = true;
            break;
        }
        refill_fast(13);
        const std::uint32_t distance = take_base(d);
        if (count_ < padded_) {
            refused = true;
            break;
        }
        const std::uint64_t written = origin_ + static_cast<std::uint64_t>(out - start_);
        if (distance > std::min<std::uint64_t>(written, window_)) {  // before the data or the window
            refused = true;
            break;
        }
        const unsigned char* from = out - distance;
        if (distance >= 16) {
            for (std::uint32_t i = 0; i < length; i += 16) std::memcpy(out + i, from + i, 16);
        } else if (distance >= 8) {
            for (std::uint32_t i = 0; i < length; i += 8) std::memcpy(out + i, from + i, 8);
        } else {
            // A short repeat: eight bytes of it, laid every whole number of
            // repeats that fits in eight.
            unsigned char pattern[8];
            for (int i = 0; i < 8; ++i) pattern[i] = from[i % distance];
            const std::uint32_t step = 8 - 8 % distance;
            for (std::uint32_t i = 0; i < length; i += step) std::memcpy(out + i, pattern, 8);
        }
        out += length;
    }
    out_ = out;
    return !refused;
}

}  // namespace vek
