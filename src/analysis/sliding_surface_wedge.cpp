// The wedge planes: each plane as the builder lays it, and the planes laid over
// the whole grid or a box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "analysis/sliding_surface_parts.h"
#include "model/interpolation.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "platform/pointer.h"

namespace vek {

using namespace surface_parts;

namespace {

constexpr float kWedgeStart = -1e8f;

}  // namespace

namespace surface_parts {

// Wedge plane n of the state.
WedgePlane wedge_plane(const State& st, int n) {
    const bool one_row = st.grid_rows == 1;
    WedgePlane p;
    const float dip = static_cast<float>(static_cast<double>(st.plane_dip(n)) * kPi314 / 180.0);
    const float dir = static_cast<float>(static_cast<double>(st.plane_dip_direction(n)) * kPi314 / 180.0);
    const double tan_dip = std::tan(static_cast<double>(dip));
    p.ax = static_cast<float>(std::atan(std::cos(kPi31415 / 2.0 - dir) * tan_dip));
    p.ay = static_cast<float>(std::atan(std::cos(static_cast<double>(dir)) * tan_dip));
    p.sx = std::tan(static_cast<double>(p.ax));
    p.sy = std::tan(static_cast<double>(p.ay));
    p.px = st.plane_x(n);
    p.py = st.plane_y(n);
    p.pz = st.plane_z(n);
    // A number beyond a 2-byte code (read from a file) names no discontinuity:
    // it must not wrap round onto one that exists.
    p.code = round_to_int16(st.plane_discontinuity(n)).value_or(0);
    p.stored_ax = one_row ? 0.0f : p.ax;
    p.stored_sx = one_row ? 0.0f : static_cast<float>(p.sx);
    p.stored_sy = static_cast<float>(p.sy);
    return p;
}

// The planes a builder lays: plane_count of them, no more than the state holds.
int wedge_plane_count(const State& st) {
    int planes = st.plane_count;
    if (planes > st.plane_x.upper()) planes = st.plane_x.upper();
    return planes;
}

// Wedge plane `p` laid over the surface at the nodes of rows first_row..
// last_row and columns first_col..last_col (within the grid). Each node is
// laid by itself. (`p` is a copy, which the stores to the grids cannot alias.)
void lay_wedge_plane(State& st, const WedgePlane p, int first_row, int last_row, int first_col, int last_col,
                     bool with_angles) {
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    for (int i = first_row; i <= last_row; ++i) {
        const double x = grid_node_x(st, i);
        const double zrow = p.pz - p.sx * (x - p.px);
        const float* zg = st.surface_elevation.row(nl, i);
        float* zs = st.surface_elevation.row(ns, i);
        std::int16_t* disc = st.col_discontinuity.row(i);
        float* incx = st.col_base_inclination_x.row(i);
        float* incy = st.col_base_inclination_y.row(i);
        float* slope_x = st.col_base_slope_x.row(i);
        float* slope_y = st.col_base_slope_y.row(i);
        for (int j = first_col; j <= last_col; ++j) {
            const double y = grid_node_y(st, j);
            const float z = static_cast<float>(zrow - p.sy * (p.py - y));
            // A tie goes to the later plane.
            if (z >= zs[j]) {
                zs[j] = z;
                if (with_angles) {
                    incx[j] = p.stored_ax;
                    incy[j] = p.ay;
                }
                slope_x[j] = p.stored_sx;
                slope_y[j] = p.stored_sy;
                disc[j] = p.code;
                if (zs[j] > zg[j]) zs[j] = zg[j];
            }
        }
    }
}

}  // namespace surface_parts

namespace {

// The wedge planes laid over the surface at the nodes of rows first_row..
// last_row and columns first_col..last_col (within the grid).
void lay_wedge_planes(State& st, int first_row, int last_row, int first_col, int last_col, bool with_angles) {
    const int planes = wedge_plane_count(st);
    for (int n = 1; n <= planes; ++n) {
        lay_wedge_plane(st, wedge_plane(st, n), first_row, last_row, first_col, last_col, with_angles);
        st.node_x = grid_node_x(st, st.grid_rows);
        st.node_y = grid_node_y(st, st.grid_cols);
    }
}

}  // namespace

void build_wedge_surface(State& st) {
    st.sliding_surface_from_grid_file = kFalse;
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    if (grid_ready(st)) {
        const int ns = st.surface_count;
        if (st.surface_type == kSurfaceWedge) {
            for (int i = 1; i <= st.grid_rows; ++i) {
                float* zs = st.surface_elevation.row(ns, i);
                for (int j = 1; j <= st.grid_cols; ++j) zs[j] = kWedgeStart;
            }
        }
        lay_wedge_planes(st, 1, st.grid_rows, 1, st.grid_cols, true);
    }
    pointer.restore();
}

void build_wedge_surface(State& st, const ColumnReach& box, bool with_angles) {
    st.sliding_surface_from_grid_file = kFalse;
    if (!grid_ready(st)) return;
    // Outside the box the surface is the ground: a plane there lies at or
    // above it, or does not reach it, and the surface stays the ground.
    lay_wedge_planes(st, std::max(box.first_row, 1), std::min(box.last_row, static_cast<int>(st.grid_rows)),
                     std::max(box.first_col, 1), std::min(box.last_col, static_cast<int>(st.grid_cols)), with_angles);
}

}  // namespace vek
