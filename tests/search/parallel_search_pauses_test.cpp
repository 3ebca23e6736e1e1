// Trials evaluated ahead on worker threads and thrown away: the grid cases
// meet refused and failed trials and descents; a pause with Continue or Exit
// around centres without a usable base trial and inside descents that go
// either way falls on the same trial as on one thread; a trial asked for
// outside what was announced matches the trial evaluated in the project.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "parallel_search_support.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

using namespace test::parallel;

// Counts what the trials came to.
struct Counting final : TrialEvaluator {
    explicit Counting(TrialEvaluator& inner) : inner_(inner) {}
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        const TrialStatus s = inner_.evaluate(y, z, r, out);
        ++count[static_cast<int>(s)];
        return s;
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    TrialEvaluator& inner_;
    int count[3] = {0, 0, 0};
};

// The grid searches of the cases meet every kind of trial: refused by the
// check, solved without a usable factor of safety, and descents (more trials
// recorded than centres).
TEST(ParallelSearch, TheGridCasesHaveRefusalsFailuresAndDescents) {
    for (const Case& c : {kCases[1], kCases[4]}) {
        SCOPED_TRACE(c.name);
        auto st = project_for(c);
        StateTrialEvaluator ev(*st);
        Counting counting(ev);
        SearchObserver silent;
        SearchEngine engine(*st, counting, silent);
        engine.run_grid_search();
        EXPECT_GT(counting.count[static_cast<int>(TrialStatus::CheckFailed)], 0);
        EXPECT_GT(st->search_trial_count, st->search_centre_last + 1);
        // The failed count is of recorded trials, as the history flags them; a
        // failed probe or descent step is never recorded.
        int flagged = 0;
        for (int n = 1; n <= st->search_trial_count; ++n) flagged += st->trial_history_failed(n) != 0 ? 1 : 0;
        EXPECT_EQ(st->search_failed_trial_count, flagged);
        if (c.method == kAnalysisSpencer) {
            EXPECT_GT(counting.count[static_cast<int>(TrialStatus::SolutionFailed)], 0);
        }
    }
}

// Notes, for each centre whose base trial is refused or gives no usable factor
// of safety, how many trials were recorded before it (a centre's first trial
// is its base trial).
struct UnusableBases final : TrialEvaluator {
    UnusableBases(TrialEvaluator& inner, const State& st) : inner_(inner), st_(st) {}
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        const bool base = !any_ || y != y_ || z != z_;
        any_ = true;
        y_ = y;
        z_ = z;
        const TrialStatus s = inner_.evaluate(y, z, r, out);
        if (base && s != TrialStatus::Solved) {
            recorded_before.push_back(st_.search_trial_count);
            ++(s == TrialStatus::CheckFailed ? refused : failed);
        }
        return s;
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    TrialEvaluator& inner_;
    const State& st_;
    bool any_ = false;
    float y_ = 0, z_ = 0;
    std::vector<int> recorded_before;
    int refused = 0, failed = 0;
};

// Case `c` paused at each trial of `pauses`, once with Continue and once with
// Exit: on 3 and 8 threads the same log, project and trials solved as on one,
// whose log holds `paused` (the start of its pause line).
void expect_pauses_alike(Case c, const std::vector<int>& pauses, const std::string& paused) {
    for (const int at : pauses)
        for (const bool exit : {false, true}) {
            SCOPED_TRACE(std::to_string(at) + (exit ? " exit" : " continue"));
            c.pause_at = at;
            c.exit = exit;
            const Outcome one = run(c, 1);
            ASSERT_TRUE(contains(one.log, paused));
            for (const int threads : {3, 8}) {
                SCOPED_TRACE(threads);
                const Outcome many = run(c, threads);
                EXPECT_EQ(first_difference(many.log, one.log), "");
                EXPECT_EQ(first_difference(many.state, one.state), "");
                EXPECT_EQ(many.solved, one.solved);
            }
        }
}

// The probes of a centre are evaluated ahead beside its base trial, and thrown
// away as soon as the base trial turns out refused or failed (the search never
// asks for them then). A pause, with Continue or Exit, just before such a
// centre and just after it falls on the same trial, with the same outcome, on
// any number of threads.
TEST(ParallelSearch, PausesAroundCentresWithoutAUsableBaseTrial) {
    Case c = kCases[1];  // centres whose highest circles leave the grid
    std::vector<int> pauses;
    {
        auto st = project_for(c);
        StateTrialEvaluator ev(*st);
        UnusableBases watch(ev, *st);
        SearchObserver silent;
        SearchEngine engine(*st, watch, silent);
        engine.run_grid_search();
        ASSERT_GT(watch.refused, 0);
        for (const int n : watch.recorded_before)
            for (const int at : {n, n + 1})
                if (at >= 1 && at < st->search_trial_count &&
                    std::find(pauses.begin(), pauses.end(), at) == pauses.end() && pauses.size() < 6)
                    pauses.push_back(at);
    }
    ASSERT_GE(pauses.size(), 4u);
    expect_pauses_alike(c, pauses, "pause at ");
}

// Notes the descent steps of a search (the trials at a centre after its base
// trial and both probes): which way each descent goes and how many trials
// were recorded when each step was asked for.
struct DescentSteps final : TrialEvaluator {
    DescentSteps(TrialEvaluator& inner, const State& st) : inner_(inner), st_(st) {}
    struct Step {
        int way;       // +1 larger radii, -1 smaller
        int number;    // the step (2, 3, ...) of its descent
        int recorded;  // trials recorded when it was asked for
    };
    TrialStatus evaluate(float y, float z, float r, TrialSolution& out) override {
        if (asked_ == 0 || y != y_ || z != z_) {
            y_ = y;
            z_ = z;
            base_ = r;
            asked_ = 0;
        }
        ++asked_;
        if (asked_ >= 4) steps.push_back(Step{r > base_ ? 1 : -1, asked_ - 2, st_.search_trial_count});
        return inner_.evaluate(y, z, r, out);
    }
    void build(float y, float z, float r) override { inner_.build(y, z, r); }
    const State& context() const override { return inner_.context(); }
    void finish_trials() override { inner_.finish_trials(); }
    TrialEvaluator& inner_;
    const State& st_;
    float y_ = 0, z_ = 0, base_ = 0;
    int asked_ = 0;
    std::vector<Step> steps;
};

// Descent steps are evaluated ahead before the probes tell which way the
// descent goes (the way the nearest descent went), and deeper than the next
// step as far as the descents that ended nearby reach; those laid out the
// wrong way or beyond the end are thrown away. Descents of an automatic
// search that go either way, and a pause with Continue or Exit inside each
// (before its third step or later), give on several threads what they give on
// one.
TEST(ParallelSearch, PausesInsideDescentsThatGoEitherWay) {
    Case c = kCases[9];  // the long walk
    std::vector<int> pauses;
    {
        auto st = project_for(c);
        StateTrialEvaluator ev(*st);
        DescentSteps watch(ev, *st);
        SearchObserver silent;
        SearchEngine engine(*st, watch, silent);
        engine.run_auto_search();
        int up = -1, down = -1, ups = 0, downs = 0;
        for (const auto& s : watch.steps) {
            if (s.number != 2) continue;
            ++(s.way > 0 ? ups : downs);
        }
        for (const auto& s : watch.steps)
            if (s.number >= 3) {
                if (s.way > 0 && up < 0) up = s.recorded;
                if (s.way < 0 && down < 0) down = s.recorded;
            }
        // Descents both ways, and both deep enough to pause inside.
        ASSERT_GE(ups, 3);
        ASSERT_GE(downs, 3);
        ASSERT_GT(up, 0);
        ASSERT_GT(down, 0);
        pauses = {up, down};
    }
    for (const int at : pauses) expect_pauses_alike(c, {at}, "pause at " + std::to_string(at));
}

// A trial asked for outside what was announced is evaluated there and then,
// with the result and context of a trial evaluated in the project itself.
TEST(ParallelSearch, UnannouncedTrialsMatchTrialsInTheProject) {
    auto a = slope(11, 41);
    auto b = slope(11, 41);
    for (State* st : {a.get(), b.get()}) {
        st->trial_centre_x = 20;
        st->trial_aspect_ratio = 0.6f;
        st->current_section = 6;
    }
    StateTrialEvaluator serial(*a);
    ParallelTrialEvaluator parallel(*b, 4);
    const float trials[][3] = {{40, 60, 40}, {40, 60, 38.5f}, {8, 70, 2}, {52, 50, 31}, {40, 60, 40}};
    for (const auto& t : trials) {
        SCOPED_TRACE(t[2]);
        TrialSolution sa, sb;
        EXPECT_EQ(serial.evaluate(t[0], t[1], t[2], sa), parallel.evaluate(t[0], t[1], t[2], sb));
        EXPECT_EQ(bits(sa.factor_of_safety), bits(sb.factor_of_safety));
        EXPECT_EQ(bits(sa.slide_volume), bits(sb.slide_volume));
        EXPECT_EQ(sa.solution_message_count, sb.solution_message_count);
        // The section row of the context holds the trial's surface.
        const float* za = a->surface_elevation.row(a->surface_count, 6);
        const float* zb = b->surface_elevation.row(b->surface_count, 6);
        EXPECT_EQ(0, std::memcmp(za + 1, zb + 1, sizeof(float) * 41));
    }
    serial.finish_trials();
    parallel.finish_trials();
    EXPECT_EQ(describe(*a), describe(*b));
    serial.build(40, 60, 39);
    parallel.build(40, 60, 39);
    EXPECT_EQ(describe(*a), describe(*b));
}

}  // namespace
}  // namespace vek
