#pragma once
// Large projects for the benchmarks, and a drawing device that only counts what
// it is handed (the cost of the drawing code, not of the pixels).
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/sliding_surface.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/canvas.h"

// The identity check (tests/bit_identity) compiles these projects against older
// trees too, some from before the codes had names.
#if __has_include("model/project_codes.h")
#include "model/project_codes.h"
#else
namespace vek {
inline constexpr std::int16_t kSurfaceEllipsoid = 1;
}  // namespace vek
#endif

namespace vek::bench {

class CountingBackend final : public CanvasBackend {
public:
    int pixel_width() const override { return 1600; }
    int pixel_height() const override { return 1000; }
    double pixels_per_inch() const override { return 96; }
    void clear(Colour) override { ++calls; }
    void point(double, double, Colour, int) override { ++calls; }
    void line(double, double, double, double, Colour, int) override { ++calls; }
    void box(double, double, double, double, Colour, int, Colour, FillStyle) override { ++calls; }
    void ellipse(double, double, double, double, Colour, int, Colour, FillStyle) override { ++calls; }
    void polygon(const PixelPoint*, int n, Colour, int, Colour, FillStyle) override { calls += n; }
    void text(double, double, const std::string&, const FontSpec&, Colour) override { ++calls; }
    TextExtent text_extent(const std::string& t, const FontSpec&) const override {
        return {6.0 * static_cast<double>(t.size()), 15.0};
    }
    void image(const RasterImage&, double, double, double, double) override { ++calls; }
    long long calls = 0;
};

// A grid of n x n nodes over 0..n-1 in X and Y (spacing 1), with `layers`
// layers and `piezos` piezometric surfaces, its grid arrays made (every
// elevation 0).
inline std::unique_ptr<State> square_grid_project(int n, int layers, int piezos) {
    auto st = std::make_unique<State>();
    st->grid_rows = static_cast<std::int16_t>(n);
    st->grid_cols = static_cast<std::int16_t>(n);
    st->grid_xmin = 0;
    st->grid_xmax = static_cast<float>(n - 1);
    st->grid_ymin = 0;
    st->grid_ymax = static_cast<float>(n - 1);
    st->grid_dx = 1;
    st->grid_dy = 1;
    st->layer_count = static_cast<std::int16_t>(layers);
    st->piezo_surface_count = static_cast<std::int16_t>(piezos);
    st->layer_piezo_count = static_cast<std::int16_t>(layers + piezos);
    st->surface_count = static_cast<std::int16_t>(layers + piezos + 1);
    allocate_grid_arrays(*st);
    return st;
}

// Surfaces 1..last at 10 k + (i + j) mod 17 over the whole grid: each one above
// the one before, with a saw-tooth relief.
inline void fill_ridged_surfaces(State& st, int last) {
    for (int k = 1; k <= last; ++k)
        for (int i = 1; i <= st.grid_rows; ++i)
            for (int j = 1; j <= st.grid_cols; ++j)
                st.surface_elevation(i, j, k) = static_cast<float>(10 * k + (i + j) % 17);
}

// `count` cross-sections spread evenly from X = 0 to grid_xmax.
inline void spread_sections(State& st, int count) {
    st.section_count = static_cast<std::int16_t>(count);
    for (int s = 1; s <= count; ++s)
        st.section_x(s) = static_cast<float>(s - 1) * st.grid_xmax / static_cast<float>(count - 1);
}

// Plan 100 x 100 (X across, Y along the sliding); ground rising from 10 to 60
// toward +Y, a weaker upper layer 8 deep over a stronger one, water 3 below the
// ground; a sphere 48 in radius whose sliding mass covers about half the plan.
inline std::unique_ptr<State> sloped_sphere_project(int rows, int cols, std::int16_t method) {
    auto st = std::make_unique<State>();
    st->grid_rows = static_cast<std::int16_t>(rows);
    st->grid_cols = static_cast<std::int16_t>(cols);
    st->grid_xmin = 0;
    st->grid_xmax = rows > 1 ? 100.0f : 0.0f;
    st->grid_ymin = 0;
    st->grid_ymax = 100;
    st->grid_dx = rows > 1 ? 100.0f / static_cast<float>(rows - 1) : 1.0f;
    st->grid_dy = 100.0f / static_cast<float>(cols - 1);
    st->layer_count = 2;
    st->piezo_surface_count = 1;
    st->material_count = 2;
    st->layer_piezo_count = 3;
    st->surface_count = 4;
    st->water_unit_weight = 9.81f;
    st->deg_to_rad = 3.14f / 180.0f;
    st->analysis_method = method;
    allocate_grid_arrays(*st);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const float y = static_cast<float>(j - 1) * st->grid_dy;
            const float ground = 10.0f + 0.5f * y;
            st->surface_elevation(i, j, 1) = ground - 8.0f;
            st->surface_elevation(i, j, 2) = ground;
            st->surface_elevation(i, j, 3) = ground - 3.0f;
        }
    st->material_type(1) = 1;
    st->material_unit_weight(1) = 20;
    st->material_cohesion(1) = 15;
    st->material_friction_angle(1) = 32;
    st->material_pore_pressure(1) = -1;
    st->material_type(2) = 1;
    st->material_unit_weight(2) = 19;
    st->material_cohesion(2) = 8;
    st->material_friction_angle(2) = 28;
    st->material_pore_pressure(2) = -1;
    st->trial_centre_x = rows > 1 ? 50.0f : 0.0f;
    st->trial_centre_y = 50;
    st->trial_centre_z = 71;
    st->trial_radius = 48;
    st->trial_aspect_ratio = 1.0f;
    st->surface_type = kSurfaceEllipsoid;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

}  // namespace vek::bench
