// Searches by Spencer's and the Morgenstern-Price method over slopes where
// some trials' lambda iterations end at pairs that are not admissible (a
// column dividing its normal force by a value at or below zero): every trial
// gives its admissible root or fails, as its surface solved alone does, the
// best surface is one of them, and the search is the same on 1, 2, 4 and 8
// threads.
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "analysis/random_slopes.h"
#include "analysis/spencer.h"
#include "analysis/textbook_spencer.h"
#include "model/project_codes.h"
#include "model/setup_records.h"
#include "parallel_search_support.h"
#include "search/search_setup.h"

namespace vek {
namespace {

using namespace test::parallel;

// The stiff cap over soft soil: two dimensions, a bench, its stored grid of
// centres and automatic search, as vek-search sets them up.
std::unique_ptr<State> stiff_cap(SearchKind kind, std::int16_t method) {
    const std::string file = std::string(VEK_TEST_DATA) + "/spencer-stiff-cap.VEK";
    auto st = std::make_unique<State>();
    std::ostringstream err;
    EXPECT_TRUE(open_project_for_command(*st, file, method, "test", err)) << err.str();
    EXPECT_TRUE(check_input_for_command(*st, file, "test", err)) << err.str();
    if (kind == SearchKind::Grid) load_grid_search_setup(*st);
    else load_auto_search_setup(*st);
    std::string why;
    EXPECT_TRUE(accept_search_setup(*st, kind, &why)) << why;
    begin_search(*st, kind);
    return st;
}

// Slope 2001 of random_slopes.h (two dimensions: two layers, a water table,
// two loads), whose Morgenstern-Price iteration on its own circle ended at a
// pair four columns could not have; centres over the face.
std::unique_ptr<State> slope_2001(SearchKind kind, std::int16_t method) {
    const test::RandomSlope s = test::random_slope(2001, false);
    auto st = test::make_random_slope(s, method);
    st->ellipsoid_centre_x = 0;
    st->ellipsoid_aspect_ratio = 1;
    if (kind == SearchKind::Grid) {
        auto& r = st->grid_search_record;
        r(kGridTangentElevation) = -6;  // tangent planes from -6, 1.5 apart
        r(kGridTangentSpacing) = 1.5f;
        EXPECT_TRUE(build_grid_search_centres(*st, 36, 30, 50, 18, 8, 5));
    } else {
        auto& r = st->auto_search_record;
        r(kAutoStartY) = 44;
        r(kAutoStartZ) = 24;
        r(kAutoCentreSpacing) = 2;
        r(kAutoTangentElevation) = -6;
        r(kAutoTangentSpacing) = 1.5f;
    }
    begin_search(*st, kind);
    return st;
}

struct Search {
    const char* name;
    std::unique_ptr<State> (*project)(SearchKind, std::int16_t);
    SearchKind kind;
    std::int16_t method;
};

const Search kSearches[] = {
    {"stiff cap, grid, Spencer", stiff_cap, SearchKind::Grid, kAnalysisSpencer},
    {"stiff cap, automatic, Spencer", stiff_cap, SearchKind::Automatic, kAnalysisSpencer},
    {"slope 2001, grid, Morgenstern-Price", slope_2001, SearchKind::Grid, kAnalysisMorgensternPrice},
    {"slope 2001, automatic, Morgenstern-Price", slope_2001, SearchKind::Automatic, kAnalysisMorgensternPrice},
};

TEST(AdmissibleSearch, EveryTrialIsAnAdmissibleRootOrFailsOnEveryNumberOfThreads) {
    for (const Search& s : kSearches) {
        SCOPED_TRACE(s.name);
        Case c{s.name, s.kind, s.method, -1, false, 0, 0};
        const Outcome one = run_on(s.project(s.kind, s.method), c, 1);
        for (const int threads : {2, 4, 8}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Outcome many = run_on(s.project(s.kind, s.method), c, threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
        }

        // The search once more, to read its trials.
        auto st = s.project(s.kind, s.method);
        {
            StateTrialEvaluator ev(*st);
            SearchObserver silent;
            SearchEngine engine(*st, ev, silent);
            if (s.kind == SearchKind::Grid) engine.run_grid_search();
            else engine.run_auto_search();
        }
        ASSERT_EQ(first_difference(describe(*st), one.state), "");
        ASSERT_GT(st->search_history_count, 10);
        ASSERT_NE(st->search_best_kept, kFalse);
        float least = 1e30f;
        int solved = 0;
        for (int n = 1; n <= st->search_history_count; ++n) {
            SCOPED_TRACE("trial " + std::to_string(n));
            const auto alone = s.project(s.kind, s.method);
            if (!expect_solved_alone(*st, n, *alone)) continue;
            ++solved;
            EXPECT_EQ(test::first_column_not_admissible(*alone, alone->factor_of_safety, alone->lambda_coefficient),
                      -1);
            // As the textbooks solve the slices of the surface.
            const auto p = test::textbook::problem_of(*alone);
            EXPECT_TRUE(test::textbook::admissible(p, alone->factor_of_safety, alone->lambda_coefficient));
            least = std::min(least, st->trial_history_fs(n));
        }
        EXPECT_GT(solved, 10);
        EXPECT_EQ(bits(st->best_trial_fs), bits(least));
    }
}

// The best surface of the stiff cap's grid search before its trials were
// kept to admissible pairs: 0.7757322, where four columns divided their normal
// force by a value below zero at lambda 0.5227581. Its admissible root is
// what the textbooks give.
TEST(AdmissibleSearch, TheFormerBestSurfaceOfTheStiffCapGivesItsAdmissibleRoot) {
    auto st = stiff_cap(SearchKind::Grid, kAnalysisSpencer);
    WholeGridTrials ev(*st);
    TrialSolution solution;
    ASSERT_EQ(ev.evaluate(37, 28, 28.9f, solution), TrialStatus::Solved);
    const auto p = test::textbook::problem_of(*st);
    const auto roots = test::textbook::admissible_roots(p);
    ASSERT_TRUE(roots.first_found);
    EXPECT_NEAR(roots.first.fs, 1.431, 0.001);
    EXPECT_NEAR(solution.factor_of_safety, roots.first.fs, 0.005 * roots.first.fs);
    EXPECT_FALSE(test::textbook::admissible(p, 0.7757322, 0.5227581));
}

}  // namespace
}  // namespace vek
