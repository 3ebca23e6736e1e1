// An automatic search's passes guessed ahead, all with mutex_ held: where the
// pass the search makes is likely to take it (guess_pass), the passes after it
// laid out while likely enough and thrown away when the results overturn them
// (plan_ahead, drop_passes_from), and a guessed pass adopted, with whatever
// was evaluated for it, when the search starts it (adopt_guessed_pass).
//
// Owns: passes_, pass_rule_, guessed_ and the counts of passes guessed.
// May not: follow a descent or guess a centre's way (parallel_trials_descents.cpp),
// or make a job other than through materialize.
#include "search/parallel_trials_parts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>

namespace vek {

using namespace parallel_trials_parts;

long long ParallelTrialEvaluator::passes_guessed() const {
    std::lock_guard lock(mutex_);
    return passes_guessed_;
}

long long ParallelTrialEvaluator::passes_guessed_right() const {
    std::lock_guard lock(mutex_);
    return passes_guessed_right_;
}

// The end of the centres the search makes now (those of an automatic
// search's guessed passes lie beyond it).
int ParallelTrialEvaluator::given_end() const {
    if (passes_.empty()) return static_cast<int>(plan_.size());
    return passes_.front().first + passes_.front().count;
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

}  // namespace vek
