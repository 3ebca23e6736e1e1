// The workers waiting for work (Sleepers), the bands of rows handed to them
// (Bands), and what the evaluator composes of its parts for the workers, all
// with the evaluator's lock held: how much work a worker would find now, the
// sleepers taken and woken for it (a few at a time, each one woken waking
// more), the job a worker picks (the pending job likeliest to be asked for, or
// a descent step further ahead when that is likelier), what a job done tells
// the guesses, and a search's plan forgotten (the one reset of the parts that
// plan: jobs, descents and passes).
#include <algorithm>
#include <cstddef>

#include "search/parallel_trials.h"

namespace vek {

namespace parallel_trials_parts {

void Sleepers::make(std::size_t workers) {
    idle_.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) sleepers_.push_back(std::make_unique<Sleeper>());
}

void Sleepers::take(int count, int* taken) {
    for (int k = 0; k < count; ++k) {
        taken[k] = idle_.back();
        idle_.pop_back();
        sleepers_[static_cast<std::size_t>(taken[k])]->woken = true;
    }
}

void Sleepers::notify(const int* taken, int count) {
    for (int k = 0; k < count; ++k) sleepers_[static_cast<std::size_t>(taken[k])]->wake.notify_one();
}

void Sleepers::sleep(int index, std::unique_lock<std::mutex>& lock, const bool& stopping) {
    Sleeper& sleeper = *sleepers_[static_cast<std::size_t>(index)];
    sleeper.woken = false;
    idle_.push_back(index);
    sleeper.wake.wait(lock, [&] { return sleeper.woken || stopping; });
}

void Sleepers::wake_all() {
    for (auto& s : sleepers_) s->wake.notify_one();
}

void Bands::open(RowBands::Work& work, int first_row, int last_row, int band_rows) {
    work_ = &work;
    next_ = first_row;
    last_ = last_row;
    rows_ = band_rows;
}

bool Bands::take(int& first, int& last) {
    if (work_ == nullptr || next_ > last_) return false;
    first = next_;
    last = std::min(last_, first + rows_ - 1);
    next_ = last + 1;
    return true;
}

RowHelp::Rows* Helps::join() {
    // The rows with the fewest helpers in them, so that the helpers spread
    // over the trials that offer rows. A helper stays in the rows it joined
    // until none is left to take; the walk that offered them works out rows
    // itself while it waits, so a trial that offers rows later and finds
    // every helper busy is not held up by it.
    Open* best = nullptr;
    for (Open& o : open_)
        if (!o.spent && (best == nullptr || o.inside < best->inside)) best = &o;
    if (best == nullptr) return nullptr;
    ++best->inside;
    return best->rows;
}

void Helps::left(RowHelp::Rows& rows, int done) {
    for (Open& o : open_)
        if (o.rows == &rows) {
            --o.inside;
            o.spent = true;
            rows_helped_ += done;
            return;
        }
}

bool Helps::in_use(const RowHelp::Rows& rows) const {
    for (const Open& o : open_)
        if (o.rows == &rows) return o.inside > 0;
    return false;
}

void Helps::withdraw(const RowHelp::Rows& rows) {
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (it->rows == &rows) {
            open_.erase(it);
            return;
        }
}

int Helps::open() const {
    int n = 0;
    for (const Open& o : open_) n += o.spent ? 0 : 1;
    return n;
}

}  // namespace parallel_trials_parts

using namespace parallel_trials_parts;

// A worker evaluating a trial offers the rows of its solution: the idle
// workers are woken to do them ahead of it.
void ParallelTrialEvaluator::offer(RowHelp::Rows& rows) {
    int taken[kWakeFanOut];
    int woken = 0;
    {
        std::lock_guard lock(mutex_);
        helps_.offer(rows);
        woken = take_sleepers(kWakeFanOut, taken);
    }
    sleepers_.notify(taken, woken);
}

void ParallelTrialEvaluator::withdraw(RowHelp::Rows& rows) {
    std::unique_lock lock(mutex_);
    job_done_.wait(lock, [&] { return !helps_.in_use(rows); });
    helps_.withdraw(rows);
}

long long ParallelTrialEvaluator::rows_helped() const {
    std::lock_guard lock(mutex_);
    return helps_.rows_helped();
}

// How many jobs a worker would find now, counted up to `enough`: the bands
// of rows left, the jobs laid out and not started, the base trials and probes
// of the centres pick_job lays out next, and a descent step further ahead
// when one is worth it.
int ParallelTrialEvaluator::work_available(int enough) const {
    int n = bands_.left();
    // Every idle worker can help with the rows offered.
    if (n >= enough || helps_.open() > 0) return enough;
    // Trials only while a context is free for them.
    if (!workers_.any_free()) return n;
    for (const Job* job : jobs_.live())
        if (job->stage == Job::Stage::Pending && ++n >= enough) return n;
    n += descents_.window_jobs(enough - n);
    if (n >= enough) return enough;
    double odds = 0;
    if (descents_.likeliest_deeper_step(jobs_, odds) >= 0) ++n;
    return n;
}

// Takes up to `most` sleeping workers for the work there is now. Waking a
// thread costs the waker tens of microseconds, so a waker wakes no more than
// kWakeFanOut, and each worker woken wakes as many more, as long as there is
// work left, before it starts its own: all are at work in a few such steps,
// the first at once.
int ParallelTrialEvaluator::take_sleepers(int most, int* taken) {
    if (sleepers_.idle() == 0) return 0;
    const int n = work_available(std::min(most, static_cast<int>(sleepers_.idle())));
    sleepers_.take(n, taken);
    return n;
}

void ParallelTrialEvaluator::wake_workers() {
    int taken[kWakeFanOut];
    sleepers_.notify(taken, take_sleepers(kWakeFanOut, taken));
}

Job* ParallelTrialEvaluator::pick_job() { return next_job(descents_, jobs_); }

void ParallelTrialEvaluator::job_done(Job& job) { job_finished(job, descents_, passes_, jobs_); }

void ParallelTrialEvaluator::forget_plan() {
    jobs_.forget_all();
    descents_.forget();
    passes_.forget();
}

namespace parallel_trials_parts {

Job* job_asked_for(float y, float z, float r, Descents& descents, const Passes& passes, Jobs& jobs) {
    Job* job = descents.find(y, z, r, passes.given_end(descents), jobs);
    if (job == nullptr) job = jobs.lay_out(-1, 0, y, z, r);
    job->wanted = true;
    descents.move_to(job->centre, jobs);
    return job;
}

Job* next_job(Descents& descents, Jobs& jobs) {
    for (;;) {
        descents.lay_out_window(jobs);
        Job* best = nullptr;
        double best_score = 0;
        for (Job* job : jobs.live()) {
            if (job->stage != Job::Stage::Pending) continue;
            const double score = descents.job_score(*job);
            if (best == nullptr || score > best_score || (score == best_score && job->before(*best))) {
                best = job;
                best_score = score;
            }
        }
        // A descent step further ahead when it is likelier to be wanted (or
        // there is nothing else to do).
        double deeper_score = 0;
        const int deeper_centre = descents.likeliest_deeper_step(jobs, deeper_score);
        if (deeper_centre < 0 || (best != nullptr && deeper_score <= best_score)) return best;
        if (Job* job = descents.lay_out_deeper_step(deeper_centre, jobs)) return job;
    }
}

// A job a worker finished: given back when nobody wants it any more,
// otherwise what it tells moves the guesses on (what is worth evaluating
// ahead may have changed: the worker looks next, and wakes others for what
// it leaves).
void job_finished(Job& job, Descents& descents, Passes& passes, Jobs& jobs) {
    if (job.dropped) {
        jobs.ended_unwanted(&job);
        return;
    }
    if (job.centre < 0) return;
    try {
        descents.job_done(job, jobs);
        passes.plan_ahead(descents, jobs);
    } catch (const std::bad_alloc&) {}
}

}  // namespace parallel_trials_parts

}  // namespace vek
