// The single ellipsoid: the nodes it reaches, building it over the whole grid,
// a box or bands of rows, and the refusal of an aspect ratio that builds none.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/row_bands.h"
#include "analysis/sliding_surface.h"
#include "analysis/sliding_surface_parts.h"
#include "model/interpolation.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

using namespace surface_parts;

ColumnReach ellipsoid_reach(const State& st) {
    ColumnReach box;  // empty
    if (!grid_ready(st)) return box;
    const double a = st.trial_aspect_ratio;
    const double r = st.trial_radius;
    if (!(a > 0.0 && r > 0.0) || !std::isfinite(a * r)) return box;
    // The rows within A R of the centre X and the columns within R of the
    // centre Y hold every node the ellipsoid can reach; one more on each side
    // covers the rounding of the node coordinates.
    const double dx = st.grid_rows > 1 ? static_cast<double>(st.grid_dx) : 1.0;
    const double dy = st.grid_cols > 1 ? static_cast<double>(st.grid_dy) : 1.0;
    const auto span = [](double centre, double half, double origin, double step, int count, int& lo, int& hi) {
        if (!(step > 0.0) || !std::isfinite(centre)) {  // no usable spacing: every node
            lo = 1;
            hi = count;
            return;
        }
        const double first = std::floor((centre - half - origin) / step) + 1.0 - 1.0;
        const double last = std::ceil((centre + half - origin) / step) + 1.0 + 1.0;
        lo = first < 1.0 ? 1 : (first > count ? count + 1 : static_cast<int>(first));
        hi = last > count ? count : (last < 1.0 ? 0 : static_cast<int>(last));
    };
    if (st.grid_rows == 1) {
        box.first_row = 1;
        box.last_row = 1;
    } else {
        span(st.trial_centre_x, a * r, st.grid_xmin, dx, st.grid_rows, box.first_row, box.last_row);
    }
    span(st.trial_centre_y, r, st.grid_ymin, dy, st.grid_cols, box.first_col, box.last_col);
    return box;
}

namespace surface_parts {

// The ellipsoid of the trial parameters at the nodes of `box`, and nothing
// else of the state; the inclinations themselves only `with_angles`.
void build_ellipsoid_nodes(State& st, const ColumnReach& box, bool with_angles) {
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const float a = st.trial_aspect_ratio;
    const float r = st.trial_radius;
    // A radius or ratio of 0 or less has no inside: every node is a ground node.
    const bool has_inside = a > 0.0f && r > 0.0f;
    const double ar = static_cast<double>(a) * static_cast<double>(r);
    const double ar2 = ar * ar;
    const bool one_row = st.grid_rows == 1;
    const int first_col = box.first_col > 1 ? box.first_col : 1;
    const int last_col = box.last_col < st.grid_cols ? box.last_col : st.grid_cols;
    const int last_row = box.last_row < st.grid_rows ? box.last_row : st.grid_rows;
    // The node Y of grid_node_y, worked out here.
    const double ymin = st.grid_ymin;
    const double node_dy = st.grid_dy;
    for (int i = box.first_row > 1 ? box.first_row : 1; i <= last_row; ++i) {
        const float x = grid_node_x(st, i);
        const float dx = st.trial_centre_x - x;
        const double adx = std::fabs(static_cast<double>(dx));
        const float* zg = st.surface_elevation.row(nl, i);
        float* zs = st.surface_elevation.row(ns, i);
        std::int16_t* disc = st.col_discontinuity.row(i);
        float* incx = st.col_base_inclination_x.row(i);
        float* incy = st.col_base_inclination_y.row(i);
        float* slope_x = st.col_base_slope_x.row(i);
        float* slope_y = st.col_base_slope_y.row(i);
        // The section of the ellipsoid at this X: its radius R' and the
        // transverse slope factor, the same for the whole row.
        bool row_inside = has_inside && adx < ar;
        double r_sec = 0.0;
        double q = 0.0;
        if (row_inside) {
            const double dx2 = static_cast<double>(dx) * static_cast<double>(dx);
            r_sec = static_cast<double>(r) * std::sqrt(1.0 - dx2 / ar2);
            const double rest = ar2 - dx2;
            if (!(r_sec > 0.0) || !(rest > 0.0)) {
                row_inside = false;
            } else {
                q = (-static_cast<double>(dx) / static_cast<double>(a)) / std::sqrt(rest);
            }
        }
        for (int j = first_col; j <= last_col; ++j) {
            if (disc[j] != 0) disc[j] = 0;
            if (row_inside) {
                const float y = static_cast<float>(ymin + static_cast<double>(j - 1) * node_dy);
                const float dy = y - st.trial_centre_y;
                const double ddy = static_cast<double>(dy);
                if (std::fabs(ddy) < r_sec) {
                    const double h = std::sqrt(r_sec * r_sec - ddy * ddy);
                    const float z = static_cast<float>(static_cast<double>(st.trial_centre_z) - h);
                    if (z < zg[j]) {
                        // With t = dy / R', the inclination along Y is
                        // iy = atan(t / sqrt(1 - t^2)), whose tangent is dy / h;
                        // across X, atan(q / cos iy), whose tangent is q R' / h.
                        const double per_h = 1.0 / h;
                        zs[j] = z;
                        slope_y[j] = static_cast<float>(ddy * per_h);
                        slope_x[j] = one_row ? 0.0f : static_cast<float>(q * r_sec * per_h);
                        if (with_angles) {
                            const double t = ddy / r_sec;
                            const double iy = std::atan(t / std::sqrt(1.0 - t * t));
                            incy[j] = static_cast<float>(iy);
                            incx[j] = one_row ? 0.0f : static_cast<float>(std::atan(q / std::cos(iy)));
                        }
                        continue;
                    }
                }
            }
            // Ground node.
            zs[j] = zg[j];
            clear_float(incx[j]);
            clear_float(incy[j]);
            clear_float(slope_x[j]);
            clear_float(slope_y[j]);
        }
    }
}

}  // namespace surface_parts

namespace {

// The ellipsoid of the trial parameters at the nodes of `box`.
void build_ellipsoid_in(State& st, const ColumnReach& box, bool with_angles = true) {
    st.sliding_surface_from_grid_file = kFalse;
    build_ellipsoid_nodes(st, box, with_angles);
    st.node_x = grid_node_x(st, st.grid_rows);
    st.node_y = grid_node_y(st, st.grid_cols);
}

}  // namespace

void build_ellipsoid_surface(State& st) {
    busy_if_not_already(st);
    if (grid_ready(st)) build_ellipsoid_in(st, whole_grid(st.grid_rows, st.grid_cols));
    st.moment_centre_y = st.trial_centre_y;
    st.moment_centre_z = st.trial_centre_z;
    restore_if_view(st);
}

void build_ellipsoid_surface(State& st, const ColumnReach& box, bool with_angles) {
    if (grid_ready(st)) build_ellipsoid_in(st, box, with_angles);
    st.moment_centre_y = st.trial_centre_y;
    st.moment_centre_z = st.trial_centre_z;
}

void build_ellipsoid_surface_in_bands(State& st, const ColumnReach& ground, const ColumnReach& box, RowBands& bands) {
    st.tension_crack_too_deep = kFalse;
    if (grid_ready(st)) {
        st.sliding_surface_from_grid_file = kFalse;
        // The rows of either box; a node of both is put back, then built.
        struct Rows final : RowBands::Work {
            State& st;
            const ColumnReach &ground, &box;
            Rows(State& s, const ColumnReach& g, const ColumnReach& b) : st(s), ground(g), box(b) {}
            void rows(int first_row, int last_row) override {
                for (int i = first_row; i <= last_row; ++i) {
                    // The box's nodes are built whole, angles too: only the
                    // ground beside them is put back.
                    if (ground.holds_row(i)) restore_ground_beside(st, ground, box, i, i, true);
                    if (box.holds_row(i))
                        build_ellipsoid_nodes(st, ColumnReach{i, i, box.first_col, box.last_col}, true);
                }
            }
        } work(st, ground, box);
        int first = st.grid_rows + 1, last = 0;
        for (const ColumnReach* b : {&ground, &box}) {
            if (b->empty()) continue;
            first = std::min(first, std::max(b->first_row, 1));
            last = std::max(last, std::min(b->last_row, static_cast<int>(st.grid_rows)));
        }
        if (first <= last) bands.share(first, last, work);
        st.node_x = grid_node_x(st, st.grid_rows);
        st.node_y = grid_node_y(st, st.grid_cols);
    }
    st.moment_centre_y = st.trial_centre_y;
    st.moment_centre_z = st.trial_centre_z;
}

std::string aspect_ratio_refusal(std::string_view cell, float ratio) {
    if (ratio > 0.0f && std::isfinite(ratio)) return {};
    return std::string(cell) + ": the aspect ratio must be greater than 0 (it is " + plain_text(ratio) +
           "). The ellipsoid is not built.";
}

}  // namespace vek
