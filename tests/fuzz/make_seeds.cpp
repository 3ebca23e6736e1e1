// Writes the fuzz targets' seed corpora (tests/fuzz/corpus/KIND): small
// pictures of every layout each reader knows, and small hostile files of the
// kinds the readers must refuse or read within their bounds.
//   fuzz_seeds FOLDER    (FOLDER/png, FOLDER/bmp, ... must exist)
// The committed corpora were made by it, with the files fuzzing found and
// the fixtures of the PNG faults added by hand.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/jpeg_kinds.h"
#include "support/picture_fixtures.h"
#include "support/png_kinds.h"

namespace {

using namespace vek::test;

// The output folder, set from the command line in main before any seed is written; put joins every
// path onto it.
std::string folder;

// Writes the bytes unchanged, in binary mode so no line ends are translated, to FOLDER/kind/name,
// replacing any file there. The kind's subfolder must already exist, since nothing here creates
// folders.
void put(const std::string& kind, const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + kind + "/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fixed pixel value in 0..most for non-negative inputs, varied by position and channel so that
// rows and channels differ. For example, x 1, y 2, channel 0 and most 255 give (7 + 26 + 0 + 2) %
// 256 = 35. The x * y term keeps the pattern from being a plain linear ramp.
int sample(int x, int y, int c, int most) { return (x * 7 + y * 13 + c * 29 + x * y) % (most + 1); }

void png_seeds() {
    // One PNG colour type, the bit depths the PNG standard allows for it, and the stem of its file
    // names.
    struct Type {
        int colour_type;
        std::vector<int> depths;
        const char* name;
    };
    // Colour types 0, 4, 2, 6 and 3 with their legal depths: 15 type-and-depth pairs, each written
    // plain and interlaced, so 30 pictures.
    const std::vector<Type> types = {{0, {1, 2, 4, 8, 16}, "grey"},
                                     {4, {8, 16}, "grey-alpha"},
                                     {2, {8, 16}, "rgb"},
                                     {6, {8, 16}, "rgba"},
                                     {3, {1, 2, 4, 8}, "palette"}};
    for (const Type& t : types)
        for (int depth : t.depths)
            for (bool interlaced : {false, true}) {
                // The largest sample at this depth: 1 at depth 1, 255 at 8 and 65535 at 16. sample
                // stays within it, so palette indices and grey levels stay legal.
                const int most = (1 << depth) - 1;
                // Transparency is asked for only on types without an alpha channel and at depths
                // below 16: grey 8 and palette 4 get it, while grey 16, grey-alpha and rgba never
                // do.
                const bool transparent = t.colour_type != 4 && t.colour_type != 6 && depth != 16;
                // Each picture is 13 x 7. These odd sizes leave part-filled bytes at low depths
                // and uneven Adam7 passes. Names run like grey-4-interlaced.png.
                put("png",
                    std::string(t.name) + "-" + std::to_string(depth) + (interlaced ? "-interlaced" : "") + ".png",
                    png_file(
                        13, 7, t.colour_type, depth, interlaced,
                        [most](int x, int y, int c) { return sample(x, y, c, most); }, transparent));
            }
    // Every optional chunk libpng knows, and one it does not, after the header
    // and (refused, for those it knows) before it.
    const std::string rows = grey_rows(4, 2);
    // One zlib stream of 4 x 2 grey rows, ended normally, shared by every chunk seed so that only
    // the chunk differs between them.
    const std::string data = zlib_rows_then(rows, AfterRows::End);
    // The signature and IHDR for the same 4 x 2, 8-bit grey, non-interlaced picture.
    const std::string head = png_head(4, 2, 0, 8, false);
    // The PNG signature is 8 bytes, so splitting there lets a chunk be put between the signature
    // and IHDR.
    const std::string after_signature = head.substr(0, 8), ihdr = head.substr(8);
    // Bodies are built with explicit lengths because most contain zero bytes, which would end a C
    // string literal early.
    const std::vector<std::pair<std::string, std::string>> chunks = {
        {"tEXt", std::string("Title\0A scan", 12)},
        {"zTXt", std::string("Comment\0\0", 9) + std::string("\x78\x9c\x4b\x4c\x4a\x06\x00\x02\x4d\x01\x27", 11)},
        {"iTXt", std::string("Title\0\0\0en\0Titel\0A scan", 23)},
        {"gAMA", png_be32(45455)},
        {"cHRM", std::string(32, '\x01')},
        {"sRGB", std::string("\0", 1)},
        {"iCCP", std::string("icc\0\0", 5) + std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)},
        {"bKGD", std::string("\0\x80", 2)},
        {"pHYs", png_be32(11811) + png_be32(11811) + std::string("\x01", 1)},
        {"sBIT", std::string("\x08", 1)},
        {"tIME", std::string("\x07\xe9\x01\x02\x03\x04\x05", 7)},
        {"hIST", std::string("\0\1", 2)},
        {"sPLT", std::string("pal\0\x08\x01\x02\x03\x04\x00\x05", 12)},
        {"oFFs", png_be32(5) + png_be32(6) + std::string("\0", 1)},
        {"pCAL", std::string("cal\0", 4) + png_be32(0) + png_be32(255) +
                     std::string("\0\x01m\0"
                                 "1.0",
                                 7)},
        {"sCAL", std::string("\x01"
                             "1.5\0"
                             "2.5",
                             8)},
        {"eXIf", std::string("MM\0\x2a\0\0\0\x08\0\0", 10)},
        {"vpAg", std::string(9, '\x02')},
    };
    // Three files per chunk type, and 18 types, so 54 files: the chunk after IHDR, the chunk
    // before IHDR, and a chunk declaring 1000000 bytes followed by no more than its first four
    // body bytes and nothing else.
    for (const auto& [type, bytes] : chunks) {
        put("png", "chunk-" + type + ".png", png_of_data(head + png_chunk(type, bytes), data));
        put("png", "chunk-" + type + "-before-header.png",
            png_of_data(after_signature + png_chunk(type, bytes) + ihdr, data));
        // Declaring more than the file holds after it.
        put("png", "chunk-" + type + "-declares-more.png",
            head + png_chunk_declaring(type, 1000000, bytes.substr(0, 4)));
    }
    // What follows the rows, read or refused as libpng with zlib takes it;
    // in one IDAT chunk, and in chunks of 3 bytes.
    const std::vector<std::pair<AfterRows, const char*>> afters = {
        {AfterRows::End, "end"},
        {AfterRows::Type3, "type3"},
        {AfterRows::FarDistance, "far-distance"},
        {AfterRows::BadLiteral, "bad-literal"},
        {AfterRows::BadStoredLength, "bad-stored-length"},
        {AfterRows::EmptyCodeLengths, "empty-code-lengths"},
        {AfterRows::EmptyCodeLengthsCut, "empty-code-lengths-cut"}};
    // Piece 0 puts the stream in one IDAT chunk and piece 3 splits it into chunks of 3 bytes; 7
    // endings times 2 give 14 files.
    for (const auto& [after, name] : afters)
        for (std::size_t piece : {std::size_t{0}, std::size_t{3}}) {
            // The stream is the same for both piece sizes; only how png_of_data cuts it into IDAT
            // chunks differs.
            const std::string d = zlib_rows_then(rows, after);
            put("png", std::string("rows-then-") + name + (piece ? "-in-pieces" : "") + ".png",
                png_of_data(head, d, piece));
        }
    // The first image data run cut before it gives a byte, then another.
    put("png", "first-run-cut-second-whole.png",
        head + png_chunk("IDAT", data.substr(0, 1)) + png_chunk("tEXt", std::string("a\0b", 3)) +
            png_chunk("IDAT", data) + png_chunk("IEND", ""));
    // The tEXt chunk between the IDATs breaks the image data run. The one-byte run in the file
    // above stops inside zlib's two-byte header; this two-byte run holds the header and no
    // compressed data.
    put("png", "first-run-cut-after-header.png",
        head + png_chunk("IDAT", data.substr(0, 2)) + png_chunk("tEXt", std::string("a\0b", 3)) +
            png_chunk("IDAT", data) + png_chunk("IEND", ""));
    // The Adler-32 cut or damaged one and two IDAT chunks past the rows.
    const std::string no_adler = data.substr(0, data.size() - 4);
    // Dropping the stream's last 4 bytes removes the Adler-32 check that ends a zlib stream. Here
    // its first two bytes follow in two one-byte IDATs and the last two never come.
    put("png", "adler-cut-after-next-idat.png",
        head + png_chunk("IDAT", no_adler) + png_chunk("IDAT", data.substr(data.size() - 4, 1)) +
            png_chunk("IDAT", data.substr(data.size() - 3, 1)) + png_chunk("IEND", ""));
    // Only the first two Adler-32 bytes follow, in a single IDAT.
    put("png", "adler-cut-in-next-idat.png",
        head + png_chunk("IDAT", no_adler) + png_chunk("IDAT", data.substr(data.size() - 4, 2)) +
            png_chunk("IEND", ""));
    // The whole Adler-32 follows in the second IDAT, then a third IDAT of 7 bytes lies past the
    // end of the stream.
    put("png", "garbage-two-idat-past.png",
        head + png_chunk("IDAT", no_adler) + png_chunk("IDAT", data.substr(data.size() - 4)) +
            png_chunk("IDAT", "garbage") + png_chunk("IEND", ""));
    // A header claiming 16384 x 16384 over 8 x 8 pixels' data.
    {
        // An 8 x 8 all-zero grey picture supplies real data behind the oversized header.
        const std::string small = png_file(8, 8, 0, 8, false, [](int, int, int) { return 0; });
        // 16384 x 16384 grey at 8 bits is 268435456 sample bytes, far beyond the 8 x 8 data that
        // follows.
        std::string claims = png_head(16384, 16384, 0, 8, false);
        // Offset 33 skips the small file's 8-byte signature and its 25-byte IHDR chunk (4 length,
        // 4 type, 13 data, 4 CRC), keeping its remaining chunks behind the larger header.
        claims += small.substr(33);
        put("png", "claims-16384.png", claims);
    }
}

void bmp_seeds() {
    // The same 13 x 7 size as the PNG pictures; at every depth used except 32 bits, its rows need
    // padding to BMP's four-byte alignment.
    const int w = 13, h = 7;
    std::vector<std::uint32_t> palette;
    // 256 palette entries taken from gif_table_colour; pal hands out the first n of them.
    for (int k = 0; k < 256; ++k) palette.push_back(gif_table_colour(k * 7 + 3));
    // Index pictures for a given largest value: index(15) gives a pixel function with values
    // 0..15, matching a 16-entry palette. For 16 bits, index(0x7FFF) and index(0xFFFF) fill 15 or
    // 16 bits.
    const auto index = [](int most) {
        return [most](int x, int y) { return static_cast<std::uint32_t>(sample(x, y, 0, most)); };
    };
    // Packs three samples as 0xRRGGBB; at x 1, y 0 the channels give 7, 36 and 65, so 0x072441.
    const auto rgb = [](int x, int y) {
        return static_cast<std::uint32_t>(sample(x, y, 0, 255) << 16 | sample(x, y, 1, 255) << 8 |
                                          sample(x, y, 2, 255));
    };
    const auto pal = [&palette](int n) { return std::vector<std::uint32_t>(palette.begin(), palette.begin() + n); };
    // The spec's leading values are header size (40 here, 12 for the core header, 124 for the
    // largest), width, height, bit count and compression (0 none, 1 RLE8, 2 RLE4, 3 bit fields);
    // then come the palette, the masks and the pixel bytes.
    put("bmp", "1.bmp", bmp_file({40, w, h, 1, 0, pal(2), {}, bmp_rows(w, h, 1, index(1))}));
    put("bmp", "4.bmp", bmp_file({40, w, h, 4, 0, pal(16), {}, bmp_rows(w, h, 4, index(15))}));
    put("bmp", "8.bmp", bmp_file({40, w, h, 8, 0, pal(256), {}, bmp_rows(w, h, 8, index(255))}));
    // A negative height is BMP's sign for rows stored top row first.
    put("bmp", "8-top-first.bmp", bmp_file({40, w, -h, 8, 0, pal(256), {}, bmp_rows(w, h, 8, index(255))}));
    put("bmp", "8-core-header.bmp", bmp_file({12, w, h, 8, 0, pal(256), {}, bmp_rows(w, h, 8, index(255))}));
    // Compression 0 at 16 bits is 5-5-5, so index(0x7FFF) keeps the values within 15 bits.
    put("bmp", "16-555.bmp", bmp_file({40, w, h, 16, 0, {}, {}, bmp_rows(w, h, 16, index(0x7FFF))}));
    // Bit fields give the 5-6-5 layout its red, green and blue masks explicitly.
    put("bmp", "16-565.bmp",
        bmp_file({40, w, h, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, bmp_rows(w, h, 16, index(0xFFFF))}));
    put("bmp", "24.bmp", bmp_file({40, w, h, 24, 0, {}, {}, bmp_rows(w, h, 24, rgb)}));
    put("bmp", "32.bmp", bmp_file({40, w, h, 32, 0, {}, {}, bmp_rows(w, h, 32, rgb)}));
    // The 124-byte header carries a fourth mask, for alpha; each pixel's top byte takes a fourth
    // sample, channel 3.
    put("bmp", "32-fields-alpha-124.bmp",
        bmp_file({124, w, h, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, bmp_rows(w, h, 32, [&](int x, int y) {
                      return rgb(x, y) | static_cast<std::uint32_t>(sample(x, y, 3, 255)) << 24;
                  })}));
    // Hand-written RLE8 code for the 13 x 7 picture, given as two strings with explicit lengths
    // because it holds zero bytes.
    const std::string rle8 = std::string("\x05\x03\x00\x03\x07\x08\x09\x00\x00\x02\x04\x02\x02\x0a\x00\x00", 16) +
                             std::string("\x0d\x01\x00\x00\x00\x01", 6);
    put("bmp", "rle8.bmp", bmp_file({40, w, h, 8, 1, pal(256), {}, rle8}));
    // Hand-written RLE4 code, also given with an explicit length.
    const std::string rle4 =
        std::string("\x07\x12\x00\x05\x34\x56\x70\x00\x00\x02\x01\x01\x03\xab\x00\x00\x00\x01", 18);
    put("bmp", "rle4.bmp", bmp_file({40, w, h, 4, 2, pal(16), {}, rle4}));
    // The RLE8 code stopped after 9 of its 22 bytes.
    put("bmp", "rle8-cut.bmp", bmp_file({40, w, h, 8, 1, pal(256), {}, rle8.substr(0, 9)}));
    std::string cut = bmp_file({40, w, h, 24, 0, {}, {}, bmp_rows(w, h, 24, rgb)});
    // Drops the last 40 bytes, the length of one 13-pixel 24-bit row (39 bytes) padded to a
    // multiple of four.
    put("bmp", "24-cut.bmp", cut.substr(0, cut.size() - 40));
    // RLE8 claiming 16384 x 16384 with only two bytes of code.
    put("bmp", "rle8-claims-16384.bmp", bmp_file({40, 16384, 16384, 8, 1, pal(256), {}, std::string("\x00\x01", 2)}));
}

void gif_seeds() {
    // Builds a GIF whose pixels are sample values up to most. Each call below passes a most of 2^n
    // - 1 for the spec's seventh value n: 8 gives 255, 2 gives 3, 1 gives 1, 5 gives 31 and 4
    // gives 15.
    const auto gif = [](GifSpec g, int most) {
        return gif_file(g, [most](int x, int y) { return sample(x, y, 0, most); });
    };
    put("gif", "256.gif", gif({13, 7, 0, 0, 13, 7, 8}, 255));
    put("gif", "4.gif", gif({13, 7, 0, 0, 13, 7, 2}, 3));
    put("gif", "2.gif", gif({13, 7, 0, 0, 13, 7, 1}, 1));
    put("gif", "interlaced.gif", gif({13, 9, 0, 0, 13, 9, 8, true}, 255));
    put("gif", "local-table.gif", gif({13, 7, 0, 0, 13, 7, 5, false, true}, 31));
    put("gif", "transparent.gif", gif({13, 7, 0, 0, 13, 7, 4, false, false, 3}, 15));
    put("gif", "placed.gif", gif({20, 15, 9, 6, 7, 5, 8}, 255));
    // As the file name says, the image runs past the screen: 16 + 7 = 23 across a width of 20, and
    // 12 + 6 = 18 down a height of 15.
    put("gif", "placed-past-edges.gif", gif({20, 15, 16, 12, 7, 6, 8, true}, 255));
    // 4800 pixels with values up to 199, from a pattern mixing x squared with block terms.
    put("gif", "table-filled.gif",
        gif_file({120, 40, 0, 0, 120, 40, 8}, [](int x, int y) { return (x * x + y * 3 + (x / 5) * (y / 7)) % 200; }));
    // The interlaced 13 x 9 picture, reused for both cut files.
    const std::string whole = gif({13, 9, 0, 0, 13, 9, 8, true}, 255);
    // Keeps two thirds, then a zero-length block and the ';' trailer, so the file ends in form but
    // its image data is short.
    put("gif", "interlaced-cut.gif", whole.substr(0, whole.size() * 2 / 3) + std::string("\0;", 2));
    // Stops halfway, with no block terminator or trailer.
    put("gif", "cut-in-data.gif", whole.substr(0, whole.size() / 2));
    // Built by hand: the GIF89a signature, then a screen descriptor sized as the file name gives,
    // flagging a two-colour global table, then that table's six bytes.
    std::string claims = "GIF89a" + std::string("\x00\x40\x00\x40\x80\x00\x00", 7) + std::string(6, '\xff');
    // An image descriptor at the same claimed size, then a minimal code stream and the trailer.
    claims += std::string(",\0\0\0\0\x00\x40\x00\x40\0", 10) + std::string("\x02\x02\x2c\x00\x00;", 6);
    put("gif", "claims-16384.gif", claims);
}

// A name of a file from words: blanks and colons made dashes.
std::string file_name(std::string words) {
    // Replaces each blank, colon or comma with a dash, so "a b:c,d" becomes "a-b-c-d"; every other
    // character stays.
    for (char& c : words)
        if (c == ' ' || c == ':' || c == ',') c = '-';
    return words;
}

// JPEGs of every kind of colours (every photometric interpretation and
// subsampling) and scans as a TIFF's one strip or tile: a picture of 64 x 48,
// and the scans of one of 16 x 16 claiming a larger picture: 16384 x 16384
// where libjpeg would hold the whole budget or more for its coefficients
// (several scans of three colours but at 4:2:0 and 4:1:1, and of CMYK: 1 to
// 2 GB), refused; 2048 x 2048 where it is read (one scan, which libjpeg
// decodes a row of blocks at a time; several of one colour, 4:2:0 and
// 4:1:1), which keeps the corpus quick; and one 4:2:0 progressive strip of
// 16384 x 16384 (768 MB of coefficients, read beside the kept picture). The
// old JPEG (compression 6) in a strip, baseline only, as libtiff reads it.
void jpeg_in_tiff_seeds() {
    // Every colour kind times every scan kind, each in a strip and in a tile, writes two files:
    // the 64 x 48 picture, and the 16 x 16 scans under a claimed size.
    for (const JpegColours c : kEveryJpegColours)
        for (const JpegScans s : kEveryJpegScans)
            for (const bool tiled : {false, true}) {
                const std::string name = file_name(std::string("jpeg ") + jpeg_colours_name(c) + " " +
                                                   jpeg_scans_name(s) + (tiled ? " tile" : " strip"));
                put("tiff", name + ".tif", tiff_of_jpeg(jpeg_made({c, s}, 64, 48), c, 64, 48, tiled));
                // Refused only when the scans are not baseline and the coefficients at 16384 reach
                // 1 << 30 = 1073741824 bytes; baseline is never refused.
                const bool refused = s != JpegScans::Baseline && jpeg_coefficient_bytes(c, 16384) >= (1u << 30);
                // The claim also goes into the file name, so each name shows which case it holds.
                const std::uint32_t claim = refused ? 16384 : 2048;
                put("tiff", name + "-claims-" + std::to_string(claim) + ".tif",
                    tiff_of_jpeg(jpeg_claiming(jpeg_made({c, s}, 16, 16), claim, claim), c, claim, claim, tiled));
            }
    // The loop above gives this kind a claim of 2048, because it stays under the limit; this file
    // adds it at the full 16384, as a strip only.
    const JpegKind near{JpegColours::YCbCr420, JpegScans::Progressive};
    put("tiff", "jpeg-4-2-0-progressive-strip-claims-16384.tif",
        tiff_of_jpeg(jpeg_claiming(jpeg_made(near, 16, 16), 16384, 16384), near.colours, 16384, 16384, false));
    // The trailing true selects the old JPEG form; each of the three colour kinds gets a 64 x 48
    // file and a file claiming 16384.
    for (const JpegColours c : {JpegColours::Grey, JpegColours::YCbCr444, JpegColours::YCbCr420}) {
        const std::string name = file_name(std::string("old-jpeg ") + jpeg_colours_name(c));
        put("tiff", name + ".tif", tiff_of_jpeg(jpeg_made({c, JpegScans::Baseline}, 64, 48), c, 64, 48, false, true));
        put("tiff", name + "-claims-16384.tif",
            tiff_of_jpeg(jpeg_claiming(jpeg_made({c, JpegScans::Baseline}, 16, 16), 16384, 16384), c, 16384, 16384,
                         false, true));
    }
}

void tiff_seeds() {
    // Five compressions, each as a 16 x 9 picture in strips and as a 20 x 18 picture in tiles;
    // tiff_file's first argument follows the layout.
    for (const TiffCompression c : {TiffCompression::None, TiffCompression::Lzw, TiffCompression::PackBits,
                                    TiffCompression::Deflate, TiffCompression::Jpeg}) {
        const std::string name = compression_name(c);
        const TiffImage strips = test_tiff(16, 9, c, 4);
        put("tiff", name + "-strips.tif", tiff_file(false, strips.tags, strips.data));
        const TiffImage tiles = test_tiff(20, 18, c, 0, 16);
        put("tiff", name + "-tiles.tif", tiff_file(true, tiles.tags, tiles.data));
    }
    // A file from fuzzing, written as fuzzed_tiff builds it.
    put("tiff", "fuzzed-samples-twice.tif", fuzzed_tiff());
    // The tags use standard TIFF numbers: width and length 16384, 8 bits per sample, compression 8
    // (Deflate), photometric 1, strip offset 0, one sample per pixel, one strip of all 16384 rows,
    // and 100 declared bytes, matched by 100 zero bytes of data.
    put("tiff", "claims-16384.tif",
        tiff_file(false,
                  {{256, kTiffLong, {16384}},
                   {257, kTiffLong, {16384}},
                   {258, kTiffShort, {8}},
                   {259, kTiffShort, {8}},
                   {262, kTiffShort, {1}},
                   {273, kTiffLong, {0}},
                   {277, kTiffShort, {1}},
                   {278, kTiffLong, {16384}},
                   {279, kTiffLong, {100}}},
                  std::string(100, '\0')));
    // The JPEG-in-TIFF seeds go into the same tiff folder.
    jpeg_in_tiff_seeds();
}

void jpeg_seeds() {
    // 24 x 16 samples: one channel for grey, three interleaved for colour.
    std::string grey(24 * 16, '\0'), colour(24 * 16 * 3, '\0');
    // Values below 251, stepping by 13 so that neighbours differ; i 20 gives 260 % 251 = 9.
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<char>(i * 13 % 251);
    // The colour bytes step by 29 modulo 253 instead, a pattern unlike the grey one.
    for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = static_cast<char>(i * 29 % 253);
    put("jpeg", "grey.jpg", jpeg_of(grey, 24, 16, 1));
    put("jpeg", "grey-progressive.jpg", jpeg_of(grey, 24, 16, 1, true));
    put("jpeg", "rgb.jpg", jpeg_of(colour, 24, 16, 3));
    put("jpeg", "rgb-progressive.jpg", jpeg_of(colour, 24, 16, 3, true));
    // The progressive colour file, cut to two thirds so that it ends partway through its scans.
    const std::string cut = jpeg_of(colour, 24, 16, 3, true);
    put("jpeg", "rgb-progressive-cut.jpg", cut.substr(0, cut.size() * 2 / 3));
    // A tiny 8 x 8 grey file made to claim 16384 x 16384, with one of its scans then repeated, so
    // that each repeat would apply to the claimed size.
    put("jpeg", "ac-repeated-claims-16384.jpg",
        jpeg_scan_repeated(jpeg_claiming(grey_jpeg_whole_scans(8, 8), 16384, 16384), 1, 200));
    // The same repetition, applied to the progressive grey file at its true size.
    put("jpeg", "refinement-repeated.jpg", jpeg_scan_repeated(jpeg_of(grey, 24, 16, 1, true), 5, 200));
    // One pixel, its block (two each way at 4:2:0) holding other colours.
    for (const JpegColours c : {JpegColours::Grey, JpegColours::YCbCr444, JpegColours::YCbCr420})
        for (const JpegScans s : {JpegScans::Baseline, JpegScans::Progressive}) {
            // A block is 8 x 8; at 4:2:0 the chroma is halved both ways, so the smallest whole
            // unit is 16 x 16. Claiming 1 x 1 leaves every other decoded pixel of that unit
            // outside the picture.
            const int block = c == JpegColours::YCbCr420 ? 16 : 8;
            put("jpeg", file_name(std::string("one-pixel ") + jpeg_colours_name(c) + " " + jpeg_scans_name(s)) + ".jpg",
                jpeg_claiming(jpeg_made({c, s}, block, block), 1, 1));
        }
}

}  // namespace

int main(int argc, char** argv) {
    // Any call without exactly one folder argument exits with 2 and writes nothing.
    if (argc != 2) return 2;
    // folder must be set before any seed function runs, since every put uses it; after that the
    // five groups are independent.
    folder = argv[1];
    png_seeds();
    bmp_seeds();
    gif_seeds();
    tiff_seeds();
    jpeg_seeds();
    return 0;
}
