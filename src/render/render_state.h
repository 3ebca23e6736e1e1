#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds.
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include <vector>

#include "model/arrays.h"
#include "platform/canvas.h"

namespace vek {

struct RenderState {
    // Inputs of the fit of a view (4-byte floats), set by each view just before it fits.
    float data_left = 0, data_bottom = 0, data_width = 0, data_height = 0;
    float window_width = 0, window_height = 0;
    float window_offset_x = 0, window_offset_y = 0;
    float fit_margin = 0;
    // The view box of the current drawing (top above bottom) and the drag-handle
    // tolerance of the search picture: a hundredth of the box's width.
    float view_left = 0, view_top = 0, view_right = 0, view_bottom = 0;
    float pick_tolerance = 0;
    // Lowest and highest elevation of the surfaces at the last range computation.
    float elevation_min = 0, elevation_max = 0;

    // Scale of the force arrows: the largest force component or water thrust.
    float largest_force = 0;

    // Polygon of a section fill: points 0..polygon_last_point in world units, the
    // last repeating the first, and the fill colour as the decimal text of a colour.
    Fixed1<float, 10000> polygon_x, polygon_y;
    std::int16_t polygon_last_point = 0;
    std::string current_colour;
    std::vector<PixelPoint> polygon_points;  // the same points in pixels (grows, never shrinks)
    float polygon_pixel_x = 0, polygon_pixel_y = 0;

    // Flags of the views.
    Flag redraw_without_show = kFalse;    // redraw without showing or raising the window
    Flag hide_sliding_surface = kFalse;   // leave the sliding surface out of the search section
    Flag skip_scroll_change = kFalse;     // the next change of vek_pic's scroll bar only clears this
    std::int16_t current_lateral_section = 0;  // grid column of the lateral section

    // Coordinates of the section tables being exported: the X of a longitudinal
    // table and the Y of a lateral one (kept apart from the moment axis).
    float export_section_x = 0;
    float export_section_y = 0;
};

}  // namespace vek
