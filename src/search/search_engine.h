#pragma once
// The critical-surface search: the evaluation of trial ellipsoids with the
// descent of the radius at each centre of rotation, the grid search over a list
// of centres and the automatic pattern search.
//
// The engine reaches what it needs through two small interfaces:
//  - a TrialEvaluator builds, checks and solves one trial surface in a trial
//    context of its own (the real one, trial_evaluator.h, builds the ellipsoid
//    on a state's grid and runs the solver of the chosen method silently;
//    tests give a table or a function);
//  - a SearchObserver shows what a search shows (the progress values, the
//    cells, profiles and legend on the search picture) and holds the pause
//    gate (the progress window shown modally). Every call has a default that
//    does nothing, so a search runs without windows.
// The records, counters, band flags and history go to the program state.
#include <cstdint>
#include <vector>

#include "model/view_codes.h"
#include "search/search_records.h"
#include "search/search_state.h"

namespace vek {

struct State;

enum class SearchKind : std::int16_t { Grid = kViewGridSearch, Automatic = kViewAutoSearch };  // the view_code of each

// What a trial evaluation came to.
enum class TrialStatus : std::int8_t {
    CheckFailed,     // the surface check refused the surface: nothing was solved
    Solved,          // a factor of safety greater than 0
    SolutionFailed,  // solved without a usable factor of safety (no convergence,
                     // no active column, no driving force, 0 or less, not finite)
    OutOfMemory,     // the solution ended for lack of memory: its result says
                     // nothing of the surface, and the search cannot go on
};

// A centre the search is about to evaluate, as an evaluator that works ahead
// sees it: the radius of its base trial and, when the radius is searched at
// the centre, the radius the probes and the descent step from and the step.
struct ExpectedCentre {
    float centre_y = 0, centre_z = 0;
    float radius = 0;
    bool descends = false;       // probes at descent_origin +/- spacing follow a usable base trial
    float descent_origin = 0;    // centre_z - tangent elevation
    float spacing = 0;           // the tangent-plane spacing
    std::int16_t position = -1;  // an automatic search's place in the pattern (0 the middle, 1..8 the ring)
};

// The radius of the base trial at a centre: through the common point when
// `common_point`, otherwise down to the tangent plane.
float search_base_radius(float centre_y, float centre_z, bool common_point, float common_point_y, float common_point_z,
                         float tangent_elevation);

// How an automatic search goes from pass to pass, for an evaluator that works
// ahead: a pass whose best centre beats the best trial before it (any usable
// one when none was kept) moves the search to that centre, unless it is the
// middle one, and the next pass is the pattern about it without the places the
// pass already covered.
struct AutoSearchPasses {
    float step = 0;  // the centre spacing
    bool common_point = false;
    float common_point_y = 0, common_point_z = 0;
    float tangent_elevation = 0, tangent_spacing = 0;
    // The best trial kept before the pass the hint comes with.
    bool kept = false;
    float best_fs = 0;
    // The centres of the pass about (centre_y, centre_z) entered through ring
    // position `direction` (0: the first pass, all nine), in the order the
    // search takes them.
    void centres(float centre_y, float centre_z, int direction, std::vector<ExpectedCentre>& out) const;
    // The centre at (centre_y, centre_z), ring position `position` of its pass.
    ExpectedCentre centre_at(float centre_y, float centre_z, int position) const;
};

// Centre k of a grid search's centre list as the set-up of `st` lays it out
// (its record and common-point option).
ExpectedCentre grid_search_centre(const State& st, int k);

// The automatic search's passes as the set-up of `st` lays them out (its
// record and common-point option); no trial kept yet.
AutoSearchPasses auto_search_passes(const State& st);

class TrialEvaluator {
public:
    virtual ~TrialEvaluator() = default;
    // Builds the trial ellipsoid with centre (centre_y, centre_z) and `radius`
    // (its centre X and aspect ratio fixed for the search), checks it and,
    // unless the check refused it, solves it; the solution goes to `out`.
    virtual TrialStatus evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) = 0;
    // Builds and prepares the same ellipsoid without checking or solving it.
    virtual void build(float centre_y, float centre_z, float radius) = 0;
    // The state the trials are built in (the profile is drawn from its grid).
    virtual const State& context() const = 0;
    // Once at the end of a search, before the best surface is built: whatever
    // the trials left unfinished in the context for speed is completed, so that
    // it holds what evaluating the trials one by one on the whole grid leaves.
    virtual void finish_trials() {}

    // Hints for an evaluator that works ahead (they change no result): the
    // centres the search evaluates next, in order (a grid search gives all of
    // them, an automatic search those of each pass), replacing any given
    // before; and, at the end of a search, that none of them is wanted any
    // more.
    virtual void expect_centres(const ExpectedCentre* /*centres*/, int /*count*/) {}
    virtual void forget_expected() {}
    // The centres of an automatic search's pass, with how the passes after it
    // are laid out (so that an evaluator may guess at them).
    virtual void expect_auto_pass(const ExpectedCentre* centres, int count, const AutoSearchPasses& /*passes*/) {
        expect_centres(centres, count);
    }
};

class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    // The values of a trial in the progress window.
    virtual void show_trial_record(float /*fs*/, std::int16_t /*trial_number*/, float /*centre_y*/, float /*centre_z*/,
                                   float /*radius*/, float /*volume*/, float /*column_count*/, float /*message_count*/,
                                   float /*unbalanced_force*/, float /*weight*/) {}
    // The trace of the trial surface of `context` along the section's row, in
    // the colour of the band flags of the program state (yellow, width 2, for
    // the critical one).
    virtual void draw_trial_profile(const State& /*context*/) {}
    // The cell of a trial centre in the colour of the band flags.
    virtual void paint_trial_cell(float /*centre_y*/, float /*centre_z*/, float /*width*/, float /*height*/) {}
    virtual void draw_safety_factor_legend() {}
    // The end of a search with a best trial: "Tentative Critical Surface".
    virtual void show_search_end_buttons() {}
    virtual void hide_pointer_readouts() {}
    virtual void show_pointer_readouts() {}
    virtual void restore_default_pointer() {}
    // The pause gate: the progress window shown modally, returning when it
    // closes (Continue leaves search_pause_requested True, Exit sets it False).
    virtual void wait_at_pause() {}
    // After Continue: the progress window shown again without blocking.
    virtual void resume_after_pause() {}
    // Once at the end of every search, with how it ended and how many of its
    // recorded trials failed; `message` is empty or the text to show once (search_end_message).
    virtual void search_finished(SearchEnd /*end*/, int /*failed_trials*/) {}
};

// The text the end of a search has to say, or "" when nothing needs saying:
// no trial kept, the trial limit reached, and how many recorded trials failed
// (the sentence in the singular for one).
std::string search_end_message(SearchEnd end, int failed_trials);

// The set-up of a search that the search commands make before running it:
// the band range cleared, view_code, the progress window's place, the fixed
// parts of the trial ellipsoid, the row of the section through the centre (also
// kept as search_profile_row, with the kind as search_kind_code, for the
// search's drawing, summary and tentative surface) and, for the automatic
// search, the records reset.
void begin_search(State& st, SearchKind kind);

class SearchEngine {
public:
    SearchEngine(State& st, TrialEvaluator& evaluator, SearchObserver& observer);

    // The two searches over the centres (both clear a stale pause request at
    // their start and end and set search_end_reason).
    void run_grid_search();
    void run_auto_search();

    // --- The steps, open for tests -----------------------------------------------
    enum class Mode : std::int16_t { SolveAndRecord = 0, SolveOnly = 1, RecordOnly = 2 };
    void evaluate_trial(float centre_y, float centre_z, float radius, float cell_width, float cell_height, Mode mode);
    void evaluate_search_centre(float centre_y, float centre_z, float common_point_y, float common_point_z,
                                float tangent_elevation, float tangent_spacing, float cell_width, float cell_height);
    std::int16_t probe_radius_direction(float& reference_fs, float centre_y, float centre_z, float tangent_elevation,
                                        float cell_width, float cell_height, float tangent_spacing);
    void show_best_trial(float cell_width, float cell_height);

    SearchKind kind() const { return kind_; }
    void set_kind(SearchKind kind) { kind_ = kind; }

private:
    // The radius of the base trial at a centre: through the common point, or
    // down to the tangent plane.
    float base_radius(float centre_y, float centre_z, float common_point_y, float common_point_z,
                      float tangent_elevation) const;
    bool common_point_search() const;
    // Tells the evaluator the centres k of the grid search's centre list, in order.
    void expect_centres(const std::vector<int>& ks);
    // Tells the evaluator the centres of an automatic search's pass.
    void expect_auto_pass(const std::vector<int>& ks, bool kept);
    // The pause check before a base trial or a descent step; false when the
    // user chose Exit (search_stop_requested is then True).
    bool pause_check();
    // True once the largest trial number has been recorded: no further trial.
    bool at_trial_limit() const { return limit_reached_; }
    bool last_solution_usable() const { return last_status_ == TrialStatus::Solved; }
    // True once a trial's solution ended for lack of memory: no further trial.
    bool out_of_memory() const { return out_of_memory_; }
    void finish(SearchEnd end);
    // The end of a search whose trial ran out of memory: no best is claimed.
    void finish_out_of_memory();

    State& st_;
    TrialEvaluator& evaluator_;
    SearchObserver& observer_;
    SearchKind kind_ = SearchKind::Grid;
    TrialSolution last_{};
    TrialStatus last_status_ = TrialStatus::CheckFailed;
    bool limit_reached_ = false;
    bool out_of_memory_ = false;
    std::vector<ExpectedCentre> expected_;
    std::vector<int> centre_ks_;
};

}  // namespace vek
