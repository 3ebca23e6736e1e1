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
// HandOver, here, owns what the project shows of the trials (the section row
// drawn), the counts of trials solved, and what the end of the search needs of
// them (the last trial evaluated and solved, the nodes solved). Nothing here
// evaluates a trial ahead or touches a context (the workers do), or changes
// what the workers read (the project's layers, piezometric surfaces and
// ground).
#include "search/parallel_trials.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "analysis/column_model.h"
#include "analysis/solution_port.h"
#include "model/state.h"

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

SearchWorkDone search_work_done(const TrialEvaluator& evaluator) {
    SearchWorkDone done;
    if (const auto* parallel = dynamic_cast<const ParallelTrialEvaluator*>(&evaluator)) {
        done.trials_solved = parallel->trials_solved();
        done.active_columns = parallel->active_columns_solved();
        done.threads = parallel->threads();
    } else if (const auto* serial = dynamic_cast<const StateTrialEvaluator*>(&evaluator)) {
        done.trials_solved = serial->trials_solved();
        done.active_columns = serial->active_columns_solved();
    }
    return done;
}

// --- The search's side ---------------------------------------------------------

void ParallelTrialEvaluator::expect_centres(const ExpectedCentre* centres, int count) {
    std::lock_guard lock(mutex_);
    forget_plan();
    descents_.start(centres, count);
    wake_workers();
}

void ParallelTrialEvaluator::expect_auto_pass(const ExpectedCentre* centres, int count,
                                              const AutoSearchPasses& passes) {
    std::lock_guard lock(mutex_);
    try {
        passes_.start(centres, std::max(count, 0), passes, descents_, jobs_);
    } catch (const std::bad_alloc&) {
        // No room to work ahead: the search asks for what it needs.
        forget_plan();
    }
    wake_workers();
}

void ParallelTrialEvaluator::forget_expected() {
    // What the workers are evaluating is thrown away when it is done; they
    // touch nothing of the project that the search goes on to change.
    std::lock_guard lock(mutex_);
    forget_plan();
}

TrialStatus ParallelTrialEvaluator::evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) {
    if (!end_.begun()) begin_end_work();
    std::unique_lock lock(mutex_);
    Job* job = parallel_trials_parts::job_asked_for(centre_y, centre_z, radius, descents_, passes_, jobs_);
    // Workers that wait are woken when there is more to do now; the others
    // take what there is when they are done.
    wake_workers();
    awaited_ = job;
    wait_yielding(
        job_done_, lock, yield_interval_, project_,
        [&] { return job->stage == Job::Stage::Done || (job->stage == Job::Stage::Pending && workers_.left() == 0); },
        [&] { return end_work_left(); }, [&] { end_work_step(); });
    if (job->stage == Job::Stage::Pending) {
        // No context could be made for it: evaluated in the project below.
        job->stage = Job::Stage::Done;
        job->status = TrialStatus::CheckFailed;
        job->error = true;
    }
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
        handed_.restore_drawn_section(project_);
        const TrialStatus own = main_.evaluate(centre_y, centre_z, radius, out);
        lock.lock();
        jobs_.release(job);
        lock.unlock();
        handed_.evaluated_in_project(centre_y, centre_z, radius, own, out, project_);
        if (own != TrialStatus::CheckFailed) end_.solved_everywhere();
        return own;
    }

    handed_.commit(*job, project_);
    lock.lock();
    jobs_.release(job);
    return status;
}

namespace parallel_trials_parts {

void HandOver::set_section(const State& project) {
    section_row_ = std::clamp(static_cast<int>(project.current_section), 1, static_cast<int>(project.grid_rows));
    drawn_first_col_ = 1;
    drawn_last_col_ = project.grid_cols;
}

void HandOver::evaluated_in_project(float y, float z, float r, TrialStatus status, const TrialSolution& out,
                                    const State& project) {
    drawn_whole_row(project);
    any_evaluated_ = true;
    settled_ = false;
    last_evaluated_ = {y, z, r};
    if (status == TrialStatus::CheckFailed) return;
    any_solved_ = true;
    solved_reach_ = whole_grid(project.grid_rows, project.grid_cols);
    last_solved_ = last_evaluated_;
    ++trials_solved_;
    active_columns_ += out.active_column_count;
}

void HandOver::drawn_whole_row(const State& project) {
    drawn_first_col_ = 1;
    drawn_last_col_ = project.grid_cols;
}

// The project as the search reads and draws it after a trial: the trial's
// sliding surface along the section row, its solution's totals.
void HandOver::commit(const Job& job, State& project) {
    const int ns = project.surface_count;
    const int nl = project.layer_count;
    float* zs = project.surface_elevation.row(ns, section_row_);
    const float* zg = project.surface_elevation.row(nl, section_row_);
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
    project.factor_of_safety = job.solution.factor_of_safety;
    project.slide_volume = job.solution.slide_volume;
    project.active_column_count = job.solution.active_column_count;
    project.unbalanced_lateral_force = job.solution.unbalanced_lateral_force;
    project.slide_weight = job.solution.slide_weight;
}

void HandOver::restore_drawn_section(State& project) {
    const float* zg = project.surface_elevation.row(project.layer_count, section_row_);
    float* zs = project.surface_elevation.row(project.surface_count, section_row_);
    for (int j = drawn_first_col_; j <= drawn_last_col_; ++j) zs[j] = zg[j];
    drawn_whole_row(project);
}

}  // namespace parallel_trials_parts

void ParallelTrialEvaluator::build(float centre_y, float centre_z, float radius) {
    finish_end_work();
    main_.build(centre_y, centre_z, radius);
    // The section row holds that surface now.
    handed_.drawn_whole_row(project_);
}

void ParallelTrialEvaluator::finish_trials() {
    forget_expected();
    if (!handed_.settle_now()) return;
    finish_end_work();
    end_.end();
    if (!handed_.any_evaluated()) return;
    handed_.restore_drawn_section(project_);
    borrow_workspace();
    // The workers are idle now: they work out rows of the solution ahead of
    // it, as they do for the trials. Not where windows may draw the project
    // while it solves (they would read the rows being written).
    struct LentHelp {
        State& st;
        RowHelp* before;
        ~LentHelp() { st.services.row_help = before; }
    } lent{project_, project_.services.row_help};
    if (project_.services.views == nullptr && workers_.threads() > 0) project_.services.row_help = this;
    // The results of the trials solved are cleared already.
    main_.settle(handed_.any_solved() ? &handed_.last_solved() : nullptr, handed_.last_evaluated(), ColumnReach{});
    handed_.settled();
}

}  // namespace vek
