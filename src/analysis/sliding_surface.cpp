// Building the sliding surface on the grid: what the builders of every kind share
// (clearing it, putting the ground back, preparing it for a solution, its axis
// of rotation, the check against the geometry, the solution message list and the
// rebuild after the surfaces change). The builders of each kind are in
// sliding_surface_ellipsoid.cpp, _wedge.cpp, _general.cpp and _composite.cpp.
#include "analysis/sliding_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/sliding_surface_parts.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/numtext.h"
#include "platform/pointer.h"

namespace vek {

using namespace surface_parts;

namespace surface_parts {

// The grid arrays cover the grid and the surfaces the counts name. A state whose
// arrays were never sized (or sized for another grid) is left alone.
bool grid_ready(const State& st) {
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    return rows >= 1 && cols >= 1 && nl >= 1 && ns > nl && !st.surface_elevation.empty() &&
           st.surface_elevation.rows() >= rows && st.surface_elevation.cols() >= cols &&
           st.surface_elevation.surfaces() >= ns && !st.col_discontinuity.empty() &&
           st.col_discontinuity.rows() >= rows && st.col_discontinuity.cols() >= cols &&
           !st.col_base_inclination_x.empty() && st.col_base_inclination_x.rows() >= rows &&
           st.col_base_inclination_x.cols() >= cols && !st.col_base_inclination_y.empty() &&
           st.col_base_inclination_y.rows() >= rows && st.col_base_inclination_y.cols() >= cols &&
           !st.col_base_slope_x.empty() && st.col_base_slope_x.rows() >= rows && st.col_base_slope_x.cols() >= cols &&
           !st.col_base_slope_y.empty() && st.col_base_slope_y.rows() >= rows && st.col_base_slope_y.cols() >= cols;
}

bool rows_ready(const State& st) {
    const auto rows = static_cast<std::size_t>(st.grid_rows < 0 ? 0 : st.grid_rows);
    return st.row_crack_thrust.size() > rows && st.row_crack_thrust_z.size() > rows && st.row_toe_thrust.size() > rows;
}

// Shows the busy pointer unless it already shows.
void busy_if_not_already(State& st) {
    BusyPointer& p = pointer_or_silent(st.services.pointer);
    if (!p.is_busy()) p.show_busy();
}

// Restores the default pointer only while a view is current.
void restore_if_view(State& st) {
    if (st.view_code != kViewNone) pointer_or_silent(st.services.pointer).restore();
}

}  // namespace surface_parts

namespace {

constexpr const char* kCrackTooDeep = "TENSION CRACK SPECIFIED TOO DEEP";
constexpr const char* kSurfaceNotBuiltAgain =
    "The sliding surface cannot be built again from what it was built from. Set it up again (Surface menu) before "
    "solving.";
constexpr const char* kGridFileSurfaceNotAtHand =
    "The sliding surface read from its grid file is not at hand to be made ready again. Read its file again "
    "(Surface > General) before solving.";

}  // namespace

// ---------------------------------------------------------------------------
// Solution message list

bool add_solution_message(State& st, std::string_view text) {
    if (st.solution_message_count < 0) st.solution_message_count = 0;
    if (st.solution_message_count >= kMaxSolutionMessages) return false;  // full: dropped
    st.solution_message_count = static_cast<std::int16_t>(st.solution_message_count + 1);
    st.solution_messages(st.solution_message_count) = text;
    return true;
}

void restart_solution_messages(State& st) { st.solution_message_count = 0; }

void truncate_solution_messages(State& st, int count) {
    if (count < 0) count = 0;
    if (count < st.solution_message_count) st.solution_message_count = static_cast<std::int16_t>(count);
}

// ---------------------------------------------------------------------------
// Builders

void clear_sliding_surface(State& st) {
    // A new surface: a crack warning of the one before no longer applies.
    st.tension_crack_too_deep = kFalse;
    st.sliding_surface_from_grid_file = kFalse;
    if (!grid_ready(st)) return;
    const int ns = st.surface_count;
    for (int i = 1; i <= st.grid_rows; ++i) {
        float* zs = st.surface_elevation.row(ns, i);
        std::int16_t* disc = st.col_discontinuity.row(i);
        float* ax = st.col_base_inclination_x.row(i);
        float* ay = st.col_base_inclination_y.row(i);
        float* sx = st.col_base_slope_x.row(i);
        float* sy = st.col_base_slope_y.row(i);
        for (int j = 1; j <= st.grid_cols; ++j) {
            zs[j] = 0.0f;
            // A page never written stays unmade.
            if (disc[j] != 0) disc[j] = 0;
            clear_float(ax[j]);
            clear_float(ay[j]);
            clear_float(sx[j]);
            clear_float(sy[j]);
        }
    }
}

void restore_ground_surface(State& st, const ColumnReach& box, bool with_angles) {
    st.tension_crack_too_deep = kFalse;
    restore_ground_nodes(st, box, with_angles);
}

void restore_ground_nodes(State& st, const ColumnReach& box, bool with_angles) {
    if (!grid_ready(st)) return;
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const int last_row = box.last_row < st.grid_rows ? box.last_row : st.grid_rows;
    const int first_col = box.first_col > 1 ? box.first_col : 1;
    const int last_col = box.last_col < st.grid_cols ? box.last_col : st.grid_cols;
    for (int i = box.first_row > 1 ? box.first_row : 1; i <= last_row; ++i) {
        const float* zg = st.surface_elevation.row(nl, i);
        float* zs = st.surface_elevation.row(ns, i);
        std::int16_t* disc = st.col_discontinuity.row(i);
        float* ax = st.col_base_inclination_x.row(i);
        float* ay = st.col_base_inclination_y.row(i);
        float* sx = st.col_base_slope_x.row(i);
        float* sy = st.col_base_slope_y.row(i);
        for (int j = first_col; j <= last_col; ++j) {
            zs[j] = zg[j];
            if (disc[j] != 0) disc[j] = 0;
            sx[j] = 0.0f;
            sy[j] = 0.0f;
        }
        if (with_angles) {
            std::fill(ax + first_col, ax + last_col + 1, 0.0f);
            std::fill(ay + first_col, ay + last_col + 1, 0.0f);
        }
    }
}

namespace surface_parts {

void restore_ground_beside(State& st, const ColumnReach& ground, const ColumnReach& box, int first_row, int last_row,
                           bool with_angles) {
    const int first_col = std::max(ground.first_col, 1);
    const int last_col = std::min(ground.last_col, static_cast<int>(st.grid_cols));
    if (last_col < first_col) return;
    // The columns of the box within the ground's, when it has any.
    const int built_first = std::max(box.first_col, first_col);
    const int built_last = std::min(box.last_col, last_col);
    const auto put_back = [&](int i, int from, int to) {
        if (from <= to) restore_ground_nodes(st, ColumnReach{i, i, from, to}, with_angles);
    };
    for (int i = std::max(first_row, ground.first_row); i <= std::min(last_row, ground.last_row); ++i) {
        if (!box.holds_row(i) || built_last < built_first) {
            put_back(i, first_col, last_col);
        } else {
            put_back(i, first_col, built_first - 1);
            put_back(i, built_last + 1, last_col);
        }
    }
}

}  // namespace surface_parts

// ---------------------------------------------------------------------------
// Preparation

void compute_base_inclinations(State& st) {
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    if (grid_ready(st)) base_inclinations_in(st, whole_grid(st.grid_rows, st.grid_cols));
    pointer.restore();
}

namespace surface_parts {

// Whether layer `layer` (below the ground) is a hard layer.
bool is_hard_layer(const State& st, int layer) { return st.material_friction_angle(layer) > 80.0f; }

// The tension crack of the surface now built: its Y (by depth: from the row
// through the middle of the grid), the cut of the surface to the ground behind
// it, and the crack water thrust of every row. The surface lies on the ground
// outside `box`, so the cut is made within it only.
void cut_tension_crack(State& st, const ColumnReach& box) {
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    st.tension_crack_too_deep = kFalse;
    const int mode = st.tension_crack_mode;
    if (mode == kCrackNone) {
        for (int i = 1; i <= rows; ++i) {
            st.row_crack_thrust(i) = 0.0f;
            st.row_crack_thrust_z(i) = 0.0f;
        }
        return;
    }
    if (mode == kCrackByDepth) {
        const double c =
            round_half_even((static_cast<double>(st.grid_xmax) - st.grid_xmin) / static_cast<double>(st.grid_dx) / 2.0);
        // Row 0 is no row: row 1 is taken, as it is when the spacing gives no
        // finite row; a grid whose spacing does not match its extent may name a
        // row beyond its last, and the last is taken.
        int ci = 1;
        if (std::isfinite(c) && c > rows) ci = rows;
        else if (std::isfinite(c) && c > 1.0) ci = static_cast<int>(c);
        const float* zg = st.surface_elevation.row(nl, ci);
        const float* zs = st.surface_elevation.row(ns, ci);
        bool found = false;
        for (int j = cols; j >= 1; --j) {
            const float depth = zg[j] - zs[j];
            if (depth > st.tension_crack_depth) {
                st.tension_crack_y =
                    static_cast<float>(static_cast<double>(st.grid_ymin) + static_cast<double>(j) * st.grid_dy);
                found = true;
                break;
            }
        }
        if (!found) {
            add_solution_message(st, kCrackTooDeep);
            st.tension_crack_too_deep = kTrue;
        }
    }
    const double ymin = st.grid_ymin;
    const double dy = st.grid_dy;
    const double crack_y = st.tension_crack_y;
    if (ymin + 2.0 * dy > crack_y) return;  // within the first two spacings: nothing to cut
    // The first column at or behind the crack, the same in every row.
    int jc = 0;
    for (int j = 1; j <= cols; ++j) {
        if (ymin + static_cast<double>(j) * dy >= crack_y) {
            jc = j;
            break;
        }
    }
    if (jc == 0) return;  // the crack lies beyond the grid
    const double fill = static_cast<double>(st.tension_crack_water_percent) / 100.0;
    const double gamma_w = st.water_unit_weight;
    const double dx = st.grid_dx;
    const int first_col = box.first_col > jc ? box.first_col : jc;
    const int last_col = box.last_col < cols ? box.last_col : cols;
    for (int i = 1; i <= rows; ++i) {
        const float* zg = st.surface_elevation.row(nl, i);
        float* zs = st.surface_elevation.row(ns, i);
        const double h = static_cast<double>(zg[jc - 1]) - zs[jc - 1];
        const double hw = h * fill;
        st.row_crack_thrust(i) = static_cast<float>(gamma_w * hw * hw * dx / 2.0);
        st.row_crack_thrust_z(i) = static_cast<float>(static_cast<double>(zs[jc - 1]) + hw / 3.0);
        if (box.holds_row(i))
            for (int j = first_col; j <= last_col; ++j) zs[j] = zg[j];
    }
}

}  // namespace surface_parts

void prepare_sliding_surface(State& st) {
    busy_if_not_already(st);
    if (!grid_ready(st) || !rows_ready(st)) {
        restore_if_view(st);
        return;
    }
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;

    // Hard layers: keep the surface 0.01 above the top of each one it reaches.
    bool lifted = false;
    for (int layer = 1; layer <= nl - 1; ++layer) {
        if (!is_hard_layer(st, layer)) continue;
        for (int i = 1; i <= rows; ++i) {
            const float* top = st.surface_elevation.row(layer, i);
            float* zs = st.surface_elevation.row(ns, i);
            std::int16_t* disc = st.col_discontinuity.row(i);
            for (int j = 1; j <= cols; ++j) {
                if (zs[j] <= top[j]) {
                    zs[j] = static_cast<float>(static_cast<double>(top[j]) + 0.01);
                    disc[j] = 0;
                    lifted = true;
                }
            }
        }
    }
    if (lifted) {
        compute_rotation_axis(st);
        compute_base_inclinations(st);
    }
    cut_tension_crack(st, whole_grid(rows, cols));
    restore_if_view(st);
}

bool trial_reach_applies(const State& st) {
    if (st.surface_type != kSurfaceEllipsoid) return false;
    for (int layer = 1; layer <= st.layer_count - 1 && layer <= 100; ++layer)
        if (is_hard_layer(st, layer)) return false;
    return true;
}

void prepare_sliding_surface(State& st, const ColumnReach& box) {
    if (!grid_ready(st) || !rows_ready(st)) return;
    cut_tension_crack(st, box);
}

// ---------------------------------------------------------------------------
// Axis of rotation

namespace {

// The axis of rotation from the toe (column jt, surface zt) and the crest (jc,
// zc) of the sliding mass; `lowest_in_column(j)` gives the lowest elevation of
// the surface along column j, over every row.
template <typename LowestInColumn>
void set_rotation_axis(State& st, int jc, int jt, float zc, float zt, LowestInColumn lowest_in_column) {
    const int cols = st.grid_cols;
    const double jm = jt + (jc - jt) / 2.0;
    const int jm_col = static_cast<int>(round_half_even(jm));
    const float zm = lowest_in_column(jm_col);

    const double ymin = st.grid_ymin;
    const double dy = st.grid_dy;
    const double yc = ymin + (jc - 1) * dy;
    const double yt = ymin + (jt - 1) * dy;
    const double ym = ymin + (jm - 1.0) * dy;
    const double cap = static_cast<double>(cols) * dy * 50.0;

    const double p1y = (yt + ym) / 2.0;
    const double p1z = (static_cast<double>(zt) + zm) / 2.0;
    const double p2y = (ym + yc) / 2.0;
    const double p2z = (static_cast<double>(zm) + zc) / 2.0;

    const double a1 = (ym == yt) ? kPi314 / 2.0 : std::atan((static_cast<double>(zm) - zt) / (ym - yt));
    double a2;
    if (yc == ym) {
        a2 = kPi314 / 2.0;
    } else {
        a2 = std::atan((static_cast<double>(zc) - zm) / (yc - ym));
        if (a1 == 0.0 && a2 == 0.0) return;  // toe, middle and crest at one level
    }

    double len;
    if (a1 == 0.0) {
        len = (p2y - p1y) / std::sin(a2);
    } else {
        const double num = (p1z - p2z) + (p1y - p2y) / std::tan(a1);
        const double den = std::cos(a2) - std::sin(a2) / std::tan(a1);
        len = (den == 0.0) ? cap : num / den;
    }
    if (len > cap) len = cap;

    st.moment_centre_y = static_cast<float>(p2y - len * std::sin(a2));
    st.moment_centre_z = static_cast<float>(p2z + len * std::cos(a2));
}

}  // namespace

void compute_rotation_axis(State& st) {
    if (grid_ready(st)) rotation_axis_in(st, whole_grid(st.grid_rows, st.grid_cols), GroundLift{});
}

namespace {

// The surface at node (i, j) as prepare_sliding_surface has it after the lift:
// what the trial built within the box, the lifted ground outside it.
float lifted_surface_at(const State& st, const GroundLift& lift, const ColumnReach& box, int i, int j) {
    if (box.holds(i, j)) return st.surface_elevation(i, j, st.surface_count);
    const auto first = lift.nodes.begin() + lift.row_first[static_cast<std::size_t>(i)];
    const auto last = lift.nodes.begin() + lift.row_first[static_cast<std::size_t>(i) + 1];
    const auto at = std::lower_bound(first, last, j, [](const GroundLift::Node& n, int col) { return n.col < col; });
    if (at != last && at->col == j) return at->zs;
    return st.surface_elevation(i, j, st.layer_count);
}

// Whether `lift` holds the lowest lifted ground of column j of this grid.
bool lowest_found_for(const State& st, const GroundLift& lift, int j) {
    const auto count = (static_cast<std::size_t>(st.grid_rows) + 2) * (static_cast<std::size_t>(st.grid_cols) + 1);
    return lift.rows == st.grid_rows && lift.cols == st.grid_cols && lift.lowest_before.size() == count &&
           lift.lowest_after.size() == count && j >= 0 && j <= st.grid_cols;
}

// What the walk of lifted_surface_at over rows 1..rows of column j gives,
// `if (z < lowest) lowest = z` from 999999: the rows before the box and after
// it from what find_ground_lift kept, the box's rows one by one.
float lowest_over_rows(const State& st, const GroundLift& lift, const ColumnReach& box, int j) {
    const int rows = st.grid_rows;
    const auto width = static_cast<std::size_t>(st.grid_cols) + 1;
    const auto at = [&](const std::vector<float>& v, int i) {
        return v[static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j)];
    };
    const int first = std::max(box.first_row, 1), last = std::min(box.last_row, rows);
    if (j < box.first_col || j > box.last_col || first > last) return at(lift.lowest_before, rows);
    float zm = at(lift.lowest_before, first - 1);
    const int ns = st.surface_count;
    for (int i = first; i <= last; ++i) {
        const float z = st.surface_elevation(i, j, ns);
        if (z < zm) zm = z;
    }
    const float after = at(lift.lowest_after, last + 1);
    return after < zm ? after : zm;
}

}  // namespace

namespace surface_parts {

// The axis of rotation of the lifted surface: the box holds the trial's
// nodes, every other node the lifted ground. The sums run over the nodes in
// the order the whole grid's do (a node whose share is 0 adds nothing). Over
// the whole grid (and nothing lifted outside it), what compute_rotation_axis
// does.
void rotation_axis_in(State& st, const ColumnReach& box, const GroundLift& lift) {
    if (st.surface_type == kSurfaceEllipsoid) return;  // a single ellipsoid keeps its centre
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const int rows = st.grid_rows;

    int jc = 0;
    int jt = 9999;
    float zc = 0.0f;
    float zt = 0.0f;
    double total = 0.0;
    const auto take = [&](int j, float zg, float zs) {
        const float d = zg - zs;
        total += d;
        if (d > 0.0f && j > jc) {
            jc = j;
            zc = zs;
        }
        if (d > 0.0f && j < jt) {
            jt = j;
            zt = zs;
        }
    };
    std::size_t k = 0;
    const std::size_t count = lift.nodes.size();
    // The lifted ground nodes outside the box before node (row, col).
    const auto outside_before = [&](int row, int col) {
        for (; k < count; ++k) {
            const GroundLift::Node& n = lift.nodes[k];
            if (n.row > row || (n.row == row && n.col >= col)) break;
            if (!box.holds(n.row, n.col)) take(n.col, st.surface_elevation(n.row, n.col, nl), n.zs);
        }
    };
    for (int i = box.first_row; i <= box.last_row; ++i) {
        outside_before(i, box.first_col);
        const float* zg = st.surface_elevation.row(nl, i);
        const float* zs = st.surface_elevation.row(ns, i);
        for (int j = box.first_col; j <= box.last_col; ++j) take(j, zg[j], zs[j]);
    }
    outside_before(rows + 1, 0);
    if (!(total > 0.0)) return;  // no sliding mass

    set_rotation_axis(st, jc, jt, zc, zt, [&](int jm_col) {
        if (lowest_found_for(st, lift, jm_col)) return lowest_over_rows(st, lift, box, jm_col);
        float zm = 999999.0f;
        for (int i = 1; i <= rows; ++i) {
            const float z = lifted_surface_at(st, lift, box, i, jm_col);
            if (z < zm) zm = z;
        }
        return zm;
    });
}

// The nodes of rows first_row..last_row of the box lowered to the ground
// where they lie above it.
void lower_to_ground(State& st, const ColumnReach& box, int first_row, int last_row) {
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    for (int i = first_row; i <= last_row; ++i) {
        const float* zg = st.surface_elevation.row(nl, i);
        float* zs = st.surface_elevation.row(ns, i);
        for (int j = box.first_col; j <= box.last_col; ++j)
            if (zs[j] > zg[j]) zs[j] = zg[j];
    }
}

// The inclinations of the nodes of rows first_row..last_row of the box from
// their neighbours (outside the box: the ground), the box lowered to the
// ground already. Writes those rows' inclinations and slopes only.
void inclinations_in_rows(State& st, const ColumnReach& box, int first_row, int last_row, bool with_angles) {
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const double dx = st.grid_dx;
    const double dy = st.grid_dy;
    const auto row_of = [&](int i) {
        return box.holds_row(i) ? st.surface_elevation.row(ns, i) : st.surface_elevation.row(nl, i);
    };
    for (int i = first_row; i <= last_row; ++i) {
        const float* z = st.surface_elevation.row(ns, i);
        const float* zg = st.surface_elevation.row(nl, i);
        const float* zprev = i > 1 ? row_of(i - 1) : nullptr;
        const float* znext = i < rows ? row_of(i + 1) : nullptr;
        const auto along = [&](int j) { return j >= box.first_col && j <= box.last_col ? z[j] : zg[j]; };
        float* incx = st.col_base_inclination_x.row(i);
        float* incy = st.col_base_inclination_y.row(i);
        float* slope_x = st.col_base_slope_x.row(i);
        float* slope_y = st.col_base_slope_y.row(i);
        for (int j = box.first_col; j <= box.last_col; ++j) {
            if (rows == 1) {
                incx[j] = 0.0f;
                slope_x[j] = 0.0f;
            } else {
                double s;
                if (i == 1) s = (static_cast<double>(znext[j]) - z[j]) / dx;
                else if (i == rows) s = (static_cast<double>(z[j]) - zprev[j]) / dx;
                else s = (static_cast<double>(znext[j]) - zprev[j]) / 2.0 / dx;
                slope_x[j] = static_cast<float>(s);
                if (with_angles) incx[j] = static_cast<float>(std::atan(s));
            }
            // A single column has no neighbour along Y: its base is taken level.
            if (cols == 1) {
                incy[j] = 0.0f;
                slope_y[j] = 0.0f;
            } else {
                double s;
                if (j == 1) s = (static_cast<double>(along(j + 1)) - z[j]) / dy;
                else if (j == cols) s = (static_cast<double>(z[j]) - along(j - 1)) / dy;
                else s = (static_cast<double>(along(j + 1)) - along(j - 1)) / 2.0 / dy;
                slope_y[j] = static_cast<float>(s);
                if (with_angles) incy[j] = static_cast<float>(std::atan(s));
            }
        }
    }
}

// The base inclinations within the box, the ground being the surface
// everywhere outside it: the nodes of the box lowered to the ground, and
// their inclinations from their neighbours (outside the box: the ground).
// Over the whole grid, what compute_base_inclinations does.
void base_inclinations_in(State& st, const ColumnReach& box, bool with_angles) {
    lower_to_ground(st, box, box.first_row, box.last_row);
    inclinations_in_rows(st, box, box.first_row, box.last_row, with_angles);
}

}  // namespace surface_parts

// ---------------------------------------------------------------------------
// Check

namespace {

void check_surface_in(State& st, const ColumnReach& box) {
    restart_solution_messages(st);
    st.trial_failed = kFalse;
    // The crack warning of the preparation belongs to this surface's messages;
    // restarting the list must not lose it.
    if (st.tension_crack_too_deep) add_solution_message(st, kCrackTooDeep);

    if (!grid_ready(st)) {
        add_solution_message(st, "  SURFACE DOES NOT INTERSECT GEOMETRY");
        st.trial_failed = kTrue;
        return;
    }
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const auto& z = st.surface_elevation;

    // Row by row, along the rows as they lie in memory; outside the box the
    // surface lies on the ground.
    bool intersects = false;
    const int last_row = box.last_row < rows ? box.last_row : rows;
    const int first_col = box.first_col > 1 ? box.first_col : 1;
    const int last_col = box.last_col < cols ? box.last_col : cols;
    for (int i = box.first_row > 1 ? box.first_row : 1; i <= last_row && !intersects; ++i) {
        const float* zs = z.row(ns, i);
        const float* zg = z.row(nl, i);
        for (int j = first_col; j <= last_col; ++j)
            if (zs[j] != zg[j]) {
                intersects = true;
                break;
            }
    }
    if (!intersects) {
        add_solution_message(st, "  SURFACE DOES NOT INTERSECT GEOMETRY");
        st.trial_failed = kTrue;
        return;
    }

    // The edges of the grid: only where the box meets them can the surface lie
    // below the ground there.
    if (box.first_col <= 1 || box.last_col >= cols) {
        for (int i = box.first_row > 1 ? box.first_row : 1; i <= last_row; ++i) {
            if (z(i, 1, ns) < z(i, 1, nl) || z(i, cols, ns) < z(i, cols, nl)) {
                st.trial_failed = kTrue;
                add_solution_message(st, "SLIDING SURFACE OUTSIDE PROBLEM BOUNDARY IN MOTION DIRECTION");
                break;
            }
        }
    }

    if (box.first_row <= 1 || box.last_row >= rows) {
        for (int j = first_col; j <= last_col; ++j) {
            if (z(1, j, ns) < z(1, j, nl) || z(rows, j, ns) < z(rows, j, nl)) {
                if (rows > 1) add_solution_message(st, "SLIDING SURFACE OUTSIDE PROBLEM BOUNDARY IN LATERAL DIRECTION");
                break;
            }
        }
    }
}

}  // namespace

void check_sliding_surface(State& st) { check_surface_in(st, whole_grid(st.grid_rows, st.grid_cols)); }

void check_sliding_surface(State& st, const ColumnReach& box) { check_surface_in(st, box); }

void reset_force_results(State& st) {
    int forces = st.external_force_count;
    if (forces > st.external_force_vertical_skipped.upper()) forces = st.external_force_vertical_skipped.upper();
    for (int k = 1; k <= forces; ++k) {
        st.external_force_vertical_skipped(k) = 0;
        st.external_force_horizontal_skipped(k) = 0;
    }
    if (!rows_ready(st)) return;
    for (int i = 1; i <= st.grid_rows; ++i) {
        st.row_toe_thrust(i) = 0.0f;
        st.row_crack_thrust(i) = 0.0f;
    }
}

namespace {

// The ellipsoid, the wedge planes or their composite built again from their
// set-up and prepared; false for any other kind of surface.
bool build_ellipsoid_or_wedge_again(State& st) {
    switch (st.surface_type) {
    case kSurfaceEllipsoid:
        clear_sliding_surface(st);
        build_ellipsoid_surface(st);
        prepare_sliding_surface(st);
        return true;
    case kSurfaceWedge:
    case kSurfaceCompositeEllipsoid:
        clear_sliding_surface(st);
        if (st.surface_type == kSurfaceCompositeEllipsoid) build_ellipsoid_surface(st);
        build_wedge_surface(st);
        prepare_sliding_surface(st);
        compute_rotation_axis(st);
        return true;
    default: return false;
    }
}

// A general surface whose elevations were just interpolated from the
// cross-sections made ready, or its composite with the wedge planes built
// over it, as the cross-section editor's Continue does.
void ready_general_from_sections(State& st) {
    if (st.surface_type == kSurfaceGeneral) {
        ready_general_surface(st);
        return;
    }
    compute_base_inclinations(st);
    build_wedge_surface(st);
    prepare_sliding_surface(st);
    compute_rotation_axis(st);
}

}  // namespace

std::string build_sliding_surface_again(State& st) {
    if (!grid_ready(st)) return kSurfaceNotBuiltAgain;
    const int ns = st.surface_count;
    if (build_ellipsoid_or_wedge_again(st)) return {};
    switch (st.surface_type) {
    case kSurfaceGeneral:
    case kSurfaceCompositeGeneral: {
        const std::int16_t type = st.surface_type;
        // Read from the grid file: a general surface says so itself; the
        // wedge planes laid over one clear that mark, and its input method
        // tells.
        const bool from_file = type == kSurfaceGeneral ? st.sliding_surface_from_grid_file != kFalse
                                                       : st.surface_input_method(ns) == kInputGridFile;
        if (from_file) {
            // As the read of the file made it ready, then (for a composite)
            // the wedge planes' Continue over it.
            const KeptSurface& read = st.sliding_surface_as_read;
            if (!read.holds(st.surface_elevation.rows(), st.surface_elevation.cols())) return kGridFileSurfaceNotAtHand;
            std::copy(read.values().begin(), read.values().end(), st.surface_elevation.surface(ns));
            ready_general_surface(st);
            if (type == kSurfaceCompositeGeneral) {
                st.surface_type = kSurfaceCompositeGeneral;
                build_wedge_surface(st);
                prepare_sliding_surface(st);
                compute_rotation_axis(st);
            }
            return {};
        }
        if (st.surface_input_method(ns) != kInputCrossSections || section_without_sliding_line(st) != 0)
            return kSurfaceNotBuiltAgain;
        // As the cross-section editor's Continue builds it from the sections.
        interpolate_surface_from_sections(st, ns);
        ready_general_from_sections(st);
        return {};
    }
    default: return kSurfaceNotBuiltAgain;
    }
}

void rebuild_surfaces_keeping_sliding_surface(State& st) {
    rebuild_all_surfaces(st);
    if (st.sliding_surface_defined == kFalse || !grid_ready(st)) return;
    const bool from_sections = st.surface_input_method(st.surface_count) == kInputCrossSections;
    const bool general = is_general_surface(st.surface_type);
    // The rebuild leaves a surface read from its grid file as it was.
    if (general && (!from_sections || st.sliding_surface_from_grid_file != kFalse)) return;
    if (build_ellipsoid_or_wedge_again(st)) return;
    switch (st.surface_type) {
    case kSurfaceGeneral:
    case kSurfaceCompositeGeneral:
        if (section_without_sliding_line(st) != 0) break;
        ready_general_from_sections(st);
        return;
    default: break;
    }
    clear_sliding_surface(st);
    st.sliding_surface_defined = kFalse;
    withhold_solving(main_window_or_silent(st.services.main_window));
}

}  // namespace vek
