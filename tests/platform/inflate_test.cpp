// The streaming inflater gives what zlib gives, and refuses what zlib
// refuses, whatever pieces its input comes in and its output is taken in.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include <gtest/gtest.h>

#include "platform/inflate.h"

namespace vek {
namespace {

using Bytes = std::vector<unsigned char>;

// zlib's inflate of the whole stream into one buffer, the Adler-32 not
// checked (as the picture reader has it): the bytes, and whether it ends.
struct Outcome {
    bool ended = false;
    Bytes bytes;
};

Outcome zlib_inflate(const Bytes& stream, std::size_t most = 0) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    inflateValidate(&z, 0);
    Outcome o;
    o.bytes.resize(most ? most : stream.size() * 1032 + 64);
    z.next_in = const_cast<unsigned char*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = o.bytes.data();
    z.avail_out = static_cast<uInt>(o.bytes.size());
    o.ended = inflate(&z, Z_FINISH) == Z_STREAM_END;
    o.bytes.resize(z.total_out);
    inflateEnd(&z);
    return o;
}

// Ours, the input given `in_piece` bytes at a time and the output taken
// `out_piece` bytes at a time.
Outcome ours(const Bytes& stream, std::size_t in_piece, std::size_t out_piece) {
    std::size_t at = 0;
    Inflater inflater([&](const unsigned char*& data) {
        const std::size_t n = std::min(in_piece, stream.size() - at);
        data = stream.data() + at;
        at += n;
        return n;
    });
    Outcome o;
    const unsigned char* data = nullptr;
    while (const std::size_t n = inflater.next(data, out_piece)) {
        EXPECT_LE(n, out_piece);
        o.bytes.insert(o.bytes.end(), data, data + n);
    }
    EXPECT_TRUE(inflater.ended() != inflater.failed());
    o.ended = inflater.ended();
    return o;
}

Bytes compressed(const Bytes& data, int level, int strategy, int window_bits = 15) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, window_bits, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 64);
    z.next_in = const_cast<unsigned char*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Inputs of every kind the pictures hold: noise, runs, repeats of every
// period up to 300, and rows like a picture's (a filter byte, then pixels
// of 16-bit samples that change slowly along the row and down).
std::vector<Bytes> inputs() {
    std::vector<Bytes> all;
    std::mt19937 random(60);
    all.push_back({});
    all.push_back({'a'});
    for (std::size_t size : {1000u, 70000u, 300000u}) {
        Bytes b(size);
        for (auto& v : b) v = static_cast<unsigned char>(random());
        all.push_back(b);
    }
    {
        Bytes b;
        for (int run = 0; b.size() < 200000; ++run)
            b.insert(b.end(), static_cast<std::size_t>(random() % 700 + 1), static_cast<unsigned char>(run * 37));
        all.push_back(b);
    }
    for (int period = 1; period <= 300; ++period) {
        Bytes b(static_cast<std::size_t>(1500 + period * 7));
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<unsigned char>((i % static_cast<std::size_t>(period)) * 131 + period);
        all.push_back(b);
    }
    {
        Bytes b;
        const int width = 700;
        for (int y = 0; y < 120; ++y) {
            b.push_back(static_cast<unsigned char>(y % 5));
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int v = (x * 90 + y * 40 + c * 9000 + (x * y) % 7) & 0xffff;
                    b.push_back(static_cast<unsigned char>(v >> 8));
                    b.push_back(static_cast<unsigned char>(v));
                }
        }
        all.push_back(b);
    }
    return all;
}

TEST(Inflate, GivesWhatZlibGivesWhateverThePiecesOfInputAndOutput) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    const std::size_t in_pieces[] = {1, 7, std::size_t{1} << 30};
    const std::size_t out_pieces[] = {1, 13, 65535, std::size_t{1} << 30};
    const std::vector<Bytes> all = inputs();
    int n = 0, checked = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Bytes& data = all[i];
        // The repeats of every period at a few levels; the rest at every level.
        const bool repeat = data.size() >= 1500 && data.size() < 4000;
        for (int level = repeat ? 1 : 0; level <= 9; level += repeat ? 4 : 1)
            for (int strategy : strategies) {
                const int window_bits = (n % 7 == 3) ? 9 + n % 6 : 15;
                const Bytes stream = compressed(data, level, strategy, window_bits);
                const Outcome want = zlib_inflate(stream, data.size() + 64);
                ASSERT_TRUE(want.ended);
                ASSERT_EQ(want.bytes, data);
                // Every piece size for the larger inputs, one pair in turn for the repeats.
                for (std::size_t a = 0; a < 3; ++a)
                    for (std::size_t b = 0; b < 4; ++b) {
                        if (repeat && (a * 4 + b) % 12 != static_cast<std::size_t>(n) % 12) continue;
                        if (data.size() > 100000 && (in_pieces[a] == 1 || out_pieces[b] == 1) &&
                            (a + b + static_cast<std::size_t>(n)) % 3 != 0)
                            continue;
                        SCOPED_TRACE("window " + std::to_string(window_bits) + " input " + std::to_string(i) +
                                     " level " + std::to_string(level) + " strategy " + std::to_string(strategy) +
                                     " pieces " + std::to_string(in_pieces[a]) + "/" + std::to_string(out_pieces[b]));
                        const Outcome got = ours(stream, in_pieces[a], out_pieces[b]);
                        ASSERT_TRUE(got.ended);
                        ASSERT_EQ(got.bytes, want.bytes);
                        ++checked;
                    }
                ++n;
            }
    }
    EXPECT_GT(checked, 3000);
}

// The same stream with a header declaring the whole window of 32 KB.
Bytes with_whole_window(Bytes stream) {
    if (stream.size() < 2) return stream;
    stream[0] = static_cast<unsigned char>((stream[0] & 0x0f) | 0x70);
    stream[1] = static_cast<unsigned char>(stream[1] & 0xe0);
    stream[1] = static_cast<unsigned char>(stream[1] + (31 - (stream[0] * 256 + stream[1]) % 31) % 31);
    return stream;
}

// `got` for a changed stream: refused wherever zlib refuses; where it is
// taken, the bytes zlib gives; and taken wherever zlib takes it but for a
// distance past a window the header declares smaller than 32 KB.
void expect_as_zlib(const Bytes& stream, std::size_t in_piece, std::size_t out_piece, int& refused_more) {
    const Outcome want = zlib_inflate(stream);
    const Outcome got = ours(stream, in_piece, out_piece);
    if (!want.ended) {
        ASSERT_FALSE(got.ended);
        return;
    }
    if (got.ended) {
        ASSERT_EQ(got.bytes, want.bytes);
        return;
    }
    ++refused_more;
    ASSERT_LT(stream[0] >> 4, 7) << "refused what zlib takes";
    const Outcome whole = ours(with_whole_window(stream), in_piece, out_piece);
    ASSERT_TRUE(whole.ended);
    ASSERT_EQ(whole.bytes, want.bytes);
}

TEST(Inflate, AChangedOrCutStreamIsRefusedWhereZlibRefusesIt) {
    std::mt19937 random(1950);
    Bytes data;
    for (int i = 0; i < 400; ++i)
        data.push_back(static_cast<unsigned char>(i % 3 == 0 ? random() % 256 : "picture rows "[i % 13]));
    std::vector<Bytes> streams;
    for (int level : {0, 1, 6, 9})
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
            streams.push_back(compressed(data, level, strategy));
    streams.push_back(compressed(data, 9, Z_DEFAULT_STRATEGY, 9));
    int cases = 0, refused_more = 0, zlib_refused = 0;
    const std::size_t in_pieces[] = {1, 7, std::size_t{1} << 30};
    for (std::size_t s = 0; s < streams.size(); ++s) {
        const Bytes& stream = streams[s];
        SCOPED_TRACE("stream " + std::to_string(s));
        // Cut in every place.
        for (std::size_t cut = 0; cut < stream.size(); ++cut) {
            const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
            ASSERT_FALSE(zlib_inflate(part).ended);
            ASSERT_FALSE(ours(part, in_pieces[cut % 3], 1 + cut % 300).ended) << "cut at " << cut;
            ++cases;
        }
        // Every byte changed, in a few ways.
        for (std::size_t at = 0; at < stream.size(); ++at)
            for (unsigned char change : {0x01, 0x10, 0x80, 0xff}) {
                Bytes b = stream;
                b[at] ^= change;
                SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
                zlib_refused += !zlib_inflate(b).ended;
                expect_as_zlib(b, in_pieces[(at + change) % 3], 1 + at % 97, refused_more);
                if (HasFatalFailure()) return;
                ++cases;
            }
        // Several bytes changed at once.
        for (int k = 0; k < 300; ++k) {
            Bytes b = stream;
            const int changes = 1 + static_cast<int>(random() % 6);
            for (int c = 0; c < changes; ++c) b[random() % b.size()] = static_cast<unsigned char>(random());
            SCOPED_TRACE("random " + std::to_string(k));
            zlib_refused += !zlib_inflate(b).ended;
            expect_as_zlib(b, in_pieces[k % 3], 1 + static_cast<std::size_t>(k) % 61, refused_more);
            if (HasFatalFailure()) return;
            ++cases;
        }
    }
    EXPECT_GT(cases, 20000);
    EXPECT_GT(zlib_refused, 4000);  // the table holds refusals of every kind
}

// deflate's bits, first bit lowest; a Huffman code's bits from its first.
struct BitWriter {
    Bytes bytes;
    int used = 8;
    void put(std::uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            bytes.back() = static_cast<unsigned char>(bytes.back() | ((value >> i) & 1U) << used++);
        }
    }
    void code(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) put((value >> i) & 1U, 1);
    }
};

// A stream of zlib's header (a window of 32 KB), `blocks`, and four bytes
// for the Adler-32.
Bytes stream_of(const std::function<void(BitWriter&)>& blocks) {
    BitWriter w;
    w.put(0x78, 8);
    w.put(0x01, 8);
    blocks(w);
    for (int i = 0; i < 4; ++i) w.put(0, 8);
    return w.bytes;
}

// A dynamic block's header: `nlen` literal/length and `ndist` distance
// codes whose lengths are `lengths` (symbols of the code-length code: 0-15
// a length, 16-18 a repeat followed by the value of its extra bits), written
// through a complete code-length code: 0-12 of 4 bits, 13-18 of 5.
void dynamic_block(BitWriter& w, bool last, const std::vector<int>& lengths, int nlen, int ndist) {
    w.put(last ? 1 : 0, 1);
    w.put(2, 2);
    w.put(static_cast<std::uint32_t>(nlen - 257), 5);
    w.put(static_cast<std::uint32_t>(ndist - 1), 5);
    w.put(19 - 4, 4);
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int s : order) w.put(s <= 12 ? 4 : 5, 3);
    // Their canonical codes: 0-12 are 0000-1100; 13-18 are 11010-11111.
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int l = lengths[i];
        if (l <= 12) w.code(static_cast<std::uint32_t>(l), 4);
        else w.code(static_cast<std::uint32_t>(0x1a + (l - 13)), 5);
        if (l >= 16) w.put(static_cast<std::uint32_t>(lengths[++i]), l == 16 ? 2 : l == 17 ? 3 : 7);
    }
}

TEST(Inflate, StreamsZlibRefusesOrTakesAreRefusedOrTakenTheSame) {
    struct Case {
        const char* name;
        Bytes stream;
        bool taken;
        Bytes bytes;  // when taken
    };
    // zlib's header of these first bits, its check bits made right, and an
    // empty fixed block.
    const auto header = [](int first, int flags) {
        const int check = (31 - (first * 256 + flags) % 31) % 31;
        return Bytes{
            static_cast<unsigned char>(first), static_cast<unsigned char>(flags + check), 0x03, 0x00, 0, 0, 0, 1};
    };
    // A code with one length-1 literal/length code (the end of the block)
    // and no distance code: incomplete, as zlib takes it.
    std::vector<int> only_end(257, 0);
    only_end[256] = 1;
    std::vector<int> two_codes(257, 0);
    two_codes[65] = 1;
    two_codes[256] = 1;
    std::vector<Case> cases = {
        {"an empty fixed block", header(0x78, 0), true, {}},
        {"a window of 256 bytes", header(0x08, 0), true, {}},
        {"check bits wrong",
         [&] {
             Bytes b = header(0x78, 0);
             ++b[1];
             return b;
         }(),
         false,
         {}},
        {"method 7", header(0x77, 0), false, {}},
        {"a window of 64 KB", header(0x88, 0), false, {}},
        {"a preset dictionary", header(0x78, 0x20), false, {}},
        {"a stored block",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(0, 2);
             w.put(0, 5);
             w.put(3, 16);
             w.put(0xfffc, 16);
             w.put('a', 8), w.put('b', 8), w.put('c', 8);
         }),
         true,
         {'a', 'b', 'c'}},
        {"a stored block whose NLEN is not LEN's complement",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(0, 2);
             w.put(0, 5);
             w.put(3, 16);
             w.put(0xfffd, 16);
             w.put('a', 8), w.put('b', 8), w.put('c', 8);
         }),
         false,
         {}},
        {"block type 3",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(3, 2);
         }),
         false,
         {}},
        {"fixed: a literal, a match at distance 1, the end",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(1, 2);
             w.code(0x30 + 'x', 8);  // literal 'x'
             w.code(259 - 256, 7);   // length 5
             w.code(0, 5);           // distance 1
             w.code(0, 7);           // end
         }),
         true,
         {'x', 'x', 'x', 'x', 'x', 'x'}},
        {"fixed: a distance before the data",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(1, 2);
             w.code(0x30 + 'x', 8);
             w.code(259 - 256, 7);
             w.code(1, 5);  // distance 2
             w.code(0, 7);
         }),
         false,
         {}},
        {"fixed: literal/length code 286",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(1, 2);
             w.code(0x30 + 'x', 8);
             w.code(0xc0 + 286 - 280, 8);
             w.code(0, 5);
             w.code(0, 7);
         }),
         false,
         {}},
        {"fixed: distance code 30",
         stream_of([](BitWriter& w) {
             w.put(1, 1);
             w.put(1, 2);
             w.code(0x30 + 'x', 8);
             w.code(259 - 256, 7);
             w.code(30, 5);
             w.code(0, 7);
         }),
         false,
         {}},
        {"dynamic: one code of 1 bit, the end",
         stream_of([&](BitWriter& w) {
             dynamic_block(
                 w, true,
                 [&] {
                     auto l = only_end;
                     l.push_back(0);
                     return l;
                 }(),
                 257, 1);
             w.code(0, 1);
         }),
         true,
         {}},
        {"dynamic: one code of 1 bit, the other code met",
         stream_of([&](BitWriter& w) {
             dynamic_block(
                 w, true,
                 [&] {
                     auto l = only_end;
                     l.push_back(0);
                     return l;
                 }(),
                 257, 1);
             w.code(1, 1);
         }),
         false,
         {}},
        {"dynamic: two codes of 1 bit, no distance code",
         stream_of([&](BitWriter& w) {
             dynamic_block(
                 w, true,
                 [&] {
                     auto l = two_codes;
                     l.push_back(0);
                     return l;
                 }(),
                 257, 1);
             w.code(0, 1);  // 'A'
             w.code(0, 1);
             w.code(1, 1);  // end
         }),
         true,
         {'A', 'A'}},
        {"dynamic: an over-subscribed code",
         stream_of([&](BitWriter& w) {
             auto l = two_codes;
             l[66] = 1;
             l.push_back(0);
             dynamic_block(w, true, l, 257, 1);
             w.code(0, 1);
         }),
         false,
         {}},
        {"dynamic: an incomplete code of 2 bits",
         stream_of([&](BitWriter& w) {
             auto l = two_codes;
             l[65] = 2;
             l.push_back(0);
             dynamic_block(w, true, l, 257, 1);
             w.code(1, 1);
         }),
         false,
         {}},
        {"dynamic: no end of the block",
         stream_of([&](BitWriter& w) {
             auto l = two_codes;
             l[256] = 0;
             l[66] = 1;
             l.push_back(0);
             dynamic_block(w, true, l, 257, 1);
             w.code(0, 1);
         }),
         false,
         {}},
        {"dynamic: 287 literal/length codes",
         stream_of([&](BitWriter& w) {
             w.put(1, 1);
             w.put(2, 2);
             w.put(287 - 257, 5);
             w.put(0, 5);
             w.put(15, 4);
         }),
         false,
         {}},
        {"dynamic: 31 distance codes",
         stream_of([&](BitWriter& w) {
             w.put(1, 1);
             w.put(2, 2);
             w.put(0, 5);
             w.put(30, 5);
             w.put(15, 4);
         }),
         false,
         {}},
        // 'A' of 1 bit and the end of 1 bit, the zeros before 'A' begun by
        // three zeros, or by three repeats of no length before them.
        {"dynamic: lengths begun by three zeros",
         stream_of([&](BitWriter& w) {
             dynamic_block(w, true, {17, 0, 18, 51, 1, 18, 127, 18, 41, 1, 0}, 257, 1);
             w.code(0, 1);
             w.code(1, 1);
         }),
         true,
         {'A'}},
        {"dynamic: a repeat with no length before it",
         stream_of([&](BitWriter& w) {
             dynamic_block(w, true, {16, 0, 18, 51, 1, 18, 127, 18, 41, 1, 0}, 257, 1);
             w.code(0, 1);
             w.code(1, 1);
         }),
         false,
         {}},
        {"dynamic: a repeat past the last length",
         stream_of([&](BitWriter& w) {
             dynamic_block(w, true, {17, 0, 18, 51, 1, 18, 127, 18, 41, 1, 16, 0}, 257, 1);
             w.code(0, 1);
             w.code(1, 1);
         }),
         false,
         {}},
        {"the Adler-32 cut",
         [&] {
             Bytes b = header(0x78, 0);
             b.pop_back();
             return b;
         }(),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome want = zlib_inflate(c.stream);
        ASSERT_EQ(want.ended, c.taken) << "zlib differs from what the case says";
        if (c.taken) {
            ASSERT_EQ(want.bytes, c.bytes);
        }
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            const Outcome got = ours(c.stream, piece, piece);
            EXPECT_EQ(got.ended, c.taken);
            if (c.taken) {
                EXPECT_EQ(got.bytes, c.bytes);
            }
        }
    }
}

}  // namespace
}  // namespace vek
