#pragma once
// The records of a search: the trial just recorded and the best one, the
// history the summary lists, and the centre lists the two searches evaluate
// (the grid of centres laid out at set-up, the 3 x 3 pattern of the automatic
// search). The values themselves are program-wide state (model_state.h,
// search_state.h); these are the only routines that fill them.
#include <cstdint>
#include <string>

namespace vek {

struct State;

// The largest trial number and the most centres a list can hold (the counter
// and the centre index are 2-byte integers).
inline constexpr int kMaxSearchTrials = 32767;
inline constexpr int kMaxSearchCentres = 32768;

// What a solved trial gives the records.
struct TrialSolution {
    float factor_of_safety = 0;
    float slide_volume = 0;
    float active_column_count = 0;
    std::int16_t solution_message_count = 0;
    float unbalanced_lateral_force = 0;
    float slide_weight = 0;
};

// The solution results of a state, as a trial records them.
TrialSolution trial_solution_of(const State& st);

// Fills the current trial record from a solution, the given centre, the radius
// and the trial number search_trial_count.
void record_current_trial(State& st, const TrialSolution& s, float centre_y, float centre_z, float radius);

// Copies the current trial record into the best one, with the pattern position
// (automatic search) or grid index (grid search) of its centre.
void keep_best_trial(State& st, std::int16_t pattern_index);

// Zeroes the factor of safety, number, centre, radius, volume, column and
// message counts of both records and the trial counter, and sets the radius
// step to 1; the unbalanced forces, weights and best_trial_pattern_index stay.
void reset_search_records(State& st);

// Stores one history entry at index trial_number (1..kMaxSearchTrials) and makes
// it the last; `failed` marks a trial whose solution failed.
void append_search_history(State& st, float fs, std::int16_t trial_number, float centre_y, float centre_z, float radius,
                           float volume, bool failed);

// --- Centre lists -----------------------------------------------------------------

// A number of grid-search points as the layout takes it: the nearest whole
// number (halves to even), at least 1; 1 for a value that is not a number.
int grid_search_point_count(float points);

// Lays out the grid of centres from the upper-left to the lower-right corner,
// top row first, each row from the upper-left Y: the centre list,
// grid_search_spacing_y and _z (0 in a direction with one point) and
// search_centre_last. A layout of more than kMaxSearchCentres centres is
// refused: the list stays as it was, false is returned and `message` (when
// given) says why.
bool build_grid_search_centres(State& st, float upper_left_y, float upper_left_z, float lower_right_y,
                               float lower_right_z, float points_y, float points_z, std::string* message = nullptr);

// Text of the refusal.
std::string too_many_centres_message(long long centres);

// Fills positions 0..8 of the centre list with the automatic search's 3 x 3
// pattern about (centre_y, centre_z) at `step`, and search_centre_last = 8;
// after a move through ring position `direction` (1..8) sets the range of ring
// positions the previous pattern already covered (any other direction leaves
// the range as it is).
void build_auto_search_pattern(State& st, float centre_y, float centre_z, float step, std::int16_t direction);

// Position k (0..8) of the pattern about (centre_y, centre_z) at `step`, as
// build_auto_search_pattern puts it in the centre list.
void auto_search_pattern_point(float centre_y, float centre_z, float step, int k, float& y, float& z);

// The range of ring positions that a pattern moved through ring position
// `direction` (1..8) shares with the one before; false for any other direction.
bool auto_search_skip_range(int direction, std::int16_t& from, std::int16_t& to);

// Whether pattern position k lies in the skip range (from..to, wrapping past 8
// to 1 when to < from; empty when from = to).
bool auto_search_skips(std::int16_t from, std::int16_t to, int k);

// The grid row nearest to X (the row of the section the search picture and the
// set-up windows show): (x - grid_xmin) / grid_dx rounded half to even, plus 1,
// kept within 1..grid_rows (model/section_row.h).
std::int16_t search_section_row(const State& st, double x);

}  // namespace vek
