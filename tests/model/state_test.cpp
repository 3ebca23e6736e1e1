/*
 * Checks that allocate_grid_arrays_checked sizes the grid arrays from the row, column and surface
 * counts.
 */
#include <memory>

#include <gtest/gtest.h>

#include "model/reset.h"
#include "model/state.h"

namespace vek {
namespace {

TEST(GridArrays, SizedFromCountsAndEmpty) {
    auto st = std::make_unique<State>();
    st->grid_rows = 3;
    st->grid_cols = 4;
    st->surface_count = 2;
    ASSERT_TRUE(allocate_grid_arrays_checked(*st));
    EXPECT_EQ(st->surface_elevation.rows(), 3);
    EXPECT_EQ(st->surface_elevation.cols(), 4);
    EXPECT_EQ(st->surface_elevation.surfaces(), 3);  // slot NS+1 for the interslice function
    st->surface_elevation(3, 4, 3) = 7.0f;
    // Row 3, column 4 is the last node of the 3 by 4 grid, so it is the final element of surface
    // 3.
    EXPECT_EQ(st->surface_elevation.surface(3)[st->surface_elevation.surface_stride() - 1], 7.0f);
    EXPECT_EQ(st->col_local_fs.rows(), 3);
    EXPECT_EQ(st->row_toe_thrust.size(), 4u);
}

}  // namespace
}  // namespace vek
