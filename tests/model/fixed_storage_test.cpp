// Fixed arrays large enough to live in zero pages of their own behave as the
// arrays held in place do: zero when made, copied element by element, and never
// left without elements by a move. A copy of zero pages writes only the pages
// that hold something.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/arrays.h"
#include "model/reset.h"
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

// A large array copies nothing while it was never handed out for writing; any
// way of writing it (an element, fill, an assignment or move from one that was
// written) makes its copies carry its elements. Random steps over three arrays
// against a plain model of each: every copy equals its model.
TEST(FixedStorage, CopiesFollowEveryWayOfWriting) {
    constexpr int kArrays = 3;
    std::vector<std::unique_ptr<Large>> arrays;
    std::vector<std::vector<float>> model(kArrays, std::vector<float>(100001, 0.0f));
    for (int a = 0; a < kArrays; ++a) arrays.push_back(std::make_unique<Large>());
    const auto same = [&](const Large& x, const std::vector<float>& m) {
        for (int k = 0; k <= 100000; k += 997)
            if (x(k) != m[static_cast<std::size_t>(k)]) return false;
        return x(100000) == m[100000] && x(3) == m[3];
    };
    std::uint32_t seed = 12345;
    const auto next = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const auto a = static_cast<std::size_t>(next(kArrays));
        const auto b = static_cast<std::size_t>(next(kArrays));
        switch (next(6)) {
        case 0: {  // one element
            const int k = next(4) == 0 ? 3 : static_cast<int>(next(100001));
            const float v = static_cast<float>(next(5));  // zero too
            (*arrays[a])(k) = v;
            model[a][static_cast<std::size_t>(k)] = v;
            break;
        }
        case 1: {
            const float v = static_cast<float>(next(3));
            arrays[a]->fill(v);
            std::fill(model[a].begin(), model[a].end(), v);
            break;
        }
        case 2:
            *arrays[a] = *arrays[b];
            model[a] = model[b];
            break;
        case 3:
            if (a != b) {
                *arrays[a] = std::move(*arrays[b]);  // trades elements
                std::swap(model[a], model[b]);
            }
            break;
        case 4:
            arrays[a] = std::make_unique<Large>(std::move(*arrays[b]));
            if (a != b) {
                model[a] = model[b];
                std::fill(model[b].begin(), model[b].end(), 0.0f);  // the one moved from: zeros
            }
            break;
        default:
            arrays[a] = std::make_unique<Large>(*arrays[b]);
            model[a] = model[b];
            break;
        }
        for (int k = 0; k < kArrays; ++k) {
            ASSERT_TRUE(same(*arrays[static_cast<std::size_t>(k)], model[static_cast<std::size_t>(k)])) << k;
            const Large copy(*arrays[static_cast<std::size_t>(k)]);
            ASSERT_TRUE(same(copy, model[static_cast<std::size_t>(k)])) << "copy of " << k;
        }
    }
}

// Memory made ready to be written keeps what it holds, inside the range and
// next to it, for ranges that start and end anywhere in a page, in a heap block
// with neighbours and in fresh zero pages.
TEST(FixedStorage, PagesMadeReadyKeepTheirContents) {
    std::vector<unsigned char> heap(5 * 4096 + 300);
    for (std::size_t k = 0; k < heap.size(); ++k) heap[k] = static_cast<unsigned char>(k * 7 + 1);
    const std::vector<unsigned char> before = heap;
    const std::size_t ranges[][2] = {{0, heap.size()}, {1, 4095}, {4000, 200}, {4096, 4096}, {777, 0}, {5, 3 * 4096}};
    for (const auto& r : ranges) make_pages_ready(heap.data() + r[0], r[1]);
    EXPECT_EQ(heap, before);

    ZeroedBuffer<float> zeros(std::size_t{3} << 20);  // 12 MB of fresh zero pages
    make_pages_ready(zeros.data() + 1000, (std::size_t{1} << 20) * sizeof(float));
    zeros[5] = 1.0f;
    make_pages_ready(zeros.data(), zeros.size() * sizeof(float));
    EXPECT_EQ(zeros[5], 1.0f);
    EXPECT_EQ(zeros[1000], 0.0f);
    EXPECT_EQ(zeros[zeros.size() - 1], 0.0f);
    make_pages_ready(nullptr, 100);  // nothing to do
}

// A grown buffer holds what it held and zeros after it, from the heap to the
// heap, from the heap to a mapping of its own, and from one mapping to a
// larger one (a mapping's pages move with it); the bytes in use follow.
TEST(FixedStorage, AGrownBufferKeepsItsValuesAndZerosTheRest) {
    const std::size_t steps[][2] = {{0, 10},          {10, 1000},       {1000, 262144},   {1000, 300001},
                                    {262144, 262145}, {300001, 700000}, {700000, 2100000}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step[0] << " -> " << step[1]);
        ZeroedBuffer<std::uint32_t> buf(step[0]);
        for (std::size_t k = 0; k < step[0]; ++k) buf[k] = static_cast<std::uint32_t>(k * 7 + 1);
        const std::uint64_t in_use = zeroed_bytes_in_use();
        buf.grow(step[1], step[0] % 2 == 0);
        ASSERT_EQ(buf.size(), step[1]);
        EXPECT_EQ(zeroed_bytes_in_use() - in_use, (step[1] - step[0]) * sizeof(std::uint32_t));
        std::size_t wrong = 0;
        for (std::size_t k = 0; k < step[1]; ++k)
            wrong += buf[k] != (k < step[0] ? static_cast<std::uint32_t>(k * 7 + 1) : 0u) ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
    }
}

// The grid arrays made ready over a box, one partly off the grid, or none,
// keep every value they hold.
TEST(FixedStorage, GridArraysMadeReadyKeepTheirValues) {
    auto st = std::make_unique<State>();
    st->grid_rows = 300;
    st->grid_cols = 700;  // rows of 701 floats: a box narrower than half a row goes row by row
    st->surface_count = 3;
    ASSERT_TRUE(allocate_grid_arrays_checked(*st, false));
    for (int i = 0; i <= 300; i += 7)
        for (int j = 0; j <= 700; j += 11) {
            st->col_weight(i, j) = static_cast<float>(i * 1000 + j);
            st->col_interslice_force(i, j) = static_cast<double>(j - i);
            for (int k = 0; k <= 4; ++k) st->surface_elevation(i, j, k) = static_cast<float>(k * 10 + i);
        }
    st->row_toe_thrust(300) = 5.0f;
    const GridArrays before = *st;
    const int boxes[][6] = {
        {1, 300, 1, 700, 4, 4}, {10, 20, 600, 690, 0, 4}, {-5, 400, 650, 900, 3, 9}, {50, 40, 1, 700, 1, 0}};
    for (const auto& b : boxes) make_grid_arrays_ready(*st, b[0], b[1], b[2], b[3], b[4], b[5], b[0] == 10);
    EXPECT_TRUE(st->col_weight.raw() == before.col_weight.raw());
    EXPECT_TRUE(st->col_interslice_force.raw() == before.col_interslice_force.raw());
    EXPECT_EQ(st->surface_elevation(300, 700, 4), before.surface_elevation(300, 700, 4));
    EXPECT_EQ(st->surface_elevation(14, 0, 2), 34.0f);
    EXPECT_EQ(st->row_toe_thrust(300), 5.0f);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// A grid that lends reads the surfaces below the one it owns from where the
// lender holds them (a write there shows through) and owns the rest, zero at
// first; a copy of it owns every surface, with what both held.
TEST(SurfaceGridLending, ReadsLentSurfacesWhereTheyAreAndCopiesOwnAll) {
    SurfaceGrid lender;
    lender.recreate(3, 4, 5);
    for (int k = 0; k <= 5; ++k)
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 4; ++j) lender(i, j, k) = static_cast<float>(100 * k + 10 * i + j);
    SurfaceGrid grid;
    grid.lend_surfaces_below(lender, 4);
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 4);
    EXPECT_EQ(grid.surfaces(), 5);
    EXPECT_EQ(grid.own_from(), 4);
    EXPECT_EQ(grid.own_bytes(), std::size_t{2} * 4 * 5 * sizeof(float));  // surfaces 4 and 5 only
    EXPECT_EQ(grid.surface(2), lender.surface(2));
    EXPECT_EQ(grid(2, 3, 3), 323.0f);
    EXPECT_EQ(grid.row(1, 2)[4], 124.0f);
    EXPECT_EQ(grid(2, 3, 4), 0.0f);
    grid(2, 3, 4) = 7;
    grid.row(5, 3)[1] = 8;
    EXPECT_EQ(lender(2, 3, 4), 423.0f);  // the owned surfaces are the grid's
    EXPECT_EQ(lender(3, 1, 5), 531.0f);
    lender(0, 0, 1) = -1;
    EXPECT_EQ(grid(0, 0, 1), -1.0f);

    const SurfaceGrid copy(grid);
    EXPECT_EQ(copy.own_from(), 0);
    EXPECT_EQ(copy.own_bytes(), std::size_t{6} * 4 * 5 * sizeof(float));
    EXPECT_NE(copy.surface(2), lender.surface(2));
    EXPECT_EQ(copy(0, 0, 1), -1.0f);
    EXPECT_EQ(copy(2, 3, 3), 323.0f);
    EXPECT_EQ(copy(2, 3, 4), 7.0f);
    EXPECT_EQ(copy(3, 1, 5), 8.0f);
    EXPECT_EQ(copy(3, 2, 5), 0.0f);
    // One block, surface after surface, as recreate makes it.
    EXPECT_EQ(copy.surface(5), copy.surface(0) + 5 * copy.surface_stride());

    // Moved, the owned surfaces stay where they were.
    float* own = grid.surface(4);
    SurfaceGrid moved(std::move(grid));
    EXPECT_EQ(moved.surface(4), own);
    EXPECT_EQ(moved(2, 3, 4), 7.0f);
    EXPECT_EQ(moved(2, 3, 3), 323.0f);
}

}  // namespace
}  // namespace vek
