#include "search/parallel_trials.h"
#include "search/parallel_trials_parts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/clock.h"
#include "platform/free_memory.h"
#include "platform/pointer.h"
#include "platform/thread_slice.h"

namespace vek {

using namespace parallel_trials_parts;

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

long long ParallelTrialEvaluator::trials_evaluated() const {
    std::lock_guard lock(mutex_);
    return evaluated_;
}

long long ParallelTrialEvaluator::trials_thrown_away() const {
    std::lock_guard lock(mutex_);
    return thrown_away_;
}

long long ParallelTrialEvaluator::passes_guessed() const {
    std::lock_guard lock(mutex_);
    return passes_guessed_;
}

long long ParallelTrialEvaluator::passes_guessed_right() const {
    std::lock_guard lock(mutex_);
    return passes_guessed_right_;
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

// What a centre's base trial or probe told, once it is known.
void ParallelTrialEvaluator::note_result(const Job& job) {
    if (job.slot > 2) return;
    Centre& c = centres_[static_cast<std::size_t>(job.centre)];
    c.known[job.slot] = true;
    c.status[job.slot] = job.status;
    c.fs[job.slot] = job.solution.factor_of_safety;
    if (job.slot == 0) base_known(job.centre, job.status);
}

// The descent at a centre as the search will take it: its direction once the
// base trial and the probes are known, as far as the steps are known to
// improve, and the next steps laid out ahead.
void ParallelTrialEvaluator::advance_descent(int centre) {
    if (centre < current_centre_ || centre >= next_centre_) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    if (!plan.descends || c.ended) return;
    if (c.direction == 2) {
        if (!(c.known[0] && c.known[1] && c.known[2])) return;
        if (c.status[0] != TrialStatus::Solved) {
            c.direction = 0;
            c.laid_out = 1;
            return;
        }
        float reference = c.fs[0];
        int d = 0;
        if (c.status[1] == TrialStatus::Solved && c.fs[1] < reference) {
            reference = c.fs[1];
            d = 1;
        }
        if (c.status[2] == TrialStatus::Solved && c.fs[2] < reference) {
            reference = c.fs[2];
            d = -1;
        }
        c.direction = d;
        c.chain_fs = reference;
        direction_known(centre);
        if (d != c.guessed_direction) {
            // The steps laid out the other way are not wanted, nor is where
            // the descent was expected to end that way.
            if (c.laid_out > 1) end_descent(centre, 1);
            c.laid_out = 1;
            c.predicted_end = 0;
        }
        if (d != 0) predict_descent_end(centre);
    }
    if (c.direction == 0) return;
    for (;;) {
        for (;;) {
            const int step = c.confirmed + 1;
            if (step > c.laid_out) break;
            const Job* found = nullptr;
            for (const Job* job : live_jobs_)
                if (job->centre == centre && job->slot == step + 1 && !job->dropped) found = job;
            if (found == nullptr || found->stage != Job::Stage::Done) break;
            ++steps_tried_;
            if (found->status == TrialStatus::Solved && found->solution.factor_of_safety < c.chain_fs) {
                ++steps_improved_;
                c.chain_fs = found->solution.factor_of_safety;
                c.confirmed = step;
            } else {
                c.ended = true;
                end_descent(centre, step);
                descent_ended(centre, step);
                return;
            }
        }
        // Steps kept from before are known at once: the descent goes on with them.
        bool known = false;
        while (c.laid_out < c.confirmed + descent_depth_ && c.laid_out < kLastDescentStep) {
            const int step = c.laid_out + 1;
            const Job* job =
                new_job(centre, step + 1, plan.centre_y, plan.centre_z, descent_radius(plan, step, c.direction));
            c.laid_out = step;
            known = known || job->stage == Job::Stage::Done;
        }
        if (!known) return;
    }
}

// The descent at a centre ends at `last_step` (which did not improve): the
// steps laid out beyond it are not wanted.
void ParallelTrialEvaluator::end_descent(int centre, int last_step) {
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre == centre && job->slot > last_step + 1 && !job->dropped && !job->wanted) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

// A centre's base trial is known: the probes (and the descent) follow only a
// usable one, so those of any other are not wanted.
void ParallelTrialEvaluator::base_known(int centre, TrialStatus status) {
    ++bases_known_;
    if (status == TrialStatus::Solved) {
        ++bases_usable_;
        return;
    }
    for (std::size_t k = 0; k < live_jobs_.size();) {
        Job* job = live_jobs_[k];
        if (job->centre == centre && job->slot >= 1 && !job->dropped && !job->wanted) {
            forget_job(job);
            if (k < live_jobs_.size() && live_jobs_[k] != job) continue;
        }
        ++k;
    }
}

// How likely a centre's base trial is to be usable (so that its probes are
// wanted), from the base trials known so far; taken as certain until some
// are not.
double ParallelTrialEvaluator::base_usable() const {
    return (static_cast<double>(bases_usable_) + 2.0) / (static_cast<double>(bases_known_) + 2.0);
}

// How likely a descent step is to improve on the one before, from the steps
// known so far (kept within bounds: a few steps tell little).
double ParallelTrialEvaluator::step_improves() const {
    const double odds = (static_cast<double>(steps_improved_) + 1.0) / (static_cast<double>(steps_tried_) + 2.0);
    return std::clamp(odds, 0.3, 0.6);
}

// How likely descent step `step` at centre `c` is to be wanted, its steps
// known to improve as far as they are: certain for the next one; for those
// beyond it, as the descents that have ended tell, where one at a centre
// nearby ended (see predict_descent_end), otherwise each as likely to improve
// as the steps so far.
double ParallelTrialEvaluator::step_wanted(const Centre& c, int step) const {
    const int beyond = step - (c.confirmed + 1);
    if (beyond <= 0) return 1.0;
    if (c.predicted_end > c.confirmed + 1) {
        // The end step is wanted too (it is the one found not to improve);
        // a prediction is off by a step either way about as often as not.
        const int from_end = step - c.predicted_end;
        if (from_end < 0) return 0.95;
        if (from_end == 0) return 0.65;
        if (from_end == 1) return 0.3;
        return 0.05;
    }
    return std::pow(step_improves(), beyond);
}

// A descent ends mostly where its surface leaves the slope or the grid (the
// check refuses it) or where the factor of safety turns, and at centres
// close together at about the same depth below the centre. The step at which
// the descent at `centre` is expected to end, from the nearest centre whose
// descent, the same way, has ended; 0 when none has.
void ParallelTrialEvaluator::predict_descent_end(int centre) {
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    const int way = descent_way(c);
    if (way == 0) return;
    for (const DescentEnd& e : descent_ends_) {
        if (e.direction != way) continue;
        const double dy = static_cast<double>(e.y) - plan.centre_y;
        const double dz = static_cast<double>(e.z) - plan.centre_z;
        const double d2 = dy * dy + dz * dz;
        if (c.predicted_end > 0 && d2 >= c.predicted_from) continue;
        const double r = static_cast<double>(plan.centre_z) - e.depth;
        const double steps = (r - plan.descent_origin) / (static_cast<double>(plan.spacing) * way);
        if (!std::isfinite(steps)) continue;
        c.predicted_end = static_cast<int>(std::clamp(std::lround(steps), 2L, static_cast<long>(kLastDescentStep)));
        c.predicted_from = d2;
    }
}

// The descent at `centre` ended at `step`: what the descents still open
// expect of theirs.
void ParallelTrialEvaluator::descent_ended(int centre, int step) {
    if (descent_ends_.size() >= kDescentEndsKept) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    const Centre& c = centres_[static_cast<std::size_t>(centre)];
    descent_ends_.push_back(
        DescentEnd{plan.centre_y, plan.centre_z, plan.centre_z - descent_radius(plan, step, c.direction), c.direction});
    const DescentEnd& e = descent_ends_.back();
    for (int k = current_centre_; k < next_centre_; ++k) {
        const Centre& other = centres_[static_cast<std::size_t>(k)];
        if (k == centre || other.ended || descent_way(other) != e.direction) continue;
        predict_descent_end(k);
    }
}

// The way the descent at a centre goes, or is guessed to go while its probes
// are not all known: +1, -1, or 0 (none, or no guess).
int ParallelTrialEvaluator::descent_way(const Centre& c) {
    if (c.direction == 1 || c.direction == -1) return c.direction;
    if (c.direction == 2) return c.guessed_direction;
    return 0;
}

// The way the descent at `centre` goes, from the nearest centre whose way is
// known (neighbouring centres mostly descend alike), so that its first steps
// can be evaluated beside its probes.
void ParallelTrialEvaluator::guess_direction(int centre) {
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    for (const DirectionSeen& e : directions_seen_) {
        const double dy = static_cast<double>(e.y) - plan.centre_y;
        const double dz = static_cast<double>(e.z) - plan.centre_z;
        const double d2 = dy * dy + dz * dz;
        if (c.guessed_from >= 0 && d2 >= c.guessed_from) continue;
        c.guessed_direction = e.direction;
        c.guessed_from = d2;
    }
}

// The way the descent at `centre` goes is known: what the centres still
// waiting for theirs guess.
void ParallelTrialEvaluator::direction_known(int centre) {
    if (directions_seen_.size() >= kDescentEndsKept) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    directions_seen_.push_back(
        DirectionSeen{plan.centre_y, plan.centre_z, centres_[static_cast<std::size_t>(centre)].direction});
    for (int k = current_centre_; k < next_centre_; ++k) {
        Centre& other = centres_[static_cast<std::size_t>(k)];
        if (k == centre || other.direction != 2 || !plan_[static_cast<std::size_t>(k)].descends) continue;
        // Steps laid out on a guess stay as they are until the probes tell.
        if (other.laid_out > 1) continue;
        const int before = other.guessed_direction;
        guess_direction(k);
        if (other.guessed_direction != before) {
            other.predicted_end = 0;
            predict_descent_end(k);
        }
    }
}

// The end of the centres the search makes now (those of an automatic
// search's guessed passes lie beyond it).
int ParallelTrialEvaluator::given_end() const {
    if (passes_.empty()) return static_cast<int>(plan_.size());
    return passes_.front().first + passes_.front().count;
}

// How likely the search is to ask for a job's trial: the trial it waits for
// first, then the trials it will certainly ask for if it comes to their
// centre, the descent steps beyond the next one less so the further they lie.
double ParallelTrialEvaluator::job_score(const Job& job) const {
    if (job.wanted) return 3.0;
    if (job.centre < 0) return 2.0;
    const Centre& c = centres_[static_cast<std::size_t>(job.centre)];
    double odds = c.odds;
    if ((job.slot == 1 || job.slot == 2) && !c.known[0]) odds *= base_usable();
    if (job.slot >= 3) {
        odds *= step_wanted(c, job.slot - 1);
        if (c.direction == 2) odds *= guessed_way_odds(c);
    }
    return odds;
}

// How likely steps laid out on a centre's guessed way, before its probes
// tell, are to be wanted: as likely as the guess and the base trial.
double ParallelTrialEvaluator::guessed_way_odds(const Centre& c) const {
    return kDirectionKept * (c.known[0] ? 1.0 : base_usable());
}

// The centre whose next descent step not yet laid out is the likeliest to be
// wanted, and how likely (-1 and 0 when none is worth evaluating ahead).
int ParallelTrialEvaluator::likeliest_deeper_step(double& odds) const {
    int best = -1;
    odds = 0;
    if (live_jobs_.size() >= max_live_jobs_) return best;
    for (int centre = current_centre_; centre < next_centre_; ++centre) {
        const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
        const Centre& c = centres_[static_cast<std::size_t>(centre)];
        if (!plan.descends || c.ended || descent_way(c) == 0) continue;
        if (c.laid_out >= kLastDescentStep || c.laid_out >= c.confirmed + idle_descent_depth_) continue;
        double o = c.odds * step_wanted(c, c.laid_out + 1);
        if (c.direction == 2) {
            // On a guessed way, before the probes tell: as likely as the
            // guess and the base trial.
            if (c.known[0] && c.status[0] != TrialStatus::Solved) continue;
            o *= guessed_way_odds(c);
        }
        if (o >= kLeastOdds && o > odds) {
            best = centre;
            odds = o;
        }
    }
    return best;
}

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

// When the pass the search starts is the one guessed after the pass it ends,
// that pass becomes the one the search makes, with whatever was evaluated for
// it; everything of the pass before is thrown away.
bool ParallelTrialEvaluator::adopt_guessed_pass(const ExpectedCentre* centres, int count) {
    if (passes_.size() < 2) return false;
    const Pass next = passes_[1];
    if (next.count != count) return false;
    for (int k = 0; k < count; ++k)
        if (!same_centre(plan_[static_cast<std::size_t>(next.first + k)], centres[k])) return false;
    const int shift = next.first;
    drop_jobs_before(shift);
    for (Job* job : live_jobs_)
        if (!job->dropped && job->centre >= 0) job->centre -= shift;
    plan_.erase(plan_.begin(), plan_.begin() + shift);
    centres_.erase(centres_.begin(), centres_.begin() + shift);
    passes_.erase(passes_.begin());
    for (Pass& p : passes_) {
        p.first -= shift;
        p.parent -= shift;
    }
    passes_.front().parent = -1;
    current_centre_ = 0;
    next_centre_ = std::max(next_centre_ - shift, 0);
    ++passes_guessed_right_;
    return true;
}

void ParallelTrialEvaluator::drop_passes_from(std::size_t pass) {
    if (pass >= passes_.size()) return;
    const int first = passes_[pass].first;
    drop_jobs_from(first);
    plan_.resize(static_cast<std::size_t>(first));
    centres_.resize(static_cast<std::size_t>(first));
    next_centre_ = std::min(next_centre_, first);
    passes_.resize(pass);
}

// Where a pass will take the search, from what its centres' trials have told
// so far: each centre kept as the search keeps it (the first usable one when
// none was kept before, then any lower), the best of a centre that still
// descends taken as it stands; a centre not known yet or still descending may
// change the outcome.
ParallelTrialEvaluator::Guess ParallelTrialEvaluator::guess_pass(std::size_t pass) const {
    const Pass& p = passes_[pass];
    bool kept = p.kept;
    float best = p.best_fs;
    int winner = -1;
    bool winner_open = false;
    int open = 0;
    for (int i = p.first; i < p.first + p.count; ++i) {
        const ExpectedCentre& e = plan_[static_cast<std::size_t>(i)];
        const Centre& c = centres_[static_cast<std::size_t>(i)];
        if (!c.known[0]) {
            ++open;
            continue;
        }
        if (c.status[0] != TrialStatus::Solved) {
            if (!kept && open == 0) return Guess{};  // the search ends without a result
            continue;
        }
        float fs = c.fs[0];
        bool settled = true;
        if (e.descends) {
            if (c.direction == 2) {
                if (c.known[1] && c.status[1] == TrialStatus::Solved && c.fs[1] < fs) fs = c.fs[1];
                if (c.known[2] && c.status[2] == TrialStatus::Solved && c.fs[2] < fs) fs = c.fs[2];
                settled = false;
            } else {
                fs = c.chain_fs;
                settled = c.direction == 0 || c.ended;
            }
        }
        if (!kept || fs < best) {
            if (winner_open) ++open;
            kept = true;
            best = fs;
            winner = i;
            winner_open = !settled;
        } else if (!settled) {
            ++open;
        }
    }
    if (winner < 0 || plan_[static_cast<std::size_t>(winner)].position <= 0) return Guess{};
    return Guess{winner, best, std::pow(kOpenCentreKeepsGuess, open)};
}

// The passes guessed after the one the search makes, as far as they are
// likely enough: kept while the pass before still points to them, otherwise
// thrown away with their trials and guessed anew.
void ParallelTrialEvaluator::plan_ahead() {
    if (passes_.empty()) return;
    double odds = 1;
    for (std::size_t p = 0; p < passes_.size(); ++p) {
        const Pass& pass = passes_[p];
        for (int i = pass.first; i < pass.first + pass.count; ++i) centres_[static_cast<std::size_t>(i)].odds = odds;
        if (p >= kPassesAhead) {
            drop_passes_from(p + 1);
            break;
        }
        const Guess guess = guess_pass(p);
        const double next_odds = odds * guess.odds;
        const bool wanted = guess.winner >= 0 && next_odds >= kLeastOdds;
        if (p + 1 < passes_.size()) {
            Pass& next = passes_[p + 1];
            if (wanted && next.parent == guess.winner) {
                next.kept = true;
                next.best_fs = guess.fs;
                odds = next_odds;
                continue;
            }
            drop_passes_from(p + 1);
        }
        if (!wanted || next_centre_ < static_cast<int>(plan_.size()) || live_jobs_.size() + 27 > max_live_jobs_)
            break;
        const ExpectedCentre& w = plan_[static_cast<std::size_t>(guess.winner)];
        pass_rule_.centres(w.centre_y, w.centre_z, w.position, guessed_);
        // Room first, so that running out of it leaves the plan as it was.
        plan_.reserve(plan_.size() + guessed_.size());
        centres_.reserve(plan_.size() + guessed_.size());
        passes_.reserve(passes_.size() + 1);
        Pass next;
        next.first = static_cast<int>(plan_.size());
        next.count = static_cast<int>(guessed_.size());
        next.parent = guess.winner;
        next.kept = true;
        next.best_fs = guess.fs;
        plan_.insert(plan_.end(), guessed_.begin(), guessed_.end());
        centres_.resize(plan_.size());
        passes_.push_back(next);
        while (next_centre_ < static_cast<int>(plan_.size())) materialize(next_centre_++);
        ++passes_guessed_;
        odds = next_odds;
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

void ParallelTrialEvaluator::begin_end_work() {
    end_work_begun_ = true;
    settled_ = false;
    ground_ = main_.ground_to_restore();
    ground_.first_row = std::max(ground_.first_row, 1);
    ground_.last_row = std::min(ground_.last_row, static_cast<int>(project_.grid_rows));
    ground_.first_col = std::max(ground_.first_col, 1);
    ground_.last_col = std::min(ground_.last_col, static_cast<int>(project_.grid_cols));
    ground_left_ = !ground_.empty();
    ground_row_ = ground_.first_row;
    // The section row at once: nothing is drawn in it before the first trial.
    if (ground_left_ && ground_.holds_row(section_row_))
        restore_ground_nodes(project_, ColumnReach{section_row_, section_row_, ground_.first_col, ground_.last_col});
    if (!ground_left_) main_.assume_ground_outside();
    sweep_ = ColumnReach{};
    cleared_ = ColumnReach{};
}

bool ParallelTrialEvaluator::end_work_left() const {
    return ground_left_ || !sweep_.empty() || !same_reach(cleared_, solved_reach_);
}

// One step of the end's work; false when none was left.
bool ParallelTrialEvaluator::end_work_step() {
    if (ground_left_) {
        const int last = std::min(ground_.last_row, ground_row_ + rows_per_step(ground_) - 1);
        for (int i = ground_row_; i <= last; ++i)
            if (i != section_row_)
                restore_ground_nodes(project_, ColumnReach{i, i, ground_.first_col, ground_.last_col});
        ground_row_ = last + 1;
        if (ground_row_ > ground_.last_row) {
            ground_left_ = false;
            main_.assume_ground_outside();
        }
        return true;
    }
    if (sweep_.empty()) {
        if (same_reach(cleared_, solved_reach_)) return false;
        // The nodes solved so far, of which those of cleared_ are done.
        sweep_ = solved_reach_;
        sweep_row_ = sweep_.first_row;
    }
    const int last = std::min(sweep_.last_row, sweep_row_ + rows_per_step(sweep_) - 1);
    for (int i = sweep_row_; i <= last; ++i) clear_row_beyond(project_, i, sweep_, cleared_);
    sweep_row_ = last + 1;
    if (sweep_row_ > sweep_.last_row) {
        cleared_ = sweep_;
        sweep_ = ColumnReach{};
    }
    return true;
}

// What is left of the end's work at row i (the workers do rows side by side).
void ParallelTrialEvaluator::end_work_row(int i) {
    if (ground_left_ && i >= ground_row_ && ground_.holds_row(i) && i != section_row_)
        restore_ground_nodes(project_, ColumnReach{i, i, ground_.first_col, ground_.last_col});
    if (!sweep_.empty() && i < sweep_row_ && sweep_.holds_row(i))
        clear_row_beyond(project_, i, solved_reach_, sweep_);
    else
        clear_row_beyond(project_, i, solved_reach_, cleared_);
}

void ParallelTrialEvaluator::finish_end_work() {
    if (!end_work_begun_) return;
    int first = project_.grid_rows + 1, last = 0;
    const auto rows_of = [&](int from, int to) {
        first = std::min(first, std::max(from, 1));
        last = std::max(last, std::min(to, static_cast<int>(project_.grid_rows)));
    };
    if (ground_left_) rows_of(ground_row_, ground_.last_row);
    if (!same_reach(cleared_, solved_reach_) || !sweep_.empty()) rows_of(solved_reach_.first_row, solved_reach_.last_row);
    if (first <= last) {
        struct Rest final : RowBands::Work {
            ParallelTrialEvaluator& owner;
            explicit Rest(ParallelTrialEvaluator& o) : owner(o) {}
            void rows(int first_row, int last_row) override {
                for (int i = first_row; i <= last_row; ++i) owner.end_work_row(i);
            }
        } rest(*this);
        share(first, last, rest);
    }
    if (ground_left_) {
        ground_left_ = false;
        main_.assume_ground_outside();
    }
    cleared_ = solved_reach_;
    sweep_ = ColumnReach{};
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
    if (static_cast<long>(last_row - first_row + 1) * cols < 2 * kBandNodes || workers_.empty()) {
        work.rows(first_row, last_row);
        return;
    }
    std::unique_lock lock(mutex_);
    band_work_ = &work;
    band_next_ = first_row;
    band_last_ = last_row;
    band_rows_ = static_cast<int>(std::max(kBandNodes / cols, 1L));
    wake_workers();
    for (int first = 0, last = 0; take_band(first, last);) {
        lock.unlock();
        work.rows(first, last);
        lock.lock();
    }
    job_done_.wait(lock, [&] { return bands_running_ == 0; });
    band_work_ = nullptr;
}

// With mutex_ held: the next band left, if any.
bool ParallelTrialEvaluator::take_band(int& first, int& last) {
    if (band_work_ == nullptr || band_next_ > band_last_) return false;
    first = band_next_;
    last = std::min(band_last_, first + band_rows_ - 1);
    band_next_ = last + 1;
    return true;
}

}  // namespace vek