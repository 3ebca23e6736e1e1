// Searches whose trials run on worker threads give exactly what a search on one
// thread gives: the same calls to the windows in the same order with the same
// values (records, profiles drawn, cells, pauses), the same history, best
// trial, counters and band flags, and the same project at the end, with
// failed trials, refused trials, descents, a pause and an Exit at chosen trials;
// at the trial limit, one search after another with one evaluator, and over
// the results an earlier search or solution left in the project.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "parallel_search_support.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/search_records.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

using namespace test::parallel;

// The evaluator of a search on `threads` threads: the trials in the project
// itself on one, side by side on more.
std::unique_ptr<TrialEvaluator> evaluator_on(State& st, int threads) {
    if (threads == 1) return std::make_unique<StateTrialEvaluator>(st);
    return std::make_unique<ParallelTrialEvaluator>(st, threads);
}

// A grid search over 4 x 3 centres from `setup` (upper left Y and Z, lower
// right Y and Z, tangent plane, its spacing), or, without one, the automatic
// search from (30, 56) with 3 x 16 steps of 1.5.
void run_search_of(State& st, SearchEngine& engine, const float* setup) {
    if (setup != nullptr) {
        st.grid_search_record(4) = setup[4];
        st.grid_search_record(8) = setup[5];
        EXPECT_TRUE(build_grid_search_centres(st, setup[0], setup[1], setup[2], setup[3], 4, 3));
        begin_search(st, SearchKind::Grid);
        engine.run_grid_search();
        return;
    }
    begin_search(st, SearchKind::Automatic);
    st.auto_search_record(2) = 30;
    st.auto_search_record(3) = 56;
    st.auto_search_record(4) = 3;
    st.auto_search_record(5) = 16;
    st.auto_search_record(6) = 1.5f;
    engine.run_auto_search();
}

TEST(ParallelSearch, EveryThreadCountGivesWhatOneThreadGives) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome one = run(c, 1);
        // The case holds what it is meant to: recorded trials, descents (more
        // records than centres), a pause where one was asked for.
        ASSERT_TRUE(contains(one.log, "record 1 "));
        if (c.kind == SearchKind::Automatic && !c.exit) {
            ASSERT_GE(one.passes, 3);
        }
        if (c.pause_at > 0) {
            ASSERT_TRUE(contains(one.log, "pause at "));
            EXPECT_EQ(contains(one.log, "resume"), !c.exit);
        }
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            const Outcome many = run(c, threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
            EXPECT_EQ(many.passes, one.passes);
            // Every pass after the first was guessed from the one before and
            // its trials evaluated ahead.
            if (c.kind == SearchKind::Automatic && !c.exit) {
                EXPECT_EQ(many.guessed_right, many.passes - 1);
            }
        }
    }
}

// A search of `kind` over `st` on `threads` threads, run to its end: what it
// recorded and the project as it ends at the largest trial number.
Outcome search_to_the_trial_limit(State& st, SearchKind kind, int threads) {
    begin_search(st, kind);
    Recorder rec(st);
    Outcome out;
    {
        const std::unique_ptr<TrialEvaluator> ev = evaluator_on(st, threads);
        SearchEngine engine(st, *ev, rec);
        if (kind == SearchKind::Grid) engine.run_grid_search();
        else engine.run_auto_search();
    }
    out.log = std::move(rec.log);
    out.state = describe(st);
    EXPECT_EQ(st.search_end_reason, SearchEnd::TrialLimit);
    EXPECT_EQ(st.search_trial_count, kMaxSearchTrials);
    return out;
}

// `search(threads)` gives on 2 and on 8 threads what it gives on one.
template <class Search>
void expect_the_same_on_more_threads(const Search& search) {
    const Outcome one = search(1);
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        const Outcome many = search(threads);
        EXPECT_EQ(first_difference(many.log, one.log), "");
        EXPECT_EQ(first_difference(many.state, one.state), "");
    }
}

// A search that reaches the largest trial number ends at the same trial, with
// the same best, on any number of threads; what the workers evaluated beyond it
// is never recorded.
TEST(ParallelSearch, TheTrialLimitFallsOnTheSameTrial) {
    expect_the_same_on_more_threads([](int threads) {
        auto st = slope(1, 31);
        st->ellipsoid_centre_x = 0;
        auto& r = st->grid_search_record;
        r(4) = 16;
        r(8) = 0.25f;
        EXPECT_TRUE(build_grid_search_centres(*st, 20, 70, 44, 46, 120, 90));  // 10,800 centres
        Outcome out = search_to_the_trial_limit(*st, SearchKind::Grid, threads);
        EXPECT_LT(st->search_centre_index, st->search_centre_last);
        return out;
    });
}

// The same for an automatic search that reaches the largest trial number, in
// tiny steps on a one-row grid: the passes evaluated ahead beyond the limit are
// thrown away.
TEST(ParallelSearch, AnAutomaticSearchEndsAtTheTrialLimitAsOnOneThread) {
    expect_the_same_on_more_threads([](int threads) {
        auto st = slope(1, 31);
        st->ellipsoid_centre_x = 0;
        auto& r = st->auto_search_record;
        r(2) = 44;
        r(3) = 52;
        r(4) = 0.004f;
        r(5) = 16;
        r(6) = 0.01f;
        return search_to_the_trial_limit(*st, SearchKind::Automatic, threads);
    });
}

// One evaluator for several searches, as the benchmarks use it: small
// surfaces at the toe, then at the crest, then an automatic search.
TEST(ParallelSearch, SearchesOneAfterAnotherWithOneEvaluator) {
    const auto searches = [](int threads) {
        auto st = project_for(kCases[0]);
        const std::unique_ptr<TrialEvaluator> ev = evaluator_on(*st, threads);
        Recorder rec(*st);
        SearchEngine engine(*st, *ev, rec);
        std::vector<std::string> all;
        const float setups[2][6] = {{14, 30, 30, 26, 17, 1}, {56, 50, 72, 46, 37, 1}};
        for (int n = 0; n < 3; ++n) {
            run_search_of(*st, engine, n < 2 ? setups[n] : nullptr);
            EXPECT_EQ(st->search_best_kept, kTrue) << n;
            const auto d = describe(*st);
            all.insert(all.end(), d.begin(), d.end());
        }
        all.insert(all.end(), rec.log.begin(), rec.log.end());
        return all;
    };
    EXPECT_EQ(first_difference(searches(4), searches(1)), "");
}

// A project that holds the results of an earlier search (run on one thread,
// over other centres) ends a search on several threads as it ends it on one:
// what the earlier solutions left, within the new trials' reach and outside
// it, is cleared or kept alike.
TEST(ParallelSearch, ResultsLeftByAnEarlierSearchEndAlike) {
    for (const Case& c : {kCases[0], kCases[4], kCases[5]}) {
        SCOPED_TRACE(c.name);
        const auto second_search = [&](int threads) {
            auto st = project_for(c);
            Recorder rec(*st);
            {
                // The earlier search: a grid of centres behind the crest.
                StateTrialEvaluator first(*st);
                SearchEngine engine(*st, first, rec);
                EXPECT_TRUE(build_grid_search_centres(*st, 56, 50, 72, 46, 4, 3));
                st->grid_search_record(4) = 37;
                st->grid_search_record(8) = 1;
                begin_search(*st, SearchKind::Grid);
                engine.run_grid_search();
                // By Janbu's method, with water in the crack, no trial there has
                // an admissible factor (the textbook equations find no root for
                // any of them either), and the earlier search leaves only the
                // results of failed trials.
                EXPECT_EQ(st->search_best_kept, c.method == kAnalysisJanbu ? kFalse : kTrue);
            }
            const auto again = project_for(c);  // the set-up of the case, as it was
            st->grid_search_record = again->grid_search_record;
            EXPECT_TRUE(build_grid_search_centres(*st, 20, 62, 44, 46, 7, 5));
            begin_search(*st, c.kind);
            std::unique_ptr<TrialEvaluator> ev = evaluator_on(*st, threads);
            SearchEngine engine(*st, *ev, rec);
            if (c.kind == SearchKind::Grid) engine.run_grid_search();
            else engine.run_auto_search();
            ev.reset();
            auto all = describe(*st);
            all.insert(all.end(), rec.log.begin(), rec.log.end());
            return all;
        };
        const auto one = second_search(1);
        for (const int threads : {3, 8}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(first_difference(second_search(threads), one), "");
        }
    }
}

// What the project holds before a search: the solution over the whole grid
// of an ellipsoid wider than any trial of the cases (per-column results, the
// interslice grids of the rigorous methods, messages) and its sliding surface
// with its inclinations, left there as a solution from the Solve menu leaves
// them.
// The search's own set-up (begin_search) is left as it was.
void solve_a_wide_surface(State& st) {
    const float x = st.trial_centre_x, ratio = st.trial_aspect_ratio;
    {
        StateTrialEvaluator wide(st);
        st.trial_centre_x = 20;
        st.trial_aspect_ratio = 2;
        TrialSolution out;
        EXPECT_EQ(wide.evaluate(36, 80, 56, out), TrialStatus::Solved);
        wide.finish_trials();
    }
    st.trial_centre_x = x;
    st.trial_aspect_ratio = ratio;
}

// How many nodes of rows first_row..last_row, columns first_col..last_col hold
// per-column results (a weight or a base material).
long long nodes_with_results(const State& st, int first_row, int last_row, int first_col, int last_col) {
    long long n = 0;
    for (int i = first_row; i <= last_row; ++i)
        for (int j = first_col; j <= last_col; ++j)
            if (st.col_weight(i, j) != 0.0f || st.col_base_material(i, j) != 0.0f) ++n;
    return n;
}

// A search left after its first trials, over a project that holds an
// earlier solution and its sliding surface: the results are cleared where
// its trials were solved and kept beyond them, and the ground is put back
// wherever the trial built last does not reach, as on one thread; with each
// method, the grid and the automatic search, left after one trial and after
// a few, and an automatic search that walks from behind the crest towards
// the toe (its trials reach further and further the other way), left after
// forty trials.
TEST(ParallelSearch, ASearchLeftEarlyOverAnEarlierSolutionEndsAsOnOneThread) {
    const struct {
        int kind;  // in kCases
        int exit_at;
    } searches[] = {{0, 1}, {0, 4}, {5, 1}, {5, 4}, {9, 40}};
    for (const std::int16_t method : {1, 3, 4}) {
        for (const auto& [kind, exit_at] : searches) {
            Case c = kCases[kind];
            c.method = method;
            c.pause_at = exit_at;
            c.exit = true;
            SCOPED_TRACE(std::string(c.name) + " method " + std::to_string(method) + " exit at " +
                         std::to_string(exit_at));
            const auto project = [&] {
                auto st = project_for(c);
                solve_a_wide_surface(*st);
                return st;
            };
            {
                // The earlier results reach from the middle of the face to
                // behind the crest, further than the first trials.
                const auto st = project();
                EXPECT_EQ(nodes_with_results(*st, 1, 11, 1, 16), 0);
                EXPECT_GT(nodes_with_results(*st, 1, 11, 18, 20), 0);
                EXPECT_GT(nodes_with_results(*st, 1, 11, 37, 39), 0);
            }
            const Outcome one = run_on(project(), c, 1);
            ASSERT_TRUE(contains(one.log, "pause at "));
            ASSERT_FALSE(contains(one.log, "resume"));
            for (const int threads : {3, 8}) {
                SCOPED_TRACE(threads);
                const Outcome many = run_on(project(), c, threads);
                EXPECT_EQ(first_difference(many.log, one.log), "");
                EXPECT_EQ(first_difference(many.state, one.state), "");
            }
        }
    }
}

// One evaluator for searches one after another, each left at a pause after
// a few trials or run to its end, with a rigorous method, over a project that
// holds an earlier solution: what each search leaves (the surface built last,
// the results cleared over its trials) is where the next one starts.
TEST(ParallelSearch, SearchesLeftEarlyOneAfterAnotherWithOneEvaluator) {
    const auto searches = [](int threads) {
        Case c = kCases[1];  // grid, Spencer
        auto st = project_for(c);
        solve_a_wide_surface(*st);
        const std::unique_ptr<TrialEvaluator> ev = evaluator_on(*st, threads);
        Recorder rec(*st);
        rec.exit = true;
        SearchEngine engine(*st, *ev, rec);
        std::vector<std::string> all;
        // Centres at the crest, then at the toe, each left at its second
        // trial; then the case's centres to the end; then the toe again,
        // left at its first trial; then an automatic search left at its third.
        const float setups[4][6] = {
            {56, 50, 72, 46, 37, 1}, {14, 30, 30, 26, 17, 1}, {20, 62, 44, 46, 16, 1.5f}, {14, 30, 30, 26, 17, 1}};
        const int exits[5] = {2, 2, -1, 1, 3};
        for (int n = 0; n < 5; ++n) {
            rec.pause_at = exits[n];
            run_search_of(*st, engine, n < 4 ? setups[n] : nullptr);
            const auto d = describe(*st);
            all.insert(all.end(), d.begin(), d.end());
        }
        all.insert(all.end(), rec.log.begin(), rec.log.end());
        return all;
    };
    const auto one = searches(1);
    EXPECT_TRUE(contains(one, "pause at 1"));
    EXPECT_TRUE(contains(one, "pause at 3"));
    for (const int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(first_difference(searches(threads), one), "");
    }
}

// On a grid of many nodes the end of the search hands its rows to the idle
// workers in bands (what the trials left to clear, the ground and the
// surfaces it builds): a project that holds an earlier solution ends as on
// one thread, after a whole search and after one left at a pause.
TEST(ParallelSearch, AWideGridEndsAsOnOneThread) {
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "to the end");
        Case c = kCases[exit ? 0 : 1];
        c.pause_at = exit ? 3 : -1;
        c.exit = exit;
        const auto project = [&] {
            auto st = slope(31, 801);
            set_up_case(*st, c);
            solve_a_wide_surface(*st);
            EXPECT_TRUE(build_grid_search_centres(*st, 30, 60, 40, 52, 2, 2));
            begin_search(*st, c.kind);
            return st;
        };
        const Outcome one = run_on(project(), c, 1);
        ASSERT_TRUE(contains(one.log, "record 1 "));
        EXPECT_EQ(contains(one.log, "pause at "), exit);
        const Outcome many = run_on(project(), c, 4);
        EXPECT_EQ(first_difference(many.log, one.log), "");
        EXPECT_EQ(first_difference(many.state, one.state), "");
    }
}

}  // namespace
}  // namespace vek
