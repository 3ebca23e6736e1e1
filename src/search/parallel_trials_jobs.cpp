// The jobs of ParallelTrialEvaluator, all with mutex_ held: a job laid out
// ahead (new_job; a centre's base trial and probes by materialize), found when
// the search asks for its trial (find_job), forgotten when nobody will ask
// (forget_job, drop_jobs_before, drop_jobs_from, drop_all_jobs: freed, or
// freed by its worker once done), and the trials evaluated and not asked for
// kept as spares in case they are laid out again (keep_spare, take_spare,
// drop_spare). A job's life is told at the top of parallel_trials.h.
//
// Owns: jobs_, free_jobs_, live_jobs_, spare_jobs_ and the counts of jobs
// made, evaluated and thrown away.
// May not: judge what a result tells or guess what comes next (note_result,
// advance_descent and the guesses, in parallel_trials_descents.cpp and
// parallel_trials_passes.cpp), or hand a result to the search.
#include "search/parallel_trials_parts.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>

#include "model/state.h"

namespace vek {

using namespace parallel_trials_parts;

long long ParallelTrialEvaluator::trials_evaluated() const {
    std::lock_guard lock(mutex_);
    return evaluated_;
}

long long ParallelTrialEvaluator::trials_thrown_away() const {
    std::lock_guard lock(mutex_);
    return thrown_away_;
}

// --- Jobs (with mutex_ held) -------------------------------------------------

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::new_job(int centre, int slot, float y, float z, float r) {
    if (Job* kept = take_spare(y, z, r)) {
        kept->centre = centre;
        kept->slot = slot;
        return kept;
    }
    Job* job;
    if (free_jobs_.empty()) {
        free_jobs_.reserve(jobs_.size() + 1);  // every job can be given back without room to find
        jobs_.push_back(std::make_unique<Job>());
        job = jobs_.back().get();
        job->trace.resize(static_cast<std::size_t>(project_.grid_cols) + 1);
    } else {
        job = free_jobs_.back();
        free_jobs_.pop_back();
    }
    ++jobs_made_;
    job->centre = centre;
    job->slot = slot;
    job->y = y;
    job->z = z;
    job->r = r;
    job->stage = Job::Stage::Pending;
    job->dropped = false;
    job->wanted = false;
    job->error = false;
    live_jobs_.push_back(job);
    return job;
}

void ParallelTrialEvaluator::release(Job* job) {
    live_jobs_.erase(std::find(live_jobs_.begin(), live_jobs_.end(), job));
    free_jobs_.push_back(job);
}

// A job nobody will ask for: freed now, or when its worker is done with it.
void ParallelTrialEvaluator::forget_job(Job* job) {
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

// A trial evaluated and not asked for: kept, the last kSpareJobs of them, in
// case the search lays it out again (a pass guessed, thrown away, then guessed
// again or made after all); a trial is the same wherever it was evaluated.
// The oldest is thrown away to make room.
void ParallelTrialEvaluator::keep_spare(Job* job) {
    live_jobs_.erase(std::find(live_jobs_.begin(), live_jobs_.end(), job));
    job->centre = -1;
    job->dropped = false;
    job->wanted = false;
    if (spare_jobs_.size() >= kSpareJobs) {
        ++thrown_away_;
        free_jobs_.push_back(spare_jobs_.front());
        spare_jobs_.erase(spare_jobs_.begin());
    }
    spare_jobs_.push_back(job);
}

// The trial kept at (y, z, r), as a live job again; null when none is kept.
ParallelTrialEvaluator::Job* ParallelTrialEvaluator::take_spare(float y, float z, float r) {
    for (auto it = spare_jobs_.begin(); it != spare_jobs_.end(); ++it) {
        Job* job = *it;
        if (!same_trial(job->y, job->z, job->r, y, z, r)) continue;
        live_jobs_.push_back(job);
        spare_jobs_.erase(it);
        return job;
    }
    return nullptr;
}

// The trials kept are thrown away (a search ends, or another begins).
void ParallelTrialEvaluator::drop_spare() {
    thrown_away_ += static_cast<long long>(spare_jobs_.size());
    for (Job* job : spare_jobs_) free_jobs_.push_back(job);
    spare_jobs_.clear();
}

void ParallelTrialEvaluator::drop_jobs_before(int centre) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre >= 0 && job->centre < centre && !job->dropped) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

void ParallelTrialEvaluator::drop_jobs_from(int centre) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre >= centre && !job->dropped) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

void ParallelTrialEvaluator::drop_all_jobs() {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->dropped) {
            ++k;
            continue;
        }
        forget_job(job);
        if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        ++k;
    }
}

void ParallelTrialEvaluator::materialize(int centre) {
    const ExpectedCentre& c = plan_[static_cast<std::size_t>(centre)];
    centres_[static_cast<std::size_t>(centre)] = Centre{};
    Job* laid[3] = {new_job(centre, 0, c.centre_y, c.centre_z, c.radius), nullptr, nullptr};
    if (c.descends) {
        laid[1] = new_job(centre, 1, c.centre_y, c.centre_z, c.descent_origin + c.spacing);
        laid[2] = new_job(centre, 2, c.centre_y, c.centre_z, c.descent_origin - c.spacing);
        guess_direction(centre);
        predict_descent_end(centre);
    }
    // Trials kept from before are known at once.
    bool known = false;
    for (Job* job : laid)
        if (job != nullptr && job->centre == centre && job->stage == Job::Stage::Done) {
            note_result(*job);
            known = true;
        }
    if (known) advance_descent(centre);
}

ParallelTrialEvaluator::Job* ParallelTrialEvaluator::find_job(float y, float z, float r) {
    const int end = given_end();
    const auto match = [&]() -> Job* {
        Job* best = nullptr;
        for (Job* job : live_jobs_)
            if (!job->dropped && (job->centre < 0 || (job->centre >= current_centre_ && job->centre < end)) &&
                same_trial(job->y, job->z, job->r, y, z, r) && (best == nullptr || job->before(*best)))
                best = job;
        return best;
    };
    if (Job* job = match()) return job;
    // A centre not laid out yet: lay out the centres up to it.
    const int last = std::min(end - 1, next_centre_ + window_);
    for (int c = next_centre_; c <= last; ++c) {
        const ExpectedCentre& e = plan_[static_cast<std::size_t>(c)];
        if (same_trial(e.centre_y, e.centre_z, 0.0f, y, z, 0.0f)) {
            while (next_centre_ <= c) materialize(next_centre_++);
            return match();
        }
    }
    return nullptr;
}

}  // namespace vek
