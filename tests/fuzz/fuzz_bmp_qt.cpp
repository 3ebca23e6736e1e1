// BMP files through the program's reader and through the window system's
// (Qt's, tests/support/bmp_reference.h): each read or refused alike, and read
// with the same pixels, but for those Qt takes from memory it never wrote or
// lays from a byte past the end of the file (white here), and the colours of
// a mask of more than 8 bits in one run (Qt's 0, the program's highest 8
// bits). A picture beyond the budget is the
// program's own refusal; pictures of more than 4 million pixels are left out
// (Qt holds them whole), and the pixels of those of more than 262,144 are
// not compared (to keep the runs quick).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/picture_decode.h"
#include "support/bmp_reference.h"

namespace {

[[noreturn]] void differs(const char* what) {
    std::fprintf(stderr, "the program and Qt differ: %s\n", what);
    std::abort();
}

// The width and height a BMP's header gives, either way of storing them; 0
// when it has none.
std::uint64_t declared_pixels(const std::uint8_t* d, std::size_t size) {
    if (size < 26) return 0;
    const auto le = [d](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k) v = v << 8 | d[at + static_cast<std::size_t>(k)];
        return v;
    };
    const std::uint32_t header = le(14, 4);
    if (header == 40 || header == 64 || header == 108 || header == 124) {
        const auto w = static_cast<std::int32_t>(le(18, 4)), h = static_cast<std::int32_t>(le(22, 4));
        return static_cast<std::uint64_t>(w < 0 ? -static_cast<std::int64_t>(w) : w) *
               static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h);
    }
    const auto w = static_cast<std::int16_t>(le(18, 2)), h = static_cast<std::int16_t>(le(20, 2));
    return static_cast<std::uint64_t>(w < 0 ? -w : w) * static_cast<std::uint64_t>(h < 0 ? -h : h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vek;
    if (declared_pixels(data, size) > std::uint64_t{4} << 20) return 0;
    const fuzz::MemoryFile file(data, size);
    RasterImage ours;
    const fuzz::Outcome outcome = fuzz::outcome_of([&] { return decode_bmp_picture(file.path()); }, &ours);
    if (outcome == fuzz::Outcome::TooLarge) return 0;
    const test::BmpReference qt = test::bmp_reference(file.path(), true, std::uint64_t{1} << 18);
    if (!qt.consistent) differs("Qt reads the file, then not again");
    if (qt.read != (outcome == fuzz::Outcome::Read))
        differs(qt.read ? "Qt reads it, the program refuses it" : "Qt refuses it, the program reads it");
    if (!qt.read) return 0;
    int kept_width = 0, kept_height = 0;
    kept_picture_size(static_cast<std::uint64_t>(qt.width), static_cast<std::uint64_t>(qt.height), kLargestPictureSide,
                      kept_width, kept_height);
    if (ours.width != kept_width || ours.height != kept_height) differs("the size");
    // A picture larger than it is kept is averaged: its pixels are not compared.
    if (qt.pixels.empty() || kept_width != qt.width || kept_height != qt.height) return 0;
    const test::WideMasks wide = test::bmp_wide_masks(std::string(reinterpret_cast<const char*>(data), size));
    if (wide.colour[3]) return 0;
    for (std::size_t k = 0; k < qt.pixels.size(); ++k) {
        const Colour mine = ours.pixels[k], theirs = qt.pixels[k];
        if (!qt.known[k]) {
            if (mine != kWhite) differs("a pixel Qt never wrote is not white");
            continue;
        }
        // A pixel Qt laid from a byte past the end of the file is white here.
        if (qt.past_end[k] && mine == kWhite) continue;
        if ((!wide.colour[0] && colour_red(mine) != colour_red(theirs)) ||
            (!wide.colour[1] && colour_green(mine) != colour_green(theirs)) ||
            (!wide.colour[2] && colour_blue(mine) != colour_blue(theirs))) {
            std::fprintf(stderr, "pixel %zu of %d x %d: %08x, Qt's %08x\n", k, qt.width, qt.height,
                         static_cast<unsigned>(mine), static_cast<unsigned>(theirs));
            differs("a pixel");
        }
    }
    return 0;
}
