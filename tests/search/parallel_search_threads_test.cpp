// Which evaluator a search runs on and on how many threads: from text, the
// environment, the work the search expects and the memory its contexts take;
// searches of a composite surface and of a hard layer against every trial
// solved over the whole grid, and projects of every kind, giving on several
// threads what they give on one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "parallel_search_support.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

using namespace test::parallel;

// The case's project (as project_for makes it) with `piezos` water tables.
std::unique_ptr<State> slope_for_case(const Case& c, int piezos) {
    auto st = slope(11, 41, piezos);
    set_up_case(*st, c);
    return st;
}

TEST(ParallelSearch, ThreadCountsFromText) {
    const struct {
        const char* text;
        int threads;
    } cases[] = {{"1", 1}, {"8", 8}, {"256", 256}, {"0", 0}, {"257", 0}, {"-2", 0}, {"4x", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& c : cases) EXPECT_EQ(parse_search_threads(c.text), c.threads) << (c.text ? c.text : "null");
}

TEST(ParallelSearch, TheEnvironmentSetsTheDefaultThreadCount) {
    const char* old = std::getenv("VEK_SEARCH_THREADS");
    const std::string kept = old != nullptr ? old : "";
    const auto plan = slope(5, 9);
    const auto section = slope(1, 9);  // a one-row grid
    setenv("VEK_SEARCH_THREADS", "3", 1);
    EXPECT_EQ(default_search_threads(*plan), 3);
    EXPECT_EQ(default_search_threads(*section), 3);  // asked for: taken as it is
    setenv("VEK_SEARCH_THREADS", "many", 1);         // not a number: the machine's
    const int machine = default_search_threads(*plan);
    EXPECT_EQ(default_search_threads(*section), 1);
    unsetenv("VEK_SEARCH_THREADS");
    EXPECT_EQ(default_search_threads(*plan), machine);
    EXPECT_EQ(default_search_threads(*section), 1);
    EXPECT_EQ(machine, std::max(1, static_cast<int>(std::min(std::thread::hardware_concurrency(), 256u))));
    if (old != nullptr) setenv("VEK_SEARCH_THREADS", kept.c_str(), 1);
}

// A crack placed by its depth carries its place from one trial to the next:
// its trials run one by one in the project. Composite surfaces and hard layers
// run side by side (see CompositeAndHardLayerSearchesGiveWhatTheWholeGridGives).
TEST(ParallelSearch, TrialsThatDependOnTheWholeGridRunInTheProject) {
    auto st = slope(11, 41);
    EXPECT_TRUE(trials_run_side_by_side(*st));
    EXPECT_NE(dynamic_cast<ParallelTrialEvaluator*>(make_search_evaluator(*st, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<StateTrialEvaluator*>(make_search_evaluator(*st, 1).get()), nullptr);
    st->tension_crack_mode = kCrackByDepth;
    EXPECT_FALSE(trials_run_side_by_side(*st));
    EXPECT_NE(dynamic_cast<StateTrialEvaluator*>(make_search_evaluator(*st, 4).get()), nullptr);
    st->tension_crack_mode = kCrackAtY;
    st->surface_type = kSurfaceCompositeEllipsoid;
    EXPECT_TRUE(trials_run_side_by_side(*st));
    st->surface_type = kSurfaceEllipsoid;
    st->material_friction_angle(1) = 85;  // a hard layer
    EXPECT_TRUE(trials_run_side_by_side(*st));
    EXPECT_NE(dynamic_cast<ParallelTrialEvaluator*>(make_search_evaluator(*st, 4).get()), nullptr);
    for (const std::int16_t other : {2, 4}) {  // a wedge alone, a general surface
        st->surface_type = other;
        EXPECT_FALSE(trials_run_side_by_side(*st));
    }
}

// Searches of a composite surface and of a hard layer give on one thread and
// on eight (their trials built over their boxes) what building, preparing
// and solving every trial over the whole grid gives: every trial's record to
// the bit, what was drawn, and the project at the end.
TEST(ParallelSearch, CompositeAndHardLayerSearchesGiveWhatTheWholeGridGives) {
    struct Kind {
        const char* name;
        std::int16_t type;
        bool hard;
    };
    const Kind kinds[] = {{"hard layer", 1, true}, {"composite", 3, false}, {"composite, hard layer", 3, true}};
    const Case cases[] = {kCases[0], kCases[1], kCases[3], kCases[4], kCases[5], kCases[6], kCases[9]};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto project = [&] {
                auto st = layered_slope(k.type, k.hard);
                set_up_case(*st, c);
                return st;
            };
            EXPECT_TRUE(trials_run_side_by_side(*project()) || c.crack_mode == kCrackByDepth);
            const Outcome whole = run_whole_grid(project(), c);
            ASSERT_TRUE(contains(whole.log, "record 1 "));
            for (const int threads : {1, 8}) {
                SCOPED_TRACE(threads);
                const Outcome box = run_on(project(), c, threads);
                EXPECT_EQ(first_difference(box.log, whole.log), "");
                EXPECT_EQ(first_difference(box.state, whole.state), "");
            }
        }
    }
}

// Projects whose data differ in what the trials read (layers, materials of
// every strength model, water, a crack) and in what they never
// read (the cross-section points the surfaces came from, an earlier search's
// centres and history, which the workers' contexts leave out) give on several
// threads what they give on one. (A hard layer runs its trials in the project:
// see TrialsThatDependOnTheWholeGridRunInTheProject.)
TEST(ParallelSearch, ProjectsOfEveryKindGiveWhatOneThreadGives) {
    struct Variant {
        const char* name;
        void (*change)(State&);
    };
    const Variant variants[] = {
        {"three layers", [](State&) {}},
        {"cross-section points and an earlier search's records",
         [](State& st) {
             for (int s = 1; s <= 3; ++s)
                 for (int m = 1; m <= 4; ++m)
                     for (int k = 1; k <= 4; ++k) {
                         st.section_point_y(s, m, k) = 20.0f * static_cast<float>(m);
                         st.section_point_z(s, m, k) = 10.0f + static_cast<float>(k + s);
                     }
             for (int n = 1; n <= 40; ++n) {
                 st.trial_history_fs(n) = 1.0f + static_cast<float>(n) / 64.0f;
                 st.trial_history_y(n) = 30.0f + static_cast<float>(n);
                 st.trial_history_z(n) = 50.0f;
                 st.trial_history_radius(n) = 20.0f;
                 st.trial_history_volume(n) = 100.0f;
             }
             st.search_centre_y(90000) = 1.0f;
             st.search_centre_z(90000) = 2.0f;
         }},
        {"anisotropic and non-linear strengths",
         [](State& st) {
             st.material_type(2) = kAnisotropic;  // anisotropic
             st.material_cohesion_vertical(2) = 6;
             st.material_friction_angle_vertical(2) = 26;
             st.material_type(3) = kNonLinear;  // non-linear
             st.material_coefficient_a(3) = 0.6f;
             st.material_coefficient_b(3) = 0.7f;
             st.material_uniaxial_strength(3) = 900;
         }},
        {"dry, with a water-filled crack at its place",
         [](State& st) {
             for (int m = 1; m <= 3; ++m) st.material_pore_pressure(m) = 0;
             st.tension_crack_mode = kCrackAtY;
             st.tension_crack_y = 58;
             st.tension_crack_water_percent = 100;
         }},
    };
    const Case cases[] = {kCases[0], kCases[1], kCases[5]};
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto project = [&] {
                test::Grid g;
                g.rows = 11;
                g.cols = 41;
                g.xmax = 40;
                g.ymax = 80;
                g.layers = 3;
                g.piezos = 1;
                auto st = test::make_project(g);
                const auto ground = slope_ground;
                test::set_surface(*st, 1, [&](double x, double y) { return std::min(ground(x, y), 15 + y / 8); });
                test::set_surface(*st, 2, [&](double x, double y) { return std::min(ground(x, y), 24 + y / 10); });
                test::set_surface(*st, 3, ground);
                test::set_surface(*st, 4, [&](double x, double y) { return ground(x, y) - 5 - x / 20; });
                test::set_material(*st, 1, 21, 30, 34);
                test::set_material(*st, 2, 20, 5, 22);
                test::set_material(*st, 3, 19, 12, 30);
                for (int m = 1; m <= 3; ++m) st->material_pore_pressure(m) = -1;
                st->surface_type = kSurfaceEllipsoid;
                st->ellipsoid_centre_x = 20;
                st->ellipsoid_aspect_ratio = 0.6f;
                v.change(*st);
                set_up_case(*st, c);
                return st;
            };
            const Outcome one = run_on(project(), c, 1);
            ASSERT_TRUE(contains(one.log, "record 1 "));
            const Outcome many = run_on(project(), c, 3);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
        }
    }
}

// The case's search of `st` (set up for it) with the evaluator
// make_search_evaluator chooses for `threads` threads within `room`; the
// threads it runs on in `threads_used`.
Outcome run_chosen(std::unique_ptr<State> st, const Case& c, int threads, const MemoryRoom& room, int& threads_used) {
    Recorder rec(*st);
    Outcome out;
    {
        const std::unique_ptr<TrialEvaluator> ev = make_search_evaluator(*st, threads, &room);
        const auto* parallel = dynamic_cast<const ParallelTrialEvaluator*>(ev.get());
        const auto* serial = dynamic_cast<const StateTrialEvaluator*>(ev.get());
        threads_used = parallel != nullptr ? parallel->threads() : 1;
        PassCounter counter(*ev);
        SearchEngine engine(*st, counter, rec);
        if (c.kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
        out.solved = parallel != nullptr ? parallel->trials_solved() : serial->trials_solved();
        out.active_columns = parallel != nullptr ? parallel->active_columns_solved() : serial->active_columns_solved();
        out.passes = counter.passes_made;
    }
    out.log = std::move(rec.log);
    out.state = describe(*st);
    return out;
}

// Room for `contexts` contexts of `each` bytes in three quarters of it, and
// not for one more.
std::size_t room_for(std::size_t contexts, std::size_t each) { return (contexts * each + each / 2) / 3 * 4; }

// A search whose contexts would not all fit in the memory there is runs on as
// many threads as fit (the trials in the project when one does), whether
// written memory or address space runs short, with the results of one thread.
TEST(ParallelSearch, ContextsThatWouldNotFitRunOnFewerThreadsAlike) {
    constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    for (const Case& c : {kCases[0], kCases[9]}) {
        SCOPED_TRACE(c.name);
        const Outcome one = run(c, 1);
        ASSERT_TRUE(contains(one.log, "record 1 "));
        const SearchContextCost cost = search_context_cost(*project_for(c));
        ASSERT_GT(cost.written, 0u);
        ASSERT_GT(cost.mapped, cost.written);
        struct Room {
            MemoryRoom room;
            int threads;
        };
        const Room rooms[] = {
            {{kAll, kAll}, 8},
            {{room_for(3, cost.written), kAll}, 3},
            {{room_for(1, cost.written), kAll}, 1},
            {{kAll, room_for(2, cost.mapped)}, 2},
            {{room_for(5, cost.written), room_for(4, cost.mapped)}, 4},
            {{0, 0}, 1},
        };
        for (const Room& r : rooms) {
            SCOPED_TRACE(r.threads);
            auto st = project_for(c);
            EXPECT_EQ(search_threads_that_fit(*st, 8, r.room), r.threads);
            int used = 0;
            const Outcome many = run_chosen(std::move(st), c, 8, r.room, used);
            EXPECT_EQ(used, r.threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
            EXPECT_EQ(many.passes, one.passes);
        }
    }
}

// A context reads the project's layers and piezometric surfaces where they
// are: the memory the contexts take, counted as made, and the memory they are
// expected to take are the same with 3 surfaces below the sliding surface as
// with 43, and the searches give what they give on one thread.
TEST(ParallelSearch, AContextDoesNotGrowWithTheSurfaces) {
    const Case& c = kCases[0];
    std::uint64_t made[2] = {0, 0};
    SearchContextCost costs[2];
    int k = 0;
    for (const int piezos : {1, 41}) {
        SCOPED_TRACE(piezos);
        auto st = slope(11, 41, piezos);
        set_up_case(*st, c);
        ASSERT_EQ(st->surface_count, 3 + piezos);
        costs[k] = search_context_cost(*st);
        const Outcome one = run_on(slope_for_case(c, piezos), c, 1);
        {
            // A worker makes its context when it takes its first trial: one
            // trial asked for makes one context.
            const std::uint64_t before = zeroed_bytes_in_use();
            ParallelTrialEvaluator ev(*st, 3);
            const ExpectedCentre centre = grid_search_centre(*st, 0);
            TrialSolution out{};
            ev.evaluate(centre.centre_y, centre.centre_z, centre.radius, out);
            made[k] = zeroed_bytes_in_use() - before;
            ev.finish_trials();
        }
        const Outcome many = run_on(slope_for_case(c, piezos), c, 3);
        EXPECT_EQ(first_difference(many.log, one.log), "");
        EXPECT_EQ(first_difference(many.state, one.state), "");
        ++k;
    }
    EXPECT_GT(made[0], 0u);
    EXPECT_EQ(made[1], made[0]);
    EXPECT_EQ(costs[1].written, costs[0].written);
    EXPECT_EQ(costs[1].mapped, costs[0].mapped);
}

// A search runs on as many threads as its work pays for (one per 250,000
// active columns expected), unless a number is asked for: a small search on
// one thread, in the project; the same slope on a grid 200 times as dense
// (the same trials, about 200 times the columns) on every thread asked for.
TEST(ParallelSearch, TheThreadsFollowTheWork) {
    const char* old = std::getenv("VEK_SEARCH_THREADS");
    const std::string kept = old != nullptr ? old : "";
    unsetenv("VEK_SEARCH_THREADS");
    auto small = project_for(kCases[0]);  // 11 x 41 nodes, 4 x 2 apart
    auto dense = slope(201, 401);         // 0.2 x 0.2 apart
    set_up_case(*dense, kCases[0]);
    const double small_columns = expected_search_columns(*small);
    const double dense_columns = expected_search_columns(*dense);
    EXPECT_GT(small_columns, 0.0);
    EXPECT_LT(small_columns, 250000.0);
    EXPECT_GT(dense_columns / small_columns, 150.0);
    EXPECT_LT(dense_columns / small_columns, 250.0);
    const struct {
        State* st;
        int asked, threads;
    } cases[] = {
        {small.get(), 8, 1}, {small.get(), 1, 1}, {dense.get(), 8, 8}, {dense.get(), 3, 3}, {dense.get(), 1, 1}};
    for (const auto& c : cases) EXPECT_EQ(search_threads_for_work(*c.st, c.asked), c.threads) << c.asked;
    // By default: the small search in the project; asked for, on the threads asked.
    EXPECT_NE(dynamic_cast<StateTrialEvaluator*>(make_search_evaluator(*small).get()), nullptr);
    const std::unique_ptr<TrialEvaluator> asked = make_search_evaluator(*small, 3);
    ASSERT_NE(dynamic_cast<ParallelTrialEvaluator*>(asked.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ParallelTrialEvaluator*>(asked.get())->threads(), 3);
    setenv("VEK_SEARCH_THREADS", "3", 1);
    const std::unique_ptr<TrialEvaluator> from_environment = make_search_evaluator(*small);
    ASSERT_NE(dynamic_cast<ParallelTrialEvaluator*>(from_environment.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ParallelTrialEvaluator*>(from_environment.get())->threads(), 3);
    if (old != nullptr) setenv("VEK_SEARCH_THREADS", kept.c_str(), 1);
    else unsetenv("VEK_SEARCH_THREADS");
}

}  // namespace
}  // namespace vek
