// A streaming inflater of zlib's data (a two-byte header, deflate's blocks,
// the Adler-32 of the data), in bounded memory: the 32 KB window and a
// buffer of decoded bytes. The compressed bytes are pulled from a source in
// pieces of any size; the decoded bytes are taken in pieces as the reader
// needs them.
//
// What zlib refuses is refused; where it accepts, the same bytes come out:
// - the header: method 8 only, a window of at most 32 KB, its check bits
//   right, no preset dictionary;
// - a stored block whose NLEN is not LEN's complement; block type 3;
// - more than 286 length or 30 distance codes;
// - an over-subscribed set of code lengths; an incomplete one is accepted
//   only where zlib accepts it (the literal/length or the distance code when
//   its longest code is of 1 bit; a distance code with no codes at all),
//   and a code no symbol has is refused when it is met;
// - a repeat of code lengths with none before it, or past the last;
//   a literal/length code without the end of the block;
// - the literal/length codes 286 and 287, the distance codes 30 and 31;
// - a distance past the start of the data;
// - the data ending before the end of its last block and the four bytes of
//   the Adler-32 (which is not checked: it covers only what the bytes give).
// zlib refuses a distance past the window the header declares (when less
// than 32 KB) only where it reaches before what the same call of inflate()
// has written, which depends on how its caller takes the output; such a
// distance is refused here wherever it occurs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vek {

class Inflater {
public:
    // The next piece of compressed bytes: sets `data` and returns how many
    // there are; 0 at the end of the data.
    using Source = std::function<std::size_t(const unsigned char*& data)>;

    explicit Inflater(Source source);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // At most `most` (at least 1) decoded bytes, valid until the next call;
    // none at the end of the data or when it is refused (then failed()).
    std::size_t next(const unsigned char*& data, std::size_t most);

    bool ended() const { return state_ == State::Ended && taken_ == out_; }
    bool failed() const { return state_ == State::Failed && taken_ == out_; }
    // Failed as the data ended before the stream did (else: bytes no stream
    // holds), at the point zlib would tell the one from the other.
    bool truncated() const { return failed() && truncated_; }

private:
    enum class State { Header, BlockStart, Stored, Coded, Trailer, Ended, Failed };
    struct Table;

    void refill(int bits);
    std::uint32_t take(int bits);
    void decode();
    bool read_header();
    bool block_start();
    bool dynamic_tables();
    bool stored();
    bool coded();
    std::uint32_t take_base(std::uint32_t entry);
    bool fail();

    Source source_;
    const unsigned char* in_ = nullptr;
    const unsigned char* in_end_ = nullptr;
    bool source_done_ = false;
    std::uint64_t bits_ = 0;
    int count_ = 0;   // bits held in bits_
    int padded_ = 0;  // of them, bits made up past the end of the data
    State state_ = State::Header;
    bool last_block_ = false;
    bool truncated_ = false;
    std::uint32_t stored_left_ = 0;
    std::uint64_t origin_ = 0;  // decoded bytes before start_
    std::uint32_t window_ = 0;  // the farthest a distance may reach
    std::unique_ptr<unsigned char[]> buffer_;
    unsigned char* start_ = nullptr;  // past the window kept before the newest bytes
    unsigned char* limit_ = nullptr;  // where decoding stops for the bytes to be taken
    unsigned char* out_ = nullptr;    // where the next decoded byte goes
    unsigned char* taken_ = nullptr;  // the first decoded byte not yet taken
    std::unique_ptr<Table> lengths_, distances_;
    const Table* length_table_ = nullptr;
    const Table* distance_table_ = nullptr;
};

}  // namespace vek
