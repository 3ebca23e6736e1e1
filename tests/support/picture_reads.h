#pragma once
// What the picture readers' tests share about a read: the error it ended
// with, the least budget it succeeds with, and a TIFF read under a cap of its
// budget.
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "support/allocation_cap.h"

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

// What the test itself takes while a picture is read under a cap.
inline constexpr std::uint64_t kTestState = 16 * 1024;

// How a read under a cap ended: its error (number 0 when it read), the
// picture read, the largest request the cap refused (0 when none was) and
// the most held at once.
struct CappedRead {
    RunTimeError error{0, ""};
    RasterImage picture;
    std::uint64_t refused = 0, peak = 0;
};

// A TIFF read under a cap of its budget and the test's own few allocations.
inline CappedRead tiff_read_capped(const std::string& path, std::uint64_t budget, int largest_side) {
    CappedRead r;
    AllocationCap cap(budget + kTestState);
    r.error = error_of([&] { r.picture = decode_tiff_picture(path, budget, largest_side); });
    r.refused = cap.largest_refused();
    r.peak = cap.peak();
    return r;
}

// Nothing refused by the cap, and (where it counts) the peak within it.
inline void expect_within(const CappedRead& r, std::uint64_t budget) {
    EXPECT_EQ(r.refused, 0u) << "asked for " << r.refused << " bytes at once";
    if (AllocationCap::available()) {
        EXPECT_LE(r.peak, budget + kTestState);
    }
}

}  // namespace vek::test
