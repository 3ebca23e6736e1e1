#pragma once
// What the fuzz targets share: the bytes a target is given laid in a file of
// their own (a memory file, named by its descriptor, that only this process
// sees), and the outcome of a reader of picture files, any other outcome than
// a picture or the program's refusals ending the run (libFuzzer keeps the
// input that did it).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/canvas.h"
#include "platform/numtext.h"
#include "platform/picture_header.h"

namespace vek::fuzz {

// The bytes in a memory file, and its name while it lives.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) {
        fd_ = memfd_create("vek-fuzz", 0);
        if (fd_ < 0) std::abort();
        for (std::size_t at = 0; at < size;) {
            const ssize_t n = write(fd_, data + at, size - at);
            if (n <= 0) std::abort();
            at += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

enum class Outcome { Read, Invalid, TooLarge };

// A reader's outcome on a file; a picture read must have a size, and the
// pixels it says it has.
template <typename Reader>
Outcome outcome_of(Reader&& read, RasterImage* picture = nullptr) {
    try {
        RasterImage r = read();
        if (r.width <= 0 || r.height <= 0 ||
            r.pixels.size() != static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height)) {
            std::fprintf(stderr, "a picture read without its pixels\n");
            std::abort();
        }
        if (picture) *picture = std::move(r);
        return Outcome::Read;
    } catch (const RunTimeError& e) {
        if (e.number() == kInvalidPictureNumber && std::string(e.what()) == kInvalidPicture) return Outcome::Invalid;
        if (e.number() == kPictureTooLargeNumber && std::string(e.what()) == kPictureTooLarge) return Outcome::TooLarge;
        std::fprintf(stderr, "refused with error %d: %s\n", e.number(), e.what());
        std::abort();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "out of memory\n");
        std::abort();
    }
}

}  // namespace vek::fuzz
