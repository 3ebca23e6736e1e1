/*
 * Fits view boxes to the data extent inside the window. fit_scale decides whether height or width
 * binds and derives the world-per-window-unit scale. fit_scale_box writes the main view box and
 * the pick tolerance, and apply_view_box later hands that box to the canvas. fit_scale_box_editor
 * writes zoom box 3 with the editor's margins. compute_elevation_range scans the surfaces for the
 * elevation limits, and the caption helpers prefix the data file path.
 */
#include "render/fitting.h"

#include <algorithm>

#include "model/main_window_port.h"
#include "model/state.h"
#include "platform/canvas.h"

namespace vek {

std::string view_caption_prefix(const State& st) { return std::string(kCaptionPrefix) + st.data_file_path; }

void set_view_main_caption(State& st, const std::string& suffix) {
    main_window_or_silent(st.services.main_window).set_caption(view_caption_prefix(st) + suffix);
}

namespace {

// Steps 1 to 4 of the fit: the scale (world units per window unit), whether the
// height is the fitted axis, and the world size of the drawing area.
struct FitScale {
    bool height_fitted = false;
    float s = 0, W = 0, H = 0;
};

FitScale fit_scale(const State& st) {
    const float m = st.fit_margin;
    // A data width of 0 or less gives a fixed ratio of 0.01 instead of a division by zero.
    const float data_ratio = st.data_width > 0.0f ? st.data_height / st.data_width : 0.01f;
    const float window_ratio = st.window_height / st.window_width;
    FitScale f;
    f.height_fitted = data_ratio > window_ratio;
    // With data 200 wide and 100 high, a window of 1000 by 400 and margin 0.1, the ratio 0.5
    // exceeds 0.4, so the height binds: s = 100 / 0.8 / 400 = 0.3125, W = 312.5, H = 125.
    if (f.height_fitted) f.s = st.data_height / (1.0f - 2.0f * m) / st.window_height;
    else f.s = st.data_width / (1.0f - 2.0f * m) / st.window_width;
    f.W = f.s * st.window_width;
    f.H = f.s * st.window_height;
    return f;
}

}  // namespace

void fit_scale_box(State& st) {
    const float m = st.fit_margin;
    const FitScale f = fit_scale(st);
    if (f.height_fitted) {
        // Tracing that example, the spare width (312.5 - 200) / 2 = 56.25 centres the data, and
        // the bottom margin is 0.1 * 125 = 12.5.
        st.view_left = st.data_left - f.s * st.window_offset_x - (f.W - st.data_width) / 2.0f;
        st.view_bottom = st.data_bottom - f.s * st.window_offset_y - m * f.H;
    } else {
        st.view_left = st.data_left - f.s * st.window_offset_x - m * f.W;
        st.view_bottom = st.data_bottom - f.s * st.window_offset_y - (f.H - st.data_height) / 2.0f;
    }
    // The offset term is added back here, so the right and top edges stay where the unshifted fit
    // put them.
    st.view_right = st.view_left + f.s * st.window_offset_x + f.W;
    st.view_top = st.view_bottom + f.s * st.window_offset_y + f.H;
    // Picks within one hundredth of the view's width count.
    st.pick_tolerance = (st.view_right - st.view_left) / 100.0f;
}

void fit_scale_box_editor(State& st) {
    const float m = st.fit_margin;
    const FitScale f = fit_scale(st);
    float left, bottom;
    if (f.height_fitted) {
        left = st.data_left - f.s * st.window_offset_x - (f.W - st.data_width - m * f.W);
        bottom = st.data_bottom - f.s * st.window_offset_y - m * f.H;
    } else {
        left = st.data_left - f.s * st.window_offset_x - m * f.W;
        // The margin below the data is m times the drawing area's width.
        bottom = st.data_bottom - f.s * st.window_offset_y - m * f.W;
    }
    const float right = left + f.s * st.window_offset_x + f.W;
    const float top = bottom + f.s * st.window_offset_y + f.H;
    st.zoom_left(3) = left;
    st.zoom_bottom(3) = bottom;
    st.zoom_right(3) = right;
    st.zoom_top(3) = top;
}

void compute_elevation_range(State& st) {
    const SurfaceGrid& z = st.surface_elevation;
    // The last surface is scanned only when a sliding surface is defined.
    int k_max = st.sliding_surface_defined != kFalse ? st.surface_count : st.surface_count - 1;
    k_max = std::min(k_max, z.surfaces());
    const int rows = std::min<int>(st.grid_rows, z.rows());
    const int cols = std::min<int>(st.grid_cols, z.cols());
    // With no grid or layer_count outside the stored surfaces, the previous elevation limits stay
    // untouched.
    if (rows < 1 || cols < 1 || st.layer_count < 1 || st.layer_count > z.surfaces()) return;

    float lo = z(1, 1, 1);
    float hi = z(1, 1, st.layer_count);
    for (int k = 1; k <= k_max; ++k) {
        for (int i = 1; i <= rows; ++i) {
            const float* row = z.row(k, i);
            for (int j = 1; j <= cols; ++j) {
                const float e = row[j];
                if (e < lo) lo = e;
                if (e > hi) hi = e;
            }
        }
    }
    // Only the lower limit is clamped, to base_z.
    if (lo < st.base_z) lo = st.base_z;
    st.elevation_min = lo;
    st.elevation_max = hi;
}

bool apply_view_box(Canvas& canvas, const State& st) {
    return canvas.set_scale(st.view_left, st.view_top, st.view_right, st.view_bottom);
}

}  // namespace vek
