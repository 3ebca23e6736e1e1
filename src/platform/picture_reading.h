// What the picture readers share (the TIFF and JPEG readers, and the band
// readers of PNG, BMP and GIF): the two refusals, a file that closes itself
// (opened or refused the same way), its size, and the megabyte their budgets
// are counted in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/numtext.h"
#include "platform/picture_header.h"

namespace vek::picture_reading {

[[noreturn]] inline void invalid_picture() { throw RunTimeError(kInvalidPictureNumber, kInvalidPicture); }
[[noreturn]] inline void picture_too_large() { throw RunTimeError(kPictureTooLargeNumber, kPictureTooLarge); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A picture file opened for reading; one that cannot be is a file access error.
inline File open_picture(const std::string& path) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
    return f;
}

// The size of a file in bytes, 0 when it cannot be told.
inline std::uint64_t file_size_of(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

inline constexpr std::uint64_t kMegabyte = 1024 * 1024;

}  // namespace vek::picture_reading
