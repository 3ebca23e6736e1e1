/*
 * Keeps a search's bookkeeping in State. A solved trial goes into the current trial record, then
 * into the best record when it is kept, and into the numbered history. The centre lists are laid
 * out here: a row-major grid for the grid search and a nine-position pattern for the automatic
 * search. record_current_trial reads search_trial_count, so a trial is counted before it is
 * recorded. keep_best_trial copies from the current record, so it follows record_current_trial.
 */
#include "search/search_records.h"

#include <cmath>

#include "model/section_row.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

TrialSolution trial_solution_of(const State& st) {
    TrialSolution s;
    s.factor_of_safety = st.factor_of_safety;
    s.slide_volume = st.slide_volume;
    s.active_column_count = st.active_column_count;
    s.solution_message_count = st.solution_message_count;
    s.unbalanced_lateral_force = st.unbalanced_lateral_force;
    s.slide_weight = st.slide_weight;
    return s;
}

void record_current_trial(State& st, const TrialSolution& s, float centre_y, float centre_z, float radius) {
    st.current_trial_fs = s.factor_of_safety;
    st.current_trial_number = st.search_trial_count;
    st.current_trial_centre_y = centre_y;
    st.current_trial_centre_z = centre_z;
    st.current_trial_radius = radius;
    st.current_trial_volume = s.slide_volume;
    st.current_trial_column_count = s.active_column_count;
    st.current_trial_message_count = static_cast<float>(s.solution_message_count);
    st.current_trial_unbalanced_force = s.unbalanced_lateral_force;
    st.current_trial_weight = s.slide_weight;
}

// Copies from the current record field by field, so that record must already hold the trial being
// kept.
void keep_best_trial(State& st, std::int16_t pattern_index) {
    st.best_trial_fs = st.current_trial_fs;
    st.best_trial_number = st.current_trial_number;
    st.best_trial_pattern_index = pattern_index;
    st.best_trial_centre_y = st.current_trial_centre_y;
    st.best_trial_centre_z = st.current_trial_centre_z;
    st.best_trial_radius = st.current_trial_radius;
    st.best_trial_volume = st.current_trial_volume;
    st.best_trial_column_count = st.current_trial_column_count;
    st.best_trial_message_count = st.current_trial_message_count;
    st.best_trial_unbalanced_force = st.current_trial_unbalanced_force;
    st.best_trial_weight = st.current_trial_weight;
}

void reset_search_records(State& st) {
    st.current_trial_fs = st.best_trial_fs = 0;
    st.current_trial_number = st.best_trial_number = 0;
    st.current_trial_centre_y = st.best_trial_centre_y = 0;
    st.current_trial_centre_z = st.best_trial_centre_z = 0;
    st.current_trial_radius = st.best_trial_radius = 0;
    st.current_trial_volume = st.best_trial_volume = 0;
    st.current_trial_column_count = st.best_trial_column_count = 0;
    st.current_trial_message_count = st.best_trial_message_count = 0;
    st.search_trial_count = 0;
    // Descent steps are numbered from 1, so the radius step restarts at 1 while the trial counter
    // restarts at 0.
    st.radius_step_number = 1;
}

void append_search_history(State& st, float fs, std::int16_t trial_number, float centre_y, float centre_z, float radius,
                           float volume, bool failed) {
    if (trial_number < 1) return;  // the counter keeps it within 1..kMaxSearchTrials
    // The count is set to the trial number, not incremented: storing trial 7 after trial 9 makes 7
    // the last listed entry.
    st.search_history_count = trial_number;
    st.trial_history_fs(trial_number) = fs;
    st.trial_history_y(trial_number) = centre_y;
    st.trial_history_z(trial_number) = centre_z;
    st.trial_history_radius(trial_number) = radius;
    st.trial_history_volume(trial_number) = volume;
    st.trial_history_failed(trial_number) = failed ? 1 : 0;
}

int grid_search_point_count(float points) {
    // NaN gives 1, 2.5 rounds to 2, 3.5 to 4, and 0.4 rounds to 0 and becomes 1; anything above
    // 1e9 is capped so the int conversion cannot overflow.
    if (!std::isfinite(points)) return 1;
    const double n = round_half_even(points);
    if (n < 1.0) return 1;
    if (n > 1e9) return 1000000000;
    return static_cast<int>(n);
}

std::string too_many_centres_message(long long centres) {
    return "A grid of " + std::to_string(centres) + " centres is too large: the grid search takes at most " +
           std::to_string(kMaxSearchCentres) + " centres. Use fewer points.";
}

bool build_grid_search_centres(State& st, float upper_left_y, float upper_left_z, float lower_right_y,
                               float lower_right_z, float points_y, float points_z, std::string* message) {
    const int ny = grid_search_point_count(points_y);
    const int nz = grid_search_point_count(points_z);
    // Two capped counts of 1e9 multiply to 1e18, which overflows int but fits long long.
    const long long total = static_cast<long long>(ny) * nz;
    if (total > kMaxSearchCentres) {
        if (message != nullptr) *message = too_many_centres_message(total);
        return false;
    }
    // Y steps right from the upper-left corner and Z steps down from it. With one point the
    // spacing is 0, so that centre sits at the corner. Example: Y 0 to 10 with 3 points and Z 20
    // to 10 with 2 points give spacings 5 and 10.
    st.grid_search_spacing_y = ny == 1 ? 0.0f : (lower_right_y - upper_left_y) / static_cast<float>(ny - 1);
    st.grid_search_spacing_z = nz == 1 ? 0.0f : (upper_left_z - lower_right_z) / static_cast<float>(nz - 1);
    int k = 0;
    for (int i = 0; i < nz; ++i) {
        for (int j = 0; j < ny; ++j) {
            // Z row i is outermost. In the example, k = 0..2 are (0, 20), (5, 20), (10, 20), and k
            // = 3..5 form the row at Z 10.
            k = i * ny + j;
            st.search_centre_y(k) = upper_left_y + static_cast<float>(j) * st.grid_search_spacing_y;
            st.search_centre_z(k) = upper_left_z - static_cast<float>(i) * st.grid_search_spacing_z;
        }
    }
    // k ends at ny * nz - 1 (5 in the example); the refusal above keeps it at or below 32767,
    // within the 2-byte field.
    st.search_centre_last = static_cast<std::int16_t>(k);
    return true;
}

namespace {

// Offsets of the pattern positions from the middle, in steps (Y, Z).
constexpr int kPatternY[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
// Position 0 is the middle. Positions 1..8 run round the ring from (-1, +1) down the Y = -1 side,
// along Z = -1, up the Y = +1 side, and end at (0, +1).
constexpr int kPatternZ[9] = {0, 1, 0, -1, -1, -1, 0, 1, 1};

// The ring positions a pattern moved through position d already covered.
constexpr std::int16_t kSkipFrom[9] = {0, 4, 4, 6, 6, 8, 8, 2, 2};
// Example: a move through side position 2 (Y - 1) puts the old middle at 6 and old positions 3, 4,
// 8 and 1 at 4, 5, 7 and 8, giving 4..8. A corner move such as 1 shares only 4..6.
constexpr std::int16_t kSkipTo[9] = {0, 6, 8, 8, 2, 2, 4, 4, 6};

}  // namespace

void auto_search_pattern_point(float centre_y, float centre_z, float step, int k, float& y, float& z) {
    y = centre_y + static_cast<float>(kPatternY[k]) * step;
    z = centre_z + static_cast<float>(kPatternZ[k]) * step;
}

bool auto_search_skip_range(int direction, std::int16_t& from, std::int16_t& to) {
    if (direction < 1 || direction > 8) return false;
    from = kSkipFrom[direction];
    to = kSkipTo[direction];
    return true;
}

void build_auto_search_pattern(State& st, float centre_y, float centre_z, float step, std::int16_t direction) {
    // The result is ignored, so direction 0 or any value outside 1..8 keeps the skip range State
    // already held.
    auto_search_skip_range(direction, st.auto_search_skip_from, st.auto_search_skip_to);
    for (int k = 0; k <= 8; ++k)
        auto_search_pattern_point(centre_y, centre_z, step, k, st.search_centre_y(k), st.search_centre_z(k));
    st.search_centre_last = 8;
}

bool auto_search_skips(std::int16_t from, std::int16_t to, int k) {
    // A wrapping range such as 6..2 (after a move through 4) covers 6, 7, 8, 1 and 2, and also k =
    // 0, since 0 <= to; a plain range never includes 0.
    if (from < to) return from <= k && k <= to;
    if (from > to) return k >= from || k <= to;
    return false;
}

std::int16_t search_section_row(const State& st, double x) {
    return static_cast<std::int16_t>(section_row_for_x(x, st.grid_xmin, st.grid_dx, st.grid_rows));
}

}  // namespace vek
