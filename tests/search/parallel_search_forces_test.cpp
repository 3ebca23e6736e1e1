// Searches of projects with external forces, alone and with a tension crack,
// earthquake, water, a hard layer or wedge planes, on one thread and on
// several: every trial's record, what was drawn, the project at the end and
// the summary file are the same to the bit on every number of threads, and
// the same as every trial built and solved over the whole grid gives. The
// trial contexts are checked (they hold only what a trial is given), so a
// trial that reads past its box shows here, whichever reader it is.
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "parallel_search_support.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/search_evaluator.h"
#include "search/search_summary.h"
#include "support/project_loads.h"

namespace vek {
namespace {

using namespace test::parallel;

using test::Force;

// A project on the layered slope of the other parallel search tests (X 0..40
// in 11 rows, Y 0..80 in 41 columns; the toe at 20, the face rising to the
// crest at 40 between Y 30 and 50; the trials' boxes take rows 2..10 at
// most).
struct Project {
    const char* name;
    std::vector<Force> forces;
    std::int16_t crack = kCrackNone;
    float crack_at = 0;  // its Y, or its depth
    float crack_water = 0;
    float earthquake = 0;
    bool hard = false;
    std::int16_t type = kSurfaceEllipsoid;
    bool dry = false;
};

// Forces of every kind: where the trials hold sliding mass and where they
// hold none, in rows and columns most trials' boxes never reach.
const Force kToeHorizontal{500, 0, 32, 10, 21};      // at the toe, beyond most boxes' columns
const Force kInTheMass{100, -500, 20, 40, 28};       // under the face, inside most trials
const Force kBehindTheCrest{50, -1000, 16, 62, 38};  // in the crest, inside the larger trials
const Force kFirstRow{-200, 300, 0, 36, 25};         // on row 1, outside every box's rows
const Force kLastRow{300, -800, 40, 44, 33};         // on row 11, the same
const Force kAboveTheGround{400, -300, 24, 40, 45};  // above the ground: acts on nothing
const Force kOffTheGrid{250, -250, 60, 40, 30};      // off the grid: acts on nothing

const Project kProjects[] = {
    {"a horizontal force at the toe", {kToeHorizontal}},
    {"a horizontal force at the toe, a crack at Y 23", {kToeHorizontal}, kCrackAtY, 23, 0},
    {"a force in the mass, a water-filled crack at Y 58", {kInTheMass}, kCrackAtY, 58, 100},
    {"two forces, a crack by depth with water", {kInTheMass, kBehindTheCrest}, kCrackByDepth, 3, 60},
    {"forces on the first and last rows", {kFirstRow, kLastRow}},
    {"forces on the first and last rows, a crack at Y 46", {kFirstRow, kLastRow}, kCrackAtY, 46, 50},
    {"every force, with earthquake",
     {kToeHorizontal, kInTheMass, kBehindTheCrest, kFirstRow, kLastRow, kAboveTheGround, kOffTheGrid},
     kCrackNone,
     0,
     0,
     0.15f},
    {"forces, dry", {kToeHorizontal, kBehindTheCrest, kLastRow}, kCrackNone, 0, 0, 0, false, kSurfaceEllipsoid, true},
    {"forces over a hard layer", {kToeHorizontal, kInTheMass, kFirstRow}, kCrackNone, 0, 0, 0, true},
    {"forces with wedge planes",
     {kToeHorizontal, kInTheMass, kLastRow},
     kCrackNone,
     0,
     0,
     0,
     false,
     kSurfaceCompositeEllipsoid},
    {"forces with wedge planes over a hard layer, a crack at Y 52",
     {kBehindTheCrest, kFirstRow},
     kCrackAtY,
     52,
     30,
     0.1f,
     true,
     kSurfaceCompositeEllipsoid},
};

std::unique_ptr<State> make(const Project& p, const Case& c) {
    auto st = layered_slope(p.type, p.hard);
    if (p.dry)
        for (int m = 1; m <= 3; ++m) st->material_pore_pressure(m) = 0;
    test::set_external_forces(*st, p.forces);
    st->earthquake_acceleration = p.earthquake;
    set_up_case(*st, c);
    test::set_tension_crack(*st, p.crack, p.crack_at, p.crack_water);
    return st;
}

// The case's search of `st` on the evaluator the program makes for
// `threads` threads (one by one in the project where the trials cannot run
// side by side), its contexts checked; the summary file it writes as well.
Outcome run_as_the_program(State& project, const Case& c, int threads, std::string& summary) {
    const CheckedContexts checked;
    State* st = &project;
    Recorder rec(*st);
    rec.pause_at = c.pause_at;
    rec.exit = c.exit;
    Outcome out;
    {
        const std::unique_ptr<TrialEvaluator> ev = make_search_evaluator(*st, threads);
        if (threads > 1 && trials_run_side_by_side(*st)) {
            const auto* parallel = dynamic_cast<const ParallelTrialEvaluator*>(ev.get());
            EXPECT_NE(parallel, nullptr);
            if (parallel != nullptr) {
                EXPECT_EQ(parallel->threads(), threads);
            }
        }
        SearchEngine engine(*st, *ev, rec);
        if (c.kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
    }
    out.log = std::move(rec.log);
    out.state = describe(*st);
    summary = summary_file_text(*st, "16-12-2026");
    return out;
}

// Every project on 1, 2, 3, 4 and 8 threads, against every trial built and
// solved over the whole grid: by every method, grid and automatic (by tangent
// planes and through the common point, paused and continued), three of
// these searches for each project, each search for three or four projects.
TEST(ParallelSearchForces, EveryThreadCountGivesWhatEveryTrialOverTheWholeGridGives) {
    Case auto_spencer = kCases[6];
    auto_spencer.method = kAnalysisSpencer;
    Case grid_mp = kCases[1];
    grid_mp.method = kAnalysisMorgensternPrice;
    Case grid_janbu = kCases[0];
    grid_janbu.method = kAnalysisJanbu;
    const Case cases[] = {kCases[0], grid_janbu,   kCases[1], grid_mp,   kCases[2],
                          kCases[5], auto_spencer, kCases[7], kCases[11]};
    constexpr int kCaseCount = static_cast<int>(std::size(cases));
    int searches = 0, with_records = 0;
    for (int k = 0; k < static_cast<int>(std::size(kProjects)); ++k) {
        const Project& p = kProjects[k];
        SCOPED_TRACE(p.name);
        for (int m = 0; m < 3; ++m) {
            const Case& c = cases[(k + m * kCaseCount / 3) % kCaseCount];
            SCOPED_TRACE(c.name);
            SCOPED_TRACE("method " + std::to_string(c.method));
            const Outcome whole = run_whole_grid(make(p, c), c);
            ++searches;
            if (contains(whole.log, "record 1 ")) ++with_records;
            std::string first_summary;
            for (const int threads : {1, 2, 3, 4, 8}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                std::string summary;
                const Outcome got = run_as_the_program(*make(p, c), c, threads, summary);
                EXPECT_EQ(first_difference(got.log, whole.log), "");
                EXPECT_EQ(first_difference(got.state, whole.state), "");
                if (threads == 1) first_summary = summary;
                EXPECT_EQ(summary, first_summary);
            }
        }
    }
    // A search now and then records no trial (a crack before the toe cuts
    // off every surface through the common point), but hardly any.
    EXPECT_GE(with_records, searches - 3);
}

// Every trial of the searches on four threads, solved alone: its surface
// built, prepared and solved over the whole grid of a project made afresh
// for it, gives the factor of safety its summary row holds, to the bit.
TEST(ParallelSearchForces, EachTrialIsItsSurfaceSolvedAlone) {
    Case auto_mp = kCases[5];
    auto_mp.method = kAnalysisMorgensternPrice;
    Case grid_janbu = kCases[0];
    grid_janbu.method = kAnalysisJanbu;
    const struct {
        const Project& project;
        Case c;
    } searches[] = {{kProjects[1], kCases[0]},
                    {kProjects[4], grid_janbu},
                    {kProjects[6], kCases[1]},
                    {kProjects[9], auto_mp},
                    {kProjects[10], kCases[5]}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.project.name);
        SCOPED_TRACE(s.c.name);
        const auto st = make(s.project, s.c);
        std::string summary;
        (void)run_as_the_program(*st, s.c, 4, summary);
        ASSERT_GT(st->search_history_count, 3);
        for (int n = 1; n <= st->search_history_count; ++n) {
            SCOPED_TRACE("trial " + std::to_string(n));
            (void)expect_solved_alone(*st, n, *make(s.project, s.c));
        }
    }
}

// The forces reach the trials: each moves the best factor of safety of some
// search above (so that the table above compares searches they change).
TEST(ParallelSearchForces, TheForcesChangeTheSearches) {
    const Case& c = kCases[0];
    Project none = kProjects[0];
    none.forces.clear();
    const Outcome without = run_whole_grid(make(none, c), c);
    for (const Project* p : {&kProjects[0], &kProjects[2], &kProjects[4]}) {
        SCOPED_TRACE(p->name);
        const Outcome with = run_whole_grid(make(*p, c), c);
        EXPECT_NE(first_difference(with.state, without.state), "");
    }
}

// Random projects: forces anywhere (on and off the grid, above and below the
// ground), a crack at its Y or by depth with water or none, earthquake,
// water or none, a hard layer, wedge planes, every method, grid and
// automatic searches: one thread and three give the same, seed by seed.
TEST(ParallelSearchForces, RandomProjectsGiveOnThreeThreadsWhatOneGives) {
    std::mt19937 rng(20261216);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int seed = 0; seed < 24; ++seed) {
        SCOPED_TRACE("project " + std::to_string(seed));
        Project p{"random"};
        const int forces = 1 + pick(4);
        for (int k = 0; k < forces; ++k) {
            const float h[] = {0, 50, 100, 500, -200};
            const float v[] = {0, -500, -1000, 300};
            p.forces.push_back({h[pick(5)], v[pick(4)], uniform(-4, 44), uniform(-4, 84), uniform(14, 44)});
        }
        p.crack = static_cast<std::int16_t>(pick(3));
        p.crack_at = p.crack == kCrackAtY ? uniform(10, 70) : uniform(1, 5);
        p.crack_water = pick(2) == 0 ? 0.0f : 100.0f * uniform(0, 1);
        p.earthquake = pick(3) == 0 ? 0.1f : 0.0f;
        p.hard = pick(4) == 0;
        p.type = pick(3) == 0 ? kSurfaceCompositeEllipsoid : kSurfaceEllipsoid;
        p.dry = pick(2) == 0;
        Case c = pick(2) == 0 ? kCases[0] : kCases[5];
        c.method = static_cast<std::int16_t>(1 + pick(4));
        c.common_point = c.kind == SearchKind::Automatic && pick(2) == 0;
        std::string one_summary, three_summary;
        const Outcome one = run_as_the_program(*make(p, c), c, 1, one_summary);
        const Outcome three = run_as_the_program(*make(p, c), c, 3, three_summary);
        EXPECT_EQ(first_difference(three.log, one.log), "");
        EXPECT_EQ(first_difference(three.state, one.state), "");
        EXPECT_EQ(three_summary, one_summary);
    }
}

}  // namespace
}  // namespace vek
