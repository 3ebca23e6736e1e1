// PNG files through the program's reader, each read or refused as the
// reference reader (libpng with zlib, tests/support/png_reference.h) reads or
// refuses it, with the same pixels where both read a picture kept whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/picture_decode.h"
#include "support/png_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vek;
    const fuzz::MemoryFile file(data, size);
    RasterImage ours;
    const fuzz::Outcome outcome = fuzz::outcome_of([&] { return decode_png_picture(file.path()); }, &ours);
    // A picture beyond the budget is the program's own refusal.
    if (outcome == fuzz::Outcome::TooLarge) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const test::PngReference reference = test::png_reference(bytes, true, std::uint64_t{1024} * 1024);
    if (reference.read != (outcome == fuzz::Outcome::Read)) {
        std::fprintf(stderr, "libpng with zlib %s the file, the program %s it\n", reference.read ? "reads" : "refuses",
                     reference.read ? "refuses" : "reads");
        std::abort();
    }
    if (reference.read && !reference.pixels.empty() && reference.width <= 4096 && reference.height <= 4096 &&
        ours.pixels != reference.pixels) {
        std::fprintf(stderr, "the program reads other pixels than libpng with zlib\n");
        std::abort();
    }
    return 0;
}
