// The jobs of ParallelTrialEvaluator (Jobs), all with the evaluator's lock
// held: a job laid out ahead (lay_out), forgotten when nobody will ask
// (forget_where, forget_all: freed, or freed by its worker once done), and the
// trials evaluated and not asked for kept as spares in case they are laid out
// again. A job's life is told at the top of parallel_trials.h. Jobs owns every
// job and the counts of jobs made, evaluated and thrown away; what a result
// tells, and which job is wanted, is for Descents and Passes to say.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>

#include "search/parallel_trials.h"

namespace vek {

namespace parallel_trials_parts {

// Changing the process's memory map (a heap growing, a page met for the first
// time) stops every thread of the process for a moment on some systems (a
// virtual machine whose guest page tables the host keeps), so the jobs a
// search lays out ahead, with room for their traces, and the lists that hold
// them are made before the workers start, rather than by whichever thread
// lays a job out first. A search that lays out more gets them as it goes.
void Jobs::make_pool(std::size_t count, int cols, std::size_t most_live) {
    cols_ = cols;
    most_live_ = most_live;
    all_.reserve(2 * count);
    free_.reserve(2 * count);
    live_.reserve(2 * count);
    spare_.reserve(kSpareJobs);
    for (std::size_t k = 0; k < count; ++k) {
        all_.push_back(std::make_unique<Job>());
        all_.back()->trace.assign(static_cast<std::size_t>(cols) + 1, 0.0f);
        free_.push_back(all_.back().get());
    }
}

Job* Jobs::lay_out(int centre, int slot, float y, float z, float r) {
    if (Job* kept = take_spare(y, z, r)) {
        kept->centre = centre;
        kept->slot = slot;
        return kept;
    }
    Job* job;
    if (free_.empty()) {
        free_.reserve(all_.size() + 1);  // every job can be given back without room to find
        all_.push_back(std::make_unique<Job>());
        job = all_.back().get();
        job->trace.resize(static_cast<std::size_t>(cols_) + 1);
    } else {
        job = free_.back();
        free_.pop_back();
    }
    ++made_;
    job->centre = centre;
    job->slot = slot;
    job->y = y;
    job->z = z;
    job->r = r;
    job->stage = Job::Stage::Pending;
    job->dropped = false;
    job->wanted = false;
    job->error = false;
    live_.push_back(job);
    return job;
}

void Jobs::release(Job* job) {
    live_.erase(std::find(live_.begin(), live_.end(), job));
    free_.push_back(job);
}

// A job nobody will ask for: freed now, or when its worker is done with it.
void Jobs::forget(Job* job) {
    if (job->stage == Job::Stage::Running) {
        job->dropped = true;
        job->centre = -1;
        return;
    }
    if (job->stage == Job::Stage::Done && !job->error) {
        keep_spare(job);
        return;
    }
    if (job->stage == Job::Stage::Done) ++thrown_away_;
    release(job);
}

// A job forgotten while it ran, now done.
void Jobs::ended_unwanted(Job* job) {
    if (job->error) {
        ++thrown_away_;
        release(job);
    } else {
        keep_spare(job);
    }
}

// A trial evaluated and not asked for: kept, the last kSpareJobs of them, in
// case the search lays it out again (a pass guessed, thrown away, then guessed
// again or made after all); a trial is the same wherever it was evaluated.
// The oldest is thrown away to make room.
void Jobs::keep_spare(Job* job) {
    live_.erase(std::find(live_.begin(), live_.end(), job));
    job->centre = -1;
    job->dropped = false;
    job->wanted = false;
    if (spare_.size() >= kSpareJobs) {
        ++thrown_away_;
        free_.push_back(spare_.front());
        spare_.erase(spare_.begin());
    }
    spare_.push_back(job);
}

// The trial kept at (y, z, r), as a live job again; null when none is kept.
Job* Jobs::take_spare(float y, float z, float r) {
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        Job* job = *it;
        if (!same_trial(job->y, job->z, job->r, y, z, r)) continue;
        live_.push_back(job);
        spare_.erase(it);
        return job;
    }
    return nullptr;
}

// The trials kept are thrown away (a search ends, or another begins).
void Jobs::drop_spare() {
    thrown_away_ += static_cast<long long>(spare_.size());
    for (Job* job : spare_) free_.push_back(job);
    spare_.clear();
}

void Jobs::shift_centres(int shift) {
    for (Job* job : live_)
        if (!job->dropped && job->centre >= 0) job->centre -= shift;
}

}  // namespace parallel_trials_parts

long long ParallelTrialEvaluator::trials_evaluated() const {
    std::lock_guard lock(mutex_);
    return jobs_.evaluated();
}

long long ParallelTrialEvaluator::trials_thrown_away() const {
    std::lock_guard lock(mutex_);
    return jobs_.thrown_away();
}

}  // namespace vek
