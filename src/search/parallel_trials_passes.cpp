// An automatic search's passes guessed ahead (Passes), all with the
// evaluator's lock held: a pass the search starts (start: the one guessed for
// it adopted with whatever was evaluated for it, or a plan made anew), where
// the pass the search makes is likely to take it (guess), and the passes after
// it laid out while likely enough and thrown away when the results overturn
// them (plan_ahead, drop_from). Passes owns the passes, the rule that lays
// them out and the counts of passes guessed; it reaches the centres only
// through Descents, and the jobs only through Descents and Jobs.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>

#include "search/parallel_trials.h"

namespace vek {

namespace parallel_trials_parts {

void Passes::start(const ExpectedCentre* centres, int count, const AutoSearchPasses& rule, Descents& descents,
                   Jobs& jobs) {
    rule_ = rule;
    if (!adopt_guessed(centres, count, descents, jobs)) {
        jobs.forget_where([](const Job&) { return true; });
        passes_.clear();
        descents.start(centres, count);
        passes_.push_back(Pass{0, count, -1, rule.kept, rule.best_fs});
        descents.lay_out_all(jobs);
    }
    passes_.front().kept = rule.kept;
    passes_.front().best_fs = rule.best_fs;
    plan_ahead(descents, jobs);
}

// The end of the centres the search makes now (those of an automatic
// search's guessed passes lie beyond it).
int Passes::given_end(const Descents& descents) const {
    if (passes_.empty()) return descents.size();
    return passes_.front().first + passes_.front().count;
}

// When the pass the search starts is the one guessed after the pass it ends,
// that pass becomes the one the search makes, with whatever was evaluated for
// it; everything of the pass before is thrown away.
bool Passes::adopt_guessed(const ExpectedCentre* centres, int count, Descents& descents, Jobs& jobs) {
    if (passes_.size() < 2) return false;
    const Pass next = passes_[1];
    if (next.count != count) return false;
    for (int k = 0; k < count; ++k)
        if (!same_centre(descents.plan(next.first + k), centres[k])) return false;
    const int shift = next.first;
    descents.drop_first(shift, jobs);
    passes_.erase(passes_.begin());
    for (Pass& p : passes_) {
        p.first -= shift;
        p.parent -= shift;
    }
    passes_.front().parent = -1;
    ++guessed_right_;
    return true;
}

void Passes::drop_from(std::size_t pass, Descents& descents, Jobs& jobs) {
    if (pass >= passes_.size()) return;
    descents.cut_from(passes_[pass].first, jobs);
    passes_.resize(pass);
}

// Where a pass will take the search, from what its centres' trials have told
// so far: each centre kept as the search keeps it (the first usable one when
// none was kept before, then any lower), the best of a centre that still
// descends taken as it stands; a centre not known yet or still descending may
// change the outcome.
Passes::Guess Passes::guess(std::size_t pass, const Descents& descents) const {
    const Pass& p = passes_[pass];
    bool kept = p.kept;
    float best = p.best_fs;
    int winner = -1;
    bool winner_open = false;
    int open = 0;
    for (int i = p.first; i < p.first + p.count; ++i) {
        const ExpectedCentre& e = descents.plan(i);
        const Centre& c = descents.centre(i);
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
    if (winner < 0 || descents.plan(winner).position <= 0) return Guess{};
    return Guess{winner, best, std::pow(kOpenCentreKeepsGuess, open)};
}

// The passes guessed after the one the search makes, as far as they are
// likely enough: kept while the pass before still points to them, otherwise
// thrown away with their trials and guessed anew.
void Passes::plan_ahead(Descents& descents, Jobs& jobs) {
    if (passes_.empty()) return;
    double odds = 1;
    for (std::size_t p = 0; p < passes_.size(); ++p) {
        const Pass& pass = passes_[p];
        descents.set_odds(pass.first, pass.count, odds);
        if (p >= kPassesAhead) {
            drop_from(p + 1, descents, jobs);
            break;
        }
        const Guess guess = this->guess(p, descents);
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
            drop_from(p + 1, descents, jobs);
        }
        if (!wanted || descents.next() < descents.size() || !jobs.room_for(kPassJobs)) break;
        const ExpectedCentre& w = descents.plan(guess.winner);
        rule_.centres(w.centre_y, w.centre_z, w.position, guessed_);
        // Room first, so that running out of it leaves the plan as it was.
        passes_.reserve(passes_.size() + 1);
        Pass next;
        next.first = descents.size();
        next.count = static_cast<int>(guessed_.size());
        next.parent = guess.winner;
        next.kept = true;
        next.best_fs = guess.fs;
        descents.append(guessed_);
        passes_.push_back(next);
        descents.lay_out_all(jobs);
        ++guessed_count_;
        odds = next_odds;
    }
}

}  // namespace parallel_trials_parts

long long ParallelTrialEvaluator::passes_guessed() const {
    std::lock_guard lock(mutex_);
    return passes_.guessed();
}

long long ParallelTrialEvaluator::passes_guessed_right() const {
    std::lock_guard lock(mutex_);
    return passes_.guessed_right();
}

}  // namespace vek
