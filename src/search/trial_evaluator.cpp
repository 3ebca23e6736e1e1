#include "search/trial_evaluator.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/node_layers.h"
#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/free_memory.h"
#include "render/force_arrows.h"

namespace vek {

bool usable_factor_of_safety(float fs) { return fs > 0.0f && std::isfinite(fs); }

// The solution window as a silent trial sees it: only the yield goes through,
// throttled by time, and an abort request that came in with it is dropped.
class StateTrialEvaluator::Port final : public SolutionPort {
public:
    Port(SolutionPort& window, State& ctx, std::chrono::milliseconds interval)
        : window_(window), ctx_(ctx), interval_(interval) {}
    void clear_solution_window() override {}
    void draw_active_columns_frame() override {}
    double scale_height() const override { return window_.scale_height(); }
    void draw_column(double, double, double, double, long) override {}
    void print_iteration(const std::vector<std::string>&) override {}
    bool ask_balance_lateral_forces(const std::string&) override { return false; }
    void show_solution_printout() override {}
    void process_events() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_) return;
        window_.process_events();
        last_ = std::chrono::steady_clock::now();
        ctx_.solution_abort_requested = kFalse;
    }

private:
    SolutionPort& window_;
    State& ctx_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

StateTrialEvaluator::StateTrialEvaluator(State& context, std::chrono::milliseconds yield_interval) : ctx_(context) {
    saved_port_ = ctx_.services.solution;
    saved_dialogs_ = ctx_.services.dialogs;
    port_ = std::make_unique<Port>(solution_or_silent(saved_port_), ctx_, yield_interval);
    ctx_.services.solution = port_.get();
    ctx_.services.dialogs = &silent_dialogs();  // a silent trial shows nothing
}

StateTrialEvaluator::~StateTrialEvaluator() {
    ctx_.services.solution = saved_port_;
    ctx_.services.dialogs = saved_dialogs_;
}

ColumnReach StateTrialEvaluator::build_surface(float centre_y, float centre_z, float radius, bool trial) {
    ctx_.trial_centre_y = centre_y;
    ctx_.trial_centre_z = centre_z;
    ctx_.trial_radius = radius;
    built_y_ = centre_y;
    built_z_ = centre_z;
    built_r_ = radius;
    // A composite surface or a hard layer: the trials evaluated are built
    // over their box too (see trial_box_applies); the surfaces built for the
    // project (the drawings, the end of the search) take the whole grid.
    const bool reach = trial_reach_applies(ctx_);
    if (!reach && !(trial && trial_box_applies(ctx_))) {
        ground_outside_ = false;
        clear_sliding_surface(ctx_);
        build_ellipsoid_surface(ctx_);
        if (ctx_.surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(ctx_);
        prepare_sliding_surface(ctx_);
        built_reach_ = whole_grid(ctx_.grid_rows, ctx_.grid_cols);
        return built_reach_;
    }
    // Only what the previous trial built goes back to the ground; the first
    // trial puts the ground everywhere.
    if (!ground_outside_) {
        prev_ = whole_grid(ctx_.grid_rows, ctx_.grid_cols);
        prev_angles_ = true;
        ground_outside_ = true;
    }
    const ColumnReach box = ellipsoid_reach(ctx_);
    built_reach_ = box;
    if (trial) {
        // A trial evaluated writes the slopes its solution reads and not the
        // angles (the surfaces built for the project write both); the angles
        // the trial leaves in its box are those the ground put back, 0. Its
        // rows are shared with the idle workers, when there are some and the
        // box is large. The ground nodes a hard layer lifts are found before
        // the surface is touched.
        if (!reach && shared_lift_ == nullptr && !lift_.made) find_ground_lift(ctx_, lift_);
        // What the surface holds apart from the ground lies within the box it
        // gives back (for a single ellipsoid, the nodes it lowered).
        const ColumnReach built =
            build_trial_surface(ctx_, prev_, prev_angles_, box, false, shared_lift_ != nullptr ? *shared_lift_ : lift_,
                                ctx_.services.row_help);
        prev_ = built;
        prev_angles_ = false;
        return built;
    }
    // A surface built for the project (a single ellipsoid: the others take
    // the whole grid above).
    if (bands_ != nullptr) {
        build_ellipsoid_surface_in_bands(ctx_, prev_, box, *bands_);
    } else {
        restore_ground_surface(ctx_, prev_, prev_angles_);
        build_ellipsoid_surface(ctx_, box);
    }
    prepare_sliding_surface(ctx_, box);
    prev_ = box;
    prev_angles_ = true;
    return box;
}

std::shared_ptr<const NodeLayers> StateTrialEvaluator::node_layers_to_share() {
    // Made anew when the copy no longer serves the context (its layers were
    // changed): its rows are made again as the solutions ask for them.
    if (layers_ != nullptr && layers_->serves(ctx_)) return layers_;
    layers_.reset();
    // Only a copy that takes a small part of the memory left: the solutions
    // read the surfaces as well (the same values), only slower.
    if (layers_refused_ && refused_revision_ == ctx_.project_revision) return nullptr;
    if (!NodeLayers::pays_for(ctx_)) return nullptr;  // the solutions read the surfaces
    const std::size_t bytes = NodeLayers::bytes_for(ctx_);
    const MemoryRoom room = memory_room();
    if (bytes == 0 || bytes > room.writable / 4 || bytes > room.mappable / 4) {
        layers_refused_ = true;
        refused_revision_ = ctx_.project_revision;
        return nullptr;
    }
    try {
        layers_ = std::make_shared<const NodeLayers>(ctx_);
    } catch (const std::bad_alloc&) {
        layers_refused_ = true;
        refused_revision_ = ctx_.project_revision;
        return nullptr;
    }
    return layers_;
}

namespace {

// Lends node-major layer elevations to the solutions of a state for as long as
// it lives (nothing when the state has no solver workspace yet).
class LentLayers {
public:
    LentLayers(State& st, const NodeLayers* layers) : ws_(st.solver_workspace.find()) {
        if (ws_ != nullptr) ws_->node_layers = layers;
    }
    ~LentLayers() {
        if (ws_ != nullptr) ws_->node_layers = nullptr;
    }
    LentLayers(const LentLayers&) = delete;
    LentLayers& operator=(const LentLayers&) = delete;

private:
    SolverWorkspace* ws_;
};

}  // namespace

void StateTrialEvaluator::solve(const ColumnReach& box) {
    ctx_.show_solution = kFalse;
    const std::shared_ptr<const NodeLayers> layers =
        shared_layers_ != nullptr ? shared_layers_ : node_layers_to_share();
    const LentLayers lent(ctx_, layers.get());
    const bool rigorous = uses_interslice_forces(ctx_.analysis_method);
    const bool whole =
        box.first_row <= 1 && box.last_row >= ctx_.grid_rows && box.first_col <= 1 && box.last_col >= ctx_.grid_cols;
    if (whole) {
        if (rigorous) solve_spencer_morgenstern_price(ctx_);
        else solve_bishop_janbu(ctx_);
    } else {
        if (rigorous) solve_spencer_morgenstern_price(ctx_, box);
        else solve_bishop_janbu(ctx_, box);
    }
    solved_by_box_ = !whole;
    solved_any_ = true;
    solved_reach_.add(box);
    solved_reach_.add(built_reach_);
    solved_y_ = built_y_;
    solved_z_ = built_z_;
    solved_r_ = built_r_;
}

TrialStatus StateTrialEvaluator::evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) {
    unsettled_ = true;
    try {
        const ColumnReach box = build_surface(centre_y, centre_z, radius, true);
        check_sliding_surface(ctx_, box);
        if (ctx_.trial_failed) return TrialStatus::CheckFailed;
        solve(box);
    } catch (const std::bad_alloc&) {
        return TrialStatus::OutOfMemory;
    }
    out = trial_solution_of(ctx_);
    ++trials_solved_;
    active_columns_ += ctx_.active_column_count;
    if (ctx_.solution_out_of_memory != kFalse) return TrialStatus::OutOfMemory;
    return usable_factor_of_safety(out.factor_of_safety) ? TrialStatus::Solved : TrialStatus::SolutionFailed;
}

void StateTrialEvaluator::build(float centre_y, float centre_z, float radius) {
    build_surface(centre_y, centre_z, radius);
    compute_max_force(ctx_);
}

void StateTrialEvaluator::assume_ground_outside() {
    ground_outside_ = true;
    prev_ = ColumnReach{};
    prev_angles_ = false;
}

ColumnReach StateTrialEvaluator::ground_to_restore() const {
    return ground_outside_ ? prev_ : whole_grid(ctx_.grid_rows, ctx_.grid_cols);
}

namespace {

template <typename T>
void clear_value(T& v) {
    if (v != T{}) v = T{};
}

}  // namespace

void clear_column_results(State& st, const ColumnReach& box) {
    const int last_row = std::min(box.last_row, static_cast<int>(st.grid_rows));
    const int last_col = std::min(box.last_col, static_cast<int>(st.grid_cols));
    const int first_col = std::max(box.first_col, 1);
    for (int i = std::max(box.first_row, 1); i <= last_row; ++i) {
        clear_inactive_columns(st, i, first_col, last_col);
        float* material = st.col_base_material.row(i);
        double* ratio = st.col_internal_strength_ratio.row(i);
        float* interslice = st.col_interslice_force.row(i);
        for (int j = first_col; j <= last_col; ++j) {
            clear_value(material[j]);
            clear_value(ratio[j]);
            clear_value(interslice[j]);
        }
    }
}

void StateTrialEvaluator::settle(const TrialPoint* last_solved, const TrialPoint& last_built,
                                 const ColumnReach& solved_reach) {
    // The next search finds the ground nodes a hard layer lifts again (the
    // project may change between searches).
    lift_ = GroundLift{};
    solved_by_box_ = false;
    if (last_solved != nullptr) {
        // What earlier trials left where the last one does not reach goes, so
        // that the results are those of the last trial alone however the
        // trials before it ran.
        clear_column_results(ctx_, solved_reach);
        build_surface(last_solved->centre_y, last_solved->centre_z, last_solved->radius);
        check_sliding_surface(ctx_);
        solve(whole_grid(ctx_.grid_rows, ctx_.grid_cols));
        solved_by_box_ = false;
        if (last_solved->centre_y == last_built.centre_y && last_solved->centre_z == last_built.centre_z &&
            last_solved->radius == last_built.radius)
            return;
    }
    const ColumnReach box = build_surface(last_built.centre_y, last_built.centre_z, last_built.radius);
    check_sliding_surface(ctx_, box);
}

void StateTrialEvaluator::finish_trials() {
    if (!unsettled_) return;
    unsettled_ = false;
    const TrialPoint solved{solved_y_, solved_z_, solved_r_};
    const TrialPoint built{built_y_, built_z_, built_r_};
    const ColumnReach reach = solved_reach_;
    settle(solved_any_ ? &solved : nullptr, built, reach);
    solved_reach_ = ColumnReach{};
    solved_any_ = false;
}

}  // namespace vek
