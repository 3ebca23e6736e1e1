// The end of a parallel search done ahead, and bands of rows done side by
// side. What the end does to the project before the last solution, and which
// does not depend on which trial comes last (the ground put back as the
// sliding surface, the per-column results cleared where trials were solved),
// is done a step at a time by the calling thread while it waits for trials
// (EndWork: begin, step) and the rest at the end (finish_end_work); that rest,
// and the work at the nodes of the surfaces built in the project (main_ hands
// it here), is handed in bands of rows to the idle workers (share, and Bands
// in parallel_trials_pool.cpp), which do them beside the calling thread.
// EndWork owns what is done of the end so far; nothing here writes what the
// workers read while trials run (the project's layers, piezometric surfaces
// and ground: only its sliding surface off the section row and its per-column
// results are written), or touches the jobs or the guesses.
#include <algorithm>
#include <mutex>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "model/state.h"
#include "search/parallel_trials.h"
#include "search/trial_evaluator.h"

namespace vek {

namespace {

// Grid nodes the calling thread works through in one step of the end's work
// done ahead (a few tens of microseconds).
constexpr long kEndWorkNodesPerStep = 16384;

int rows_per_step(const ColumnReach& box) {
    const long cols = std::max(box.last_col - box.first_col + 1, 1);
    return static_cast<int>(std::max(kEndWorkNodesPerStep / cols, 1L));
}

bool same_reach(const ColumnReach& a, const ColumnReach& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return a.first_row == b.first_row && a.last_row == b.last_row && a.first_col == b.first_col &&
           a.last_col == b.last_col;
}

// The per-column results of row i cleared over the columns of `box` that
// `done` (within it) does not hold there.
void clear_row_beyond(State& st, int i, const ColumnReach& box, const ColumnReach& done) {
    if (!box.holds_row(i)) return;
    if (done.empty() || !done.holds_row(i)) {
        clear_column_results(st, ColumnReach{i, i, box.first_col, box.last_col});
        return;
    }
    clear_column_results(st, ColumnReach{i, i, box.first_col, done.first_col - 1});
    clear_column_results(st, ColumnReach{i, i, done.last_col + 1, box.last_col});
}

}  // namespace

namespace parallel_trials_parts {

// --- The end made ready while the search runs ------------------------------------
//
// The end of the search leaves the project as the trials evaluated one by one
// in it would: the ground as the sliding surface wherever the last trial
// built does not reach, and the per-column results cleared wherever a trial
// was solved, before the last trial solved is solved over the whole grid.
// Neither depends on which trial comes last, and the trials never read or
// write those nodes of the project (only the section row of its sliding
// surface, which commit draws in), so both are done while the search runs,
// as soon as the search asks for its first trial (a search that asks for
// none leaves the project as it was), and the end does what is left.

void EndWork::begin(State& project, StateTrialEvaluator& main, int section_row) {
    begun_ = true;
    ground_ = main.ground_to_restore();
    ground_.first_row = std::max(ground_.first_row, 1);
    ground_.last_row = std::min(ground_.last_row, static_cast<int>(project.grid_rows));
    ground_.first_col = std::max(ground_.first_col, 1);
    ground_.last_col = std::min(ground_.last_col, static_cast<int>(project.grid_cols));
    ground_left_ = !ground_.empty();
    ground_row_ = ground_.first_row;
    // The section row at once: nothing is drawn in it before the first trial.
    if (ground_left_ && ground_.holds_row(section_row))
        restore_ground_nodes(project, ColumnReach{section_row, section_row, ground_.first_col, ground_.last_col});
    if (!ground_left_) main.assume_ground_outside();
    sweep_ = ColumnReach{};
    cleared_ = ColumnReach{};
}

bool EndWork::left(const ColumnReach& solved) const {
    return ground_left_ || !sweep_.empty() || !same_reach(cleared_, solved);
}

bool EndWork::step(State& project, StateTrialEvaluator& main, int section_row, const ColumnReach& solved) {
    if (ground_left_) {
        const int last = std::min(ground_.last_row, ground_row_ + rows_per_step(ground_) - 1);
        for (int i = ground_row_; i <= last; ++i)
            if (i != section_row) restore_ground_nodes(project, ColumnReach{i, i, ground_.first_col, ground_.last_col});
        ground_row_ = last + 1;
        if (ground_row_ > ground_.last_row) {
            ground_left_ = false;
            main.assume_ground_outside();
        }
        return true;
    }
    if (sweep_.empty()) {
        if (same_reach(cleared_, solved)) return false;
        // The nodes solved so far, of which those of cleared_ are done.
        sweep_ = solved;
        sweep_row_ = sweep_.first_row;
    }
    const int last = std::min(sweep_.last_row, sweep_row_ + rows_per_step(sweep_) - 1);
    for (int i = sweep_row_; i <= last; ++i) clear_row_beyond(project, i, sweep_, cleared_);
    sweep_row_ = last + 1;
    if (sweep_row_ > sweep_.last_row) {
        cleared_ = sweep_;
        sweep_ = ColumnReach{};
    }
    return true;
}

void EndWork::row(int i, State& project, int section_row, const ColumnReach& solved) const {
    if (ground_left_ && i >= ground_row_ && ground_.holds_row(i) && i != section_row)
        restore_ground_nodes(project, ColumnReach{i, i, ground_.first_col, ground_.last_col});
    if (!sweep_.empty() && i < sweep_row_ && sweep_.holds_row(i)) clear_row_beyond(project, i, solved, sweep_);
    else clear_row_beyond(project, i, solved, cleared_);
}

bool EndWork::rows_left(const State& project, const ColumnReach& solved, int& first, int& last) const {
    first = project.grid_rows + 1;
    last = 0;
    const auto rows_of = [&](int from, int to) {
        first = std::min(first, std::max(from, 1));
        last = std::max(last, std::min(to, static_cast<int>(project.grid_rows)));
    };
    if (ground_left_) rows_of(ground_row_, ground_.last_row);
    if (!same_reach(cleared_, solved) || !sweep_.empty()) rows_of(solved.first_row, solved.last_row);
    return first <= last;
}

void EndWork::rest_done(StateTrialEvaluator& main, const ColumnReach& solved) {
    if (ground_left_) {
        ground_left_ = false;
        main.assume_ground_outside();
    }
    cleared_ = solved;
    sweep_ = ColumnReach{};
}

void EndWork::solved_everywhere() {
    cleared_ = ColumnReach{};
    sweep_ = ColumnReach{};
}

void EndWork::end() {
    begun_ = false;
    cleared_ = ColumnReach{};
}

}  // namespace parallel_trials_parts

void ParallelTrialEvaluator::begin_end_work() {
    end_.begin(project_, main_, handed_.section_row());
    handed_.unsettle();
}

bool ParallelTrialEvaluator::end_work_left() const {
    // The project's pages once the first trial is in (see make_project_ready).
    return end_.left(handed_.solved_reach()) || (handed_.any_evaluated() && !project_ready_.empty());
}

void ParallelTrialEvaluator::end_work_step() {
    if (end_.step(project_, main_, handed_.section_row(), handed_.solved_reach())) return;
    if (project_ready_.empty()) return;
    const int first = project_ready_.first_row;
    const int last = std::min(project_ready_.last_row, first + rows_per_step(project_ready_) - 1);
    make_project_ready(first, last, !project_row_arrays_ready_);
    project_row_arrays_ready_ = true;
    project_ready_.first_row = last + 1;
}

void ParallelTrialEvaluator::finish_end_work() {
    if (!end_.begun()) return;
    int first = 0, last = 0;
    if (end_.rows_left(project_, handed_.solved_reach(), first, last)) {
        const int section_row = handed_.section_row();
        const ColumnReach& solved = handed_.solved_reach();
        RowsBy rest([&](int first_row, int last_row) {
            for (int i = first_row; i <= last_row; ++i) end_.row(i, project_, section_row, solved);
        });
        share(first, last, rest);
    }
    end_.rest_done(main_, handed_.solved_reach());
    if (!project_ready_.empty()) {
        // What is left of the project's pages, side by side.
        if (!project_row_arrays_ready_) make_project_ready(1, 0, true);  // the per-row arrays, on this thread
        project_row_arrays_ready_ = true;
        RowsBy ready([this](int first_row, int last_row) { make_project_ready(first_row, last_row, false); });
        share(project_ready_.first_row, project_ready_.last_row, ready);
        project_ready_ = ColumnReach{};
    }
}

// --- Bands of rows done side by side -----------------------------------------------

namespace {

// Grid nodes in a band handed to a worker (some tens of microseconds of
// work); fewer than two bands' worth are done on the calling thread alone.
constexpr long kBandNodes = 2048;

}  // namespace

void ParallelTrialEvaluator::share(int first_row, int last_row, RowBands::Work& work) {
    if (last_row < first_row) return;
    const long cols = std::max(static_cast<long>(project_.grid_cols), 1L);
    if (static_cast<long>(last_row - first_row + 1) * cols < 2 * kBandNodes || workers_.threads() == 0) {
        work.rows(first_row, last_row);
        return;
    }
    std::unique_lock lock(mutex_);
    bands_.open(work, first_row, last_row, static_cast<int>(std::max(kBandNodes / cols, 1L)));
    wake_workers();
    for (int first = 0, last = 0; bands_.take(first, last);) {
        lock.unlock();
        work.rows(first, last);
        lock.lock();
    }
    job_done_.wait(lock, [&] { return !bands_.running(); });
    bands_.close();
}

}  // namespace vek
