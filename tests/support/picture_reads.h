#pragma once
// What the picture readers' tests share about a read: the error it ended
// with, and the least budget it succeeds with.
#include <cstdint>
#include <functional>

#include "platform/numtext.h"

namespace vek::test {

// The error a read ends with; number 0 when it ends with none.
inline RunTimeError error_of(const std::function<void()>& read) {
    try {
        read();
    } catch (const RunTimeError& e) {
        return e;
    }
    return RunTimeError(0, "read");
}

// The least budget (to within 64 bytes) a read succeeds with, below `most`.
inline std::uint64_t least_budget(const std::function<void(std::uint64_t)>& read, std::uint64_t most) {
    std::uint64_t low = 0, high = most;  // low fails, high reads
    while (high - low > 64) {
        const std::uint64_t mid = low + (high - low) / 2;
        if (error_of([&] { read(mid); }).number() == 0) high = mid;
        else low = mid;
    }
    return high;
}

}  // namespace vek::test
