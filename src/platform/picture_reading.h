// What the picture readers share (the TIFF and JPEG readers, and the band
// readers of PNG, BMP and GIF): the two refusals, a file that closes itself,
// and the megabyte their budgets are counted in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/numtext.h"
#include "platform/picture_header.h"

namespace vek::picture_reading {

[[noreturn]] inline void invalid_picture() { throw RunTimeError(kInvalidPictureNumber, kInvalidPicture); }
[[noreturn]] inline void picture_too_large() { throw RunTimeError(kPictureTooLargeNumber, kPictureTooLarge); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline constexpr std::uint64_t kMegabyte = 1024 * 1024;

}  // namespace vek::picture_reading
