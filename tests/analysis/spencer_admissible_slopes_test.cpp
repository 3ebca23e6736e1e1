// Spencer's and the Morgenstern-Price solutions of the random slopes of
// random_slopes.h: a table of two-dimensional slopes against the textbook
// solution of textbook_spencer.h (written from the slices' equations, apart
// from the solver), a slope extruded along X against its section, and every
// slope of seeds 0..299, in two dimensions and in three, against the record
// of tests/data/spencer_random_slopes.txt (Spencer's as the solver gave them
// before it looked at the pairs it reports).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "random_slopes.h"
#include "textbook_spencer.h"

namespace vek {
namespace {

using test::first_column_not_admissible;
using test::textbook::admissible;
using test::textbook::admissible_roots;
using test::textbook::check_pair;
using test::textbook::problem_of;
using test::textbook::RefProblem;

// ---- Against the textbook ------------------------------------------------------------

// A slope of random_slopes.h solved by one method. `before_fs` and
// `before_lambda` are the pair the lambda iteration ended on before the
// solver looked at it, where it was not admissible (0: it was, or there was
// no factor).
struct TableSlope {
    int seed;
    std::int16_t method;
    const char* what;
    double before_fs = 0, before_lambda = 0;
};

// Two-dimensional slopes: one to three layers, a bench or none, dry, with a
// pore pressure ratio or a water table, an earthquake load or none, loads
// or none, circles deep under the toe or shallow under the face, leaving
// through the face or beyond the toe.
const TableSlope kTable[] = {
    {9, kAnalysisSpencer, "three layers, a bench, dry; deep, beyond the toe", 1.36711371, 0.648050189},
    {48, kAnalysisSpencer, "two layers, dry; deep, through the face", 1.70500731, 0.481166214},
    {63, kAnalysisSpencer, "three layers, a water table, a load; beyond the toe", 1.1650852, 0.576332033},
    {69, kAnalysisSpencer, "one layer, dry, earthquake; shallow, through the face", 3.81218457, 0.584297419},
    {129, kAnalysisSpencer, "two layers, a pore pressure ratio; through the face", 1.3892895, 0.516985655},
    {136, kAnalysisSpencer, "three layers, a water table, earthquake; beyond the toe", 1.01025617, 0.579805255},
    {150, kAnalysisSpencer, "two layers, a water table; through the face", 3.9917264, 0.67533356},
    {157, kAnalysisSpencer, "three layers, a bench, a water table, earthquake, two loads", 1.42980003, 0.413523287},
    {183, kAnalysisSpencer, "three layers, a pore pressure ratio; beyond the toe", 1.06347847, 0.543194652},
    {187, kAnalysisSpencer, "a bench, a water table, earthquake, a load; below 1", 0.470451355, 0.626502812},
    {254, kAnalysisSpencer, "a bench, a pore pressure ratio, earthquake", 0.969904542, 0.272982717},
    {257, kAnalysisSpencer, "two layers, a pore pressure ratio, earthquake, a load", 1.58942747, 0.58321023},
    {277, kAnalysisSpencer, "three layers, a water table, two loads", 1.79544461, 0.605772316},
    {290, kAnalysisSpencer, "one layer, a water table; beyond the toe", 1.49851596, 0.392719805},
    {2001, kAnalysisMorgensternPrice, "two layers, a water table, two loads", 0.615418434, 0.292439371},
    // Iterations that did not converge at all: the first lambda left the
    // admissible pairs.
    {15, kAnalysisSpencer, "three layers, a pore pressure ratio"},
    {58, kAnalysisSpencer, "three layers, a bench, a water table"},
    // No admissible root for lambda >= 0.
    {44, kAnalysisSpencer, "one layer, a pore pressure ratio, a load"},
    {125, kAnalysisMorgensternPrice, "two layers, a water table"},
    {210, kAnalysisSpencer, "two layers, dry, a load"},
    // Morgenstern-Price slopes whose factor lay several per cent from the
    // method's root while each column took its own value of the half sine on
    // both its faces (what it gave then in brackets): soft and stiff layers,
    // water, earthquake, loads.
    {197, kAnalysisMorgensternPrice, "two layers, a bench, a water table; deep (1.152246, 7 % above)"},
    {184, kAnalysisMorgensternPrice, "a stiff seam between two soft layers, a water table (1.203844)"},
    {13, kAnalysisMorgensternPrice, "a soft layer over a stiff one, a pore pressure ratio (2.203728)"},
    {182, kAnalysisMorgensternPrice, "a soft layer over a stiff one, dry; deep (2.658254)"},
    {50, kAnalysisMorgensternPrice, "three layers, a bench, a water table; shallow (2.636796)"},
    {116, kAnalysisMorgensternPrice, "a bench, a pore pressure ratio, earthquake, two loads (2.002911, below)"},
    {93, kAnalysisMorgensternPrice, "a stiff layer over a soft one, earthquake, a load (1.134338)"},
    {191, kAnalysisMorgensternPrice, "a small circle under the crest, earthquake (18.199396, 14 % below)"},
    // Equilibrium needs a negative coefficient (the textbook's first roots lie
    // at lambda -0.265 and -0.234); the pairs stay admissible up to a second
    // root, which the search for the admissible root finds.
    {2518, kAnalysisSpencer, "a stiff cap over sand, a water table, earthquake; a root past a negative one"},
    {1891, kAnalysisSpencer, "three layers, a pore pressure ratio, earthquake; a root past a negative one"},
    // Neither has an admissible root for lambda >= 0.
    {44, kAnalysisMorgensternPrice, "one layer, a pore pressure ratio, a load"},
    {297, kAnalysisMorgensternPrice, "one layer, a water table; a small circle under the crest"},
    // Pairs that were admissible all along.
    {5, kAnalysisMorgensternPrice, "one layer, dry, earthquake, a load; shallow"},
    {7, kAnalysisSpencer, "three layers, a bench, a pore pressure ratio, earthquake, a load; shallow"},
    {12, kAnalysisMorgensternPrice, "two layers, a water table, a load; shallow"},
    {1, kAnalysisMorgensternPrice, "two layers, a pore pressure ratio, earthquake, a load"},
    {6, kAnalysisSpencer, "one layer, a bench, a water table"},
};

TEST(SpencerAdmissibleSlopes, TwoDimensionalSlopesSolveTheTextbookEquationsAtAnAdmissiblePair) {
    int solved = 0, none = 0;
    for (const TableSlope& k : kTable) {
        SCOPED_TRACE(std::to_string(k.seed) + (k.method == kAnalysisSpencer ? " Spencer: " : " M-P: ") + k.what);
        auto st = test::make_random_slope(test::random_slope(static_cast<std::uint64_t>(k.seed), false), k.method);
        ASSERT_EQ(st->trial_failed, kFalse);
        const RefProblem p = problem_of(*st);
        if (k.before_fs > 0) {
            EXPECT_FALSE(admissible(p, k.before_fs, k.before_lambda));
        }
        solve_spencer_morgenstern_price(*st);
        const double fs = st->factor_of_safety, lambda = st->lambda_coefficient;
        const auto roots = admissible_roots(p, -0.05, std::max(3.0, lambda + 0.2));
        if (fs > 0) {
            ++solved;
            // Admissible, by the slices and by the solver's own columns.
            EXPECT_TRUE(admissible(p, fs, lambda)) << fs << " " << lambda;
            EXPECT_EQ(first_column_not_admissible(*st, fs, lambda), -1);
            // At its lambda the chain closes at its F, and the moments balance
            // there, within the method's tolerances (F to 0.002, which moves
            // F as the rows' coefficient follows, the moments to 1 % of the
            // sizes of their terms).
            const auto at = check_pair(p, fs, lambda);
            EXPECT_NEAR(fs, at.chain_fs, 0.005 * fs);
            EXPECT_LE(at.moment_share, 0.01);
            // It is a root the textbooks find.
            double nearest = 1e9;
            for (const auto& r : roots.all) nearest = std::min(nearest, std::fabs(r.fs - fs));
            EXPECT_LE(nearest, 0.005 * fs);
        } else {
            ++none;
            EXPECT_FALSE(roots.first_found) << roots.first.fs << " " << roots.first.lambda;
        }
    }
    EXPECT_EQ(none, 5);
    EXPECT_EQ(solved + none, static_cast<int>(std::size(kTable)));
}

// ---- A model extruded along X ---------------------------------------------------------

// Slope 197 (two layers, a bench, a water table), whose Morgenstern-Price
// factor lay 7 % above the method's root, extruded along X: 15 rows, the
// ellipsoid 200 times as long across X as along Y, so that every row cuts
// the section of the one-row model to within a thousandth of a unit. Every
// row's chain is then the section's chain (the interslice function depends
// on Y only), and the model gives the section's factor and lambda, the
// textbook's root.
TEST(SpencerAdmissibleSlopes, AModelExtrudedAlongXGivesItsSectionsFactor) {
    for (const std::int16_t method : {kAnalysisMorgensternPrice, kAnalysisSpencer}) {
        SCOPED_TRACE(method);
        test::RandomSlope s = test::random_slope(197, false);
        auto section = test::make_random_slope(s, method);
        ASSERT_EQ(section->trial_failed, kFalse);
        const auto roots = admissible_roots(problem_of(*section));
        ASSERT_TRUE(roots.first_found);
        solve_spencer_morgenstern_price(*section);
        ASSERT_GT(section->factor_of_safety, 0.0f);

        s.rows = 15;
        s.xmax = 42;
        s.cx = 21;
        s.aspect = 200;
        auto model = test::make_random_slope(s, method);
        ASSERT_EQ(model->trial_failed, kFalse);
        solve_spencer_morgenstern_price(*model);
        const double fs = model->factor_of_safety, lambda = model->lambda_coefficient;
        EXPECT_EQ(model->active_column_count, 15 * section->active_column_count);
        EXPECT_NEAR(fs, section->factor_of_safety, 0.001 * fs);
        EXPECT_NEAR(lambda, section->lambda_coefficient, 0.002);
        EXPECT_NEAR(fs, roots.first.fs, 0.005 * roots.first.fs);
        EXPECT_EQ(test::first_column_not_admissible(*model, fs, lambda), -1);
    }
}

// ---- Against the solutions before -----------------------------------------------------

// The results before, each with the first kept column whose normal-force
// divisor was not above zero at the reported pair (-1: the pair was
// admissible; -2: no factor).
std::map<std::tuple<int, int, int>, test::RecordedLine> read_record() {
    return test::read_results_record(std::string(VEK_TEST_DATA) + "/spencer_random_slopes.txt");
}

TEST(SpencerAdmissibleSlopes, RandomSlopesKeepEveryAdmissibleResultAndReportOnlyAdmissiblePairs) {
    const auto record = read_record();
    ASSERT_EQ(record.size(), 1200u);
    int kept = 0, not_admissible_before = 0;
    for (int seed = 0; seed < 300; ++seed)
        for (const int dims : {2, 3})
            for (const std::int16_t method : {kAnalysisSpencer, kAnalysisMorgensternPrice}) {
                SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(dims) + "d method " + std::to_string(method));
                const test::RecordedLine& before = record.at({seed, dims, method});
                auto st =
                    test::make_random_slope(test::random_slope(static_cast<std::uint64_t>(seed), dims == 3), method);
                if (st->trial_failed == kFalse) solve_spencer_morgenstern_price(*st);
                const std::string now = test::rigorous_results_line(*st);
                if (before.last == -1) {
                    ++kept;
                    EXPECT_EQ(now, before.line);  // every result to the bit
                }
                not_admissible_before += before.last >= 0 ? 1 : 0;
                if (st->factor_of_safety > 0) {
                    EXPECT_EQ(first_column_not_admissible(*st, st->factor_of_safety, st->lambda_coefficient), -1)
                        << st->factor_of_safety << " " << st->lambda_coefficient;
                }
                EXPECT_LT(st->solution_message_count, kMaxSolutionMessages);
            }
    // The record holds both kinds.
    EXPECT_GT(kept, 1000);
    EXPECT_GT(not_admissible_before, 10);
}

}  // namespace
}  // namespace vek
