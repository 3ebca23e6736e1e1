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
// failed_trial_count, solved_trial_count, end_reason (normal, stopped,
// no-result, trial-limit, out-of-memory), search_seconds, trials_per_second and
// active_columns_per_second, then what the end of the search has to say.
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

namespace vek {

struct State;

// The working records filled from the lasting values, as the set-up windows'
// Load fills them.
void load_grid_search_record(State& st);
void load_auto_search_record(State& st);

// What the Continue of a set-up window makes of its record before a search:
// the lasting values written back, the grid of centres laid out (grid search;
// false with `message` when the layout is refused) and the starting ellipsoid
// (centre X, aspect ratio) fixed. The surface type stays a composite (3) when
// it is one, and becomes the single ellipsoid (1) otherwise.
bool accept_search_setup(State& st, SearchKind kind, std::string* message = nullptr);

// The name of an end reason as vek-search prints it.
const char* search_end_name(SearchEnd end);

int run_search_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vek
