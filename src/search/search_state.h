#pragma once
// Program-wide state owned by this area, beyond what model/model_state.h holds
// (the search parameters, the centre list, both trial records, the band flags
// and the history live there, with the project they belong to).
// Fields keep the names every area uses; check model_state.h before adding one.
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace vek {

// How the last search ended.
enum class SearchEnd : std::int16_t {
    None = 0,     // no search has run
    Normal,       // every centre done (grid) or the middle stayed the best (automatic)
    Stopped,      // the user chose Exit at a pause
    NoResult,     // nothing was kept: every centre failed, or the automatic search's first one
    TrialLimit,   // the largest trial number was recorded; the best so far is the result
    OutOfMemory,  // a trial's solution ran out of memory: no result (the trials
                  // left out could hold the critical surface)
};

struct SearchState {
    // Grid-search set-up: the second sample ellipse drawn for the lowest centres
    // (true) or the highest (false).
    Flag lower_extremity_shown = kFalse;

    // True while the search progress window vek_searchinfo exists; the main
    // window's exit closes it first.
    Flag search_info_loaded = kFalse;
    // Where the progress window opens, as fractions of the search picture's
    // width and height; each search starts them at 0.75 and 0.5.
    float search_info_left_ratio = 0, search_info_top_ratio = 0;

    // Counters of the running search (2-byte integers): the trials recorded so
    // far (the number of the last one), the step n of the radius descent and
    // its direction (+1, -1, 0), and the centre being evaluated.
    std::int16_t search_trial_count = 0;
    std::int16_t radius_step_number = 0;
    std::int16_t radius_step_direction = 0;
    std::int16_t search_centre_index = 0;
    // The pattern position (automatic search) or grid index of the best trial.
    std::int16_t best_trial_pattern_index = 0;

    // Set by the trial evaluation when the user ended a pause with Exit; the
    // drivers test it after every centre and clear it.
    Flag search_stop_requested = kFalse;

    // True while Solve > Grid Search or Auto Search runs (commands that would
    // change the project wait for it), and once the main window was asked to
    // close during it (the search stops, then the window closes as usual).
    Flag search_running = kFalse;
    Flag search_close_requested = kFalse;

    // Smallest and largest factor of safety of the running search, and whether
    // its first trial has set them.
    float search_fs_min = 0, search_fs_max = 0;
    Flag search_fs_range_set = kFalse;

    // How the last search ended, whether it kept a best trial (the best trial
    // record then describes it), and how many of its recorded trials were
    // solved but failed (no convergence, no active column, no driving force, a
    // factor of safety of 0 or less or not a number): never the best. Radius
    // probes and descent steps that failed are not recorded and not counted.
    SearchEnd search_end_reason = SearchEnd::None;
    Flag search_best_kept = kFalse;
    std::int32_t search_failed_trial_count = 0;
    // What the last search was fixed on when it started, kept with its results:
    // its kind (the view_code of the search, 9 grid or 10 automatic; 0 before
    // any search) and the grid row its trial profiles are drawn along. What is
    // on show meanwhile (view_code, current_section) never changes them.
    std::int16_t search_kind_code = 0;
    std::int16_t search_profile_row = 0;
    // Per recorded trial (index = trial number): whether its solution failed.
    Fixed1<std::int8_t, 32767> trial_history_failed;
};

}  // namespace vek
