// Sleeping and waking the workers of ParallelTrialEvaluator, and the job a
// worker picks next, all with mutex_ held: how much work a worker would find
// now, the sleepers taken and woken for it (a few at a time, each one woken
// waking more), and pick_job, which lays out the centres coming into the
// window and takes the pending job likeliest to be asked for, or a descent
// step further ahead when that is likelier.
//
// Owns: idle_ and the sleepers' flags, and the order in which pending work is
// taken.
// May not: evaluate a trial or touch a context (the worker does, in
// trial_contexts.cpp), work out how likely a job is (job_score and
// likeliest_deeper_step, in parallel_trials_descents.cpp), or make a job
// other than through materialize and new_job.
#include "search/parallel_trials_parts.h"

#include <algorithm>
#include <cstddef>

namespace vek {

using namespace parallel_trials_parts;

// How many jobs a worker would find now, counted up to `enough`: those laid
// out and not started, the base trials and probes of the centres pick_job lays
// out next, and a descent step further ahead when one is worth it.
int ParallelTrialEvaluator::work_available(int enough) const {
    int n = 0;
    if (band_work_ != nullptr && band_next_ <= band_last_) {
        n = (band_last_ - band_next_ + band_rows_) / band_rows_;
        if (n >= enough) return enough;
    }
    for (const Job* job : live_jobs_)
        if (job->stage == Job::Stage::Pending && ++n >= enough) return n;
    const int end = std::min(static_cast<int>(plan_.size()), current_centre_ + window_ + 1);
    for (int c = next_centre_; c < end && n < enough; ++c) n += plan_[static_cast<std::size_t>(c)].descends ? 3 : 1;
    if (n >= enough) return enough;
    double odds = 0;
    if (likeliest_deeper_step(odds) >= 0) ++n;
    return n;
}

// Takes up to `most` sleeping workers for the work there is now: marks them
// woken and gives their numbers in `taken`; the caller notifies them, after
// letting go of the mutex where it can. Waking a thread costs the waker tens
// of microseconds, so a waker wakes no more than kWakeFanOut, and each worker
// woken wakes as many more, as long as there is work left, before it starts
// its own: all are at work in a few such steps, the first at once.
int ParallelTrialEvaluator::take_sleepers(int most, int* taken) {
    if (idle_.empty()) return 0;
    const int n = work_available(std::min(most, static_cast<int>(idle_.size())));
    for (int k = 0; k < n; ++k) {
        taken[k] = idle_.back();
        idle_.pop_back();
        sleepers_[static_cast<std::size_t>(taken[k])]->woken = true;
    }
    return n;
}

void ParallelTrialEvaluator::notify_sleepers(const int* taken, int count) {
    for (int k = 0; k < count; ++k) sleepers_[static_cast<std::size_t>(taken[k])]->wake.notify_one();
}

// With mutex_ held: wakes workers for the work there is now.
void ParallelTrialEvaluator::wake_workers() {
    int taken[kWakeFanOut];
    notify_sleepers(taken, take_sleepers(kWakeFanOut, taken));
}

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::pick_job() {
    for (;;) {
        while (next_centre_ < static_cast<int>(plan_.size()) && next_centre_ <= current_centre_ + window_)
            materialize(next_centre_++);
        Job* best = nullptr;
        double best_score = 0;
        for (Job* job : live_jobs_) {
            if (job->stage != Job::Stage::Pending) continue;
            const double score = job_score(*job);
            if (best == nullptr || score > best_score || (score == best_score && job->before(*best))) {
                best = job;
                best_score = score;
            }
        }
        // A descent step further ahead when it is likelier to be wanted (or
        // there is nothing else to do).
        double deeper_score = 0;
        const int deeper_centre = likeliest_deeper_step(deeper_score);
        if (deeper_centre < 0 || (best != nullptr && deeper_score <= best_score)) return best;
        const ExpectedCentre& plan = plan_[static_cast<std::size_t>(deeper_centre)];
        Centre& c = centres_[static_cast<std::size_t>(deeper_centre)];
        const int step = c.laid_out + 1;
        c.laid_out = step;
        Job* job = new_job(deeper_centre, step + 1, plan.centre_y, plan.centre_z,
                           descent_radius(plan, step, descent_way(c)));
        if (job->stage == Job::Stage::Pending) return job;
        // Kept from before: known at once.
        advance_descent(deeper_centre);
    }
}

}  // namespace vek
