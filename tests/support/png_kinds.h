#pragma once
// PNG files made chunk by chunk, and zlib streams bit by bit, for the kinds of
// damage a PNG reader must take as libpng with zlib takes them: a chunk
// declaring more than the file holds, blocks that zlib refuses right after
// the last row's bytes, a stream cut within a block's code lengths, an image
// data run cut before it gives a byte and followed by another run, and damage
// more than one IDAT chunk past the rows.
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace vek::test {

inline std::string png_be32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// A chunk with its length and CRC-32.
inline std::string png_chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return png_be32(static_cast<std::uint32_t>(data.size())) + body +
           png_be32(static_cast<std::uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The length and name of a chunk that declares `length` bytes, and what of it
// follows (its data and CRC-32 need not be there).
inline std::string png_chunk_declaring(const std::string& type, std::uint32_t length, const std::string& follows) {
    return png_be32(length) + type + follows;
}

inline const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

// The signature and the header of a picture.
inline std::string png_head(std::uint32_t width, std::uint32_t height, int colour_type, int depth, bool interlaced) {
    std::string ihdr = png_be32(width) + png_be32(height);
    ihdr += static_cast<char>(depth);
    ihdr += static_cast<char>(colour_type);
    ihdr += std::string(2, '\0');
    ihdr += static_cast<char>(interlaced ? 1 : 0);
    return kPngSignature + png_chunk("IHDR", ihdr);
}

// Bits written first bit lowest, as deflate has them.
class DeflateBits {
public:
    // `n` bits of `v`, lowest first (a block's header, extra bits).
    void put(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bit((v >> i) & 1);
    }
    // A Huffman code of `n` bits, its highest bit first.
    void code(std::uint32_t c, int n) {
        for (int i = n - 1; i >= 0; --i) bit((c >> i) & 1);
    }
    void align() {
        while (used_ != 0) bit(0);
    }
    void bytes(const std::string& b) {
        align();
        out_ += b;
    }
    // What was written, the last byte filled with zeros.
    std::string done() const { return used_ == 0 ? out_ : out_ + static_cast<char>(held_); }

private:
    void bit(std::uint32_t b) {
        held_ |= static_cast<unsigned char>(b << used_);
        if (++used_ == 8) {
            out_ += static_cast<char>(held_);
            held_ = 0;
            used_ = 0;
        }
    }
    std::string out_;
    unsigned char held_ = 0;
    int used_ = 0;
};

// A stored block of `data` (at most 65535 bytes).
inline void put_stored(DeflateBits& d, const std::string& data, bool last) {
    d.put(last ? 1 : 0, 1);
    d.put(0, 2);
    d.align();
    const auto n = static_cast<std::uint32_t>(data.size());
    d.bytes(std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
                        static_cast<char>((~n >> 8) & 0xFF)});
    d.bytes(data);
}

// What follows the rows in the image data.
enum class AfterRows {
    End,                  // the last, empty, block and the Adler-32 (whatever its value)
    Type3,                // a block of type 3
    FarDistance,          // a fixed block whose first match reaches before the data
    BadLiteral,           // a fixed block whose first code is the literal/length code 286
    BadStoredLength,      // a stored block whose NLEN is not LEN's complement
    EmptyCodeLengths,     // a dynamic block whose code-length code has no codes
    EmptyCodeLengthsCut,  // the same, cut within its code lengths
};

// A zlib stream of `rows` (the filtered rows, filter bytes and all) in a
// stored block, not the last, then what `after` says.
inline std::string zlib_rows_then(const std::string& rows, AfterRows after) {
    DeflateBits d;
    d.bytes(std::string("\x78\x01", 2));
    put_stored(d, rows, false);
    switch (after) {
    case AfterRows::End: {
        put_stored(d, "", true);
        const std::uint32_t adler = static_cast<std::uint32_t>(
            adler32(1, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size())));
        d.bytes(png_be32(adler));
        break;
    }
    case AfterRows::Type3: d.put(1, 1), d.put(3, 2); break;
    case AfterRows::FarDistance:
        d.put(1, 1), d.put(1, 2);
        d.code(1, 7);   // length code 257: 3
        d.code(29, 5);  // distance code 29: 24577 and more
        d.put(0, 13);
        break;
    case AfterRows::BadLiteral:
        d.put(1, 1), d.put(1, 2);
        d.code(0xC6, 8);  // 286
        break;
    case AfterRows::BadStoredLength:
        d.put(1, 1), d.put(0, 2);
        d.bytes(std::string("\x05\x00\x05\x00", 4) + "abcde");
        break;
    case AfterRows::EmptyCodeLengths:
    case AfterRows::EmptyCodeLengthsCut:
        d.put(1, 1), d.put(2, 2);
        d.put(0, 5), d.put(0, 5), d.put(0, 4);  // 257 and 1 codes; 4 code-length codes
        d.put(0, after == AfterRows::EmptyCodeLengthsCut ? 3 : 12);
        break;
    }
    std::string out = d.done();
    if (after != AfterRows::End && after != AfterRows::EmptyCodeLengthsCut) out += std::string(8, '\0');
    return out;
}

// The filtered rows (filter 0) of a grey picture of 8 bits, width x height.
inline std::string grey_rows(int width, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        for (int x = 0; x < width; ++x) rows += static_cast<char>(16 * x + 40 * y + 10);
    }
    return rows;
}

// A file of a header, image data in IDAT chunks of `piece` bytes (0: one
// chunk), and the end.
inline std::string png_of_data(const std::string& head, const std::string& data, std::size_t piece = 0) {
    std::string out = head;
    if (piece == 0) piece = data.size() == 0 ? 1 : data.size();
    for (std::size_t at = 0; at < data.size(); at += piece) out += png_chunk("IDAT", data.substr(at, piece));
    return out + png_chunk("IEND", "");
}

}  // namespace vek::test
