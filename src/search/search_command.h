#pragma once
// The search of a whole project file from the command line, without windows:
//
//   vek-search FILE [--grid|--auto] [--method bishop|janbu|spencer|morgenstern-price]
//                   [--common-point] [--summary SUMMARY_FILE]
//
// Reads the project file as File > Open does, sets the search up from the
// values the file stores as the set-up window's Load and Continue would (the
// stored ellipsoid centre X, aspect ratio and tangent plane, the grid of
// centres or the automatic search's start, spacing and tangent-plane spacing;
// `--common-point` makes the running search take the common point), runs the
// grid search (the default) or the automatic search silently and writes one
// "name value" line each for best_factor_of_safety, best_centre_x,
// best_centre_y, best_centre_z, best_radius, best_trial_number, trial_count,
// failed_trial_count, solved_trial_count (every surface solved: the trials
// recorded and the radius probes and descent steps that were not),
// end_reason (normal, stopped, no-result, trial-limit, out-of-memory),
// search_seconds (the
// whole search: the trial contexts made, the trials, the end, the workers
// gone), context_seconds (the making of the contexts alone),
// trials_per_second (trials recorded), solutions_per_second (surfaces
// solved) and active_columns_per_second (over search_seconds), then what the
// end of the search has to say.
// `--summary` also writes the search summary text file of every trial
// (search/search_summary.h); a file that cannot be written is reported and
// the exit status is 2 (any earlier file of that name stays as it was).
//
// Exit status: 0 when the search kept a best surface, 1 when it found none, 2
// for a bad file or argument, 3 when a trial's solution ran out of memory (no
// best surface is given then).
#include <iosfwd>
#include <string>

#include "search/search_engine.h"
#include "search/search_setup.h"

namespace vek {

struct State;

// The name of an end reason as vek-search prints it.
const char* search_end_name(SearchEnd end);

int run_search_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vek
