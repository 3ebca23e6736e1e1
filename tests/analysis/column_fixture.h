#pragma once
// Small projects for the solver tests: a grid, layers, materials and surfaces
// set directly on the state.
#include <cmath>
#include <functional>
#include <memory>

#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"

namespace vek::test {

struct Grid {
    int rows = 1, cols = 10;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 9;
    int layers = 1, piezos = 0, discontinuities = 0;
    float water = 9.81f;
};

// A project with the given grid and counts, every array allocated and zero, all
// materials Coulomb without strength or weight.
inline std::unique_ptr<State> make_project(const Grid& g) {
    auto st = std::make_unique<State>();
    st->layer_count = static_cast<std::int16_t>(g.layers);
    st->piezo_surface_count = static_cast<std::int16_t>(g.piezos);
    st->discontinuity_count = static_cast<std::int16_t>(g.discontinuities);
    st->material_count = static_cast<std::int16_t>(g.layers + g.discontinuities);
    st->layer_piezo_count = static_cast<std::int16_t>(g.layers + g.piezos);
    st->surface_count = static_cast<std::int16_t>(g.layers + g.piezos + 1);
    st->grid_rows = static_cast<std::int16_t>(g.rows);
    st->grid_cols = static_cast<std::int16_t>(g.cols);
    st->grid_xmin = g.xmin;
    st->grid_xmax = g.xmax;
    st->grid_ymin = g.ymin;
    st->grid_ymax = g.ymax;
    st->grid_dx = g.rows > 1 ? (g.xmax - g.xmin) / static_cast<float>(g.rows - 1) : 1.0f;
    st->grid_dy = g.cols > 1 ? (g.ymax - g.ymin) / static_cast<float>(g.cols - 1) : 1.0f;
    st->water_unit_weight = g.water;
    st->deg_to_rad = 3.14f / 180.0f;
    st->analysis_method = kAnalysisBishop;
    for (int m = 1; m <= 100; ++m) st->material_type(m) = kCoulomb;
    allocate_grid_arrays(*st);
    return st;
}

inline float node_x(const State& st, int i) { return st.grid_xmin + static_cast<float>(i - 1) * st.grid_dx; }
inline float node_y(const State& st, int j) { return st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy; }

// Fills surface k from a function of the node coordinates.
inline void set_surface(State& st, int k, const std::function<double(double x, double y)>& z) {
    for (int i = 1; i <= st.grid_rows; ++i)
        for (int j = 1; j <= st.grid_cols; ++j)
            st.surface_elevation(i, j, k) = static_cast<float>(z(node_x(st, i), node_y(st, j)));
}

// The base of column (i, j) set as a builder sets it: the inclinations (angles,
// radians) and beside them their slopes, tan ax and tan ay, which the
// solutions read.
inline void set_inclinations(State& st, int i, int j, float ax, float ay) {
    st.col_base_inclination_x(i, j) = ax;
    st.col_base_inclination_y(i, j) = ay;
    st.col_base_slope_x(i, j) = static_cast<float>(std::tan(static_cast<double>(ax)));
    st.col_base_slope_y(i, j) = static_cast<float>(std::tan(static_cast<double>(ay)));
}
// The inclination along Y (and its slope) of column (i, j); across X it is
// left as it is.
inline void set_inclination_y(State& st, int i, int j, float ay) {
    st.col_base_inclination_y(i, j) = ay;
    st.col_base_slope_y(i, j) = static_cast<float>(std::tan(static_cast<double>(ay)));
}
// The inclination along Y (and its slope) of every column.
inline void fill_inclination_y(State& st, float ay) {
    st.col_base_inclination_y.fill(ay);
    st.col_base_slope_y.fill(static_cast<float>(std::tan(static_cast<double>(ay))));
}

inline void set_material(State& st, int m, float unit_weight, float cohesion, float friction_deg,
                         std::int16_t type = 1) {
    st.material_type(m) = type;
    st.material_unit_weight(m) = unit_weight;
    st.material_cohesion(m) = cohesion;
    st.material_friction_angle(m) = friction_deg;
}

// The trial ellipsoid of `st` built as the sliding surface, made ready and
// checked, as the single-ellipsoid window's Continue and Solve do.
inline void build_checked_ellipsoid(State& st) {
    st.surface_type = kSurfaceEllipsoid;
    clear_sliding_surface(st);
    build_ellipsoid_surface(st);
    prepare_sliding_surface(st);
    st.sliding_surface_defined = kTrue;
    check_sliding_surface(st);
}

}  // namespace vek::test
