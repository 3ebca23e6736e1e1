#pragma once
// A search's trials evaluated side by side on worker threads, with exactly the
// results of evaluating them one by one.
//
// The life of a trial:
//   laid out     a job made ahead for a centre the search announced: its base
//                trial and both probes, its descent steps as they become likely
//                to be wanted, the centres of a pass guessed ahead; or made when
//                the search asks for a trial nobody expected;
//   picked       by a worker while a trial context is free, the likeliest to
//                be asked for first (a sleeping worker is woken when there is
//                work for it);
//   evaluated    in that context, without the lock; the workers with nothing
//                else to do work out the column bases of its solution's rows
//                ahead of it (RowHelp), which it takes as its own;
//   done         its result kept in the job, and what it tells moves the
//                speculation on (the descent followed, the passes guessed anew);
//   kept spare   or thrown away, once no longer wanted (its centre passed, its
//                descent ended before it, its pass guessed wrong, the search
//                stopped): the last few evaluated are kept in case they are laid
//                out again (a pass guessed, dropped, then made after all);
//                nothing thrown away counts as a trial solved;
//   handed over  when the search asks for it, on the calling thread and in the
//                search's own order: its sliding surface drawn along the section
//                row and its totals put in the project (commit);
//   recorded     by the search engine, as it records a trial evaluated in the
//                project.
// The parts the evaluator is made of, and which file holds each, are listed
// in parallel_trials_parts.h.
//
// A trial is a function of its centre and radius only, so the trials a search
// is going to ask for can be evaluated ahead: the centres it announces
// (expect_centres), for each its base trial and both probe radii and, as soon
// as the probes tell the direction, the first steps of the radius descent,
// speculatively. An automatic search's passes depend on one another only
// through the centre each moves to, so while a pass runs, the pass after it is
// guessed from the results known so far (the best centre as it stands) and its
// trials evaluated ahead on workers that have nothing surer to do; a guess that
// the results overturn is thrown away and guessed again. Work is handed out by
// how likely the search is to ask for it: the trial it waits for first, then
// the trials of the pass it makes, then the descent steps and the guessed
// passes further ahead; a centre's probes are as likely as its base trial is
// to be usable, and are thrown away once it is known not to be. A descent's
// steps beyond the next one are as likely as the descents that ended at
// centres nearby tell (they end mostly where the surface leaves the slope or
// the grid, at about the same depth below the centre), and its first steps
// are evaluated beside its probes the way the nearest descent went; steps
// laid out the wrong way or beyond the step that did not improve are thrown
// away. A worker with nothing to do sleeps until it is woken for work of its
// own (a few at a time, each one woken waking more while work is left), and
// asks the system to let the calling thread, when it wakes for a result, have
// a processor at once. The search itself (SearchEngine) runs on the calling
// thread as it always does; everything it shows (the records, the drawing,
// the pause gate) therefore happens on the calling thread, in the order and at
// the trials of a search on one core.
//
// Each worker has a trial context of its own, made by the worker when it takes
// its first trial (side by side with the others) and kept for the evaluator's
// life: a copy of the project's values without its grid arrays and without
// the large arrays no trial reads, and grid arrays for what a trial writes
// (its sliding surface and the slot above it, the per-column and per-row
// results), mapped at the project's size and untouched, filled (the ground as
// the sliding surface) only in the rows and columns its trials reach. The
// layers, the piezometric surfaces and the ground are read where the project
// holds them; nothing writes them while a search runs. A context so takes
// memory as its trials reach the grid, in proportion to what they write, not
// to the grid or the surface count, and a worker that never gets a trial
// makes none.
//
// While the calling thread waits for a trial it yields to the event loop as a
// trial's solver does (through the project's solution window, at most once per
// yield interval), so the window stays responsive. The end of the search,
// which solves the last trial over the whole grid in the project, does so with
// the solver workspace of an idle context (already grown by the trials). What
// the end does to the project before that solution and does not depend on
// which trial comes last (the ground put back as the sliding surface, the
// results cleared where trials were solved) is done by the calling thread a
// step at a time while it waits for trials; what is left of it, and the
// surfaces the end builds in the project, are handed in bands of rows to the
// idle workers, which do them side by side with the calling thread.
//
// Use: made after begin_search and set up from the project as it is then; the
// project must not change while the evaluator exists (the search commands
// refuse every command that would change it).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/row_bands.h"
#include "analysis/row_help.h"
#include "platform/free_memory.h"
#include "search/parallel_trials_parts.h"
#include "search/search_engine.h"
#include "search/search_evaluator.h"
#include "search/trial_evaluator.h"

namespace vek {

// What one worker's trial context of a search of `project` (set up by
// begin_search) is expected to cost: the bytes its trials write (its copy of
// the project's values, its sliding surface and per-column results over the
// nodes its trials reach, its solver room), and the address space it maps (its
// grid arrays at the grid's size, untouched where no trial reaches, and the
// worker's stack). Neither grows with the project's surface count.
struct SearchContextCost {
    std::size_t written = 0;
    std::size_t mapped = 0;
};
SearchContextCost search_context_cost(State& project);

// The active columns a search of `project` (set up by begin_search) is
// expected to solve: those its first trials' boxes can hold (pi / 4 of each),
// four trials at a centre whose radius is searched, four passes of an
// automatic search. And how many of `threads` that work pays for: one per
// 250,000 columns, at least one.
double expected_search_columns(State& project);
int search_threads_for_work(State& project, int threads);

// How many of the `threads` workers of a search of `project` evaluate trials
// in contexts of their own (the others do rows of those trials ahead of them):
// as many as fit, at the cost search_context_cost expects, in half again the
// project's grid arrays, or in 256 MB.
int search_trial_workers(State& project, int threads);

// How many of `threads` a search of `project` runs on so that their contexts
// fit in three quarters of `room` (at least one).
int search_threads_that_fit(State& project, int threads, const MemoryRoom& room);

// A check that a trial reads nothing of its context that it does not hold,
// for the tests: an evaluator made while it is on has each context hold, for
// each trial, only what the trial is given (see TrialContext::hold_only: its box,
// the grid's edges its check reads, the column before a tension crack at its
// Y), and kUnheldValue at every other node of the context's own arrays, an
// elevation below any slope (every per-column and per-row value there the
// same, the discontinuity codes the largest there is). A trial that read a
// node it does not hold would then give a result that a search on one thread
// does not give. Every node is written for each trial: for tests only.
inline constexpr float kUnheldValue = -1e30f;
void check_trial_contexts(bool on);
bool trial_contexts_checked();

class ParallelTrialEvaluator final : public TrialEvaluator, private RowBands, private RowHelp {
public:
    // `project` is where the search records and draws; `threads` (at least 2)
    // worker threads evaluate its trials.
    ParallelTrialEvaluator(State& project, int threads,
                           std::chrono::milliseconds yield_interval = std::chrono::milliseconds(20));
    ~ParallelTrialEvaluator() override;
    ParallelTrialEvaluator(const ParallelTrialEvaluator&) = delete;
    ParallelTrialEvaluator& operator=(const ParallelTrialEvaluator&) = delete;

    TrialStatus evaluate(float centre_y, float centre_z, float radius, TrialSolution& out) override;
    void build(float centre_y, float centre_z, float radius) override;
    const State& context() const override { return project_; }
    void finish_trials() override;
    void expect_centres(const ExpectedCentre* centres, int count) override;
    void forget_expected() override;
    void expect_auto_pass(const ExpectedCentre* centres, int count, const AutoSearchPasses& passes) override;

    // The trials the search asked for and solved, and their active columns, as
    // StateTrialEvaluator counts them (work thrown away is not counted).
    double active_columns_solved() const { return handed_.active_columns(); }
    long long trials_solved() const { return handed_.trials_solved(); }
    // Trials evaluated on the workers, used or not, and those of them thrown
    // away unused.
    long long trials_evaluated() const;
    long long trials_thrown_away() const;
    // Passes of an automatic search whose centres were guessed and evaluated
    // ahead, and how many of them the search then made.
    long long passes_guessed() const;
    long long passes_guessed_right() const;
    int threads() const { return workers_.threads(); }
    // The workers that evaluate trials in contexts of their own (the others
    // only help with the trials' rows), and the rows of trials workers did
    // for the worker evaluating them.
    int trial_workers() const { return workers_.trial_workers(); }
    long long rows_helped() const;

private:
    using Job = parallel_trials_parts::Job;
    using Context = parallel_trials_parts::TrialContext;

    // The workers and their contexts (trial_contexts.cpp).
    void start_workers(int threads, const ColumnReach& project_box);
    // Rows first_row..last_row of the project's pages the end solves in made
    // ready (see project_ready_), and its per-row arrays with `row_arrays`.
    void make_project_ready(int first_row, int last_row, bool row_arrays);
    void stop_workers();
    void work(int index);
    void evaluate_job(Context& ctx, Job& job);
    void borrow_workspace();
    // What the workers share, composed (parallel_trials_pool.cpp; with
    // mutex_ held): the work a worker would find now, the sleepers woken for
    // it, the job a worker picks, and a search's plan forgotten.
    int work_available(int enough) const;
    int take_sleepers(int most, int* taken);
    void wake_workers();
    Job* pick_job();
    void job_done(Job& job);
    void forget_plan();
    // Rows of a trial done ahead by idle workers (parallel_trials_pool.cpp).
    void offer(RowHelp::Rows& rows) override;
    void withdraw(RowHelp::Rows& rows) override;
    // The end done ahead, and bands of rows (parallel_trials_end.cpp).
    // Hands the bands to the idle workers and does them with them.
    void share(int first_row, int last_row, RowBands::Work& work) override;
    void begin_end_work();
    bool end_work_left() const;
    void end_work_step();
    void finish_end_work();

    State& project_;
    StateTrialEvaluator main_;
    const bool checked_;      // the contexts hold only what each trial is given (check_trial_contexts)
    GroundLift ground_lift_;  // the ground nodes a hard layer lifts, read by every context
    std::chrono::milliseconds yield_interval_;
    // The project's nodes the end solves in still to be made ready (rows
    // first_row.. of the first trials' reach), and whether its per-row arrays
    // are; the calling thread's.
    ColumnReach project_ready_;
    bool project_row_arrays_ready_ = false;

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable job_done_;
    bool stopping_ = false;
    const Job* awaited_ = nullptr;  // the job the calling thread waits for
    parallel_trials_parts::Jobs jobs_;
    parallel_trials_parts::Descents descents_;
    parallel_trials_parts::Passes passes_;
    parallel_trials_parts::Sleepers sleepers_;
    parallel_trials_parts::Bands bands_;
    parallel_trials_parts::Helps helps_;
    // Workers 0..trial_workers()-1 evaluate trials, each in a context of its
    // own; the free contexts and those left are guarded by mutex_.
    parallel_trials_parts::Workers workers_;

    // The calling thread's.
    parallel_trials_parts::HandOver handed_;
    parallel_trials_parts::EndWork end_;
};

}  // namespace vek
