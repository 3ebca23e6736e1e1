#pragma once
// The pictures of the parameter windows, drawn when a window is made: the
// gridded slope of the control parameters and the three wire-mesh sketches of
// the interpolation methods.
#include <QPixmap>

namespace vek {

// A slope surface under a grid of column centres, the X, Y and Z axes and an
// arrow pointing down the slope in the direction of sliding.
QPixmap slope_grid_picture(int width, int height);

// The wire-mesh sketch of an interpolation method (1 Orthogonal: dark grey,
// folded along a line of the mesh; 2 Oblique: brown, folded along a diagonal;
// 3 Axisymmetric: green, turned about an axis), width x height pixels.
QPixmap interpolation_picture(int method, int width, int height);

}  // namespace vek
