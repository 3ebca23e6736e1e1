// Bishop's and Janbu's solutions of the random slopes of random_slopes.h
// against the textbook equations of textbook_bishop_janbu.h, written apart
// from the solver: a table of two- and three-dimensional surfaces whose factor
// was not admissible (slivers, steep exits, masses the loads would drive up
// the slope, fixed points below the largest zero of a moment factor), and
// every slope of seeds 0..299 on its own ellipsoid against what the solver
// gave before it reported factors only from admissible solutions (the single
// lines of tests/data/simplified_random_slopes.txt): every result that was
// admissible then is the same to the bit, and every factor reported now is
// admissible.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "model/project_codes.h"
#include "random_slopes.h"
#include "solution_services.h"
#include "textbook_bishop_janbu.h"

namespace vek {
namespace {

using test::textbook::Method;

// ---- Against the textbook ------------------------------------------------------------

// A trial surface of slope `seed` (the ellipsoid about its own centre X, with
// its own aspect ratio, centred at y, z with radius r), the factor its method
// gave before (not admissible), and what the textbook equations find.
struct TableSurface {
    int seed;
    bool three_d;
    std::int16_t method;
    float y, z, r;
    double before;
    const char* what;
};

const TableSurface kTable[] = {
    {10, false, kAnalysisBishop, 75.8198471f, 8.85372162f, 23.6598949f, 2.32295561, "a steep exit, m-alpha -0.16"},
    {17, false, kAnalysisBishop, 63.3047409f, 6.41505814f, 7.08283329f, 2.87068033, "12 columns, m-alpha -0.04"},
    {32, false, kAnalysisBishop, 64.3768311f, 4.01932335f, 14.5001316f, 0.998281062,
     "a search's best below 1, m-alpha -0.24"},
    {0, false, kAnalysisJanbu, 37.3281517f, 6.66083717f, 5.73126125f, 1.90542948,
     "a mass moving up the slope, ratio -1.9"},
    {7, false, kAnalysisJanbu, 45.0636139f, 8.2544899f, 11.1706371f, 0.413611591, "ratio -0.41 beside m-alpha 0.04"},
    {18, false, kAnalysisJanbu, 81.1160355f, 10.3150768f, 0.657499313f, 0.00175289891, "a two-column sliver"},
    {12, false, kAnalysisJanbu, 64.1653824f, 4.33349228f, 1.29577351f, 0.0256824233, "a two-column sliver"},
    {56, false, kAnalysisJanbu, 33.6964645f, 4.8705368f, 18.8325787f, 0.999957204,
     "a fixed point at 1 beside m-alpha -0.04"},
    {61, false, kAnalysisJanbu, 63.404808f, 5.15676498f, 7.90461254f, 1.66714239,
     "a ratio above zero, all below the largest zero of a moment factor"},
    {5, true, kAnalysisJanbu, 63.1466255f, 4.14987946f, 9.4580555f, 0.00228069117,
     "a search's best: 94 columns, m-alpha -160"},
    {19, true, kAnalysisJanbu, 61.8038025f, 18.0964813f, 17.2781353f, 0.025649311, "134 columns, ratio -0.023"},
    {41, true, kAnalysisJanbu, 78.9381409f, 10.3753166f, 10.3165398f, 0.712736011, "43 columns, m-alpha -0.07"},
    {2, true, kAnalysisJanbu, 85.5702972f, 13.1167955f, 9.39420986f, 122.840698, "a mass moving up the slope"},
    {42, true, kAnalysisJanbu, 76.9986572f, 4.66552448f, 3.26619911f, 1.27186239,
     "7 columns below the largest zero of a moment factor"},
};

std::unique_ptr<State> table_surface(const TableSurface& k) {
    auto st = test::make_random_slope(test::random_slope(static_cast<std::uint64_t>(k.seed), k.three_d), k.method);
    st->trial_centre_y = k.y;
    st->trial_centre_z = k.z;
    st->trial_radius = k.r;
    test::build_checked_ellipsoid(*st);
    return st;
}

TEST(BishopJanbuAdmissibleSlopes, SurfacesWhoseFactorWasNotAdmissibleGiveTheTextbookRootOrNone) {
    int found = 0, none = 0;
    for (const TableSurface& k : kTable) {
        SCOPED_TRACE(std::to_string(k.seed) + (k.three_d ? " 3d " : " 2d ") +
                     (k.method == kAnalysisJanbu ? "Janbu: " : "Bishop: ") + k.what);
        auto st = table_surface(k);
        ASSERT_EQ(st->trial_failed, kFalse);
        const auto m = test::textbook::mass_of(*table_surface(k));
        const Method method = k.method == kAnalysisJanbu ? Method::Janbu : Method::Bishop;
        EXPECT_FALSE(test::textbook::admissible(m, method, k.before));
        const auto roots = test::textbook::admissible_roots(m, method);
        solve_bishop_janbu(*st);
        const double fs = st->factor_of_safety;
        if (roots.found()) {
            ++found;
            EXPECT_NEAR(fs, roots.first(), 0.005 * roots.first());
            EXPECT_TRUE(test::textbook::admissible(m, method, fs)) << fs;
        } else {
            ++none;
            EXPECT_EQ(fs, 0.0f);
        }
    }
    EXPECT_EQ(found, 9);
    EXPECT_EQ(none, 5);
}

// Where a pass ends on a factor at which a column's moment factor is not above
// zero and no admissible root exists (the ratio above zero, but below F at
// every factor above the largest zero), the solution ends as not converging and
// names the first such column of the factor where the pass ended.
TEST(BishopJanbuAdmissibleSlopes, NoAdmissibleRootEndsAsNotConvergingAndNamesTheColumn) {
    const TableSurface& k = kTable[8];
    ASSERT_EQ(k.seed, 61);
    auto st = table_surface(k);
    const auto m = test::textbook::mass_of(*table_surface(k));
    ASSERT_FALSE(test::textbook::admissible_roots(m, Method::Janbu).found());
    EXPECT_GT(test::textbook::ratio(m, Method::Janbu, k.before), 0.0);

    test::Services s;
    s.attach(*st);
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    EXPECT_EQ(test::dialogs_besides_warning_beeps(s.dialogs, *st), std::string(kNotConverging) + "\n");
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->janbu_factor_of_safety, 0.0f);
    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_FALSE(s.pointer.is_busy());
    // The last message names the column, once.
    const std::string start = "NO ADMISSIBLE SOLUTION: M ALPHA = ";
    int named = 0;
    for (int n = 1; n <= st->solution_message_count; ++n) named += st->solution_messages(n).rfind(start, 0) == 0;
    EXPECT_EQ(named, 1);
    ASSERT_GT(st->solution_message_count, 0);
    const std::string said = st->solution_messages(st->solution_message_count);
    ASSERT_EQ(said.rfind(start, 0), 0u) << said;
    float m_alpha = 0;
    int j = 0, i = 0, material = 0;
    ASSERT_EQ(std::sscanf(said.c_str() + start.size(), "%f IN COLUMN %d ROW %d MAT'L %d", &m_alpha, &j, &i, &material),
              4)
        << said;
    EXPECT_LE(m_alpha, 0.0f);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(material, static_cast<int>(st->col_base_material(1, j)));
    // The pass ends where it did before: the named column is the first whose
    // textbook divisor is not above zero at that factor, and has its value.
    const test::textbook::RefColumn* first = nullptr;
    for (const auto& c : m.columns)
        if (first == nullptr && !(test::textbook::divisor(c, k.before) > 0.0)) first = &c;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->j, j);
    EXPECT_NEAR(m_alpha, test::textbook::divisor(*first, k.before), 0.0002);
}

// Three-dimensional surfaces out of lateral equilibrium, balanced on request:
// each balancing pass ends at an admissible factor (by Janbu's method the
// first pass of each needs the search for the root), and the solution ends at
// the textbook's balanced root: kappa where the lateral components of Bishop's
// normal forces add up to zero (Janbu's method balances those as well), the
// method's admissible root with those loads.
TEST(BishopJanbuAdmissibleSlopes, EachLateralBalancingPassEndsAtAnAdmissibleFactor) {
    for (const TableSurface& surface : {kTable[9], kTable[10], kTable[11]})
        for (const std::int16_t method : {kAnalysisBishop, kAnalysisJanbu}) {
            TableSurface k = surface;
            k.method = method;
            SCOPED_TRACE(std::to_string(k.seed) + (method == kAnalysisJanbu ? " Janbu" : " Bishop"));
            auto st = table_surface(k);
            const auto m = test::textbook::mass_of(*table_surface(k));
            const Method textbook = method == kAnalysisJanbu ? Method::Janbu : Method::Bishop;
            const double balanced = test::textbook::balanced_root(m, textbook);
            ASSERT_GT(balanced, 0.0);
            const auto unbalanced = test::textbook::admissible_roots(m, textbook);
            ASSERT_TRUE(unbalanced.found());
            EXPECT_GT(std::fabs(balanced - unbalanced.first()), 0.002 * balanced);  // balancing moves it

            test::Services s;
            s.attach(*st);
            s.window.answers = {true};
            st->show_solution = kTrue;
            solve_bishop_janbu(*st);
            EXPECT_EQ(test::dialogs_besides_warning_beeps(s.dialogs, *st), "");
            EXPECT_EQ(s.window.questions.size(), 1u);
            EXPECT_EQ(st->lateral_balancing, 1.0f);
            EXPECT_LE(std::fabs(st->unbalanced_lateral_force / st->slide_weight), 0.001f);
            EXPECT_EQ(std::count(s.window.calls.begin(), s.window.calls.end(), "show_solution_printout"), 1);
            EXPECT_NEAR(st->factor_of_safety, balanced, 0.005 * balanced);
            for (const auto& c : m.columns) EXPECT_GT(test::textbook::divisor(c, st->factor_of_safety), 0.0);
        }
}

// ---- Against the solutions before -----------------------------------------------------

// The single solutions before, each with whether its factor was admissible
// (1), was not (0), or there was none (-2).
std::map<std::tuple<int, int, int>, test::RecordedLine> read_singles() {
    return test::read_results_record(std::string(VEK_TEST_DATA) + "/simplified_random_slopes.txt", "single");
}

TEST(BishopJanbuAdmissibleSlopes, RandomSlopesKeepEveryAdmissibleResultAndReportOnlyAdmissibleFactors) {
    const auto record = read_singles();
    ASSERT_EQ(record.size(), 1200u);
    int kept = 0, mended = 0;
    for (int seed = 0; seed < 300; ++seed)
        for (const int dims : {2, 3})
            for (const std::int16_t method : {kAnalysisBishop, kAnalysisJanbu}) {
                SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(dims) + "d method " + std::to_string(method));
                const test::RecordedLine& before = record.at({seed, dims, method});
                const test::RandomSlope slope = test::random_slope(static_cast<std::uint64_t>(seed), dims == 3);
                auto st = test::make_random_slope(slope, method);
                const bool solved = st->trial_failed == kFalse;
                if (solved) solve_bishop_janbu(*st);
                if (before.last == 1) {
                    ++kept;
                    EXPECT_EQ(test::simplified_results_line(*st), before.line);  // every result to the bit
                    continue;
                }
                if (!solved) continue;
                // The textbook's columns of the surface as it was built.
                const auto m = test::textbook::mass_of(*test::make_random_slope(slope, method));
                const Method textbook_method = method == kAnalysisJanbu ? Method::Janbu : Method::Bishop;
                const double fs = st->factor_of_safety;
                if (fs > 0) {
                    EXPECT_TRUE(test::textbook::admissible(m, textbook_method, fs)) << fs;
                }
                if (before.last == 0) {
                    // It gives the textbook's admissible root, or neither finds one.
                    ++mended;
                    const auto roots = test::textbook::admissible_roots(m, textbook_method);
                    EXPECT_EQ(fs > 0, roots.found()) << fs;
                    if (fs > 0 && roots.found()) {
                        EXPECT_NEAR(fs, roots.first(), 0.005 * roots.first());
                    }
                }
                EXPECT_LT(st->solution_message_count, kMaxSolutionMessages);
            }
    // The record holds both kinds.
    EXPECT_GT(kept, 1150);
    EXPECT_EQ(mended, 2);
}

}  // namespace
}  // namespace vek
