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
    Flag redraw_without_show = kFalse;         // redraw without showing or raising the window
    Flag hide_sliding_surface = kFalse;        // leave the sliding surface out of the search section
    Flag skip_scroll_change = kFalse;          // the next change of vek_pic's scroll bar only clears this
    std::int16_t current_lateral_section = 0;  // grid column of the lateral section

    // Coordinates of the section tables being exported: the X of a longitudinal
    // table and the Y of a lateral one (kept apart from the moment axis).
    float export_section_x = 0;
    float export_section_y = 0;

    // What the shared view box was last fitted for (kViewBox*), and the box of the
    // last longitudinal section: a section that keeps its scale takes back its own
    // box when another kind of view has fitted since.
    std::int16_t view_box_kind = 0;
    Flag section_box_saved = kFalse;
    float section_box_left = 0, section_box_top = 0, section_box_right = 0, section_box_bottom = 0;

    // Isometric views: the surface last drawn in vek_pic3, its number among the
    // piezometric surfaces (surface - layer_count), and the surface a menu item or
    // the critical-surface isometry hands to a drawing or an export.
    std::int16_t isometry_surface = 0;
    std::int16_t isometry_piezo_number = 0;
    std::int16_t surface_index = 0;

    // The x-ray animation: the grid row the next tick draws, the shift from one
    // slice to the next and the offsets of the slice drawn last.
    std::int16_t xray_row = 0;
    float xray_step_y = 0, xray_step_z = 0;
    float xray_offset_y = 0, xray_offset_z = 0;
};

// Kinds of drawing that fit the shared view box (view_box_kind).
inline constexpr std::int16_t kViewBoxNone = 0;
inline constexpr std::int16_t kViewBoxLongitudinal = 1;  // vek_pic or vek_picser
inline constexpr std::int16_t kViewBoxLateral = 2;
inline constexpr std::int16_t kViewBoxPlan = 3;
inline constexpr std::int16_t kViewBoxXray = 4;

}  // namespace vek
