// The trial surfaces of the searches: an ellipsoid, with the wedge planes of a
// composite surface, lifted above the hard layers, built within a box of the grid
// by bands of rows, and the ground lift they share.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/row_bands.h"
#include "analysis/shared_rows.h"
#include "analysis/sliding_surface.h"
#include "analysis/sliding_surface_parts.h"
#include "model/interpolation.h"
#include "model/project_codes.h"
#include "model/state.h"

namespace vek {

using namespace surface_parts;

// ---------------------------------------------------------------------------
// Trials of composite surfaces and hard layers

bool trial_box_applies(const State& st) {
    return st.surface_type == kSurfaceEllipsoid || st.surface_type == kSurfaceCompositeEllipsoid;
}

namespace {

// The lifted ground of row i (the ground, or the surface a lifted node has
// after the lift), columns 0..cols.
void lifted_ground_row(const State& st, const GroundLift& lift, int i, std::vector<float>& z) {
    const float* zg = st.surface_elevation.row(st.layer_count, i);
    std::copy(zg, zg + st.grid_cols + 1, z.begin());
    for (int k = lift.row_first[static_cast<std::size_t>(i)]; k < lift.row_first[static_cast<std::size_t>(i) + 1];
         ++k) {
        const GroundLift::Node& n = lift.nodes[static_cast<std::size_t>(k)];
        z[static_cast<std::size_t>(n.col)] = n.zs;
    }
}

// GroundLift::lowest_before and lowest_after. The axis takes the lowest of a
// column as `if (z < lowest) lowest = z` from 999999, row after row; the
// running value after row i is lowest_before. Over rows i..rows the value kept
// is the first that none after it is below: row i's own when it is not above
// the lowest of the rows after it (a value that is not a number never is).
void find_lowest_lifted_ground(const State& st, GroundLift& lift) {
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    const auto width = static_cast<std::size_t>(cols) + 1;
    const auto count = (static_cast<std::size_t>(rows) + 2) * width;
    lift.lowest_before.assign(count, 999999.0f);
    lift.lowest_after.assign(count, std::numeric_limits<float>::infinity());
    std::vector<float> z(width);
    for (int i = 1; i <= rows; ++i) {
        lifted_ground_row(st, lift, i, z);
        const float* before = lift.lowest_before.data() + static_cast<std::size_t>(i - 1) * width;
        float* here = lift.lowest_before.data() + static_cast<std::size_t>(i) * width;
        for (std::size_t j = 0; j < width; ++j) here[j] = z[j] < before[j] ? z[j] : before[j];
    }
    for (int i = rows; i >= 1; --i) {
        lifted_ground_row(st, lift, i, z);
        const float* after = lift.lowest_after.data() + static_cast<std::size_t>(i + 1) * width;
        float* here = lift.lowest_after.data() + static_cast<std::size_t>(i) * width;
        for (std::size_t j = 0; j < width; ++j) here[j] = z[j] <= after[j] ? z[j] : after[j];
    }
    lift.rows = rows;
    lift.cols = cols;
}

void find_lifted_nodes(const State& st, GroundLift& lift) {
    if (!grid_ready(st)) return;
    const int nl = st.layer_count;
    const int rows = st.grid_rows;
    const int cols = st.grid_cols;
    for (int layer = 1; layer <= nl - 1; ++layer)
        if (is_hard_layer(st, layer)) lift.any_hard_layer = true;
    lift.row_first.assign(static_cast<std::size_t>(rows) + 2, 0);
    if (!lift.any_hard_layer) return;
    // Row by row, the hard layers in the order prepare_sliding_surface takes
    // them, on a node that holds the ground.
    std::vector<float> z(static_cast<std::size_t>(cols) + 1);
    std::vector<char> lifted(static_cast<std::size_t>(cols) + 1);
    for (int i = 1; i <= rows; ++i) {
        lift.row_first[static_cast<std::size_t>(i)] = static_cast<int>(lift.nodes.size());
        const float* zg = st.surface_elevation.row(nl, i);
        std::copy(zg + 1, zg + cols + 1, z.begin() + 1);
        std::fill(lifted.begin(), lifted.end(), 0);
        for (int layer = 1; layer <= nl - 1; ++layer) {
            if (!is_hard_layer(st, layer)) continue;
            const float* top = st.surface_elevation.row(layer, i);
            for (int j = 1; j <= cols; ++j) {
                if (z[static_cast<std::size_t>(j)] <= top[j]) {
                    z[static_cast<std::size_t>(j)] = static_cast<float>(static_cast<double>(top[j]) + 0.01);
                    lifted[static_cast<std::size_t>(j)] = 1;
                }
            }
        }
        for (int j = 1; j <= cols; ++j) {
            const float zl = z[static_cast<std::size_t>(j)];
            const float d = zg[j] - zl;
            if (lifted[static_cast<std::size_t>(j)] != 0 || !(d == 0.0f))
                lift.nodes.push_back(GroundLift::Node{i, j, zl, lifted[static_cast<std::size_t>(j)] != 0});
        }
    }
    lift.row_first[static_cast<std::size_t>(rows) + 1] = static_cast<int>(lift.nodes.size());
    if (st.surface_type == kSurfaceCompositeEllipsoid) find_lowest_lifted_ground(st, lift);
}

}  // namespace

void find_ground_lift(const State& st, GroundLift& out) {
    // Made aside and handed over whole: a search that runs out of memory here
    // finds them again at its next trial.
    out = GroundLift{};
    GroundLift lift;
    find_lifted_nodes(st, lift);
    lift.made = true;
    out = std::move(lift);
}

namespace {

// The box clipped to the grid.
ColumnReach clipped(const State& st, const ColumnReach& box) {
    return ColumnReach{std::max(box.first_row, 1), std::min(box.last_row, static_cast<int>(st.grid_rows)),
                       std::max(box.first_col, 1), std::min(box.last_col, static_cast<int>(st.grid_cols))};
}

// Whether a hard layer lifts the surface at a ground node outside the box.
bool lifts_outside(const GroundLift& lift, const ColumnReach& box) {
    for (const GroundLift::Node& n : lift.nodes)
        if (n.lifted && !box.holds(n.row, n.col)) return true;
    return false;
}

// The surface within rows first_row..last_row of the box kept 0.01 above the
// top of every hard layer it reaches, each node by itself; whether any was
// lifted.
bool lift_above_hard_layers(State& st, const ColumnReach& box, int first_row, int last_row) {
    const int ns = st.surface_count;
    const int nl = st.layer_count;
    bool lifted = false;
    for (int layer = 1; layer <= nl - 1; ++layer) {
        if (!is_hard_layer(st, layer)) continue;
        for (int i = first_row; i <= last_row; ++i) {
            const float* top = st.surface_elevation.row(layer, i);
            float* zs = st.surface_elevation.row(ns, i);
            std::int16_t* disc = st.col_discontinuity.row(i);
            for (int j = box.first_col; j <= box.last_col; ++j) {
                if (zs[j] <= top[j]) {
                    zs[j] = static_cast<float>(static_cast<double>(top[j]) + 0.01);
                    disc[j] = 0;
                    lifted = true;
                }
            }
        }
    }
    return lifted;
}

}  // namespace

void prepare_sliding_surface(State& st, const ColumnReach& box, const GroundLift& lift, bool with_angles) {
    if (!grid_ready(st) || !rows_ready(st)) return;
    const ColumnReach b = clipped(st, box);
    // Hard layers: within the box as on the whole grid; outside it the
    // surface is the ground, lifted where find_ground_lift found it.
    bool lifted = lift_above_hard_layers(st, b, b.first_row, b.last_row);
    if (!lifted) lifted = lifts_outside(lift, b);
    if (lifted) {
        // The lifted ground outside the box goes back to the ground when the
        // inclinations are computed; the axis sees it first.
        rotation_axis_in(st, b, lift);
        base_inclinations_in(st, b, with_angles);
    }
    cut_tension_crack(st, box);
}

namespace {

// The rows of a trial's surface built in bands: the nodes of `ground` put back
// to the ground, then the ellipsoid over the box, the wedge planes of a
// composite surface and the lift above the hard layers, each node in the order
// the builders take it, by the one band that holds its row.
class TrialSurfaceRows final : public RowBands::Work {
public:
    TrialSurfaceRows(State& st, const ColumnReach& ground, bool ground_angles, const ColumnReach& box, bool with_angles,
                     bool planes, bool lift)
        : st_(st), ground_(ground), box_(box), ground_angles_(ground_angles), with_angles_(with_angles), lift_(lift) {
        if (planes) {
            plane_count_ = wedge_plane_count(st);
            for (int n = 1; n <= plane_count_; ++n) planes_[static_cast<std::size_t>(n - 1)] = wedge_plane(st, n);
        }
    }
    void rows(int first_row, int last_row) override {
        const int gfirst = std::max(first_row, ground_.first_row), glast = std::min(last_row, ground_.last_row);
        // The nodes of the box are built whole below: only the ground beside
        // the box is put back, unless it zeroes angles the build leaves.
        if (gfirst <= glast && (with_angles_ || !ground_angles_))
            restore_ground_beside(st_, ground_, box_, gfirst, glast, ground_angles_);
        else if (gfirst <= glast)
            restore_ground_nodes(st_, ColumnReach{gfirst, glast, ground_.first_col, ground_.last_col}, ground_angles_);
        const int first = std::max(first_row, box_.first_row), last = std::min(last_row, box_.last_row);
        if (first > last) return;
        lower(build_ellipsoid_nodes(st_, ColumnReach{first, last, box_.first_col, box_.last_col}, with_angles_));
        for (int n = 0; n < plane_count_; ++n)
            lay_wedge_plane(st_, planes_[static_cast<std::size_t>(n)], first, last, box_.first_col, box_.last_col,
                            with_angles_);
        if (lift_ && lift_above_hard_layers(st_, box_, first, last)) lifted_.store(true, std::memory_order_relaxed);
    }
    bool lifted() const { return lifted_.load(std::memory_order_relaxed); }
    // The box of the nodes the ellipsoid lowered below the ground, over every
    // band (once all are done).
    ColumnReach lowered() const {
        const ColumnReach r{lowered_[0].load(std::memory_order_relaxed), lowered_[1].load(std::memory_order_relaxed),
                            lowered_[2].load(std::memory_order_relaxed), lowered_[3].load(std::memory_order_relaxed)};
        return r.empty() ? ColumnReach{} : r;
    }

private:
    // Adds a band's lowered nodes to the box.
    void lower(const ColumnReach& band) {
        if (band.empty()) return;
        const auto least = [](std::atomic<int>& v, int x) {
            int now = v.load(std::memory_order_relaxed);
            while (x < now && !v.compare_exchange_weak(now, x, std::memory_order_relaxed)) {}
        };
        const auto most = [](std::atomic<int>& v, int x) {
            int now = v.load(std::memory_order_relaxed);
            while (x > now && !v.compare_exchange_weak(now, x, std::memory_order_relaxed)) {}
        };
        least(lowered_[0], band.first_row);
        most(lowered_[1], band.last_row);
        least(lowered_[2], band.first_col);
        most(lowered_[3], band.last_col);
    }

    State& st_;
    const ColumnReach ground_, box_;  // clipped to the grid
    const bool ground_angles_, with_angles_, lift_;
    int plane_count_ = 0;
    std::array<WedgePlane, decltype(State::plane_x)::upper()> planes_{};
    std::atomic<bool> lifted_{false};
    // First row, last row, first column, last column (empty to begin with).
    std::atomic<int> lowered_[4] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
};

long long nodes_of(const ColumnReach& box) {
    if (box.empty()) return 0;
    return static_cast<long long>(box.last_row - box.first_row + 1) * (box.last_col - box.first_col + 1);
}

}  // namespace

ColumnReach build_trial_surface(State& st, const ColumnReach& ground, bool ground_angles, const ColumnReach& box,
                                bool with_angles, const GroundLift& lift, RowHelp* help) {
    st.tension_crack_too_deep = kFalse;
    const bool reach = trial_reach_applies(st);
    const bool ready = grid_ready(st);
    const bool prepared = ready && rows_ready(st);
    const ColumnReach b = clipped(st, box);
    // A single ellipsoid holds the sliding mass only where it lowered the
    // surface (the tension crack only raises nodes to the ground).
    ColumnReach reached = b;
    bool lifted = false;
    if (ready) {
        st.sliding_surface_from_grid_file = kFalse;
        const ColumnReach g = clipped(st, ground);
        TrialSurfaceRows work(st, g, ground_angles, b, with_angles,
                              !reach && st.surface_type == kSurfaceCompositeEllipsoid, !reach && prepared);
        int first = st.grid_rows + 1, last = 0;
        for (const ColumnReach* r : {&g, &b}) {
            if (r->empty()) continue;
            first = std::min(first, r->first_row);
            last = std::max(last, r->last_row);
        }
        share_rows(help, first, last, nodes_of(g) + nodes_of(b), work);
        lifted = work.lifted();
        if (reach) reached = work.lowered();
        st.node_x = grid_node_x(st, st.grid_rows);
        st.node_y = grid_node_y(st, st.grid_cols);
    }
    st.moment_centre_y = st.trial_centre_y;
    st.moment_centre_z = st.trial_centre_z;
    if (!prepared) return reached;
    if (!reach) {
        if (!lifted) lifted = lifts_outside(lift, b);
        if (lifted) {
            // The lifted ground outside the box goes back to the ground when the
            // inclinations are computed; the axis sees it first. The axis adds
            // its sums node after node, here; the nodes are lowered, then
            // inclined from their lowered neighbours, in bands.
            rotation_axis_in(st, b, lift);
            if (!b.empty()) {
                RowsBy lowered([&](int first, int last) { lower_to_ground(st, b, first, last); });
                share_rows(help, b.first_row, b.last_row, nodes_of(b), lowered);
                RowsBy inclined([&](int first, int last) { inclinations_in_rows(st, b, first, last, with_angles); });
                share_rows(help, b.first_row, b.last_row, nodes_of(b), inclined);
            }
        }
    }
    cut_tension_crack(st, box);
    return reached;
}

}  // namespace vek
