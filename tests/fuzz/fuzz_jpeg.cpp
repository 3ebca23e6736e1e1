// JPEG files through the program's reader: each read, or refused as an invalid
// picture or one too large, within the budget.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vek::fuzz::MemoryFile file(data, size);
    vek::fuzz::outcome_of([&] { return vek::decode_jpeg_picture(file.path()); });
    return 0;
}
