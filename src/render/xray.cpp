/*
 * Draws the x-ray view as a timed animation. start_xray_view fits the picture and sets a row
 * counter and two offsets. Each tick of the timer draws one grid row as a slice of surface lines
 * and force arrows, shifted from the previous slice, then moves the counter down until row 1 is
 * drawn. xray_stop and xray_continue switch the timer and swap the Stop and Continue controls;
 * finish stops the timer and hides both controls when the rows run out.
 */
#include "render/xray.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "model/state.h"
#include "platform/canvas.h"
#include "render/fitting.h"
#include "render/force_arrows.h"
#include "render/sections.h"
#include "render/view_port.h"

namespace vek {

namespace {

// The highest slot of the layer colour table; surfaces numbered above it are not drawn.
constexpr int kColourSlots = decltype(ModelState::layer_colours)::upper();

void finish(ViewPort& views) {
    views.set_timer_enabled(ViewWindow::PicXray, kXrayTimer, false);
    views.set_control_visible(ViewWindow::PicXray, kXrayStop, false);
    views.set_control_visible(ViewWindow::PicXray, kXrayContinue, false);
}

void draw_slice(Canvas& canvas, State& st, int i, float oy, float oz) {
    const SurfaceGrid& z = st.surface_elevation;
    const int ns = st.surface_count, nl = st.layer_count;
    // The sliding surface (number ns) is drawn only when it is defined: with ns 9 and no sliding
    // surface, last is at most 8.
    const int last = std::min({st.sliding_surface_defined != kFalse ? ns : ns - 1, z.surfaces(), kColourSlots});
    const int cols = std::min<int>(st.grid_cols, z.cols());
    const float vx = st.vertical_exaggeration;

    // One surface's row goes to the device in one call; the abscissas are the same
    // for every surface.
    std::vector<float> xs(static_cast<std::size_t>(std::max(cols, 0))), ys(xs.size());
    for (int j = 1; j <= cols; ++j) xs[static_cast<std::size_t>(j - 1)] = oy + static_cast<float>(j - 1) * st.grid_dy;
    for (int k = last; k >= 1; --k) {
        // With nl 5 and ns 9, surfaces 6..8 are skipped, so layers 1..5 and, when defined, surface
        // 9 are drawn.
        if (nl < k && k < ns) continue;  // piezometric surfaces are not drawn
        // The sections' colour rule: a layer's colour (piezometric colour 13 for a
        // Water material), the sliding surface's own.
        const Colour colour = section_surface_colour(st, k);
        // The row is read from index 1 up to cols.
        const float* row = z.row(k, i);
        if (cols < 1) continue;
        canvas.point(oy, oz + row[1] * vx);
        for (int j = 1; j <= cols; ++j) ys[static_cast<std::size_t>(j - 1)] = oz + row[j] * vx;
        canvas.polyline(xs.data(), ys.data(), cols, colour);
    }

    // Arrows over the slice. Application points are drawn at their exaggerated
    // elevation, as the slice's own lines are.
    canvas.set_draw_width(1);
    const float sw = static_cast<float>(canvas.scale_width());
    const float sh = static_cast<float>(canvas.scale_height());
    // The largest force is drawn a sixth of the scale height long; with largest_force 0 the scale
    // is 0, so every arrow's components are 0.
    const float s = st.largest_force != 0.0f ? std::fabs(sh / 6.0f / st.largest_force) : 0.0f;
    const double a = std::fabs(sw / 265.0f);
    const double b = std::fabs(sh / 40.0f);

    const int forces = external_forces_to_draw(st);
    for (int f = 1; f <= forces; ++f) {
        if (!force_in_row_band(st, f, i)) continue;
        const float v = drawn_vertical_component(st, f);
        const float h = drawn_horizontal_component(st, f);
        draw_force_arrow(canvas, oy + st.external_force_point_y(f) - st.grid_ymin,
                         oz + st.external_force_point_z(f) * vx, s * v, s * h, a, b, kForceColour);
    }
    const std::size_t idx = static_cast<std::size_t>(i);
    // Each array is checked on its own, so a thrust is drawn only when every array it reads
    // reaches row i.
    if (idx < st.row_toe_thrust.size() && idx < st.row_toe_thrust_y.size() && idx < st.row_toe_thrust_z.size()) {
        const float t = st.row_toe_thrust(i);
        if (t != 0.0f)
            draw_force_arrow(canvas, oy + st.row_toe_thrust_y(i) - st.grid_ymin, oz + st.row_toe_thrust_z(i) * vx, 0.0f,
                             -t * s, a, b, kThrustColour);
    }
    if (idx < st.row_crack_thrust.size() && idx < st.row_crack_thrust_z.size()) {
        const float c = st.row_crack_thrust(i);
        if (c != 0.0f)
            draw_force_arrow(canvas, oy + st.tension_crack_y - st.grid_ymin, oz + st.row_crack_thrust_z(i) * vx, 0.0f,
                             -c * s, a, b, kThrustColour);
    }
}

}  // namespace

void start_xray_view(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    Canvas* canvas = views.canvas(ViewWindow::PicXray);
    if (canvas) canvas->set_draw_width(1);
    // The margin is set before fit_scale_box, which runs only when there is a picture.
    st.fit_margin = 0.1f;
    if (canvas) canvas->clear();
    compute_elevation_range(st);

    const float zmin = st.elevation_min, zmax = st.elevation_max;
    st.data_width = st.grid_ymax - st.grid_ymin;
    st.data_left = st.grid_ymin;
    st.data_height = (zmax - zmin) * st.vertical_exaggeration;
    st.data_bottom = st.vertical_exaggeration * zmin;
    if (canvas) {
        st.window_width = static_cast<float>(canvas->pixel_width());
        st.window_height = static_cast<float>(canvas->pixel_height());
    }
    st.window_offset_x = 0.0f;
    st.window_offset_y = 0.0f;

    const int nx = st.grid_rows;
    // For example, a data_height of 300 after exaggeration and 4 rows give h = 300/3/5 = 20 and v
    // = 100. The box then grows 100 wider and 500 higher.
    const float h = (st.data_height / 3.0f) / static_cast<float>(nx + 1);
    const float v = 5.0f * h;
    st.data_width = st.data_width + static_cast<float>(nx + 1) * h;
    st.data_height = st.data_height + static_cast<float>(nx + 1) * v;
    if (canvas) {
        fit_scale_box(st);
        apply_view_box(*canvas, st);
        st.view_box_kind = kViewBoxXray;
    }

    st.xray_step_y = h;
    st.xray_step_z = v;
    // The offsets start one step early because each tick adds h and takes away v. In the example,
    // rows 4..1 sit at oz 300, 200, 100 and 0, and each lies 20 further right.
    st.xray_offset_y = st.grid_ymin - h;
    st.xray_offset_z = static_cast<float>(nx) * v;
    st.xray_row = static_cast<std::int16_t>(nx);

    views.set_control_visible(ViewWindow::PicXray, kXrayStop, true);
    views.set_timer_enabled(ViewWindow::PicXray, kXrayTimer, true);
    set_view_main_caption(st, kSuffixXray);
}

void xray_tick(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    const int i = st.xray_row;
    const SurfaceGrid& z = st.surface_elevation;
    // A row the grid does not hold (the grid changed under the running view, or
    // the animation has ended) is never read: the animation finishes.
    if (i < 1 || i > st.grid_rows || z.empty() || i > z.rows()) {
        finish(views);
        return;
    }
    const float oy = st.xray_offset_y + st.xray_step_y;
    const float oz = st.xray_offset_z - st.xray_step_z;
    // Without a picture no row is drawn, but the counter and offsets still advance, so the
    // animation ends after the same number of ticks.
    if (Canvas* canvas = views.canvas(ViewWindow::PicXray)) draw_slice(*canvas, st, i, oy, oz);
    st.xray_row = static_cast<std::int16_t>(i - 1);
    st.xray_offset_y = oy;
    st.xray_offset_z = oz;
    // Once row 1 is drawn the counter reaches 0, and the timer stops in that same tick.
    if (st.xray_row < 1) finish(views);
}

void xray_stop(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    views.set_timer_enabled(ViewWindow::PicXray, kXrayTimer, false);
    views.set_control_visible(ViewWindow::PicXray, kXrayContinue, true);
    views.set_control_visible(ViewWindow::PicXray, kXrayStop, false);
}

void xray_continue(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    views.set_timer_enabled(ViewWindow::PicXray, kXrayTimer, true);
    views.set_control_visible(ViewWindow::PicXray, kXrayStop, true);
    views.set_control_visible(ViewWindow::PicXray, kXrayContinue, false);
}

}  // namespace vek
