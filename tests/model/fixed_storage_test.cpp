// Fixed arrays large enough to live in zero pages of their own behave as the
// arrays held in place do: zero when made, copied element by element, and never
// left without elements by a move. A copy of zero pages writes only the pages
// that hold something.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "model/arrays.h"
#include "model/state.h"

namespace vek {
namespace {

using Large = Fixed1<float, 100000>;  // 400 KB: in zero pages of its own
using Small = Fixed1<float, 12>;      // in place

TEST(FixedStorage, LargeArraysAreZeroCopiedAndMovedAsSmallOnes) {
    Large a;
    EXPECT_EQ(a(0), 0.0f);
    EXPECT_EQ(a(100000), 0.0f);
    a(7) = 1.5f;
    a(99999) = -2.0f;

    Large copy(a);
    EXPECT_TRUE(copy.v == a.v);
    EXPECT_EQ(copy(7), 1.5f);
    EXPECT_EQ(copy(99999), -2.0f);
    EXPECT_EQ(copy(8), 0.0f);
    copy(7) = 3.0f;
    EXPECT_EQ(a(7), 1.5f) << "a copy has elements of its own";
    EXPECT_FALSE(copy.v == a.v);

    Large assigned;
    assigned(5) = 9.0f;
    assigned = a;
    EXPECT_EQ(assigned(5), 0.0f);
    EXPECT_EQ(assigned(99999), -2.0f);

    Large moved(std::move(a));
    EXPECT_EQ(moved(7), 1.5f);
    EXPECT_EQ(a(7), 0.0f) << "the array moved from keeps a full set of zeros";  // NOLINT(bugprone-use-after-move)
    a(100000) = 4.0f;
    EXPECT_EQ(a(100000), 4.0f);

    Large target;
    target(1) = 6.0f;
    target = std::move(moved);
    EXPECT_EQ(target(7), 1.5f);
    EXPECT_EQ(moved(1), 6.0f) << "a move assignment trades elements";  // NOLINT(bugprone-use-after-move)

    target.fill(0.25f);
    EXPECT_EQ(target(0), 0.25f);
    EXPECT_EQ(target(100000), 0.25f);

    Small s;
    s(12) = 1.0f;
    Small t(s);
    EXPECT_EQ(t(12), 1.0f);
}

TEST(FixedStorage, StateCopyKeepsTheLargeArrays) {
    auto st = std::make_unique<State>();
    st->trial_history_fs(100000) = 1.25f;
    st->section_point_z(26, 301, 51) = -3.0f;
    st->section_point_y(1, 1, 1) = 2.0f;
    State copy(*st);
    EXPECT_EQ(copy.trial_history_fs(100000), 1.25f);
    EXPECT_EQ(copy.section_point_z(26, 301, 51), -3.0f);
    EXPECT_EQ(copy.section_point_y(1, 1, 1), 2.0f);
    EXPECT_EQ(copy.section_point_y(1, 2, 1), 0.0f);
}

// Copies into a zeroed destination, chunk by chunk: every byte of the source
// arrives, whatever pages are all zero.
TEST(FixedStorage, CopyOfNonzeroBytes) {
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::size_t> set;  // bytes of the source set to a nonzero value
    };
    const Case cases[] = {
        {"all zero", 3 * 4096 + 100, {}},
        {"first byte", 3 * 4096, {0}},
        {"last byte of a chunk", 3 * 4096, {4095}},
        {"middle chunk only", 3 * 4096, {4096 + 17}},
        {"tail shorter than a word", 2 * 4096 + 5, {2 * 4096 + 4}},
        {"tail of a chunk past the last word", 4096 + 13, {4096 + 12}},
        {"several chunks", 5 * 4096 + 1, {1, 2 * 4096 + 8, 5 * 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> from(c.size, 0), to(c.size, 0);
        for (std::size_t k : c.set) from[k] = static_cast<unsigned char>(1 + k % 250);
        copy_nonzero_bytes(to.data(), from.data(), c.size);
        EXPECT_EQ(to, from);
    }
}

}  // namespace
}  // namespace vek
