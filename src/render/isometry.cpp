/*
 * Draws isometric wire meshes of the grid surfaces. draw_isometry prepares the isometry window
 * (pointer, elevation range, angles, captions) and hands off to draw_isometry_on, which fits a box
 * built from the projected grid, draws one surface's mesh and then the front edges of the surfaces
 * below. draw_critical_surface_isometry draws the sliding surface on the plot window with its own
 * node placement, then redraws the isometry window silently. Both fits run inside a SavedBox, so
 * the shared view box of the other drawings survives while the canvas keeps the fitted scale.
 * Surface values are read from flat arrays holding z.cols() + 1 values per row.
 */
#include "render/isometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/state.h"
#include "platform/canvas.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "render/colour_text.h"
#include "render/fitting.h"
#include "render/view_port.h"

namespace vek {

namespace {

// Highest colour-table index; every colour lookup below is guarded against it.
constexpr int kColourSlots = decltype(ModelState::layer_colours)::upper();

// The view box of the other drawings, kept across the fit of an isometry.
struct SavedBox {
    // Captures the four box values on construction and writes them back on destruction, so the box
    // returns at scope end on every path; copying is deleted so no second restore can happen.
    explicit SavedBox(State& st) : st_(st), l_(st.view_left), t_(st.view_top), r_(st.view_right), b_(st.view_bottom) {}
    ~SavedBox() {
        st_.view_left = l_;
        st_.view_top = t_;
        st_.view_right = r_;
        st_.view_bottom = b_;
    }
    SavedBox(const SavedBox&) = delete;
    SavedBox& operator=(const SavedBox&) = delete;

private:
    State& st_;
    float l_, t_, r_, b_;
};

// The colour of surface k in the isometric views: its layer colour, a piezometric
// surface's own colour, the sliding-surface colour for the sliding surface.
Colour isometry_colour(const State& st, int k) {
    // A surface outside the colour table is drawn black.
    if (k < 0 || k > kColourSlots) return kBlack;
    const std::string* text = &st.layer_colours(k);
    // Piezometric surfaces follow the layers: with layer_count 3, surface 5 takes piezometric
    // colour 2. The sliding-surface test comes last and overrides both.
    if (k > st.layer_count && k - st.layer_count <= kColourSlots) text = &st.piezo_colours(k - st.layer_count);
    if (k == st.surface_count) text = &st.colour_sliding_surface;
    return colour_from_text(*text);
}

// Mesh and edge drawing on the isometry window. Nodes are placed by steps from
// the previous node's plan position, in 4-byte floats.
struct IsometryMesh {
    Canvas& canvas;
    const SurfaceGrid& z;
    int nx = 0, ny = 0;
    float zmin = 0, vx = 1;
    double dx_sin_phi = 0, dx_cos_phi = 0, dy_sin_theta = 0, dy_cos_theta = 0;

    float at(const float* s, int i, int j) const {
        // Row i starts at i * (cols + 1): with cols 20, node (2, 3) is value 45.
        return s[static_cast<std::size_t>(i) * static_cast<std::size_t>(z.cols() + 1) + static_cast<std::size_t>(j)];
    }
    // Height above the lowest elevation, stretched by the vertical exaggeration.
    float height(const float* s, int i, int j) const { return (at(s, i, j) - zmin) * vx; }
    // Node (1, 1) sits at the plan origin.
    float plan_x(int i, int j) const { return static_cast<float>((j - 1) * dy_cos_theta - (i - 1) * dx_cos_phi); }
    float plan_y(int i, int j) const { return static_cast<float>((j - 1) * dy_sin_theta + (i - 1) * dx_sin_phi); }

    // The segment into node (i, j): in `colour`, or in `ground_colour` where the
    // surface lies exactly on the ground there (ground null: always `colour`).
    Colour segment_colour(const float* s, const float* ground, int i, int j, Colour colour,
                          Colour ground_colour) const {
        // Exact float equality with the ground surface decides the colour.
        return ground && at(s, i, j) == at(ground, i, j) ? ground_colour : colour;
    }

    // Polyline along grid column j through rows 1..last_row.
    void along_column(const float* s, int j, int last_row, Colour colour, const float* ground = nullptr,
                      Colour ground_colour = 0) {
        float px = plan_x(1, j), py = plan_y(1, j);
        canvas.point(px, py + height(s, 1, j));
        for (int i = 2; i <= last_row; ++i) {
            // One row step moves left by dx cos phi and up by dx sin phi.
            px = static_cast<float>(px - dx_cos_phi);
            py = static_cast<float>(py + dx_sin_phi);
            canvas.line_to(px, py + height(s, i, j), segment_colour(s, ground, i, j, colour, ground_colour));
        }
    }

    // Polyline along grid row i through columns 1..last_col.
    void along_row(const float* s, int i, int last_col, Colour colour, const float* ground = nullptr,
                   Colour ground_colour = 0) {
        float px = plan_x(i, 1), py = plan_y(i, 1);
        canvas.point(px, py + height(s, i, 1));
        for (int j = 2; j <= last_col; ++j) {
            // One column step moves right by dy cos theta and up by dy sin theta.
            px = static_cast<float>(px + dy_cos_theta);
            py = static_cast<float>(py + dy_sin_theta);
            canvas.line_to(px, py + height(s, i, j), segment_colour(s, ground, i, j, colour, ground_colour));
        }
    }
};

std::string isometry_window_caption(const State& st, int surface) {
    std::string caption;
    const int nl = st.layer_count, ns = st.surface_count;
    // The tests run in order and the last match wins: with 3 layers and 6 surfaces, 1..3 are layer
    // tops, 4 and 5 piezometric, 6 sliding. A surface above surface_count gets an empty caption.
    if (surface == ns) caption = "SLIDING SURFACE";
    if (nl < surface && surface < ns) caption = "PIEZOMETRIC SURFACE " + number_text(st.isometry_piezo_number);
    if (surface <= nl) caption = "TOP SURFACE OF LAYER " + number_text(static_cast<std::int16_t>(surface));
    return caption;
}

void draw_isometry_on(Canvas& canvas, State& st, int surface, const IsometryAngles& ang, int last_edge) {
    const SurfaceGrid& z = st.surface_elevation;
    // Node counts are clipped to what the elevation grid holds.
    const int nx = std::min<int>(st.grid_rows, z.rows());
    const int ny = std::min<int>(st.grid_cols, z.cols());
    const double dx = st.grid_dx, dy = st.grid_dy;
    const double cos_phi = std::cos(ang.phi), sin_phi = std::sin(ang.phi);
    const double cos_theta = std::cos(ang.theta), sin_theta = std::sin(ang.theta);

    // The box reaches one grid spacing beyond the mesh (node counts, not spacings).
    st.data_width = static_cast<float>(nx * dx * cos_phi + ny * dy * cos_theta);
    st.data_height = static_cast<float>(nx * dx * sin_phi + ny * dy * sin_theta +
                                        (st.elevation_max - st.elevation_min) * st.vertical_exaggeration);
    // The rows run up to the left, so the box starts left of the origin: 10 rows of dx 5 with cos
    // phi 0.5 give data_left -25.
    st.data_left = static_cast<float>(-nx * dx * cos_phi);
    st.data_bottom = 0.0f;
    st.window_width = static_cast<float>(canvas.pixel_width());
    st.window_height = static_cast<float>(canvas.pixel_height());
    st.window_offset_x = 0.0f;
    st.window_offset_y = 0.0f;
    bool scaled = false;
    {
        // The scope closes right after the canvas takes the fitted box, so the shared view box is
        // back before any line is drawn.
        const SavedBox saved(st);
        fit_scale_box(st);
        scaled = apply_view_box(canvas, st);
    }
    // When the fit is refused or the grid is empty, the cleared window stays blank.
    if (!scaled || nx < 1 || ny < 1) return;
    if (surface < 1 || surface > z.surfaces() || surface > kColourSlots) return;

    // Aggregate initialisation follows the field order: zmin, vx, then dx sin phi, dx cos phi, dy
    // sin theta, dy cos theta.
    IsometryMesh mesh{canvas,
                      z,
                      nx,
                      ny,
                      st.elevation_min,
                      st.vertical_exaggeration,
                      dx * sin_phi,
                      dx * cos_phi,
                      dy * sin_theta,
                      dy * cos_theta};

    const int nl = st.layer_count, ns = st.surface_count;
    Colour colour = colour_from_text(st.layer_colours(surface));
    if (nl < surface && surface < ns && surface - nl <= kColourSlots)
        colour = colour_from_text(st.piezo_colours(surface - nl));
    const float* s = z.surface(surface);
    const float* ground = nullptr;
    Colour ground_colour = 0;
    // The sliding surface takes the top layer's colour where it lies exactly on that layer's
    // surface, marking where it runs along the ground.
    if (surface == ns) {
        colour = colour_from_text(st.colour_sliding_surface);
        if (nl >= 1 && nl <= z.surfaces() && nl <= kColourSlots) {
            ground = z.surface(nl);
            ground_colour = colour_from_text(st.layer_colours(nl));
        }
    }
    // current_colour is left as the decimal text of the mesh colour.
    st.current_colour = std::to_string(colour);
    // The lines along grid columns are drawn first, then those along grid rows.
    for (int j = 1; j <= ny; ++j) mesh.along_column(s, j, nx, colour, ground, ground_colour);
    for (int i = 1; i <= nx; ++i) mesh.along_row(s, i, ny, colour, ground, ground_colour);

    // The front edges of every surface over the mesh, the lowest layer's last.
    for (int k = std::min({last_edge, z.surfaces(), kColourSlots}); k >= 1; --k) {
        const Colour edge = isometry_colour(st, k);
        const float* e = z.surface(k);
        mesh.along_row(e, 1, ny, edge);
        mesh.along_column(e, 1, nx, edge);
    }
}

}  // namespace

IsometryAngles isometry_angles(float angle_degrees) {
    IsometryAngles a;
    a.theta = angle_degrees * 3.14 / 180.0;
    // An angle of 30 degrees gives theta 0.52333 and phi 1.04742.
    a.phi = 3.1415 / 2.0 - a.theta;
    return a;
}

void draw_isometry(State& st, int surface) {
    ViewPort& views = views_or_silent(st.services.views);
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    // A silent redraw leaves the window neither shown nor raised.
    if (st.redraw_without_show == kFalse) views.show_window(ViewWindow::Pic3);
    // The sliding surface's edge is drawn only once that surface is defined.
    const int last_edge = st.sliding_surface_defined != kFalse ? st.surface_count : st.surface_count - 1;
    pointer.show_busy();
    st.fit_margin = 0.05f;
    compute_elevation_range(st);
    const IsometryAngles ang = isometry_angles(st.isometry_angle);
    Canvas* canvas = views.canvas(ViewWindow::Pic3);
    // Without a canvas the captions and the surface numbers are still set.
    if (canvas) canvas->clear();
    // Must precede the caption, which reads isometry_piezo_number for piezometric surfaces.
    st.isometry_piezo_number = static_cast<std::int16_t>(surface - st.layer_count);
    views.set_window_caption(ViewWindow::Pic3, isometry_window_caption(st, surface));
    if (canvas) draw_isometry_on(*canvas, st, surface, ang, last_edge);
    set_view_main_caption(st, std::string(kSuffixIsometry) + number_text(static_cast<std::int16_t>(surface)));
    pointer.restore();
    st.isometry_surface = static_cast<std::int16_t>(surface);
}

void draw_critical_surface_isometry(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    const int ns = st.surface_count;
    st.surface_index = static_cast<std::int16_t>(ns);
    // The plot window is always shown, whatever redraw_without_show holds.
    views.show_window(ViewWindow::Plot);
    st.fit_margin = 0.05f;
    compute_elevation_range(st);
    const IsometryAngles ang = isometry_angles(st.isometry_angle);
    Canvas* canvas = views.canvas(ViewWindow::Plot);
    if (canvas) canvas->clear();

    std::string caption = "SLIDING SURFACE, FS=";
    // With factor_of_safety zero the best trial's value is written as plain number text; otherwise
    // it is formatted with the pattern.
    if (st.factor_of_safety == 0.0f) caption += number_text(st.best_trial_fs);
    else caption += pattern_number(st.best_trial_fs, "#0.00#");
    views.set_window_caption(ViewWindow::Plot, caption);

    const SurfaceGrid& z = st.surface_elevation;
    const int rows = std::min<int>(st.grid_rows, z.rows());
    const int cols = std::min<int>(st.grid_cols, z.cols());
    const double cos_phi = std::cos(ang.phi), sin_phi = std::sin(ang.phi);
    const double cos_theta = std::cos(ang.theta), sin_theta = std::sin(ang.theta);
    const double A = rows * static_cast<double>(st.grid_dx) * cos_phi;
    const double B = cols * static_cast<double>(st.grid_dy) * cos_theta;
    st.data_left = static_cast<float>(-A);
    st.data_bottom = 0.0f;
    st.data_width = static_cast<float>(A + B);
    // A tan phi equals rows dx sin phi, so the height matches draw_isometry_on's.
    st.data_height = static_cast<float>(A * std::tan(ang.phi) + B * std::tan(ang.theta) +
                                        (st.elevation_max - st.elevation_min) * st.vertical_exaggeration);

    bool scaled = false;
    // Without a canvas nothing is fitted and the window fields keep their old values.
    if (canvas) {
        st.window_width = static_cast<float>(canvas->pixel_width());
        st.window_height = static_cast<float>(canvas->pixel_height());
        st.window_offset_x = 0.0f;
        st.window_offset_y = 0.0f;
        // The box comes back when the if block closes.
        const SavedBox saved(st);
        fit_scale_box(st);
        scaled = apply_view_box(*canvas, st);
    }

    const double ax = st.grid_dx * cos_phi, ay = st.grid_dx * sin_phi;
    const double bx = st.grid_dy * cos_theta, by = st.grid_dy * sin_theta;
    const float zmin = st.elevation_min, vx = st.vertical_exaggeration;
    // The same row stride as IsometryMesh uses.
    const std::size_t stride = static_cast<std::size_t>(z.cols() + 1);
    // A point p row steps and q column steps from the origin at elevation e.
    auto px = [&](int p, int q) { return static_cast<float>(q * bx - p * ax); };
    auto py = [&](int p, int q, float e) { return static_cast<float>(q * by + p * ay + (e - zmin) * vx); };

    const int top = std::min({ns, z.surfaces(), kColourSlots});
    // Requiring ns == top means the sliding surface must lie within the grid arrays and the colour
    // table, or no mesh is drawn.
    if (canvas && scaled && rows >= 1 && cols >= 1 && ns >= 1 && ns == top) {
        const Colour colour = isometry_colour(st, ns);
        st.current_colour = std::to_string(colour);
        const float* s = z.surface(ns);
        auto Z = [&](const float* surf, int i, int j) { return surf[static_cast<std::size_t>(i) * stride + j]; };
        // Every node one step further than its predecessor: a line of n nodes has
        // n + 1 points, the first segment level.
        for (int j = 1; j <= cols; ++j) {
            canvas->point(px(0, j - 1), py(0, j - 1, Z(s, 1, j)));
            for (int i = 1; i <= rows; ++i) canvas->line_to(px(i, j - 1), py(i, j - 1, Z(s, i, j)), colour);
        }
        for (int i = 1; i <= rows; ++i) {
            canvas->point(px(i - 1, 0), py(i - 1, 0, Z(s, i, 1)));
            for (int j = 1; j <= cols; ++j) canvas->line_to(px(i - 1, j), py(i - 1, j, Z(s, i, j)), colour);
        }
        // Each surface's two front edges start from the origin at its node (1, 1) elevation, the
        // sliding surface's first and layer 1's last.
        for (int k = ns; k >= 1; --k) {
            const Colour edge = isometry_colour(st, k);
            const float* e = z.surface(k);
            canvas->point(px(0, 0), py(0, 0, Z(e, 1, 1)));
            for (int j = 1; j <= cols; ++j) canvas->line_to(px(0, j), py(0, j, Z(e, 1, j)), edge);
            canvas->point(px(0, 0), py(0, 0, Z(e, 1, 1)));
            for (int i = 1; i <= rows; ++i) canvas->line_to(px(i, 0), py(i, 0, Z(e, i, 1)), edge);
        }
    }

    // The flag suppresses showing vek_pic3 while it is redrawn with the sliding surface; that
    // redraw also leaves the main caption on the isometry suffix with surface_count. The flag is
    // cleared afterwards.
    st.redraw_without_show = kTrue;
    draw_isometry(st, ns);
    st.redraw_without_show = kFalse;
}

}  // namespace vek
