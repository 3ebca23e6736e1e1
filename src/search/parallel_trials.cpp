// The search's side of ParallelTrialEvaluator: everything the search
// (SearchEngine, on the calling thread) calls. The centres it announces are
// handed to the speculation (expect_centres, expect_auto_pass,
// forget_expected); each trial it asks for is found among the jobs laid out,
// or laid out then, waited for while the calling thread yields to the event
// loop and does the end's work ahead, and handed over (commit: the trial's
// surface drawn along the section row, its totals in the project) in the
// search's own order, so that the project sees what it would see with the
// trials evaluated one by one; a trial no context had room for is evaluated
// in the project itself. finish_trials leaves the project as one thread would.
//
// Owns: what the project shows of the trials (the section row drawn,
// drawn_first_col_/drawn_last_col_), the counts of trials solved, and
// any_evaluated_, any_solved_, last_evaluated_, last_solved_, solved_reach_.
// May not: evaluate a trial ahead or touch a context (the workers do), or
// change what the workers read (the project's layers, piezometric surfaces
// and ground).
#include "search/parallel_trials.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "analysis/column_model.h"
#include "analysis/solution_port.h"
#include "model/state.h"
#include "search/parallel_trials_parts.h"

namespace vek {

namespace {

// Waits until `done`, yielding to the event loop through the project's
// solution window (as a trial's solver does) whenever `interval` passes
// without news. Meanwhile `work` (called without the lock, a short step at a
// time, while `has_work`) uses the time.
template <typename Done, typename HasWork, typename Work>
void wait_yielding(std::condition_variable& news, std::unique_lock<std::mutex>& lock,
                   std::chrono::milliseconds interval, State& project, Done done, HasWork has_work, Work work) {
    auto since = std::chrono::steady_clock::now();
    while (!done()) {
        if (has_work()) {
            lock.unlock();
            work();
            const auto now = std::chrono::steady_clock::now();
            if (now - since >= interval) {
                solution_or_silent(project.services.solution).process_events();
                since = std::chrono::steady_clock::now();
            }
            lock.lock();
            continue;
        }
        if (news.wait_for(lock, interval) == std::cv_status::timeout) {
            lock.unlock();
            solution_or_silent(project.services.solution).process_events();
            since = std::chrono::steady_clock::now();
            lock.lock();
        }
    }
}

}  // namespace

// --- The search's side ---------------------------------------------------------

void ParallelTrialEvaluator::expect_centres(const ExpectedCentre* centres, int count) {
    {
        std::lock_guard lock(mutex_);
        drop_all_jobs();
        drop_spare();
        descent_ends_.clear();
        directions_seen_.clear();
        passes_.clear();
        plan_.assign(centres, centres + std::max(count, 0));
        centres_.assign(plan_.size(), Centre{});
        current_centre_ = 0;
        next_centre_ = 0;
        wake_workers();
    }
}

void ParallelTrialEvaluator::expect_auto_pass(const ExpectedCentre* centres, int count,
                                              const AutoSearchPasses& passes) {
    count = std::max(count, 0);
    {
        std::lock_guard lock(mutex_);
        pass_rule_ = passes;
        try {
            if (!adopt_guessed_pass(centres, count)) {
                drop_all_jobs();
                passes_.clear();
                plan_.assign(centres, centres + count);
                centres_.assign(plan_.size(), Centre{});
                current_centre_ = 0;
                next_centre_ = 0;
                passes_.push_back(Pass{0, count, -1, passes.kept, passes.best_fs});
                while (next_centre_ < count) materialize(next_centre_++);
            }
            passes_.front().kept = passes.kept;
            passes_.front().best_fs = passes.best_fs;
            plan_ahead();
        } catch (const std::bad_alloc&) {
            // No room to work ahead: the search asks for what it needs.
            drop_all_jobs();
            drop_spare();
            descent_ends_.clear();
            directions_seen_.clear();
            passes_.clear();
            plan_.clear();
            centres_.clear();
            current_centre_ = 0;
            next_centre_ = 0;
        }
        wake_workers();
    }
}

void ParallelTrialEvaluator::forget_expected() {
    // What the workers are evaluating is thrown away when it is done; they
    // touch nothing of the project that the search goes on to change.
    std::lock_guard lock(mutex_);
    drop_all_jobs();
    drop_spare();
    descent_ends_.clear();
    directions_seen_.clear();
    passes_.clear();
    plan_.clear();
    centres_.clear();
    current_centre_ = 0;
    next_centre_ = 0;
}

TrialStatus ParallelTrialEvaluator::evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) {
    if (!end_work_begun_) begin_end_work();
    std::unique_lock lock(mutex_);
    Job* job = find_job(centre_y, centre_z, radius);
    if (job == nullptr) job = new_job(-1, 0, centre_y, centre_z, radius);
    job->wanted = true;
    if (job->centre > current_centre_) {
        drop_jobs_before(job->centre);
        current_centre_ = job->centre;
    }
    // Workers that wait are woken when there is more to do now; the others
    // take what there is when they are done.
    wake_workers();
    awaited_ = job;
    wait_yielding(
        job_done_, lock, yield_interval_, project_, [&] { return job->stage == Job::Stage::Done; },
        [&] { return end_work_left(); }, [&] { end_work_step(); });
    awaited_ = nullptr;
    const TrialStatus status = job->status;
    out = job->solution;
    const bool error = job->error;
    lock.unlock();

    if (error) {
        // No room for it beside the project: evaluated in the project itself,
        // on the ground everywhere else (the section row too), where its
        // results are cleared again at the end.
        finish_end_work();
        restore_drawn_section();
        const TrialStatus own = main_.evaluate(centre_y, centre_z, radius, out);
        drawn_first_col_ = 1;
        drawn_last_col_ = project_.grid_cols;
        lock.lock();
        release(job);
        lock.unlock();
        any_evaluated_ = true;
        settled_ = false;
        last_evaluated_ = {centre_y, centre_z, radius};
        if (own != TrialStatus::CheckFailed) {
            any_solved_ = true;
            solved_reach_ = whole_grid(project_.grid_rows, project_.grid_cols);
            cleared_ = ColumnReach{};
            sweep_ = ColumnReach{};
            last_solved_ = last_evaluated_;
            ++trials_solved_;
            active_columns_ += out.active_column_count;
        }
        return own;
    }

    commit(*job);
    lock.lock();
    release(job);
    return status;
}

// The project as the search reads and draws it after a trial: the trial's
// sliding surface along the section row, its solution's totals.
void ParallelTrialEvaluator::commit(const Job& job) {
    const int ns = project_.surface_count;
    const int nl = project_.layer_count;
    float* zs = project_.surface_elevation.row(ns, section_row_);
    const float* zg = project_.surface_elevation.row(nl, section_row_);
    for (int j = drawn_first_col_; j <= drawn_last_col_; ++j) zs[j] = zg[j];
    for (int j = job.first_col; j <= job.last_col; ++j) zs[j] = job.trace[static_cast<std::size_t>(j)];
    drawn_first_col_ = job.first_col;
    drawn_last_col_ = job.last_col;

    any_evaluated_ = true;
    settled_ = false;
    last_evaluated_ = {job.y, job.z, job.r};
    if (job.status == TrialStatus::CheckFailed) return;
    any_solved_ = true;
    last_solved_ = last_evaluated_;
    solved_reach_.add(job.box);
    ++trials_solved_;
    active_columns_ += job.solution.active_column_count;
    project_.factor_of_safety = job.solution.factor_of_safety;
    project_.slide_volume = job.solution.slide_volume;
    project_.active_column_count = job.solution.active_column_count;
    project_.unbalanced_lateral_force = job.solution.unbalanced_lateral_force;
    project_.slide_weight = job.solution.slide_weight;
}

void ParallelTrialEvaluator::build(float centre_y, float centre_z, float radius) {
    finish_end_work();
    main_.build(centre_y, centre_z, radius);
    // The section row holds that surface now.
    drawn_first_col_ = 1;
    drawn_last_col_ = project_.grid_cols;
}

void ParallelTrialEvaluator::finish_trials() {
    forget_expected();
    if (settled_) return;
    settled_ = true;
    finish_end_work();
    end_work_begun_ = false;
    cleared_ = ColumnReach{};
    if (!any_evaluated_) return;
    restore_drawn_section();
    borrow_workspace();
    // The results of the trials solved are cleared already.
    main_.settle(any_solved_ ? &last_solved_ : nullptr, last_evaluated_, ColumnReach{});
    solved_reach_ = ColumnReach{};
    any_solved_ = false;
    any_evaluated_ = false;
}

// The section row back as the project had it where the trials were not
// drawn: the ground outside the surface built in it last.
void ParallelTrialEvaluator::restore_drawn_section() {
    const float* zg = project_.surface_elevation.row(project_.layer_count, section_row_);
    float* zs = project_.surface_elevation.row(project_.surface_count, section_row_);
    for (int j = drawn_first_col_; j <= drawn_last_col_; ++j) zs[j] = zg[j];
    drawn_first_col_ = 1;
    drawn_last_col_ = project_.grid_cols;
}

}  // namespace vek
