#pragma once
// Clipping in device pixels, so that a back end is never handed coordinates far
// outside its picture (the drawing code passes points of any size, even the
// extremes of a 4-byte integer, and relies on the system to clip them).
#include <vector>

#include "platform/canvas.h"

namespace vek {

struct PixelBox {
    double left, top, right, bottom;  // left < right, top < bottom
};

// The box a picture of w x h pixels is clipped to: the picture with a wide margin,
// so that clipped edges and line ends never show.
PixelBox clip_box_for(int pixel_width, int pixel_height);

// Cuts the line to the box; false when no part of it lies in the box or a
// coordinate is not finite.
bool clip_line(double& x1, double& y1, double& x2, double& y2, const PixelBox& box);

struct PixelPointF {
    double x, y;
};

// Cuts the polygon (a closed ring of n points) to the box. The part of the filled
// area that lies in the box is unchanged, with even-odd filling as well. The
// result goes to `out` (its room is reused); `scratch` is working room.
void clip_polygon(const PixelPoint* points, int n, const PixelBox& box, std::vector<PixelPointF>& out,
                  std::vector<PixelPointF>& scratch);

// True when every point lies in the box (no clipping needed).
bool polygon_inside(const PixelPoint* points, int n, const PixelBox& box);

}  // namespace vek
