#pragma once
// XXH3 (64 bits, from xxHash) fed a piece at a time: the hash of the project's
// digests (model/project_revision.h, model/project_parts.h). For the model's
// own sources: xxhash.h is on their include path only.
#include <cstddef>
#include <cstdint>
#include <new>
#include <xxhash.h>

namespace vek {

class Xxh3Stream {
public:
    Xxh3Stream() : state_(XXH3_createState()) {
        if (state_ == nullptr) throw std::bad_alloc();
        XXH3_64bits_reset(state_);
    }
    ~Xxh3Stream() { XXH3_freeState(state_); }
    Xxh3Stream(const Xxh3Stream&) = delete;
    Xxh3Stream& operator=(const Xxh3Stream&) = delete;

    void bytes(const void* p, std::size_t n) {
        if (n != 0) XXH3_64bits_update(state_, p, n);
    }
    std::uint64_t value() const { return XXH3_64bits_digest(state_); }

private:
    XXH3_state_t* state_;
};

}  // namespace vek
