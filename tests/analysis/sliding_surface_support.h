#pragma once
// Small projects for the sliding surface tests: a grid of flat layers with the
// sliding surface above them, and the ellipsoid and wedge planes set directly
// on the state.
#include <cstdint>
#include <memory>

#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"

namespace vek::test::sliding {

// pi as the builders take it for degrees.
inline constexpr double kDeg = 3.14 / 180.0;

struct Grid {
    int rows;
    int cols;
    float xmin, xmax, ymin, ymax;
    int layers = 1;
};

// A project with `layers` layer surfaces (the last is the ground), no piezometric
// surface and the sliding surface NS = layers + 1, every layer flat at `ground`.
inline std::unique_ptr<State> make_state(const Grid& g, float ground) {
    auto st = std::make_unique<State>();
    st->grid_rows = static_cast<std::int16_t>(g.rows);
    st->grid_cols = static_cast<std::int16_t>(g.cols);
    st->grid_xmin = g.xmin;
    st->grid_xmax = g.xmax;
    st->grid_ymin = g.ymin;
    st->grid_ymax = g.ymax;
    st->grid_dx = g.rows > 1 ? (g.xmax - g.xmin) / static_cast<float>(g.rows - 1) : 1.0f;
    st->grid_dy = g.cols > 1 ? (g.ymax - g.ymin) / static_cast<float>(g.cols - 1) : 1.0f;
    st->layer_count = static_cast<std::int16_t>(g.layers);
    st->piezo_surface_count = 0;
    st->surface_count = static_cast<std::int16_t>(g.layers + 1);
    st->water_unit_weight = 9.81f;
    if (!allocate_grid_arrays_checked(*st)) return nullptr;
    for (int k = 1; k <= g.layers; ++k)
        for (int i = 1; i <= g.rows; ++i)
            for (int j = 1; j <= g.cols; ++j) st->surface_elevation(i, j, k) = ground;
    return st;
}

inline float& slide(State& st, int i, int j) { return st.surface_elevation(i, j, st.surface_count); }
inline float& ground(State& st, int i, int j) { return st.surface_elevation(i, j, st.layer_count); }

inline void set_plane(State& st, int n, float x, float y, float z, float dip, float dir, float disc) {
    st.plane_x(n) = x;
    st.plane_y(n) = y;
    st.plane_z(n) = z;
    st.plane_dip(n) = dip;
    st.plane_dip_direction(n) = dir;
    st.plane_discontinuity(n) = disc;
}

inline void set_ellipsoid(State& st, float cx, float cy, float cz, float r, float a) {
    st.trial_centre_x = cx;
    st.trial_centre_y = cy;
    st.trial_centre_z = cz;
    st.trial_radius = r;
    st.trial_aspect_ratio = a;
    st.surface_type = kSurfaceEllipsoid;
}

}  // namespace vek::test::sliding
