// What the picture readers share (the TIFF and JPEG readers, and the band
// readers of PNG, BMP and GIF): the two refusals, a file that closes itself
// (opened or refused the same way), its size, and the megabyte their budgets
// are counted in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// A buffer of many megabytes, laid on the system's huge pages where it
// offers them for the asking (each first touch of memory then costs one
// fault for 2 MB, not for 4 KB); else on its usual pages. What it holds is
// the same either way.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr std::size_t kHuge = 2 * 1024 * 1024;
        if (bytes >= 4 * kHuge) {
            const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
            p_ = static_cast<unsigned char*>(std::aligned_alloc(kHuge, rounded));
            if (p_) madvise(p_, rounded, MADV_HUGEPAGE);  // refused where not offered: the usual pages
        }
#endif
        if (!p_) p_ = static_cast<unsigned char*>(std::malloc(bytes == 0 ? 1 : bytes));
        if (!p_) throw std::bad_alloc();
    }
    LargeBuffer(LargeBuffer&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    LargeBuffer& operator=(LargeBuffer&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~LargeBuffer() { std::free(p_); }
    unsigned char* get() const { return p_; }

private:
    unsigned char* p_ = nullptr;
};

}  // namespace vek::picture_reading
