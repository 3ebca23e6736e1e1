#include "render/sections.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/canvas.h"
#include "platform/numtext.h"
#include "render/axes.h"
#include "render/colour_text.h"
#include "render/fitting.h"
#include "render/force_arrows.h"
#include "render/polygon_fill.h"
#include "render/section_window.h"
#include "render/view_port.h"

namespace vek {

namespace {

enum class SectionKind { Longitudinal, Search, Lateral };

constexpr int kColourSlots = decltype(ModelState::layer_colours)::upper();
constexpr int kMaterialSlots = decltype(ModelState::material_type)::upper();

// One section through the grid: n nodes along it, node t at abscissa
// first + (t - 1) * step, and the elevation of surface k at node t at
// z.surface(k)[offset + t * stride] (a row is contiguous, a column strided).
struct SectionLine {
    int n = 0;
    float first = 0, step = 0;
    std::size_t offset = 0;
    std::size_t stride = 1;
    int surfaces = 0;  // highest surface index the grid arrays hold

    float abscissa(int t) const { return first + static_cast<float>(t - 1) * step; }
    const float* surface(const SurfaceGrid& z, int k) const { return z.surface(k) + offset; }
    float at(const float* s, int t) const { return s[static_cast<std::size_t>(t) * stride]; }
};

// The line of grid row i (longitudinal) or grid column j (lateral), limited to
// the nodes the grid arrays hold. n is 0 when there is nothing to draw.
SectionLine row_line(const State& st, int i) {
    const SurfaceGrid& z = st.surface_elevation;
    SectionLine l;
    if (z.empty() || i < 1 || i > z.rows()) return l;
    l.n = std::min<int>(st.grid_cols, z.cols());
    l.first = st.grid_ymin;
    l.step = st.grid_dy;
    l.offset = static_cast<std::size_t>(i) * static_cast<std::size_t>(z.cols() + 1);
    l.stride = 1;
    l.surfaces = z.surfaces();
    return l;
}

SectionLine column_line(const State& st, int j) {
    const SurfaceGrid& z = st.surface_elevation;
    SectionLine l;
    if (z.empty() || j < 1 || j > z.cols()) return l;
    l.n = std::min<int>(st.grid_rows, z.rows());
    l.first = st.grid_xmin;
    l.step = st.grid_dx;
    l.offset = static_cast<std::size_t>(j);
    l.stride = static_cast<std::size_t>(z.cols() + 1);
    l.surfaces = z.surfaces();
    return l;
}

bool box_usable(const State& st) {
    return std::isfinite(st.view_left) && std::isfinite(st.view_right) && std::isfinite(st.view_top) &&
           std::isfinite(st.view_bottom) && st.view_right != st.view_left && st.view_top != st.view_bottom;
}

// Fit of a section: Y (or X) across, exaggerated elevations up, margin 0.1.
void fit_section(State& st, const Canvas& canvas, float left, float width) {
    compute_elevation_range(st);
    st.data_left = left;
    st.data_width = width;
    st.data_height = (st.elevation_max - st.elevation_min) * st.vertical_exaggeration;
    st.data_bottom = st.vertical_exaggeration * st.elevation_min;
    st.window_width = static_cast<float>(canvas.pixel_width());
    st.window_height = static_cast<float>(canvas.pixel_height());
    st.window_offset_x = 0.0f;
    st.window_offset_y = 0.0f;
    fit_scale_box(st);
}

// The box of a longitudinal section. While keep_scale is True the shared box is
// kept as long as a longitudinal section (or a zoom of one) put it there; when
// another kind of view has fitted since, the last longitudinal section's own box
// comes back, and with none to come back to the section is fitted.
void longitudinal_box(State& st, const Canvas& canvas) {
    bool keep = st.keep_scale != kFalse;
    if (keep && st.view_box_kind != kViewBoxLongitudinal) {
        if (st.section_box_saved != kFalse) {
            st.view_left = st.section_box_left;
            st.view_top = st.section_box_top;
            st.view_right = st.section_box_right;
            st.view_bottom = st.section_box_bottom;
        } else {
            keep = false;
        }
    }
    if (!keep || !box_usable(st)) fit_section(st, canvas, st.grid_ymin, st.grid_ymax - st.grid_ymin);
    st.view_box_kind = kViewBoxLongitudinal;
    st.section_box_saved = kTrue;
    st.section_box_left = st.view_left;
    st.section_box_top = st.view_top;
    st.section_box_right = st.view_right;
    st.section_box_bottom = st.view_bottom;
}

void draw_layers(Canvas& canvas, State& st, const SectionLine& l) {
    const SurfaceGrid& z = st.surface_elevation;
    const float vx = st.vertical_exaggeration;
    const float b0 = st.view_bottom + (st.view_top - st.view_bottom) / 12.0f;
    const int layers = std::min<int>({st.layer_count, l.surfaces, kColourSlots});
    const int n = l.n;

    if (st.section_fill_style == 0) {
        // Each layer's polygon: up along node 1, along the top, down at the last
        // node and back along the bottom, the last point repeating the first.
        if (2 * n + 1 > decltype(st.polygon_x)::upper()) return;
        for (int k = 1; k <= layers; ++k) {
            const float* top = l.surface(z, k);
            const float* below = k > 1 ? l.surface(z, k - 1) : nullptr;
            auto bottom_at = [&](int t) { return below ? l.at(below, t) * vx : b0; };
            st.current_colour = std::to_string(section_surface_colour(st, k));
            st.polygon_x(0) = l.abscissa(1);
            st.polygon_y(0) = bottom_at(1);
            for (int t = 1; t <= n; ++t) {
                st.polygon_x(t) = l.abscissa(t);
                st.polygon_y(t) = l.at(top, t) * vx;
            }
            st.polygon_x(n + 1) = l.abscissa(n);
            st.polygon_y(n + 1) = bottom_at(n);
            for (int t = n; t >= 1; --t) {
                st.polygon_x(2 * n + 2 - t) = l.abscissa(t);
                st.polygon_y(2 * n + 2 - t) = bottom_at(t);
            }
            st.polygon_last_point = static_cast<std::int16_t>(2 * n + 1);
            fill_polygon_on(canvas, st);
        }
    } else if (st.section_fill_style == 1) {
        canvas.set_draw_width(2);
        for (int k = 1; k <= layers; ++k) {
            const Colour colour = section_surface_colour(st, k);
            const float* top = l.surface(z, k);
            const float* below = k > 1 ? l.surface(z, k - 1) : nullptr;
            for (int t = 1; t <= n; ++t) {
                const float x = l.abscissa(t);
                const float bottom = below ? l.at(below, t) * vx : b0;
                canvas.line(x, bottom, x, l.at(top, t) * vx, colour);
            }
        }
    }
    // Lines only: nothing for the layers.
}

// The surfaces as lines, from the sliding surface down (lower-numbered surfaces
// are drawn over it); the layer tops only when the layers are not filled.
void draw_surface_lines(Canvas& canvas, State& st, const SectionLine& l, bool sliding_shown) {
    const SurfaceGrid& z = st.surface_elevation;
    const float vx = st.vertical_exaggeration;
    const int ns = st.surface_count;
    const int first = st.section_fill_style == 0 ? st.layer_count + 1 : 1;
    const int highest = std::min({ns, l.surfaces, kColourSlots});
    // One surface's line goes to the device in one call; the abscissas are the
    // same for every surface.
    std::vector<float> xs(static_cast<std::size_t>(std::max(l.n, 0))), ys(xs.size());
    for (int t = 1; t <= l.n; ++t) xs[static_cast<std::size_t>(t - 1)] = l.abscissa(t);
    for (int k = highest; k >= first && k >= 1; --k) {
        if (k == ns && !sliding_shown) continue;
        const Colour colour = section_surface_colour(st, k);
        const float* s = l.surface(z, k);
        canvas.set_draw_width(2);
        canvas.point(l.abscissa(1), l.at(s, 1) * vx);
        for (int t = 1; t <= l.n; ++t) ys[static_cast<std::size_t>(t - 1)] = l.at(s, t) * vx;
        canvas.polyline(xs.data(), ys.data(), l.n, colour);
    }
}

// The moment axis point, the external forces of grid row i and the row's water
// thrusts. Application points are drawn at their exaggerated elevation, as every
// other point of the picture is.
void draw_row_loads(Canvas& canvas, State& st, int i) {
    const float vx = st.vertical_exaggeration;
    canvas.point(st.moment_centre_y, st.moment_centre_z * vx);

    const float W = st.view_right - st.view_left;
    const float H = st.view_top - st.view_bottom;
    const double a = W / 190.0f;
    const double b = H / 20.0f;

    const int forces = external_forces_to_draw(st);
    if (forces > 0) {
        const float s = st.largest_force != 0.0f ? H / 4.0f / st.largest_force : 0.0f;
        for (int k = 1; k <= forces; ++k) {
            if (!force_in_row_band(st, k, i)) continue;
            canvas.set_draw_width(1);
            const float v = drawn_vertical_component(st, k);
            const float h = drawn_horizontal_component(st, k);
            draw_force_arrow(canvas, st.external_force_point_y(k), st.external_force_point_z(k) * vx, v * s, h * s, a,
                             b, kForceColour);
        }
    }

    const float s = st.largest_force != 0.0f ? H / 6.0f / st.largest_force : 0.0f;
    const std::size_t idx = static_cast<std::size_t>(i);
    if (idx < st.row_toe_thrust.size() && idx < st.row_toe_thrust_y.size() && idx < st.row_toe_thrust_z.size() &&
        st.row_toe_thrust(i) != 0.0f) {
        canvas.set_draw_width(1);
        draw_force_arrow(canvas, st.row_toe_thrust_y(i), st.row_toe_thrust_z(i) * vx, 0.0f, -st.row_toe_thrust(i) * s,
                         a, b, kThrustColour);
    }
    if (idx < st.row_crack_thrust.size() && idx < st.row_crack_thrust_z.size() && st.row_crack_thrust(i) != 0.0f) {
        canvas.set_draw_width(1);
        draw_force_arrow(canvas, st.tension_crack_y, st.row_crack_thrust_z(i) * vx, 0.0f, -st.row_crack_thrust(i) * s,
                         a, b, kThrustColour);
    }
}

// The drawing common to the three sections, on a window whose picture is cleared.
void draw_section(Canvas& canvas, State& st, SectionKind kind, int index) {
    if (kind == SectionKind::Lateral) {
        fit_section(st, canvas, st.grid_xmin, st.grid_xmax - st.grid_xmin);
        st.view_box_kind = kViewBoxLateral;
    } else {
        longitudinal_box(st, canvas);
    }
    if (!apply_view_box(canvas, st)) return;

    const SectionLine l = kind == SectionKind::Lateral ? column_line(st, index) : row_line(st, index);
    if (l.n >= 1) {
        draw_layers(canvas, st, l);
        bool sliding_shown = st.sliding_surface_defined != kFalse;
        if (kind != SectionKind::Lateral && st.hide_sliding_surface != kFalse) sliding_shown = false;
        if (kind == SectionKind::Search && is_setup_view(st.view_code)) sliding_shown = false;
        draw_surface_lines(canvas, st, l, sliding_shown);
    }
    if (kind == SectionKind::Longitudinal) draw_row_loads(canvas, st, index);
    draw_axes(st, canvas, kFalse);
    canvas.set_draw_width(1);
}

// The grid row of the longitudinal sections: current_section raised to 1 when
// below 1 or on a one-row grid (and stored so); a row beyond the grid is drawn as
// the last row.
int longitudinal_row(State& st) {
    if (st.current_section < 1 || st.grid_rows == 1) st.current_section = 1;
    int i = st.current_section;
    if (i > st.grid_rows && st.grid_rows >= 1) i = st.grid_rows;
    return i;
}

std::string position_label(const char* axis, float value) { return axis + pattern_text(value, "####0.00"); }

}  // namespace

Colour section_surface_colour(const State& st, int k) {
    if (k < 0 || k > kColourSlots) return kBlack;
    std::string const* text = &st.layer_colours(k);
    const int nl = st.layer_count;
    if (k > nl && k - nl <= kColourSlots) text = &st.piezo_colours(k - nl);
    if (k <= kMaterialSlots && st.material_type(k) == kWater) text = &st.piezo_colours(13);
    if (k == st.surface_count) text = &st.colour_sliding_surface;
    return colour_from_text(*text);
}

void draw_longitudinal_section(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    if (st.redraw_without_show == kFalse) views.show_window(ViewWindow::Pic);
    Canvas* canvas = views.canvas(ViewWindow::Pic);
    if (canvas) canvas->clear();
    const int i = longitudinal_row(st);
    st.fit_margin = 0.1f;

    if (st.view_code == kViewLongitudinalSection) {
        const bool rows = st.grid_rows > 1;
        if (rows) views.set_scroll_range(ViewWindow::Pic, kPicSectionScroll, 1, st.grid_rows);
        views.set_control_visible(ViewWindow::Pic, kPicSectionScroll, rows);
        views.set_control_visible(ViewWindow::Pic, kPicSectionLabel, rows);
        const float xi = st.grid_xmin + static_cast<float>(i - 1) * st.grid_dx;
        views.set_control_text(ViewWindow::Pic, kPicSectionLabel, position_label("X=", xi));
        views.set_control_visible(ViewWindow::Pic, kPicReadoutAcross, true);
        views.set_control_visible(ViewWindow::Pic, kPicReadoutZ, true);
    }

    if (canvas) draw_section(*canvas, st, SectionKind::Longitudinal, i);
    set_view_main_caption(st, kSuffixLongitudinal);
}

void draw_search_longitudinal_section(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    views.bring_to_front(ViewWindow::PicSer);
    Canvas* canvas = views.canvas(ViewWindow::PicSer);
    if (canvas) canvas->clear();
    const int i = longitudinal_row(st);
    st.fit_margin = 0.1f;
    if (canvas) draw_section(*canvas, st, SectionKind::Search, i);

    switch (st.view_code) {
    case kViewGridSearchSetup: views.bring_window_to_front(window_names::kGridSearchSetup); break;
    case kViewEllipsoidSetup: views.bring_window_to_front(window_names::kSingleEllipsoid); break;
    case kViewAutoSearchSetup: views.bring_window_to_front(window_names::kAutoSearchSetup); break;
    default: break;
    }
}

void draw_lateral_section(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    if (st.redraw_without_show == kFalse) views.show_window(ViewWindow::Pic);
    Canvas* canvas = views.canvas(ViewWindow::Pic);
    if (canvas) canvas->clear();
    // The column as the scroll bar and the menu keep it; one outside the grid is
    // drawn as the nearest column.
    int j = st.current_lateral_section;
    if (j > st.grid_cols) j = st.grid_cols;
    if (j < 1) j = 1;
    st.fit_margin = 0.1f;

    if (st.view_code == kViewLateralSection) {
        views.set_scroll_range(ViewWindow::Pic, kPicSectionScroll, 1, st.grid_cols);
        views.set_control_visible(ViewWindow::Pic, kPicSectionScroll, true);
        views.set_control_visible(ViewWindow::Pic, kPicSectionLabel, true);
        const float yj = st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy;
        views.set_control_text(ViewWindow::Pic, kPicSectionLabel, position_label("Y=", yj));
        views.set_control_visible(ViewWindow::Pic, kPicReadoutAcross, true);
        views.set_control_visible(ViewWindow::Pic, kPicReadoutZ, true);
    }

    if (canvas) draw_section(*canvas, st, SectionKind::Lateral, j);
    set_view_main_caption(st, kSuffixLateral);
}

}  // namespace vek
