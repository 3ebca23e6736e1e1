#pragma once
// The parts ParallelTrialEvaluator is made of. Each part is a type that owns
// its state and its reset; the evaluator holds one of each and composes them,
// under its lock for those the workers share. A part reaches another only
// through what that part offers (the other is handed to it), so what a part
// owns is enforced by the compiler:
//
//   Jobs          (parallel_trials_jobs.cpp)      the jobs laid out ahead, found,
//                 forgotten, and the keep of spare trials
//   Descents      (parallel_trials_descents.cpp)  the centres laid out, what their
//                 trials tell, and the guesses of probes and descents
//   Passes        (parallel_trials_passes.cpp)    an automatic search's passes
//                 guessed ahead
//   Sleepers, Bands, Helps (parallel_trials_pool.cpp)  the workers waiting
//                 for work, bands of rows handed to them, and the rows of a
//                 trial offered to them by the worker evaluating it
//   EndWork       (parallel_trials_end.cpp)       the end of the search done ahead
//   HandOver      (parallel_trials.cpp)           what the project shows of the
//                 trials handed to the search
//   Workers       (trial_contexts.cpp)            the worker threads and their
//                 trial contexts
//
// The evaluator's own files include this header through parallel_trials.h,
// and the parts' own tests include it; callers that only make an evaluator
// include search_evaluator.h.
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/row_bands.h"
#include "analysis/row_help.h"
#include "search/search_engine.h"
#include "search/trial_evaluator.h"

namespace vek {

class NodeLayers;

struct State;

namespace parallel_trials_parts {

inline constexpr int kLastDescentStep = 32767;  // the step counter is a 2-byte integer

// The speculation's odds: a descent step beyond the next one needed is wanted
// if every step before it improves, each as likely as the steps of the search
// so far improved; a pass is guessed only while the guess is at least
// kLeastOdds likely, and no trial further than that is evaluated ahead. Each
// centre of a pass still open may yet change where the search goes next,
// about this likely to leave it as guessed.
inline constexpr double kLeastOdds = 0.05;
inline constexpr double kOpenCentreKeepsGuess = 0.6;
// How many sleeping workers one waker wakes at a time.
inline constexpr int kWakeFanOut = 2;
// How many passes are guessed ahead of the one the search makes.
inline constexpr std::size_t kPassesAhead = 2;
// How many trials evaluated and not asked for are kept in case they are laid
// out again.
inline constexpr std::size_t kSpareJobs = 64;
// How many ended descents are remembered to guess where others end.
inline constexpr std::size_t kDescentEndsKept = 512;
// How likely a descent is to go the way the nearest known one went.
inline constexpr double kDirectionKept = 0.75;
// The most jobs one pass laid out ahead can add (nine centres, each its base
// trial, two probes and a few steps).
inline constexpr std::size_t kPassJobs = 27;

inline bool same_trial(float y1, float z1, float r1, float y2, float z2, float r2) {
    return std::bit_cast<std::uint32_t>(y1) == std::bit_cast<std::uint32_t>(y2) &&
           std::bit_cast<std::uint32_t>(z1) == std::bit_cast<std::uint32_t>(z2) &&
           std::bit_cast<std::uint32_t>(r1) == std::bit_cast<std::uint32_t>(r2);
}

inline bool same_centre(const ExpectedCentre& a, const ExpectedCentre& b) {
    return same_trial(a.centre_y, a.centre_z, a.radius, b.centre_y, b.centre_z, b.radius) && a.descends == b.descends &&
           a.position == b.position && same_trial(a.descent_origin, a.spacing, 0.0f, b.descent_origin, b.spacing, 0.0f);
}

// The radius of descent step n (2, 3, ...) at a centre, as the search takes it.
inline float descent_radius(const ExpectedCentre& c, int step, int direction) {
    const auto nd = static_cast<std::int16_t>(step * direction);
    return c.descent_origin + static_cast<float>(nd) * c.spacing;
}

// ---------------------------------------------------------------------------
// A trial laid out ahead, and what is known of a centre

struct Job {
    int centre = -1;  // index into the expected centres; -1 for a trial nobody expected
    int slot = 0;     // 0 the base trial, 1 and 2 the probes (+, -), n + 1 descent step n
    float y = 0, z = 0, r = 0;
    enum class Stage { Pending, Running, Done } stage = Stage::Pending;
    bool dropped = false;  // nobody will ask for it: freed when done
    bool wanted = false;   // the search waits for it
    bool error = false;    // the evaluation could not be made (out of memory)
    TrialStatus status = TrialStatus::CheckFailed;
    TrialSolution solution{};
    // The trial's sliding surface along the section row, where it is not the ground.
    int first_col = 1, last_col = 0;
    std::vector<float> trace;
    ColumnReach box;  // the nodes the trial can reach

    bool before(const Job& o) const { return centre != o.centre ? centre < o.centre : slot < o.slot; }
};

struct Centre {
    // The base trial and the probes, as they are known.
    bool known[3] = {false, false, false};
    TrialStatus status[3] = {TrialStatus::CheckFailed, TrialStatus::CheckFailed, TrialStatus::CheckFailed};
    float fs[3] = {0, 0, 0};
    int direction = 2;          // of the descent: +1, -1, 0 none; 2 not known yet
    float chain_fs = 0;         // the factor of safety the next descent step has to beat
    int confirmed = 1;          // the descent steps through this one improved (1: the probes)
    int laid_out = 1;           // the last descent step laid out
    bool ended = false;         // a step did not improve: no more steps
    int guessed_direction = 0;  // while `direction` is not known: the way guessed (0 none)
    double guessed_from = -1;   // the squared distance to the centre the guess comes from
    int predicted_end = 0;      // the step the descent is expected to end at (0: no guess yet)
    double predicted_from = 0;  // the squared distance to the centre the guess comes from
    double odds = 1;            // how likely the search is to come to this centre
};

// ---------------------------------------------------------------------------
// Jobs: every job is made here (a pool made before the workers start, more as
// a search lays out more), laid out, found, forgotten when nobody will ask for
// it (freed, or freed by its worker once done), and kept as a spare once
// evaluated and not asked for, in case it is laid out again. With the
// evaluator's lock held.

class Jobs {
public:
    // `count` jobs made now, each with room for a trace of `cols` + 1 values;
    // beyond `most_live` live jobs nothing more is laid out ahead.
    void make_pool(std::size_t count, int cols, std::size_t most_live);

    // A job for the trial (y, z, r) at slot `slot` of centre `centre`: a
    // spare kept for that trial (done already), or a new one, pending.
    Job* lay_out(int centre, int slot, float y, float z, float r);
    // The job goes back to the pool (its result handed over, or thrown away).
    void release(Job* job);
    // Nobody will ask for the live jobs `which` picks that are not dropped
    // already (in the order they were laid out): freed now, kept as spares
    // when evaluated, or freed by their workers when done.
    template <typename Which>
    void forget_where(Which which) {
        for (std::size_t k = 0; k < live_.size();) {
            Job* job = live_[k];
            if (!job->dropped && which(*job)) {
                forget(job);
                if (k < live_.size() && live_[k] != job) continue;
            }
            ++k;
        }
    }
    // Every live job, and the spares: what a search that is over leaves.
    void forget_all() {
        forget_where([](const Job&) { return true; });
        drop_spare();
    }
    void drop_spare();
    // The centres of the live jobs moved `shift` down (the passes before
    // them are gone).
    void shift_centres(int shift);

    // A worker starts a job, and ends one nobody wants any more.
    void started() { ++evaluated_; }
    void ended_unwanted(Job* job);

    const std::vector<Job*>& live() const { return live_; }
    bool room_for(std::size_t more) const { return live_.size() + more <= most_live_; }
    long long evaluated() const { return evaluated_; }
    long long thrown_away() const { return thrown_away_; }

private:
    void forget(Job* job);
    void keep_spare(Job* job);
    Job* take_spare(float y, float z, float r);

    int cols_ = 0;
    std::size_t most_live_ = 0;
    std::vector<std::unique_ptr<Job>> all_;
    std::vector<Job*> free_;
    std::vector<Job*> live_;
    std::vector<Job*> spare_;  // evaluated, not asked for, kept in case they are laid out again
    std::uint64_t made_ = 0;   // jobs laid out so far
    long long evaluated_ = 0;
    long long thrown_away_ = 0;
};

// ---------------------------------------------------------------------------
// Descents: the centres the search announced (and an automatic search's
// guessed passes after them), the window of those laid out, what each one's
// trials tell, and the guesses that decide what is evaluated ahead: how
// likely the search is to ask for a job, the way a descent goes guessed from
// its neighbours before its probes tell, the step it ends at guessed from the
// descents ended nearby. Guesses change only what is evaluated ahead, never
// what the search is handed. With the evaluator's lock held.

class Descents {
public:
    // How many centres past the current one are laid out, and how many
    // descent steps are evaluated ahead of the last known to improve (and
    // as far as `idle_depth` when there is nothing else to do).
    void set_reach(int window, int descent_depth, int idle_depth);

    // The plan: `count` centres from `centres`, none laid out, the search at
    // the first; what the descents of the search so far told is kept.
    void start(const ExpectedCentre* centres, int count);
    // Nothing planned, nothing remembered (a search ends, or another begins).
    void forget();

    int size() const { return static_cast<int>(plan_.size()); }
    const ExpectedCentre& plan(int c) const { return plan_[static_cast<std::size_t>(c)]; }
    const Centre& centre(int c) const { return centres_[static_cast<std::size_t>(c)]; }
    int current() const { return current_; }
    int next() const { return next_; }

    // The search has come to centre `c`: the jobs of the centres before it
    // are not wanted.
    void move_to(int c, Jobs& jobs);
    // The centres coming into the window laid out.
    void lay_out_window(Jobs& jobs);
    // Every centre planned laid out.
    void lay_out_all(Jobs& jobs);
    // How many jobs the centres coming into the window would add (up to `enough`).
    int window_jobs(int enough) const;
    // The live job for (y, z, r) among the centres before `end` (or laid out
    // for nobody), laying out the centres up to the one it belongs to; null
    // when none is.
    Job* find(float y, float z, float r, int end, Jobs& jobs);

    // What a job's result tells, when done.
    void job_done(const Job& job, Jobs& jobs);
    // How likely the search is to ask for a job's trial.
    double job_score(const Job& job) const;
    // The centre whose next descent step not yet laid out is the likeliest to
    // be wanted, and how likely (-1 and 0 when none is worth evaluating ahead).
    int likeliest_deeper_step(const Jobs& jobs, double& odds) const;
    // Lays out that step: the job, pending, or null when it was known already
    // (a spare), the descent followed on.
    Job* lay_out_deeper_step(int c, Jobs& jobs);

    // For the passes: centres added after the plan (room made first, so that
    // running out of it leaves the plan as it was); the plan cut back to its
    // first `first` centres; the first `first` centres dropped, the rest moved
    // down; how likely the search is to come to centres first..first+count-1.
    void append(const std::vector<ExpectedCentre>& centres);
    void cut_from(int first, Jobs& jobs);
    void drop_first(int first, Jobs& jobs);
    void set_odds(int first, int count, double odds);

private:
    void materialize(int c, Jobs& jobs);
    void note_result(const Job& job, Jobs& jobs);
    void advance_descent(int c, Jobs& jobs);
    void end_descent(int c, int last_step, Jobs& jobs);
    void base_known(int c, TrialStatus status, Jobs& jobs);
    double base_usable() const;
    double step_improves() const;
    double step_wanted(const Centre& c, int step) const;
    void predict_descent_end(int c);
    void descent_ended(int c, int step);
    static int descent_way(const Centre& c);
    void guess_direction(int c);
    void direction_known(int c);
    double guessed_way_odds(const Centre& c) const;

    // Where a descent ended: its centre, the depth of the end step's radius
    // below the centre, and which way it went.
    struct DescentEnd {
        float y = 0, z = 0, depth = 0;
        int direction = 0;
    };
    // The way the descent at a centre went.
    struct DirectionSeen {
        float y = 0, z = 0;
        int direction = 0;
    };

    std::vector<ExpectedCentre> plan_;
    std::vector<Centre> centres_;
    int current_ = 0;                                 // the centre the search is at
    int next_ = 0;                                    // the first centre whose trials are not yet laid out
    int window_ = 0;                                  // how many centres past the current one are laid out
    int descent_depth_ = 0;                           // descent steps evaluated ahead of the last known to improve
    int idle_descent_depth_ = 0;                      // and as far as that when there is nothing else to do
    std::vector<DescentEnd> descent_ends_;            // the descents of this search that have ended
    std::vector<DirectionSeen> directions_seen_;      // and the ways they went
    long long steps_tried_ = 0, steps_improved_ = 0;  // descent steps known, and those that improved
    long long bases_known_ = 0, bases_usable_ = 0;    // base trials known, and those usable
};

// ---------------------------------------------------------------------------
// Passes: an automatic search's passes, the one the search makes now, then
// those guessed after it from the results known so far, laid out while likely
// enough and thrown away when the results overturn them. Empty for a grid
// search (its centres are one pass). With the evaluator's lock held.

class Passes {
public:
    // The search starts a pass of `count` centres, laid out by `rule`: the
    // pass guessed for it when it is that one (with whatever was evaluated
    // for it), otherwise the pass alone in a plan made anew.
    void start(const ExpectedCentre* centres, int count, const AutoSearchPasses& rule, Descents& descents, Jobs& jobs);
    // The passes after the one the search makes, as far as they are likely
    // enough: kept while the pass before still points to them, otherwise
    // thrown away with their trials and guessed anew.
    void plan_ahead(Descents& descents, Jobs& jobs);
    // No passes (a search ends, or a grid search begins).
    void forget() { passes_.clear(); }
    // The end of the centres the search makes now (those of the guessed
    // passes lie beyond it).
    int given_end(const Descents& descents) const;

    long long guessed() const { return guessed_count_; }
    long long guessed_right() const { return guessed_right_; }

private:
    // A pass: its centres in the plan, and the best trial kept before it
    // (for a guessed pass, as far as the pass before tells).
    struct Pass {
        int first = 0, count = 0;
        int parent = -1;  // a guessed pass: the centre of the pass before that it moves to
        bool kept = false;
        float best_fs = 0;
    };
    // Where a pass is expected to take the search: the centre it moves to
    // (-1: it ends the search, or nothing can be said yet), with the factor
    // of safety kept there as far as known, and how likely.
    struct Guess {
        int winner = -1;
        float fs = 0;
        double odds = 0;
    };
    bool adopt_guessed(const ExpectedCentre* centres, int count, Descents& descents, Jobs& jobs);
    Guess guess(std::size_t pass, const Descents& descents) const;
    void drop_from(std::size_t pass, Descents& descents, Jobs& jobs);

    std::vector<Pass> passes_;
    AutoSearchPasses rule_;
    std::vector<ExpectedCentre> guessed_;  // scratch
    long long guessed_count_ = 0, guessed_right_ = 0;
};

// ---------------------------------------------------------------------------
// What the evaluator composes of Descents, Passes and Jobs, with its lock
// held. The search asks for the trial (y, z, r): the job laid out for it (or
// laid out now, for nobody), marked wanted, and the search moved to its
// centre. The job a worker evaluates next: the pending job likeliest to be
// asked for, or a descent step further ahead when that is likelier (laid out
// then); null when there is none. A job a worker finished: given back when
// nobody wants it any more, otherwise what it tells moves the descent and the
// passes guessed ahead on.

Job* job_asked_for(float y, float z, float r, Descents& descents, const Passes& passes, Jobs& jobs);
Job* next_job(Descents& descents, Jobs& jobs);
void job_finished(Job& job, Descents& descents, Passes& passes, Jobs& jobs);

// ---------------------------------------------------------------------------
// Sleepers: the workers waiting for work, the last to wait at the back; each
// waits on its own condition, set by whoever wakes it. With the evaluator's
// lock held.

class Sleepers {
public:
    void make(std::size_t workers);
    std::size_t idle() const { return idle_.size(); }
    // Takes `count` (at most idle()) sleeping workers: marks them woken and
    // gives their numbers in `taken`; the caller notifies them, after letting
    // go of the lock where it can.
    void take(int count, int* taken);
    void notify(const int* taken, int count);
    // Worker `index` sleeps until woken or `stopping`.
    void sleep(int index, std::unique_lock<std::mutex>& lock, const bool& stopping);
    void wake_all();

private:
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };
    std::vector<std::unique_ptr<Sleeper>> sleepers_;  // one per worker, made before they start
    std::vector<int> idle_;
};

// Bands: the rows of a RowBands::Work handed out a band at a time. With the
// evaluator's lock held.
class Bands {
public:
    void open(RowBands::Work& work, int first_row, int last_row, int band_rows);
    void close() { work_ = nullptr; }
    // The next band left, if any.
    bool take(int& first, int& last);
    int left() const { return work_ != nullptr && next_ <= last_ ? (last_ - next_ + rows_) / rows_ : 0; }
    RowBands::Work& work() const { return *work_; }
    // A worker starts a band, and ends one: true when that was the last.
    void started() { ++running_; }
    bool ended() { return --running_ == 0 && next_ > last_; }
    bool running() const { return running_ > 0; }

private:
    RowBands::Work* work_ = nullptr;
    // Rows next_..last_ are left, rows_ at a time; running_ are being done by workers.
    int next_ = 1, last_ = 0, rows_ = 1, running_ = 0;
};

// Helps: the rows of trials their workers offer to the idle ones (RowHelp),
// and how many rows the helpers did. With the evaluator's lock held.
class Helps {
public:
    void reserve(std::size_t workers) { open_.reserve(workers); }
    void offer(RowHelp::Rows& rows) { open_.push_back(Open{&rows, 0, false}); }
    // Rows some helper can join, if any, those with the fewest helpers in
    // them: the caller is in them until left().
    RowHelp::Rows* join();
    // A helper leaves `rows`, having done `done` of them, none left to take.
    void left(RowHelp::Rows& rows, int done);
    // Whether a helper is still in `rows`; withdrawn once none is.
    bool in_use(const RowHelp::Rows& rows) const;
    void withdraw(const RowHelp::Rows& rows);
    int open() const;
    long long rows_helped() const { return rows_helped_; }

private:
    struct Open {
        RowHelp::Rows* rows = nullptr;
        int inside = 0;      // helpers in it now
        bool spent = false;  // a helper found no row left to take
    };
    std::vector<Open> open_;
    long long rows_helped_ = 0;
};

// ---------------------------------------------------------------------------
// HandOver: what the project shows of the trials handed to the search (the
// trial's sliding surface drawn along the section row, its totals), and what
// the end of the search needs of them (the first and last trial evaluated and
// solved, the nodes solved). The calling thread's.

class HandOver {
public:
    void set_section(const State& project);
    int section_row() const { return section_row_; }

    // A trial evaluated ahead handed to the search.
    void commit(const Job& job, State& project);
    // A trial evaluated in the project itself (its results everywhere).
    void evaluated_in_project(float y, float z, float r, TrialStatus status, const TrialSolution& out,
                              const State& project);
    // A surface built in the project over the whole section row.
    void drawn_whole_row(const State& project);
    // The section row back as the project had it where the trials were not
    // drawn: the ground outside the surface built in it last.
    void restore_drawn_section(State& project);
    // The trials are over (settle): what the end needs of them, and forgets.
    void settled() {
        solved_reach_ = ColumnReach{};
        any_solved_ = false;
        any_evaluated_ = false;
    }
    // A search's first trial asked for: the end has work to do.
    void unsettle() { settled_ = false; }
    // True the first time after trials (the end has work to do), and marks
    // them settled.
    bool settle_now() {
        if (settled_) return false;
        settled_ = true;
        return true;
    }

    bool any_evaluated() const { return any_evaluated_; }
    bool any_solved() const { return any_solved_; }
    const StateTrialEvaluator::TrialPoint& last_evaluated() const { return last_evaluated_; }
    const StateTrialEvaluator::TrialPoint& last_solved() const { return last_solved_; }
    const ColumnReach& solved_reach() const { return solved_reach_; }
    double active_columns() const { return active_columns_; }
    long long trials_solved() const { return trials_solved_; }

private:
    int section_row_ = 1;
    int drawn_first_col_ = 1, drawn_last_col_ = 0;  // the project's section row holds a trial there
    bool any_evaluated_ = false, any_solved_ = false, settled_ = true;
    StateTrialEvaluator::TrialPoint last_evaluated_{}, last_solved_{};
    ColumnReach solved_reach_;  // the nodes of the trials solved
    double active_columns_ = 0;
    long long trials_solved_ = 0;
};

// ---------------------------------------------------------------------------
// EndWork: what the end of the search does to the project before its last
// solution and that does not depend on which trial comes last (the nodes the
// project's trials left put back to the ground, the per-column results
// cleared where trials were solved), done a step at a time while the search
// runs, and the rest at the end. The calling thread's (the rest is done in
// bands by whoever the evaluator hands them to).

class EndWork {
public:
    // From the search's first trial asked for.
    void begin(State& project, StateTrialEvaluator& main, int section_row);
    bool begun() const { return begun_; }
    // Work left, given the nodes solved so far.
    bool left(const ColumnReach& solved) const;
    // One step of it; false when none was left.
    bool step(State& project, StateTrialEvaluator& main, int section_row, const ColumnReach& solved);
    // The rows where work is left (false when none is).
    bool rows_left(const State& project, const ColumnReach& solved, int& first, int& last) const;
    // What is left at row i (rows are done side by side).
    void row(int i, State& project, int section_row, const ColumnReach& solved) const;
    // The rows left are done.
    void rest_done(StateTrialEvaluator& main, const ColumnReach& solved);
    // A trial was solved over the whole grid in the project: nothing is
    // cleared yet.
    void solved_everywhere();
    // The search is over.
    void end();

private:
    bool begun_ = false, ground_left_ = false;
    // The nodes the project's trials left (ground_, from row ground_row_ on,
    // but the section row) put back to the ground, and the per-column
    // results cleared over the nodes solved (cleared_ so far; sweep_ is
    // being cleared from row sweep_row_ on).
    ColumnReach ground_, sweep_, cleared_;
    int ground_row_ = 1, sweep_row_ = 1;
};

// ---------------------------------------------------------------------------
// Workers: the worker threads and their trial contexts (a context is made by
// the worker that first takes it, kept for the evaluator's life, and given
// back as the workers stop), with the copy of the project's values the
// contexts are made from. The threads, the contexts and the values are the
// calling thread's; which contexts are free, whether one is busy and how many
// are left are guarded by the evaluator's lock. Defined in trial_contexts.cpp,
// beside TrialContext.

class TrialContext;

class Workers {
public:
    Workers();
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // `count` contexts, none made yet, all free, for trials in `project`:
    // each reads `lift` and the node-major `layers` (null: the surfaces
    // themselves) and offers the rows of its trials to `help`; their values
    // copied from `values` when made; `checked`: each holds only what each
    // trial is given (check_trial_contexts).
    void make_contexts(int count, const State& project, const GroundLift& lift,
                       const std::shared_ptr<const NodeLayers>& layers, RowHelp& help, std::unique_ptr<State> values,
                       bool checked);
    const State& values() const { return *values_; }
    int trial_workers() const { return static_cast<int>(contexts_.size()); }

    // `count` threads started, thread k running work(k). Throws (the threads
    // started so far still running: join them) when a thread cannot be had.
    template <typename Work>
    void start(int count, Work work) {
        for (int k = 0; k < count; ++k) threads_.emplace_back([work, k] { work(k); });
    }
    // Waits for every thread to end (the caller has told them to stop).
    void join();
    int threads() const { return static_cast<int>(threads_.size()); }

    // With the evaluator's lock held. A free context taken for a trial (null
    // when none is), marked busy; given back once the trial is done, or
    // dropped for good when it could not be made.
    bool any_free() const { return !free_.empty(); }
    TrialContext* take();
    void give_back(TrialContext& context, bool made);
    // The contexts made or still to be made (0: no trial can be evaluated
    // ahead any more).
    int left() const { return left_; }
    // A free context to give back as the workers stop (null when none is
    // left), taken off the free list.
    TrialContext* take_to_unmake();
    // A context whose worker is idle and which is made, or null.
    TrialContext* idle_made() const;

private:
    std::unique_ptr<State> values_;  // the project's values the contexts copy
    std::vector<std::unique_ptr<TrialContext>> contexts_;
    std::vector<std::thread> threads_;
    std::vector<TrialContext*> free_;  // the contexts no worker evaluates a trial in
    int left_ = 0;                     // the contexts made or still to be made
};

}  // namespace parallel_trials_parts

}  // namespace vek
