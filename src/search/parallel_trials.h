#pragma once
// A search's trials evaluated side by side on worker threads, with exactly the
// results of evaluating them one by one.
//
// The life of a trial:
//   laid out     a job made ahead for a centre the search announced: its base
//                trial and both probes, its descent steps as they become likely
//                to be wanted, the centres of a pass guessed ahead; or made when
//                the search asks for a trial nobody expected;
//   picked       by a worker, the likeliest to be asked for first (a sleeping
//                worker is woken when there is work for it);
//   evaluated    in that worker's own trial context, without the lock;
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
// Which file holds which part is listed in parallel_trials_parts.h.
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
// Each worker has a trial context of its own (made by the worker, side by side
// with the others): a copy of the project's values without its grid arrays and
// without the large arrays no trial reads, and grid arrays for what a trial
// writes (its sliding surface and the slot above it, the per-column and per-row
// results), made empty at the project's size and filled (the ground as the
// sliding surface) only in the rows and columns its trials reach. The layers,
// the piezometric surfaces and the ground are read where the project holds
// them; nothing writes them while a search runs. A context so costs memory in
// proportion to what its trials reach, not to the grid or the surface count.
// What the search's first trials reach is filled, and made ready to be
// written, when the context is made, so that the search itself seldom meets
// memory touched for the first time.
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
#include "platform/free_memory.h"
#include "search/search_engine.h"
#include "search/trial_evaluator.h"

namespace vek {

// Whether the trials of a search of `st` can be evaluated on worker threads with
// contexts that hold only what the trials reach: a single ellipsoid or an
// ellipsoid with wedge planes, with hard layers or not (the trials' own box then
// holds all a trial changes; see trial_box_applies), and no tension
// crack placed by its depth (whose place a trial takes from the one before when
// it finds none, so the trials are not independent).
bool trials_run_side_by_side(const State& st);

// The number of threads a search of `project` runs on when nothing else is
// asked: the VEK_SEARCH_THREADS environment variable when it holds a whole
// number from 1 to kMaxSearchThreads; otherwise one on a one-row grid (a trial
// there takes microseconds, less than handing it to another thread costs) and
// the machine's processors on any other (1 when unknown).
inline constexpr int kMaxSearchThreads = 256;
int default_search_threads(const State& project);
// A thread count read from text: a whole number from 1 to kMaxSearchThreads,
// or 0 when the text is not one.
int parse_search_threads(const char* text);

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

// How many of `threads` a search of `project` runs on so that their contexts
// fit in three quarters of `room` (at least one).
int search_threads_that_fit(State& project, int threads, const MemoryRoom& room);

// The evaluator of a search's trials in `project` (made after begin_search):
// on `threads` worker threads (0: default_search_threads(project)), fewer when
// their contexts would not fit in the memory the process can have (`room`;
// nullptr: memory_room() now), when that is more than one, the trials allow it
// (trials_run_side_by_side) and the contexts and threads can be had; otherwise
// the trials run one by one in the project.
std::unique_ptr<TrialEvaluator> make_search_evaluator(State& project, int threads = 0,
                                                      const MemoryRoom* room = nullptr);

class ParallelTrialEvaluator final : public TrialEvaluator, private RowBands {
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
    double active_columns_solved() const { return active_columns_; }
    long long trials_solved() const { return trials_solved_; }
    // Trials evaluated on the workers, used or not, and those of them thrown
    // away unused.
    long long trials_evaluated() const;
    long long trials_thrown_away() const;
    // Passes of an automatic search whose centres were guessed and evaluated
    // ahead, and how many of them the search then made.
    long long passes_guessed() const;
    long long passes_guessed_right() const;
    int threads() const { return static_cast<int>(workers_.size()); }

private:
    struct Job;
    struct Centre;
    struct Pass;
    struct Guess;
    struct DescentEnd;
    struct DirectionSeen;
    class Context;

    // The workers and their contexts (trial_contexts.cpp).
    void make_job_pool(int threads);
    void start_workers(const ColumnReach& project_box);
    void make_project_ready(const ColumnReach& box);
    void stop_workers();
    void work(Context& ctx, int index);
    void borrow_workspace();
    // Sleeping and waking, and the job a worker picks (parallel_trials_pool.cpp;
    // with mutex_ held).
    Job* pick_job();
    int work_available(int enough) const;
    int take_sleepers(int most, int* taken);
    void notify_sleepers(const int* taken, int count);
    void wake_workers();
    // The jobs laid out ahead and the spare trials (parallel_trials_jobs.cpp;
    // with mutex_ held).
    Job* new_job(int centre, int slot, float y, float z, float r);
    void release(Job* job);
    void forget_job(Job* job);
    void drop_jobs_before(int centre);
    void drop_jobs_from(int centre);
    void drop_all_jobs();
    void materialize(int centre);
    void keep_spare(Job* job);
    Job* take_spare(float y, float z, float r);
    void drop_spare();
    Job* find_job(float y, float z, float r);
    // What a centre's trials tell, and the guesses of its probes and descent
    // (parallel_trials_descents.cpp; with mutex_ held).
    void note_result(const Job& job);
    void advance_descent(int centre);
    void end_descent(int centre, int last_step);
    void base_known(int centre, TrialStatus status);
    double base_usable() const;
    double step_improves() const;
    double step_wanted(const Centre& c, int step) const;
    void predict_descent_end(int centre);
    void descent_ended(int centre, int step);
    static int descent_way(const Centre& c);
    void guess_direction(int centre);
    void direction_known(int centre);
    double job_score(const Job& job) const;
    double guessed_way_odds(const Centre& c) const;
    int likeliest_deeper_step(double& odds) const;
    // An automatic search's passes guessed ahead (parallel_trials_passes.cpp;
    // with mutex_ held).
    int given_end() const;
    Guess guess_pass(std::size_t pass) const;
    void plan_ahead();
    void drop_passes_from(std::size_t pass);
    bool adopt_guessed_pass(const ExpectedCentre* centres, int count);
    // The hand-over to the search (parallel_trials.cpp).
    void commit(const Job& job);
    void restore_drawn_section();
    // The end done ahead, and bands of rows (parallel_trials_end.cpp).
    // Hands the bands to the idle workers and does them with them.
    void share(int first_row, int last_row, RowBands::Work& work) override;
    bool take_band(int& first, int& last);
    // What the end of the search does to the project before its last solution
    // is done ahead, in steps, while the calling thread waits for trials.
    void begin_end_work();
    bool end_work_left() const;
    bool end_work_step();
    void finish_end_work();
    void end_work_row(int i);

    State& project_;
    StateTrialEvaluator main_;
    GroundLift ground_lift_;  // the ground nodes a hard layer lifts, read by every context
    std::chrono::milliseconds yield_interval_;
    int section_row_ = 1;

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable job_done_;
    bool stopping_ = false;
    int contexts_ready_ = 0, contexts_failed_ = 0;  // contexts made by the workers
    const State* context_values_ = nullptr;         // what they copy (while they are made)
    std::vector<ExpectedCentre> plan_;
    std::vector<Centre> centres_;
    int current_centre_ = 0;   // the centre the search is at
    int next_centre_ = 0;      // the first centre whose trials are not yet laid out
    int window_ = 0;           // how many centres past the current one are laid out
    int descent_depth_ = 0;    // descent steps evaluated ahead of the last known to improve
    int idle_descent_depth_ = 0;  // and as far as that when there is nothing else to do
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<Job*> free_jobs_;
    std::vector<Job*> live_jobs_;
    std::vector<Job*> spare_jobs_;  // evaluated, not asked for, kept in case they are laid out again
    std::vector<DescentEnd> descent_ends_;  // the descents of this search that have ended
    std::vector<DirectionSeen> directions_seen_;  // and the ways they went
    long long evaluated_ = 0;
    std::uint64_t jobs_made_ = 0;   // jobs laid out so far
    const Job* awaited_ = nullptr;  // the job the calling thread waits for
    long long thrown_away_ = 0;
    long long steps_tried_ = 0, steps_improved_ = 0;  // descent steps known, and those that improved
    long long bases_known_ = 0, bases_usable_ = 0;    // base trials known, and those usable
    // An automatic search's passes: the one the search makes now, then those
    // guessed after it. Empty for a grid search (its centres are one pass).
    std::vector<Pass> passes_;
    AutoSearchPasses pass_rule_;
    std::vector<ExpectedCentre> guessed_;  // scratch
    std::size_t max_live_jobs_ = 0;        // beyond this nothing more is laid out ahead
    // The workers waiting for work, the last to wait at the back; each
    // waits on its own condition, set by whoever wakes it.
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };
    std::vector<std::unique_ptr<Sleeper>> sleepers_;  // one per worker, made before they start
    std::vector<int> idle_;
    long long passes_guessed_ = 0, passes_guessed_right_ = 0;
    // The bands of rows handed out (share): rows band_next_..band_last_ are
    // left, band_rows_ at a time; bands_running_ are being done by workers.
    RowBands::Work* band_work_ = nullptr;
    int band_next_ = 1, band_last_ = 0, band_rows_ = 1, bands_running_ = 0;

    // The calling thread's.
    std::vector<std::unique_ptr<Context>> contexts_;
    std::vector<std::thread> workers_;
    bool any_evaluated_ = false, any_solved_ = false, settled_ = true;
    StateTrialEvaluator::TrialPoint last_evaluated_{}, last_solved_{};
    ColumnReach solved_reach_;  // the nodes of the trials solved
    int drawn_first_col_ = 1, drawn_last_col_ = 0;  // the project's section row holds a trial there
    // The end's work done ahead in this search: the nodes the project's
    // trials left (ground_, from row ground_row_ on, but the section row)
    // put back to the ground, and the per-column results cleared over
    // solved_reach_ (cleared_ so far; sweep_ is being cleared from row
    // sweep_row_ on).
    bool end_work_begun_ = false, ground_left_ = false;
    ColumnReach ground_, sweep_, cleared_;
    int ground_row_ = 1, sweep_row_ = 1;
    double active_columns_ = 0;
    long long trials_solved_ = 0;
};

}  // namespace vek
