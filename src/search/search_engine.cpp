/*
 * Runs the two critical-surface searches over centres of rotation: run_grid_search walks the
 * set-up centre list, run_auto_search moves a nine-point pattern toward lower factors of safety,
 * and both pass each centre to evaluate_search_centre. That method solves a base trial through
 * evaluate_trial, then may probe one spacing above and below the radius and keep stepping in the
 * better direction while the factor of safety strictly falls. Steps report back through
 * st_.trial_failed, while limit_reached_, out_of_memory_, last_ and last_status_ persist across
 * calls and stop later work. Each run ends in finish, after show_best_trial when a best was kept;
 * begin_search prepares the state they read.
 */
#include "search/search_engine.h"

#include <cmath>
#include <string>

#include "model/setup_records.h"
#include "model/state.h"
#include "search/bands.h"
#include "search/search_records.h"

namespace vek {

// Builds at most one end sentence, since `end` holds one value; Normal and Stopped add none.
// Example: TrialLimit with failed_trials 1 gives the limit sentence, a newline, then "1 TRIAL ...
// AND WAS NEVER TAKEN AS THE BEST".
std::string search_end_message(SearchEnd end, int failed_trials) {
    std::string text;
    // Without a kept trial a grid search still draws its legend, over an empty
    // range of 0.00: the user is told that nothing was found.
    if (end == SearchEnd::NoResult)
        text = "THE SEARCH FOUND NO CRITICAL SURFACE: NONE OF ITS TRIALS GAVE A FACTOR OF SAFETY";
    if (end == SearchEnd::TrialLimit)
        text = "THE SEARCH REACHED ITS LIMIT OF " + std::to_string(kMaxSearchTrials) +
               " TRIALS: THE BEST SURFACE FOUND SO FAR IS SHOWN";
    if (end == SearchEnd::OutOfMemory)
        text =
            "THE SEARCH STOPPED: NOT ENOUGH MEMORY FOR THE SOLUTION OF A TRIAL. NO CRITICAL SURFACE IS GIVEN:"
            " THE TRIALS LEFT OUT COULD HOLD A LOWER FACTOR OF SAFETY";
    // A count of 0 or less adds nothing, so Normal with 0 failures returns "".
    if (failed_trials > 0) {
        if (!text.empty()) text += "\n";
        const bool one = failed_trials == 1;
        text += std::to_string(failed_trials) + (one ? " TRIAL" : " TRIALS") +
                " OF THIS SEARCH GAVE NO FACTOR OF SAFETY (NO ADMISSIBLE SOLUTION, NOT CONVERGING, NO ACTIVE COLUMNS"
                " OR NO DRIVING FORCE)" +
                (one ? " AND WAS" : " AND WERE") + " NEVER TAKEN AS THE BEST";
    }
    return text;
}

// The factor-of-safety range and its set flag are zeroed so nothing of an earlier search's range
// is left.
void begin_search(State& st, SearchKind kind) {
    st.search_fs_max = 0;
    st.search_fs_min = 0;
    st.search_fs_range_set = kFalse;
    st.keep_scale = kTrue;
    st.view_code = static_cast<std::int16_t>(kind);
    st.search_info_left_ratio = 0.75f;
    st.search_info_top_ratio = 0.5f;
    // Centre X and aspect ratio are copied once here; evaluate_trial changes only Y, Z and the
    // radius, so every trial of the search shares these two.
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    st.current_section = search_section_row(st, st.ellipsoid_centre_x);
    st.search_kind_code = static_cast<std::int16_t>(kind);
    // The profile row is fixed from the ellipsoid's centre X, so draw_trial_profile keeps tracing
    // this row whatever section is shown later.
    st.search_profile_row = st.current_section;
    // Only the automatic search resets its records and search_centre_last; a grid search keeps the
    // centre list that run_grid_search walks from 0 to search_centre_last.
    if (kind == SearchKind::Automatic) {
        st.search_centre_last = 0;
        reset_search_records(st);
    }
}

// Holds references only: the state, evaluator and observer must outlive the engine.
SearchEngine::SearchEngine(State& st, TrialEvaluator& evaluator, SearchObserver& observer)
    : st_(st), evaluator_(evaluator), observer_(observer) {}

// ---------------------------------------------------------------------------
// One trial

void SearchEngine::evaluate_trial(float centre_y, float centre_z, float radius, float cell_width, float cell_height,
                                  Mode mode) {
    // Mode SolveOnly solves into last_ without recording; RecordOnly records whatever last_ and
    // last_status_ still hold, so it must follow a SolveOnly at the same centre and radius with no
    // other solve between.
    st_.trial_centre_y = centre_y;
    st_.trial_centre_z = centre_z;
    st_.trial_radius = radius;
    if (mode != Mode::RecordOnly) {
        last_status_ = evaluator_.evaluate(centre_y, centre_z, radius, last_);
        // Returns before recording, so the trial number and failed count do not move.
        if (last_status_ == TrialStatus::OutOfMemory) {
            // Neither recorded nor counted as failed: the search ends here.
            out_of_memory_ = true;
            st_.trial_failed = kTrue;
            return;
        }
        // A refused surface is neither recorded nor counted as a failed trial.
        if (last_status_ == TrialStatus::CheckFailed) {
            st_.trial_failed = kTrue;
            return;
        }
        // Cleared even for SolutionFailed: such a trial is still recorded below, then marked
        // failed in the history.
        st_.trial_failed = kFalse;
    }
    // Probes and descent steps stop here; they are counted only when re-run as RecordOnly after
    // they improved the factor of safety.
    if (mode == Mode::SolveOnly) return;
    if (limit_reached_) return;  // no number left for it

    st_.search_trial_count = static_cast<std::int16_t>(st_.search_trial_count + 1);
    // The trial that brings the count to kMaxSearchTrials is still recorded; only later ones are
    // dropped, and callers test at_trial_limit before solving more.
    if (st_.search_trial_count >= kMaxSearchTrials) limit_reached_ = true;
    // Fills the current_trial_* values that the observer shows next and that the caller compares
    // as current_trial_fs.
    record_current_trial(st_, last_, centre_y, centre_z, radius);
    observer_.show_trial_record(st_.current_trial_fs, st_.current_trial_number, st_.current_trial_centre_y,
                                st_.current_trial_centre_z, st_.current_trial_radius, st_.current_trial_volume,
                                st_.current_trial_column_count, st_.current_trial_message_count,
                                st_.current_trial_unbalanced_force, st_.current_trial_weight);
    // CheckFailed and OutOfMemory returned earlier, so only SolutionFailed counts as failed here,
    // including in RecordOnly, where the status comes from the earlier solve.
    const bool failed = last_status_ != TrialStatus::Solved;
    // The count is of recorded trials, as the summary lists them: a probe or a
    // descent step that failed was never recorded.
    if (failed) ++st_.search_failed_trial_count;
    append_search_history(st_, st_.current_trial_fs, st_.current_trial_number, centre_y, centre_z, radius,
                          st_.current_trial_volume, failed);
    // A failed solution has no factor of safety to colour: it stays out of the
    // bands and the range of the search.
    if (failed) return;
    // The band flags set here choose the colour of the profile and cell drawn next, so this call
    // must come first.
    find_safety_factor_band(st_, st_.current_trial_fs);
    observer_.draw_trial_profile(evaluator_.context());
    observer_.paint_trial_cell(centre_y, centre_z, cell_width, cell_height);
}

// ---------------------------------------------------------------------------
// One centre

bool SearchEngine::common_point_search() const {
    // Reads the option of the running kind_, which each run sets at its start (set_kind for
    // tests).
    return kind_ == SearchKind::Grid ? st_.grid_search_common_point == 1 : st_.auto_search_common_point == 1;
}

// Example: centre (10, 20) and common point (7, 16) give dy 3 and dz 4, radius 5; without a common
// point, centre_z 20 over tangent elevation 12 gives 8. The distance is taken in double before
// rounding back to float.
float search_base_radius(float centre_y, float centre_z, bool common_point, float common_point_y, float common_point_z,
                         float tangent_elevation) {
    if (common_point) {
        const double dz = static_cast<double>(centre_z) - common_point_z;
        const double dy = static_cast<double>(centre_y) - common_point_y;
        return static_cast<float>(std::sqrt(dz * dz + dy * dy));
    }
    return centre_z - tangent_elevation;
}

void AutoSearchPasses::centres(float centre_y, float centre_z, int direction, std::vector<ExpectedCentre>& out) const {
    out.clear();
    std::int16_t from = 0, to = 0;
    // moved tells whether this pass was entered from a ring position; it then leaves out the
    // middle, already solved as the previous best, and the places auto_search_skips reports as
    // covered, the same filter run_auto_search applies.
    const bool moved = auto_search_skip_range(direction, from, to);
    for (int k = 0; k <= 8; ++k) {
        if (moved && (k == 0 || auto_search_skips(from, to, k))) continue;
        float y = 0, z = 0;
        auto_search_pattern_point(centre_y, centre_z, step, k, y, z);
        out.push_back(centre_at(y, z, k));
    }
}

ExpectedCentre AutoSearchPasses::centre_at(float centre_y, float centre_z, int position) const {
    ExpectedCentre c;
    c.centre_y = centre_y;
    c.centre_z = centre_z;
    c.radius = search_base_radius(centre_y, centre_z, common_point, common_point_y, common_point_z, tangent_elevation);
    // Descends under the same rule evaluate_search_centre applies: a nonzero spacing and no common
    // point.
    c.descends = tangent_spacing != 0.0f && !common_point;
    // Equals the base radius that probe_radius_direction steps from.
    c.descent_origin = centre_z - tangent_elevation;
    c.spacing = tangent_spacing;
    c.position = static_cast<std::int16_t>(position);
    return c;
}

ExpectedCentre grid_search_centre(const State& st, int k) {
    const auto& rec = st.grid_search_record;
    const bool common = st.grid_search_common_point == 1;
    // position keeps its default of -1, since grid centres have no place in a pattern.
    ExpectedCentre c;
    c.centre_y = st.search_centre_y(k);
    c.centre_z = st.search_centre_z(k);
    c.radius = search_base_radius(c.centre_y, c.centre_z, common, rec(kGridCommonPointY), rec(kGridCommonPointZ),
                                  rec(kGridTangentElevation));
    c.descends = rec(kGridTangentSpacing) != 0.0f && !common;
    c.descent_origin = c.centre_z - rec(kGridTangentElevation);
    c.spacing = rec(kGridTangentSpacing);
    return c;
}

AutoSearchPasses auto_search_passes(const State& st) {
    const auto& rec = st.auto_search_record;
    // kept and best_fs stay at their defaults; expect_auto_pass fills them for the pass it
    // announces.
    AutoSearchPasses passes;
    passes.step = rec(kAutoCentreSpacing);
    passes.common_point = st.auto_search_common_point == 1;
    passes.common_point_y = rec(kAutoCommonPointY);
    passes.common_point_z = rec(kAutoCommonPointZ);
    passes.tangent_elevation = rec(kAutoTangentElevation);
    passes.tangent_spacing = rec(kAutoTangentSpacing);
    return passes;
}

float SearchEngine::base_radius(float centre_y, float centre_z, float common_point_y, float common_point_z,
                                float tangent_elevation) const {
    return search_base_radius(centre_y, centre_z, common_point_search(), common_point_y, common_point_z,
                              tangent_elevation);
}

void SearchEngine::expect_centres(const std::vector<int>& ks) {
    // expected_ is a member, so the array handed to the evaluator outlives this call until the
    // next expect_* call clears it.
    expected_.clear();
    for (const int k : ks) expected_.push_back(grid_search_centre(st_, k));
    evaluator_.expect_centres(expected_.data(), static_cast<int>(expected_.size()));
}

void SearchEngine::expect_auto_pass(const std::vector<int>& ks, bool kept) {
    AutoSearchPasses passes = auto_search_passes(st_);
    passes.kept = kept;
    // best_fs is 0 when nothing is kept, matching the header's "any usable one when none was
    // kept".
    passes.best_fs = kept ? st_.best_trial_fs : 0.0f;
    expected_.clear();
    for (const int k : ks) expected_.push_back(passes.centre_at(st_.search_centre_y(k), st_.search_centre_z(k), k));
    evaluator_.expect_auto_pass(expected_.data(), static_cast<int>(expected_.size()), passes);
}

bool SearchEngine::pause_check() {
    // With no pause requested the search goes on without touching the observer.
    if (!st_.search_pause_requested) return true;
    observer_.wait_at_pause();
    // Exit left the request False: the stop flag set here makes the run loop end the search as
    // Stopped.
    if (!st_.search_pause_requested) {
        st_.search_stop_requested = kTrue;
        return false;
    }
    // Continue: the request is consumed so the next check does not pause again.
    st_.search_pause_requested = kFalse;
    observer_.resume_after_pause();
    return true;
}

void SearchEngine::evaluate_search_centre(float centre_y, float centre_z, float common_point_y, float common_point_z,
                                          float tangent_elevation, float tangent_spacing, float cell_width,
                                          float cell_height) {
    const bool common_point = common_point_search();
    const float r0 = base_radius(centre_y, centre_z, common_point_y, common_point_z, tangent_elevation);
    // trial_failed tells the run loop to pass over this centre without comparing it.
    if (at_trial_limit() || out_of_memory()) {
        st_.trial_failed = kTrue;  // nothing evaluated
        return;
    }
    if (!pause_check()) return;
    evaluate_trial(centre_y, centre_z, r0, cell_width, cell_height, Mode::SolveAndRecord);
    // The check refused the base surface or memory ran out; the run loop tests out_of_memory
    // before trial_failed.
    if (st_.trial_failed) return;
    if (!last_solution_usable()) {
        // Recorded with its messages, but a centre without a factor of safety is
        // passed over like one whose surface the check refused.
        st_.trial_failed = kTrue;
        return;
    }
    // Without a descent the base trial's current_trial_fs is the centre's result.
    if (tangent_spacing == 0.0f || common_point || at_trial_limit()) return;

    // current_trial_fs is passed by reference: each probe the call records rewrites it, so
    // afterwards it holds the lowest factor of safety recorded at this centre.
    const std::int16_t d = probe_radius_direction(st_.current_trial_fs, centre_y, centre_z, tangent_elevation,
                                                  cell_width, cell_height, tangent_spacing);
    st_.radius_step_direction = d;
    if (d == 0 || out_of_memory()) return;

    // The probe covered step 1 in direction d, so the descent starts at step 2. Example: centre_z
    // 20, tangent elevation 12, spacing 0.5 and d = -1 give radii 7.0, 6.5, 6.0, and so on.
    st_.radius_step_number = 2;
    for (;;) {
        if (at_trial_limit() || out_of_memory()) return;
        if (!pause_check()) return;
        const auto nd = static_cast<std::int16_t>(st_.radius_step_number * d);
        const float r = (centre_z - tangent_elevation) + static_cast<float>(nd) * tangent_spacing;
        evaluate_trial(centre_y, centre_z, r, cell_width, cell_height, Mode::SolveOnly);
        // A refused surface, or lack of memory, at a descent step only ends the descent; the
        // centre keeps its recorded result, and the run loop still sees out_of_memory.
        if (st_.trial_failed) {
            st_.trial_failed = kFalse;
            return;
        }
        // Only a strictly lower factor of safety is recorded and lets the descent go on; recording
        // rewrites current_trial_fs, so each step is compared with the last improvement.
        if (last_solution_usable() && last_.factor_of_safety < st_.current_trial_fs) {
            evaluate_trial(centre_y, centre_z, r, cell_width, cell_height, Mode::RecordOnly);
            // The counter is a 16-bit integer and stops at its largest value.
            if (st_.radius_step_number == 32767) return;  // the step counter is full
            st_.radius_step_number = static_cast<std::int16_t>(st_.radius_step_number + 1);
            continue;
        }
        // The first step that does not improve, including one whose solution failed, ends the
        // descent unrecorded.
        st_.trial_failed = kFalse;
        return;
    }
}

std::int16_t SearchEngine::probe_radius_direction(float& reference_fs, float centre_y, float centre_z,
                                                  float tangent_elevation, float cell_width, float cell_height,
                                                  float tangent_spacing) {
    // Returns 1 when only the larger radius improved, -1 when the smaller one beat both the base
    // and any improved larger one, and 0 when neither did.
    const float r0 = centre_z - tangent_elevation;
    std::int16_t candidate = 0;
    evaluate_trial(centre_y, centre_z, r0 + tangent_spacing, cell_width, cell_height, Mode::SolveOnly);
    // The larger radius is tried first; when it improves, reference_fs takes its value so the
    // smaller radius must beat it too.
    if (!st_.trial_failed && last_solution_usable() && last_.factor_of_safety < reference_fs) {
        reference_fs = last_.factor_of_safety;
        candidate = 1;
        evaluate_trial(centre_y, centre_z, r0 + tangent_spacing, cell_width, cell_height, Mode::RecordOnly);
        // reference_fs may be the current record itself: recording wrote it.
    }
    // A failed probe does not fail the centre, so the flag is cleared after each probe.
    st_.trial_failed = kFalse;
    // Recording the first probe may have reached the trial limit, which stops the second probe.
    if (at_trial_limit() || out_of_memory()) return candidate;
    evaluate_trial(centre_y, centre_z, r0 - tangent_spacing, cell_width, cell_height, Mode::SolveOnly);
    if (!st_.trial_failed && last_solution_usable() && last_.factor_of_safety < reference_fs) {
        candidate = -1;
        evaluate_trial(centre_y, centre_z, r0 - tangent_spacing, cell_width, cell_height, Mode::RecordOnly);
    }
    st_.trial_failed = kFalse;
    return candidate;
}

// ---------------------------------------------------------------------------
// The end of a search

void SearchEngine::show_best_trial(float cell_width, float cell_height) {
    // The context is completed before the best ellipsoid is built in it, so the build and the
    // profile below see the whole grid.
    evaluator_.finish_trials();
    // The critical flag turns the cell and profile yellow and is cleared again at the end, so
    // later drawing uses the band colours.
    st_.fs_band_critical = kTrue;
    observer_.paint_trial_cell(st_.best_trial_centre_y, st_.best_trial_centre_z, cell_width, cell_height);
    st_.trial_centre_y = st_.best_trial_centre_y;
    st_.trial_centre_z = st_.best_trial_centre_z;
    st_.trial_radius = st_.best_trial_radius;
    // The best surface is rebuilt because the context still holds the last trial evaluated; the
    // profile drawn below is read from this rebuild.
    evaluator_.build(st_.best_trial_centre_y, st_.best_trial_centre_z, st_.best_trial_radius);
    observer_.show_trial_record(st_.best_trial_fs, st_.best_trial_number, st_.best_trial_centre_y,
                                st_.best_trial_centre_z, st_.best_trial_radius, st_.best_trial_volume,
                                st_.best_trial_column_count, st_.best_trial_message_count,
                                st_.best_trial_unbalanced_force, st_.best_trial_weight);
    observer_.draw_trial_profile(evaluator_.context());
    observer_.show_search_end_buttons();
    st_.fs_band_critical = kFalse;
    st_.trial_failed = kFalse;
}

void SearchEngine::finish_out_of_memory() {
    // Cleared even when a best was kept, and no best trial or legend is shown.
    st_.search_best_kept = kFalse;  // the trials left out could hold a lower one
    observer_.restore_default_pointer();
    finish(SearchEnd::OutOfMemory);
}

void SearchEngine::finish(SearchEnd end) {
    evaluator_.forget_expected();
    evaluator_.finish_trials();  // nothing left to do after show_best_trial
    st_.search_end_reason = end;
    st_.search_pause_requested = kFalse;  // a Pause pressed during the last trial
    st_.search_stop_requested = kFalse;
    observer_.show_pointer_readouts();
    // The failed count goes with the end reason, so an observer can compose the text with
    // search_end_message.
    observer_.search_finished(end, st_.search_failed_trial_count);
}

// ---------------------------------------------------------------------------
// The grid search

void SearchEngine::run_grid_search() {
    kind_ = SearchKind::Grid;
    limit_reached_ = false;
    // Every per-search flag and counter is reset here, since the engine and state may carry them
    // from an earlier run.
    st_.search_pause_requested = kFalse;  // a request left from an earlier search
    st_.search_stop_requested = kFalse;
    st_.search_failed_trial_count = 0;
    st_.search_best_kept = kFalse;
    st_.best_trial_number = 0;  // no row of this search's history is the best yet
    out_of_memory_ = false;
    observer_.hide_pointer_readouts();
    st_.search_trial_count = 0;
    // first_good is the first centre not yet known to fail while every earlier one failed, so the
    // first usable centre is kept without comparing it to best_trial_fs from an earlier search.
    // Example: centres 0 and 1 fail, first_good becomes 2, and centre 2 is kept whatever its
    // value.
    int first_good = 0;
    const auto& rec = st_.grid_search_record;
    const int last = st_.search_centre_last;
    centre_ks_.clear();
    for (int k = 0; k <= last; ++k) centre_ks_.push_back(k);
    // All centres are announced at once, before any is evaluated.
    expect_centres(centre_ks_);
    for (int k = 0; k <= last; ++k) {
        // Tested before each centre; a centre whose own trials reach the limit is still compared
        // below.
        if (at_trial_limit()) break;
        st_.radius_step_number = 0;
        st_.trial_failed = kFalse;
        st_.search_centre_index = static_cast<std::int16_t>(k);
        evaluate_search_centre(st_.search_centre_y(k), st_.search_centre_z(k), rec(kGridCommonPointY),
                               rec(kGridCommonPointZ), rec(kGridTangentElevation), rec(kGridTangentSpacing),
                               st_.grid_search_spacing_y, st_.grid_search_spacing_z);
        if (out_of_memory()) {
            finish_out_of_memory();
            return;
        }
        // Memory is tested first, so a stop during a trial that ran out of memory ends as
        // OutOfMemory.
        if (st_.search_stop_requested) {
            st_.search_stop_requested = kFalse;
            observer_.restore_default_pointer();
            finish(SearchEnd::Stopped);
            return;
        }
        if (st_.trial_failed) {
            if (k == first_good) ++first_good;
            continue;
        }
        if (k == first_good || st_.current_trial_fs < st_.best_trial_fs) {
            keep_best_trial(st_, static_cast<std::int16_t>(k));
            st_.search_best_kept = kTrue;
        }
    }
    if (st_.search_best_kept) show_best_trial(st_.grid_search_spacing_y, st_.grid_search_spacing_z);
    // The legend is drawn even when nothing was kept.
    observer_.draw_safety_factor_legend();
    observer_.restore_default_pointer();
    SearchEnd end = SearchEnd::Normal;
    // No result takes precedence over the trial limit in the reported end.
    if (!st_.search_best_kept) end = SearchEnd::NoResult;
    else if (at_trial_limit()) end = SearchEnd::TrialLimit;
    finish(end);
}

// ---------------------------------------------------------------------------
// The automatic search

void SearchEngine::run_auto_search() {
    kind_ = SearchKind::Automatic;
    limit_reached_ = false;
    st_.search_pause_requested = kFalse;
    st_.search_stop_requested = kFalse;
    st_.search_failed_trial_count = 0;
    st_.search_best_kept = kFalse;
    st_.best_trial_number = 0;
    out_of_memory_ = false;
    observer_.hide_pointer_readouts();
    const auto& rec = st_.auto_search_record;
    st_.search_trial_count = 0;
    st_.auto_search_skip_from = 0;
    st_.auto_search_skip_to = 0;
    // The first pattern is centred on the start point through the best-trial centre, which each
    // pass afterwards moves to the centre it kept.
    st_.best_trial_centre_y = rec(kAutoStartY);
    st_.best_trial_centre_z = rec(kAutoStartZ);
    st_.best_trial_pattern_index = 0;
    int moves = 0;
    bool kept = false;
    for (;;) {
        build_auto_search_pattern(st_, st_.best_trial_centre_y, st_.best_trial_centre_z, rec(kAutoCentreSpacing),
                                  st_.best_trial_pattern_index);
        // Reset after building, so an index still 0 after the pass means no ring centre beat the
        // middle.
        st_.best_trial_pattern_index = 0;
        centre_ks_.clear();
        // The same filter as the evaluation loop below, so the announced centres match the ones
        // evaluated, in order.
        for (int k = 0; k <= 8; ++k)
            if (!((moves > 0 && k == 0) || auto_search_skips(st_.auto_search_skip_from, st_.auto_search_skip_to, k)))
                centre_ks_.push_back(k);
        expect_auto_pass(centre_ks_, kept);
        for (int k = 0; k <= 8; ++k) {
            if (at_trial_limit()) break;
            st_.radius_step_number = 0;
            st_.trial_failed = kFalse;
            st_.search_centre_index = static_cast<std::int16_t>(k);
            if ((moves > 0 && k == 0) || auto_search_skips(st_.auto_search_skip_from, st_.auto_search_skip_to, k))
                continue;
            evaluate_search_centre(st_.search_centre_y(k), st_.search_centre_z(k), rec(kAutoCommonPointY),
                                   rec(kAutoCommonPointZ), rec(kAutoTangentElevation), rec(kAutoTangentSpacing),
                                   rec(kAutoCentreSpacing), rec(kAutoCentreSpacing));
            if (out_of_memory()) {
                finish_out_of_memory();
                return;
            }
            if (st_.search_stop_requested) {
                st_.search_stop_requested = kFalse;
                finish(SearchEnd::Stopped);
                return;
            }
            if (st_.trial_failed && !kept) {
                // The start centre gave nothing: no result.
                finish(SearchEnd::NoResult);
                return;
            }
            // The first usable centre is kept outright; afterwards only a strictly lower factor of
            // safety replaces the best.
            if (!st_.trial_failed && (!kept || st_.current_trial_fs < st_.best_trial_fs)) {
                keep_best_trial(st_, static_cast<std::int16_t>(k));
                kept = true;
                st_.search_best_kept = kTrue;
            }
        }
        if (!kept) {  // only at the trial limit, every trial so far failed
            observer_.restore_default_pointer();
            finish(SearchEnd::NoResult);
            return;
        }
        // Ends when the middle stayed best or the limit was reached; otherwise the next pass
        // centres on the improved point.
        if (st_.best_trial_pattern_index == 0 || at_trial_limit()) {
            show_best_trial(rec(kAutoCentreSpacing), rec(kAutoCentreSpacing));
            observer_.draw_safety_factor_legend();
            observer_.restore_default_pointer();
            finish(at_trial_limit() ? SearchEnd::TrialLimit : SearchEnd::Normal);
            return;
        }
        // moves counts the passes after the first, which leave out the middle centre already
        // solved.
        ++moves;
    }
}

}  // namespace vek
