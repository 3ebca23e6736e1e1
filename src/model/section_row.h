#pragma once
// The grid row of a longitudinal section cut at a given X: used by the
// two-dimensional section file and by the export of a longitudinal section table.
#include <cmath>

#include "platform/numtext.h"

namespace vek {

// Row nearest to x: (x - grid_xmin) / grid_dx rounded to the nearest whole number
// (halves to the even one), plus 1, held within 1..grid_rows. Worked out in double
// precision; an x far outside the grid, or a grid_dx of 0, still gives a row of
// the grid (the first or the last).
inline int section_row_for_x(double x, float grid_xmin, float grid_dx, int grid_rows) {
    if (grid_rows <= 1) return 1;
    const double q = (x - static_cast<double>(grid_xmin)) / static_cast<double>(grid_dx);
    if (std::isnan(q)) return 1;
    const double row = round_half_even(q) + 1.0;
    if (row < 1.0) return 1;
    if (row > static_cast<double>(grid_rows)) return grid_rows;
    return static_cast<int>(row);
}

}  // namespace vek
