// The single ellipsoid: the nodes it reaches, building it over the whole grid,
// a box or bands of rows, and the refusal of an aspect ratio that builds none.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/row_bands.h"
#include "analysis/sliding_surface.h"
#include "analysis/sliding_surface_parts.h"
#include "analysis/vector_rows.h"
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

namespace {

// One row of the ellipsoid over n nodes: zg .. slope_y point at the first of
// them, across and across2 hold the nodes' Y distances from the centre and
// their squares. R' (r_sec) is that of the row, with the row's transverse
// slope factor q; inside, whether the row meets the ellipsoid at all. `depth`
// is room for n doubles.
struct EllipsoidRow {
    const float* zg;
    float* zs;
    std::int16_t* disc;
    float* incx;
    float* incy;
    float* slope_x;
    float* slope_y;
    const double* across;
    const double* across2;
    double* depth;
    int n;
    bool inside;
    double r_sec, q;
};

// Without kAngles the angles are not touched at all, at the ground nodes
// either: a trial's nodes were put back or last built without them, and hold
// 0 (restore_ground_nodes).
// Returns the first and last of the n nodes the ellipsoid lowers below the
// ground (first > last: none).
template <bool kAngles>
std::pair<int, int> build_ellipsoid_row(const EllipsoidRow& row, double centre_z, bool one_row) {
    const float* const zg = row.zg;
    float* const zs = row.zs;
    std::int16_t* const disc = row.disc;
    float* const incx = row.incx;
    float* const incy = row.incy;
    float* const slope_x = row.slope_x;
    float* const slope_y = row.slope_y;
    const double* const across = row.across;
    const double* const across2 = row.across2;
    const int n = row.n;
    const auto ground_node = [&](int k) {
        zs[k] = zg[k];
        if constexpr (kAngles) {
            clear_float(incx[k]);
            clear_float(incy[k]);
        }
        clear_float(slope_x[k]);
        clear_float(slope_y[k]);
    };
    int first_lowered = n, last_lowered = -1;
    if (!row.inside) {
        for (int k = 0; k < n; ++k) {
            if (disc[k] != 0) disc[k] = 0;
            ground_node(k);
        }
        return {first_lowered, last_lowered};
    }
    const double r_sec = row.r_sec;
    const double q = row.q;
    const double r_sec2 = r_sec * r_sec;
    const double q_r_sec = q * r_sec;
    // The depths of the ellipsoid below its centre, sqrt(R'^2 - dy^2), first,
    // several nodes at a time; only those of the nodes within R' of the centre
    // are read.
    double* const depth = row.depth;
    square_roots_of_differences(r_sec2, across2, n, depth);
    for (int k = 0; k < n; ++k) {
        if (disc[k] != 0) disc[k] = 0;
        const double ddy = across[k];
        if (std::fabs(ddy) < r_sec) {
            const double h = depth[k];
            const float z = static_cast<float>(centre_z - h);
            if (z < zg[k]) {
                // With t = dy / R', the inclination along Y is
                // iy = atan(t / sqrt(1 - t^2)), whose tangent is dy / h;
                // across X, atan(q / cos iy), whose tangent is q R' / h.
                const double per_h = 1.0 / h;
                if (last_lowered < 0) first_lowered = k;
                last_lowered = k;
                zs[k] = z;
                slope_y[k] = static_cast<float>(ddy * per_h);
                slope_x[k] = one_row ? 0.0f : static_cast<float>(q_r_sec * per_h);
                if constexpr (kAngles) {
                    const double t = ddy / r_sec;
                    const double iy = std::atan(t / std::sqrt(1.0 - t * t));
                    incy[k] = static_cast<float>(iy);
                    incx[k] = one_row ? 0.0f : static_cast<float>(std::atan(q / std::cos(iy)));
                }
                continue;
            }
        }
        ground_node(k);
    }
    return {first_lowered, last_lowered};
}

}  // namespace

// The ellipsoid of the trial parameters at the nodes of `box`, and nothing
// else of the state; the inclinations themselves only `with_angles`.
ColumnReach build_ellipsoid_nodes(State& st, const ColumnReach& box, bool with_angles) {
    ColumnReach lowered;  // empty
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
    const int first_row = box.first_row > 1 ? box.first_row : 1;
    const int last_row = box.last_row < st.grid_rows ? box.last_row : st.grid_rows;
    // The node Y of grid_node_y, worked out here.
    const double ymin = st.grid_ymin;
    const double node_dy = st.grid_dy;
    const float centre_x = st.trial_centre_x;
    const float centre_y = st.trial_centre_y;
    const double centre_z = st.trial_centre_z;
    // A node's Y distance from the centre does not change from row to row: it
    // is worked out once for each column of a stretch of columns, and so is
    // its square.
    constexpr int kStretch = 512;
    double across[kStretch];
    double across2[kStretch];
    double depth[kStretch];
    for (int from = first_col; from <= last_col; from += kStretch) {
        const int to = last_col - from < kStretch ? last_col : from + kStretch - 1;
        if (has_inside) {
            for (int j = from; j <= to; ++j) {
                const float y = static_cast<float>(ymin + static_cast<double>(j - 1) * node_dy);
                const float dy = y - centre_y;
                const double ddy = static_cast<double>(dy);
                across[j - from] = ddy;
                across2[j - from] = ddy * ddy;
            }
        }
        for (int i = first_row; i <= last_row; ++i) {
            const float x = grid_node_x(st, i);
            const float dx = centre_x - x;
            const double adx = std::fabs(static_cast<double>(dx));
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
            const EllipsoidRow row{st.surface_elevation.row(nl, i) + from,
                                   st.surface_elevation.row(ns, i) + from,
                                   st.col_discontinuity.row(i) + from,
                                   st.col_base_inclination_x.row(i) + from,
                                   st.col_base_inclination_y.row(i) + from,
                                   st.col_base_slope_x.row(i) + from,
                                   st.col_base_slope_y.row(i) + from,
                                   across,
                                   across2,
                                   depth,
                                   to - from + 1,
                                   row_inside,
                                   r_sec,
                                   q};
            const auto [first, last] = with_angles ? build_ellipsoid_row<true>(row, centre_z, one_row)
                                                   : build_ellipsoid_row<false>(row, centre_z, one_row);
            if (first <= last) lowered.add(ColumnReach{i, i, from + first, from + last});
        }
    }
    return lowered;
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
