#pragma once
// Small hand-made projects for the surface, grid-file and data-check tests.
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/reset.h"
#include "model/state.h"

namespace vek::test {

struct GridSpec {
    int rows = 3;
    int cols = 3;
    float xmin = 0, xmax = 10;
    float ymin = 0, ymax = 10;
};

// Sets the grid (counts, extents, spacings) and re-creates the grid arrays.
inline void set_grid(State& st, const GridSpec& g) {
    st.grid_rows = static_cast<std::int16_t>(g.rows);
    st.grid_cols = static_cast<std::int16_t>(g.cols);
    st.grid_xmin = g.xmin;
    st.grid_xmax = g.xmax;
    st.grid_ymin = g.ymin;
    st.grid_ymax = g.ymax;
    st.grid_dx = g.rows > 1 ? (g.xmax - g.xmin) / static_cast<float>(g.rows - 1) : 1.0f;
    st.grid_dy = g.cols > 1 ? (g.ymax - g.ymin) / static_cast<float>(g.cols - 1) : 1.0f;
    allocate_grid_arrays(st);
}

// A project of `layers` layers, `piezos` piezometric surfaces and `discontinuities`
// discontinuities on the given grid, two cross-sections at grid_xmin and grid_xmax,
// every surface cross-section based with no points, orthogonal interpolation.
inline std::unique_ptr<State> make_project(int layers, int piezos, const GridSpec& g, int discontinuities = 0) {
    auto st = std::make_unique<State>();
    st->layer_count = static_cast<std::int16_t>(layers);
    st->piezo_surface_count = static_cast<std::int16_t>(piezos);
    st->discontinuity_count = static_cast<std::int16_t>(discontinuities);
    st->material_count = static_cast<std::int16_t>(layers + discontinuities);
    st->layer_piezo_count = static_cast<std::int16_t>(layers + piezos);
    st->surface_count = static_cast<std::int16_t>(layers + piezos + 1);
    st->interpolation_method = 1;
    st->section_count = 2;
    st->section_x(1) = g.xmin;
    st->section_x(2) = g.xmax;
    st->water_unit_weight = 9.81f;
    set_grid(*st, g);
    return st;
}

// Puts the line of surface k on section s: points (Y, Z) in order.
inline void set_line(State& st, int s, int k, std::initializer_list<std::pair<float, float>> points) {
    int m = 0;
    for (const auto& [y, z] : points) {
        ++m;
        st.section_point_y(s, m, k) = y;
        st.section_point_z(s, m, k) = z;
    }
    st.section_point_count(s, k) = static_cast<std::int16_t>(m);
}

// Fills surface k at every node (rows 1..grid_rows, columns 1..grid_cols).
inline void fill_surface(State& st, int k, float z) {
    for (int i = 1; i <= st.grid_rows; ++i)
        for (int j = 1; j <= st.grid_cols; ++j) st.surface_elevation(i, j, k) = z;
}

}  // namespace vek::test
