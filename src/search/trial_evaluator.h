#pragma once
// The search's trials on a real project: each one builds the trial ellipsoid on
// the grid of its trial context (a State), adds the wedge planes of a composite
// surface, prepares and checks it, and solves it by the context's analysis
// method, silently.
//
// Everything a trial writes (the sliding surface, the per-column and per-row
// results, the solution totals and messages) lies in its context and nowhere
// else, so separate contexts can run trials side by side. While the evaluator
// exists the context's solution window and dialogs are the evaluator's own: the
// solver's yield to the event loop goes to the window that was set, at most
// once every 20 ms; an abort request (Esc on the solution picture) does not
// reach a silent trial; the not-converging box is not shown (the search counts
// the failed trials instead). Both are given back when the evaluator goes.
#include <chrono>
#include <cstdint>
#include <memory>

#include "analysis/column_model.h"
#include "analysis/node_layers.h"
#include "analysis/row_bands.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "platform/dialogs.h"
#include "search/search_engine.h"

namespace vek {

class StateTrialEvaluator final : public TrialEvaluator {
public:
    // The centre X and aspect ratio of the trials are the context's
    // trial_centre_x and trial_aspect_ratio (begin_search sets them).
    // The solver's yield reaches the window at most once per `yield_interval`.
    explicit StateTrialEvaluator(State& context,
                                 std::chrono::milliseconds yield_interval = std::chrono::milliseconds(20));
    ~StateTrialEvaluator() override;
    StateTrialEvaluator(const StateTrialEvaluator&) = delete;
    StateTrialEvaluator& operator=(const StateTrialEvaluator&) = delete;

    TrialStatus evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) override;
    void build(float centre_y, float centre_z, float radius) override;
    void finish_trials() override;
    const State& context() const override { return ctx_; }

    // For a context made to run trials beside the project: every node the
    // trials will read outside the box of the trial built last already holds
    // the ground as its sliding surface, with zero inclinations and no
    // discontinuity, so the first trial need not put the ground on the whole
    // grid.
    void assume_ground_outside();
    // The trials evaluated here read the ground nodes a hard layer lifts from
    // `lift` (found on a project of this grid, ground and layers; it must
    // outlive the evaluator) rather than finding them themselves.
    void read_ground_lift_from(const GroundLift& lift) { shared_lift_ = &lift; }
    // The layer elevations laid out node by node that the solutions here are
    // lent (see NodeLayers): made here for this context at the first solution
    // (or now, by node_layers_to_share), unless read from another evaluator's
    // (`layers`; it serves a context whose layers are lent by the state it
    // was made for).
    void read_node_layers_from(std::shared_ptr<const NodeLayers> layers) { shared_layers_ = std::move(layers); }
    // This evaluator's own copy, made now when there is none yet or it no
    // longer serves the context (nullptr when there is no room for it).
    std::shared_ptr<const NodeLayers> node_layers_to_share();
    // Hands the work at the nodes of the surfaces built here (not those of the
    // trials evaluated) to `bands` (nullptr: done here).
    void share_rows_with(RowBands* bands) { bands_ = bands; }
    // The nodes the next trial built here first puts back to the ground (what
    // the trial built last reached; the whole grid before the first one).
    ColumnReach ground_to_restore() const;

    // Puts the context in the state that evaluating a search's trials one by
    // one in it leaves at the end (what finish_trials does for the trials it
    // evaluated itself; a search whose trials ran elsewhere gives them here):
    // the per-column results cleared where trials were solved (`solved_reach`:
    // those nodes, or the part of them still to be cleared when the caller
    // cleared the rest with clear_column_results), the last trial solved, when
    // there was one, solved over the whole grid, then the last trial built,
    // when it is another one, built and checked.
    struct TrialPoint {
        float centre_y = 0, centre_z = 0, radius = 0;
    };
    void settle(const TrialPoint* last_solved, const TrialPoint& last_built, const ColumnReach& solved_reach);

    // Total of the active columns of the trials solved so far.
    double active_columns_solved() const { return active_columns_; }
    long long trials_solved() const { return trials_solved_; }

private:
    // Builds and prepares the trial ellipsoid; the box it can reach (the whole
    // grid when the trial versions of the builders do not apply; a trial
    // evaluated of a single ellipsoid gives only the nodes it lowered). A trial
    // evaluated builds it here, whatever bands_ says.
    ColumnReach build_surface(float centre_y, float centre_z, float radius, bool trial = false);
    void solve(const ColumnReach& box);

    class Port;

    State& ctx_;
    std::unique_ptr<Port> port_;
    RowBands* bands_ = nullptr;
    SolutionPort* saved_port_ = nullptr;
    DialogService* saved_dialogs_ = nullptr;
    // The nodes outside prev_ hold the ground as their sliding surface (true
    // after the first trial built by box).
    bool ground_outside_ = false;
    ColumnReach prev_;
    // Whether the build of prev_ wrote angles (a trial evaluated writes none,
    // and its box holds angles of 0, which need not be put back).
    bool prev_angles_ = true;
    // The last trial solved over a box only, whose per-node results the end
    // of the search completes, and the last trial built; whether a trial was
    // built or solved since the last finish_trials, and the nodes solved.
    bool solved_by_box_ = false;
    bool unsettled_ = false, solved_any_ = false;
    ColumnReach solved_reach_;
    // The box the ellipsoid built last can reach (ellipsoid_reach, or the
    // whole grid), whatever part of it the trial lowered: the nodes solved
    // are those of the whole box, as a search on any number of threads takes
    // them.
    ColumnReach built_reach_;
    float solved_y_ = 0, solved_z_ = 0, solved_r_ = 0;
    float built_y_ = 0, built_z_ = 0, built_r_ = 0;
    double active_columns_ = 0;
    long long trials_solved_ = 0;
    // The ground nodes a hard layer lifts, found at the first trial of a
    // search built over its box where trial_reach_applies does not hold.
    GroundLift lift_;
    const GroundLift* shared_lift_ = nullptr;
    // The node-major layer elevations lent to the solutions here.
    std::shared_ptr<const NodeLayers> layers_, shared_layers_;
    // No copy was made for this project revision (no room for one).
    bool layers_refused_ = false;
    std::uint64_t refused_revision_ = 0;
};

// The per-column results of every node of `box` as they are before any
// solution (zero), including those a solution over the whole grid leaves at an
// inactive node (the base material, the internal strength ratio and the
// interslice force); a value already zero is left unwritten.
void clear_column_results(State& st, const ColumnReach& box);

// Whether a solution's factor of safety is a usable one: greater than 0 and
// finite (the solvers leave 0 after every failure).
bool usable_factor_of_safety(float fs);

}  // namespace vek
