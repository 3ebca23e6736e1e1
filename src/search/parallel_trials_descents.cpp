// The centres of a search laid out and the guesses that decide what is
// evaluated ahead at them (Descents), all with the evaluator's lock held: the
// plan of centres and the window laid out (start, move_to, lay_out_window,
// find), a base trial or probe known (note_result, base_known), the descent
// followed as its steps come in and its next steps laid out
// (advance_descent, end_descent), the way a descent goes guessed from its
// neighbours before its probes tell (guess_direction, direction_known), the
// step it ends at guessed from the descents ended nearby
// (predict_descent_end, descent_ended), and from all of that how likely the
// search is to ask for a job (job_score) or for a descent step further ahead
// (likeliest_deeper_step). Descents owns the plan and the Centre records, the
// descents remembered and the counts of steps and base trials known; it makes
// and forgets jobs only through Jobs. Guesses change only what is evaluated
// ahead, never what the search is handed: every answer is the trial it asked
// for.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "search/parallel_trials.h"

namespace vek {

namespace parallel_trials_parts {

void Descents::set_reach(int window, int descent_depth, int idle_depth) {
    window_ = window;
    descent_depth_ = descent_depth;
    idle_descent_depth_ = idle_depth;
    descent_ends_.reserve(kDescentEndsKept);
    directions_seen_.reserve(kDescentEndsKept);
}

void Descents::start(const ExpectedCentre* centres, int count) {
    plan_.assign(centres, centres + std::max(count, 0));
    centres_.assign(plan_.size(), Centre{});
    current_ = 0;
    next_ = 0;
}

void Descents::forget() {
    descent_ends_.clear();
    directions_seen_.clear();
    plan_.clear();
    centres_.clear();
    current_ = 0;
    next_ = 0;
}

void Descents::move_to(int c, Jobs& jobs) {
    if (c <= current_) return;
    jobs.forget_where([&](const Job& job) { return job.centre >= 0 && job.centre < c; });
    current_ = c;
}

void Descents::lay_out_window(Jobs& jobs) {
    while (next_ < size() && next_ <= current_ + window_) materialize(next_++, jobs);
}

void Descents::lay_out_all(Jobs& jobs) {
    while (next_ < size()) materialize(next_++, jobs);
}

int Descents::window_jobs(int enough) const {
    int n = 0;
    const int end = std::min(size(), current_ + window_ + 1);
    for (int c = next_; c < end && n < enough; ++c) n += plan(c).descends ? 3 : 1;
    return n;
}

// A centre's base trial and probes laid out; what was kept of them from
// before is known at once.
void Descents::materialize(int centre, Jobs& jobs) {
    const ExpectedCentre& c = plan(centre);
    centres_[static_cast<std::size_t>(centre)] = Centre{};
    Job* laid[3] = {jobs.lay_out(centre, 0, c.centre_y, c.centre_z, c.radius), nullptr, nullptr};
    if (c.descends) {
        laid[1] = jobs.lay_out(centre, 1, c.centre_y, c.centre_z, c.descent_origin + c.spacing);
        laid[2] = jobs.lay_out(centre, 2, c.centre_y, c.centre_z, c.descent_origin - c.spacing);
        guess_direction(centre);
        predict_descent_end(centre);
    }
    bool known = false;
    for (Job* job : laid)
        if (job != nullptr && job->centre == centre && job->stage == Job::Stage::Done) {
            note_result(*job, jobs);
            known = true;
        }
    if (known) advance_descent(centre, jobs);
}

Job* Descents::find(float y, float z, float r, int end, Jobs& jobs) {
    const auto match = [&]() -> Job* {
        Job* best = nullptr;
        for (Job* job : jobs.live())
            if (!job->dropped && (job->centre < 0 || (job->centre >= current_ && job->centre < end)) &&
                same_trial(job->y, job->z, job->r, y, z, r) && (best == nullptr || job->before(*best)))
                best = job;
        return best;
    };
    if (Job* job = match()) return job;
    // A centre not laid out yet: lay out the centres up to it.
    const int last = std::min(end - 1, next_ + window_);
    for (int c = next_; c <= last; ++c) {
        const ExpectedCentre& e = plan(c);
        if (same_trial(e.centre_y, e.centre_z, 0.0f, y, z, 0.0f)) {
            while (next_ <= c) materialize(next_++, jobs);
            return match();
        }
    }
    return nullptr;
}

void Descents::job_done(const Job& job, Jobs& jobs) {
    note_result(job, jobs);
    advance_descent(job.centre, jobs);
}

Job* Descents::lay_out_deeper_step(int centre, Jobs& jobs) {
    const ExpectedCentre& p = plan(centre);
    Centre& c = centres_[static_cast<std::size_t>(centre)];
    const int step = c.laid_out + 1;
    c.laid_out = step;
    Job* job = jobs.lay_out(centre, step + 1, p.centre_y, p.centre_z, descent_radius(p, step, descent_way(c)));
    if (job->stage == Job::Stage::Pending) return job;
    // Kept from before: known at once.
    advance_descent(centre, jobs);
    return nullptr;
}

void Descents::append(const std::vector<ExpectedCentre>& centres) {
    plan_.reserve(plan_.size() + centres.size());
    centres_.reserve(plan_.size() + centres.size());
    plan_.insert(plan_.end(), centres.begin(), centres.end());
    centres_.resize(plan_.size());
}

void Descents::cut_from(int first, Jobs& jobs) {
    jobs.forget_where([&](const Job& job) { return job.centre >= first; });
    plan_.resize(static_cast<std::size_t>(first));
    centres_.resize(static_cast<std::size_t>(first));
    next_ = std::min(next_, first);
}

void Descents::drop_first(int first, Jobs& jobs) {
    jobs.forget_where([&](const Job& job) { return job.centre >= 0 && job.centre < first; });
    jobs.shift_centres(first);
    plan_.erase(plan_.begin(), plan_.begin() + first);
    centres_.erase(centres_.begin(), centres_.begin() + first);
    current_ = 0;
    next_ = std::max(next_ - first, 0);
}

void Descents::set_odds(int first, int count, double odds) {
    for (int i = first; i < first + count; ++i) centres_[static_cast<std::size_t>(i)].odds = odds;
}

// What a centre's base trial or probe told, once it is known.
void Descents::note_result(const Job& job, Jobs& jobs) {
    if (job.slot > 2) return;
    Centre& c = centres_[static_cast<std::size_t>(job.centre)];
    c.known[job.slot] = true;
    c.status[job.slot] = job.status;
    c.fs[job.slot] = job.solution.factor_of_safety;
    if (job.slot == 0) base_known(job.centre, job.status, jobs);
}

// The descent at a centre as the search will take it: its direction once the
// base trial and the probes are known, as far as the steps are known to
// improve, and the next steps laid out ahead.
void Descents::advance_descent(int centre, Jobs& jobs) {
    if (centre < current_ || centre >= next_) return;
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
            if (c.laid_out > 1) end_descent(centre, 1, jobs);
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
            for (const Job* job : jobs.live())
                if (job->centre == centre && job->slot == step + 1 && !job->dropped) found = job;
            if (found == nullptr || found->stage != Job::Stage::Done) break;
            ++steps_tried_;
            if (found->status == TrialStatus::Solved && found->solution.factor_of_safety < c.chain_fs) {
                ++steps_improved_;
                c.chain_fs = found->solution.factor_of_safety;
                c.confirmed = step;
            } else {
                c.ended = true;
                end_descent(centre, step, jobs);
                descent_ended(centre, step);
                return;
            }
        }
        // Steps kept from before are known at once: the descent goes on with them.
        bool known = false;
        while (c.laid_out < c.confirmed + descent_depth_ && c.laid_out < kLastDescentStep) {
            const int step = c.laid_out + 1;
            const Job* job =
                jobs.lay_out(centre, step + 1, plan.centre_y, plan.centre_z, descent_radius(plan, step, c.direction));
            c.laid_out = step;
            known = known || job->stage == Job::Stage::Done;
        }
        if (!known) return;
    }
}

// The descent at a centre ends at `last_step` (which did not improve): the
// steps laid out beyond it are not wanted.
void Descents::end_descent(int centre, int last_step, Jobs& jobs) {
    jobs.forget_where([&](const Job& job) { return job.centre == centre && job.slot > last_step + 1 && !job.wanted; });
}

// A centre's base trial is known: the probes (and the descent) follow only a
// usable one, so those of any other are not wanted.
void Descents::base_known(int centre, TrialStatus status, Jobs& jobs) {
    ++bases_known_;
    if (status == TrialStatus::Solved) {
        ++bases_usable_;
        return;
    }
    jobs.forget_where([&](const Job& job) { return job.centre == centre && job.slot >= 1 && !job.wanted; });
}

// How likely a centre's base trial is to be usable (so that its probes are
// wanted), from the base trials known so far; taken as certain until some
// are not.
double Descents::base_usable() const {
    return (static_cast<double>(bases_usable_) + 2.0) / (static_cast<double>(bases_known_) + 2.0);
}

// How likely a descent step is to improve on the one before, from the steps
// known so far (kept within bounds: a few steps tell little).
double Descents::step_improves() const {
    const double odds = (static_cast<double>(steps_improved_) + 1.0) / (static_cast<double>(steps_tried_) + 2.0);
    return std::clamp(odds, 0.3, 0.6);
}

// How likely descent step `step` at centre `c` is to be wanted, its steps
// known to improve as far as they are: certain for the next one; for those
// beyond it, as the descents that have ended tell, where one at a centre
// nearby ended (see predict_descent_end), otherwise each as likely to improve
// as the steps so far.
double Descents::step_wanted(const Centre& c, int step) const {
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
void Descents::predict_descent_end(int centre) {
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
void Descents::descent_ended(int centre, int step) {
    if (descent_ends_.size() >= kDescentEndsKept) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    const Centre& c = centres_[static_cast<std::size_t>(centre)];
    descent_ends_.push_back(
        DescentEnd{plan.centre_y, plan.centre_z, plan.centre_z - descent_radius(plan, step, c.direction), c.direction});
    const DescentEnd& e = descent_ends_.back();
    for (int k = current_; k < next_; ++k) {
        const Centre& other = centres_[static_cast<std::size_t>(k)];
        if (k == centre || other.ended || descent_way(other) != e.direction) continue;
        predict_descent_end(k);
    }
}

// The way the descent at a centre goes, or is guessed to go while its probes
// are not all known: +1, -1, or 0 (none, or no guess).
int Descents::descent_way(const Centre& c) {
    if (c.direction == 1 || c.direction == -1) return c.direction;
    if (c.direction == 2) return c.guessed_direction;
    return 0;
}

// The way the descent at `centre` goes, from the nearest centre whose way is
// known (neighbouring centres mostly descend alike), so that its first steps
// can be evaluated beside its probes.
void Descents::guess_direction(int centre) {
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
void Descents::direction_known(int centre) {
    if (directions_seen_.size() >= kDescentEndsKept) return;
    const ExpectedCentre& plan = plan_[static_cast<std::size_t>(centre)];
    directions_seen_.push_back(
        DirectionSeen{plan.centre_y, plan.centre_z, centres_[static_cast<std::size_t>(centre)].direction});
    for (int k = current_; k < next_; ++k) {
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

// How likely the search is to ask for a job's trial: the trial it waits for
// first, then the trials it will certainly ask for if it comes to their
// centre, the descent steps beyond the next one less so the further they lie.
double Descents::job_score(const Job& job) const {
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
double Descents::guessed_way_odds(const Centre& c) const { return kDirectionKept * (c.known[0] ? 1.0 : base_usable()); }

// The centre whose next descent step not yet laid out is the likeliest to be
// wanted, and how likely (-1 and 0 when none is worth evaluating ahead).
int Descents::likeliest_deeper_step(const Jobs& jobs, double& odds) const {
    int best = -1;
    odds = 0;
    if (!jobs.room_for(1)) return best;
    for (int centre = current_; centre < next_; ++centre) {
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

}  // namespace parallel_trials_parts

}  // namespace vek
