// The parts of the parallel evaluator on their own (Jobs, Descents, Passes and
// what the evaluator composes of them), driven by scripted factors of safety
// in place of the trials' solutions: a worker here is a loop that takes the
// next job, "evaluates" it from the script and tells the parts it is done, so
// the order of the trials, the descents' steps, where the guessed passes end
// and what the search is handed can be checked step by step against values
// worked out by hand from the rules in parallel_trials_parts.h.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/parallel_trials_parts.h"
#include "search/search_engine.h"

namespace vek {
namespace {

using namespace parallel_trials_parts;

// A script of factors of safety by trial; NaN: the check refuses the surface.
using Script = std::function<double(float y, float z, float r)>;
const double kRefused = std::nan("");

std::string trial_text(float y, float z, float r) {
    return std::to_string(static_cast<int>(std::lround(y))) + " " + std::to_string(static_cast<int>(std::lround(z))) +
           " " + std::to_string(static_cast<int>(std::lround(r)));
}

struct Parts {
    Jobs jobs;
    Descents descents;
    Passes passes;
    Parts(int window, int descent_depth, int idle_depth) {
        jobs.make_pool(64, 4, 400);
        descents.set_reach(window, descent_depth, idle_depth);
    }
};

// A job's result from the script, as a worker leaves it.
void run_job(Job& job, const Script& script) {
    job.stage = Job::Stage::Running;
    const double fs = script(job.y, job.z, job.r);
    job.solution = TrialSolution{};
    if (std::isnan(fs)) {
        job.status = TrialStatus::CheckFailed;
    } else {
        job.solution.factor_of_safety = static_cast<float>(fs);
        job.status = fs > 0 ? TrialStatus::Solved : TrialStatus::SolutionFailed;
    }
    job.stage = Job::Stage::Done;
}

// One worker taking jobs until none is worth evaluating: the trials it
// evaluates, in order ("y z r").
std::vector<std::string> work_until_idle(Parts& p, const Script& script) {
    std::vector<std::string> order;
    while (Job* job = next_job(p.descents, p.jobs)) {
        p.jobs.started();
        run_job(*job, script);
        order.push_back(trial_text(job->y, job->z, job->r));
        job_finished(*job, p.descents, p.passes, p.jobs);
        if (order.size() > 100) break;  // a runaway would otherwise never end
    }
    return order;
}

// The search asks for (y, z, r): the job it is handed, which must be done
// already; its factor of safety (NaN when refused), and the job given back.
double ask(Parts& p, float y, float z, float r) {
    Job* job = job_asked_for(y, z, r, p.descents, p.passes, p.jobs);
    EXPECT_EQ(job->stage, Job::Stage::Done) << trial_text(y, z, r);
    const double fs = job->status == TrialStatus::CheckFailed ? kRefused : job->solution.factor_of_safety;
    p.jobs.release(job);
    return fs;
}

ExpectedCentre descending_centre(float y, float z) {
    ExpectedCentre c;
    c.centre_y = y;
    c.centre_z = z;
    c.radius = 10;
    c.descends = true;
    c.descent_origin = 10;  // probes at 11 and 9, descent step n at 10 + n or 10 - n
    c.spacing = 1;
    return c;
}

// --- Descents ------------------------------------------------------------------

// One centre whose radius is searched, on one worker: the base trial first,
// then the probes (+ before -), then, once the probes tell the way, the
// descent a step at a time (the next step is certain to be wanted, the one
// after it only as likely as a step improves, at most 0.6), until a step does
// not improve; a base trial the check refuses leaves its probes unwanted.
TEST(ParallelTrialsParts, DescentsFollowTheWayTheProbesTellUntilAStepDoesNotImprove) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> fs_by_radius;  // any other radius: 2.0
        std::vector<std::string> order;
        long long thrown_away;
    };
    const std::vector<Case> cases = {
        {"down: 9 beats 10, then 8 and 7 improve, 6 does not",
         {{10, 1.5}, {11, 1.6}, {9, 1.4}, {8, 1.3}, {7, 1.2}, {6, 1.25}},
         {"0 0 10", "0 0 11", "0 0 9", "0 0 8", "0 0 7", "0 0 6"},
         0},
        {"up: 11 beats 10 and 9, 12 improves, 13 ties (no better)",
         {{10, 1.5}, {11, 1.4}, {9, 1.45}, {12, 1.3}, {13, 1.3}},
         {"0 0 10", "0 0 11", "0 0 9", "0 0 12", "0 0 13"},
         0},
        {"neither probe beats the base: no descent",
         {{10, 1.0}, {11, 1.1}, {9, 1.2}},
         {"0 0 10", "0 0 11", "0 0 9"},
         0},
        {"base refused: the probes are not wanted", {{10, kRefused}}, {"0 0 10"}, 0},
        {"base refused by its solution: the probes are not wanted", {{10, 0.0}}, {"0 0 10"}, 0},
        {"first step does not improve",
         {{10, 1.5}, {11, 1.6}, {9, 1.4}, {8, 1.4}},
         {"0 0 10", "0 0 11", "0 0 9", "0 0 8"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Script script = [&](float, float, float r) {
            for (const auto& [radius, fs] : c.fs_by_radius)
                if (static_cast<float>(radius) == r) return fs;
            return 2.0;
        };
        Parts p(0, 1, 2);
        const ExpectedCentre centre = descending_centre(0, 0);
        p.descents.start(&centre, 1);
        EXPECT_EQ(work_until_idle(p, script), c.order);
        EXPECT_EQ(p.jobs.evaluated(), static_cast<long long>(c.order.size()));
        EXPECT_EQ(p.jobs.thrown_away(), c.thrown_away);
        // The search then asks for exactly those trials, in that order, and is
        // handed each one's own result, evaluated already.
        for (const std::string& t : c.order) {
            const float r = static_cast<float>(std::stoi(t.substr(4)));
            const double fs = ask(p, 0, 0, r);
            const double want = script(0, 0, r);
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(fs)) << t;
            } else {
                EXPECT_EQ(fs, static_cast<double>(static_cast<float>(want))) << t;
            }
        }
        EXPECT_TRUE(p.jobs.live().empty());
    }
}

// A centre's way is guessed from the nearest centre whose way is known, so
// that its first step can be evaluated beside its probes, as likely to be
// wanted as the guess holds (0.75) times its base trial being usable; the step
// the descent is expected to end at is taken from where the descent nearby
// ended, at the same depth below the centre.
TEST(ParallelTrialsParts, ANeighboursDescentGuessesTheWayAndTheEnd) {
    Parts p(0, 1, 2);
    const ExpectedCentre centres[2] = {descending_centre(0, 0), descending_centre(1, 0)};
    p.descents.start(centres, 2);
    // The first centre descends down to radius 7 (6 does not improve).
    const Script first = [](float y, float, float r) {
        if (y != 0) return 2.0;
        const double fs[] = {0, 0, 0, 0, 0, 0, 1.25, 1.2, 1.3, 1.4, 1.5, 1.6};
        return fs[static_cast<int>(r)];
    };
    EXPECT_EQ(work_until_idle(p, first),
              (std::vector<std::string>{"0 0 10", "0 0 11", "0 0 9", "0 0 8", "0 0 7", "0 0 6"}));
    // The search moves on to the second centre: its base and probes are laid
    // out, its way guessed down (-1) and its end at step 4 (radius 6, as deep
    // below the centre as where the first descent ended).
    for (const float r : {10.0f, 11.0f, 9.0f, 8.0f, 7.0f, 6.0f}) ask(p, 0, 0, r);
    Job* base = job_asked_for(1, 0, 10, p.descents, p.passes, p.jobs);
    EXPECT_EQ(base->stage, Job::Stage::Pending);
    EXPECT_EQ(base->centre, 1);
    EXPECT_EQ(p.descents.current(), 1);
    EXPECT_EQ(p.descents.centre(1).guessed_direction, -1);
    EXPECT_EQ(p.descents.centre(1).predicted_end, 4);
    // Before anything of it is known: the base is wanted (3), each probe as
    // likely as a base trial is usable (every one so far was: 1), the first
    // step on the guessed way 0.75.
    EXPECT_EQ(p.descents.job_score(*base), 3.0);
    int probes = 0;
    for (const Job* job : p.jobs.live())
        if (job->centre == 1 && (job->slot == 1 || job->slot == 2)) {
            EXPECT_EQ(p.descents.job_score(*job), 1.0);
            ++probes;
        }
    EXPECT_EQ(probes, 2);
    double odds = 0;
    EXPECT_EQ(p.descents.likeliest_deeper_step(p.jobs, odds), 1);
    EXPECT_DOUBLE_EQ(odds, 0.75);
    Job* step = p.descents.lay_out_deeper_step(1, p.jobs);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->slot, 3);
    EXPECT_EQ(step->r, 8.0f);
    // The probes then tell the way is up: the step laid out down is not
    // wanted any more (pending: freed, not counted as thrown away).
    run_job(*base, [](float, float, float) { return 1.5; });
    job_finished(*base, p.descents, p.passes, p.jobs);
    for (Job* job : std::vector<Job*>(p.jobs.live()))
        if (job->centre == 1 && (job->slot == 1 || job->slot == 2)) {
            run_job(*job, [](float, float, float r) { return r > 10 ? 1.4 : 1.45; });
            job_finished(*job, p.descents, p.passes, p.jobs);
        }
    EXPECT_EQ(p.descents.centre(1).direction, 1);
    for (const Job* job : p.jobs.live()) EXPECT_FALSE(job->centre == 1 && job->r == 8.0f) << "step down kept";
    // What is laid out next is step 2 up (radius 12).
    Job* next = next_job(p.descents, p.jobs);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(trial_text(next->y, next->z, next->r), "1 0 12");
}

// --- Passes ---------------------------------------------------------------------

// An automatic search's centres by pass, from (10, 20) with a step of 1 and
// the tangent plane at 0 (the base radius is the centre's Z; no descent).
// Pattern places 0..8: (0,0) (-1,1) (-1,0) (-1,-1) (0,-1) (1,-1) (1,0) (1,1)
// (0,1); a pass entered through place d leaves out the places the pass before
// covered (entered through 6: only 5, 6, 7; through 7: 1, 5, 6, 7, 8).
AutoSearchPasses rule(bool kept, float best_fs) {
    AutoSearchPasses r;
    r.step = 1;
    r.kept = kept;
    r.best_fs = best_fs;
    return r;
}

// The factor of safety 1 + 0.1 (|y - y0| + |z - z0|), lowest at (y0, z0).
Script valley(float y0, float z0) {
    return [=](float y, float z, float) { return 1.0 + 0.1 * (std::fabs(y - y0) + std::fabs(z - z0)); };
}

// While the search makes a pass, the pass after it is guessed from the best
// centre as it stands and evaluated ahead once likely enough (0.6 for each
// centre still open); a guess the results overturn is thrown away and guessed
// anew; no pass is guessed when the middle wins (the search ends there) or
// when nothing beats the best kept. The search then starts the passes guessed
// and is handed their trials done.
TEST(ParallelTrialsParts, PassesAreGuessedAheadAndEndWhereTheSearchEnds) {
    struct SearchPass {
        float y, z;
        int entered;  // 0: the first pass
        bool kept;
        float best;
    };
    struct Case {
        const char* name;
        float y0, z0;
        std::vector<std::string> order;  // what the worker evaluates ("y z r")
        std::vector<SearchPass> passes;  // the passes the search makes
        long long guessed, guessed_right;
    };
    const std::vector<std::string> first = {"10 20 20", "9 21 21",  "9 20 20",  "9 19 19", "10 19 19",
                                            "11 19 19", "11 20 20", "11 21 21", "10 21 21"};
    const auto then = [&](std::vector<std::string> more) {
        std::vector<std::string> all = first;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Case> cases = {
        // Place 6 (1.1) wins the first pass when 7 and 8 are still open
        // (0.36): the pass about (11, 20) is guessed; in it (12, 20) wins
        // (1.0, with 11 open: 0.6) and the pass about it is guessed, where
        // nothing beats 1.0: no third guess.
        {"two passes east, each guessed right",
         12,
         20,
         then({"12 19 19", "12 20 20", "12 21 21", "13 19 19", "13 20 20", "13 21 21"}),
         {{10, 20, 0, false, 0}, {11, 20, 6, true, 1.1f}, {12, 20, 6, true, 1.0f}},
         2,
         2},
        // Place 6 (1.1) is guessed first, then 7 (1.0) overturns it: the pass
        // about (11, 20), never evaluated, is thrown away and the pass about
        // (11, 21) through place 7 guessed instead.
        {"a guess overturned by the centre after it",
         11,
         21,
         then({"10 22 22", "12 20 20", "12 21 21", "12 22 22", "11 22 22"}),
         {{10, 20, 0, false, 0}, {11, 21, 7, true, 1.0f}},
         2,
         1},
        // The middle is the best: the search ends after its first pass.
        {"the middle wins: nothing guessed", 10, 20, first, {{10, 20, 0, false, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Script script = valley(c.y0, c.z0);
        Parts p(4, 1, 2);
        std::vector<ExpectedCentre> centres;
        const SearchPass& start = c.passes.front();
        rule(false, 0).centres(start.y, start.z, 0, centres);
        p.passes.start(centres.data(), static_cast<int>(centres.size()), rule(false, 0), p.descents, p.jobs);
        EXPECT_EQ(work_until_idle(p, script), c.order);
        EXPECT_EQ(p.passes.guessed(), c.guessed);
        // The search makes its passes (the first one started above): each
        // guessed pass is taken with its trials done; nothing more is
        // evaluated, nothing thrown away.
        for (std::size_t k = 0; k < c.passes.size(); ++k) {
            const SearchPass& pass = c.passes[k];
            rule(pass.kept, pass.best).centres(pass.y, pass.z, pass.entered, centres);
            if (k > 0)
                p.passes.start(centres.data(), static_cast<int>(centres.size()), rule(pass.kept, pass.best), p.descents,
                               p.jobs);
            for (const ExpectedCentre& e : centres) {
                const double fs = ask(p, e.centre_y, e.centre_z, e.radius);
                EXPECT_EQ(fs, static_cast<double>(static_cast<float>(script(e.centre_y, e.centre_z, e.radius))));
            }
            EXPECT_EQ(next_job(p.descents, p.jobs), nullptr);
        }
        EXPECT_EQ(p.passes.guessed_right(), c.guessed_right);
        EXPECT_EQ(p.jobs.evaluated(), static_cast<long long>(c.order.size()));
        EXPECT_EQ(p.jobs.thrown_away(), 0);
    }
}

// --- Jobs -------------------------------------------------------------------------

// What becomes of a job nobody will ask for, by its stage: pending, freed
// (nothing was evaluated); done, kept as a spare and handed out again, done,
// when the same trial is laid out; running, dropped and kept once its worker
// is done, unless its evaluation could not be made (thrown away).
TEST(ParallelTrialsParts, JobsForgottenAreFreedKeptOrDroppedByStage) {
    struct Case {
        const char* name;
        Job::Stage stage;
        bool error;
        bool kept;         // handed out again, done, when laid out anew
        long long thrown;  // counted thrown away
    };
    const Case cases[] = {
        {"pending", Job::Stage::Pending, false, false, 0},
        {"done", Job::Stage::Done, false, true, 0},
        {"done without room", Job::Stage::Done, true, false, 1},
        {"running", Job::Stage::Running, false, true, 0},
        {"running without room", Job::Stage::Running, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Jobs jobs;
        jobs.make_pool(4, 4, 16);
        Job* job = jobs.lay_out(3, 1, 1, 2, 3);
        job->stage = c.stage;
        job->error = c.error;
        job->solution.factor_of_safety = 1.25f;
        jobs.forget_where([](const Job& j) { return j.centre == 3; });
        if (c.stage == Job::Stage::Running) {
            // Still live, marked for its worker to give back.
            ASSERT_EQ(jobs.live().size(), 1u);
            EXPECT_TRUE(job->dropped);
            EXPECT_EQ(job->centre, -1);
            job->stage = Job::Stage::Done;
            jobs.ended_unwanted(job);
        }
        EXPECT_TRUE(jobs.live().empty());
        EXPECT_EQ(jobs.thrown_away(), c.thrown);
        Job* again = jobs.lay_out(5, 0, 1, 2, 3);
        EXPECT_EQ(again->centre, 5);
        EXPECT_EQ(again->slot, 0);
        EXPECT_EQ(again->stage == Job::Stage::Done, c.kept);
        if (c.kept) {
            EXPECT_EQ(again->solution.factor_of_safety, 1.25f);
        }
        // Another trial is never handed a spare.
        EXPECT_EQ(jobs.lay_out(5, 1, 1, 2, 4)->stage, Job::Stage::Pending);
    }
}

// The spares kept are the last kSpareJobs evaluated and not asked for; the
// oldest is thrown away to make room, and those left when the search is over.
TEST(ParallelTrialsParts, SparesKeepTheLastTrialsEvaluated) {
    Jobs jobs;
    jobs.make_pool(8, 4, 1000);
    const int made = static_cast<int>(kSpareJobs) + 1;
    for (int k = 0; k < made; ++k) {
        Job* job = jobs.lay_out(k, 0, static_cast<float>(k), 0, 1);
        job->stage = Job::Stage::Done;
    }
    jobs.forget_where([](const Job&) { return true; });
    EXPECT_EQ(jobs.thrown_away(), 1);
    // Trial 0 was the oldest: evaluated anew; trial 1 is kept.
    EXPECT_EQ(jobs.lay_out(0, 0, 0, 0, 1)->stage, Job::Stage::Pending);
    EXPECT_EQ(jobs.lay_out(1, 0, 1, 0, 1)->stage, Job::Stage::Done);
    jobs.forget_all();
    // The pending one freed, trial 1 kept again, then every spare thrown
    // away: kSpareJobs of them.
    EXPECT_EQ(jobs.thrown_away(), 1 + static_cast<long long>(kSpareJobs));
    EXPECT_TRUE(jobs.live().empty());
}

// Nothing more is laid out ahead beyond the live jobs allowed.
TEST(ParallelTrialsParts, RoomForJobsIsCountedOverTheLiveOnes) {
    Jobs jobs;
    jobs.make_pool(2, 4, 3);
    EXPECT_TRUE(jobs.room_for(3));
    EXPECT_FALSE(jobs.room_for(4));
    jobs.lay_out(0, 0, 0, 0, 1);
    jobs.lay_out(0, 1, 0, 0, 2);
    EXPECT_TRUE(jobs.room_for(1));
    EXPECT_FALSE(jobs.room_for(2));
}

}  // namespace
}  // namespace vek
