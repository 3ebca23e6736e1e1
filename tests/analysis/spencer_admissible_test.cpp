// Spencer's and the Morgenstern-Price method report a factor of safety only
// from an admissible pair (F, lambda): one at which every active column divides
// its base normal force by a value above zero. Where the lambda iteration ends
// on another pair, or on none, the solution looks for the admissible root from
// lambda = 0 up, and ends as not converging when there is none.
//
// Checked here: the divisor against the textbook determinant; the search for
// the root on made-up residuals; the stiff cap over soft soil (whose iteration
// settled at a pair where four columns had a divisor below zero) against the
// admissible root worked out apart from the solver; a table of two-dimensional
// slopes against that textbook solution; and the random slopes of
// random_slopes.h, two- and three-dimensional, against what the solver gave
// before it looked at the pairs: every pair it reports is admissible, and
// every slope whose pair was admissible then gives the same results to the bit.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/command_line.h"
#include "analysis/interslice.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "random_slopes.h"
#include "solution_services.h"
#include "support/command_project.h"
#include "textbook_spencer.h"

namespace vek {
namespace {

using test::exact_message;
using test::Services;

using test::first_column_not_admissible;
using test::textbook::admissible;
using test::textbook::admissible_roots;
using test::textbook::check_pair;
using test::textbook::problem_of;
using test::textbook::RefProblem;
using test::textbook::RefSlice;
using test::textbook::slice_divisor;

constexpr double kDeg = 3.141592653589793 / 180.0;

// ---- The divisor -------------------------------------------------------------------

// A column of a two-dimensional grid whose base rises at `alpha_deg` toward the
// head, or of a three-dimensional one that also slopes at `across_deg` across X.
ColumnTerms column_at(double alpha_deg, double phi_deg, double across_deg = 0) {
    ColumnTerms t;
    const double sy = std::tan(alpha_deg * kDeg), sx = std::tan(across_deg * kDeg);
    t.cos_ay = 1.0 / std::sqrt(1.0 + sy * sy);
    t.sin_ay = sy * t.cos_ay;
    t.tan_ay = sy;
    t.cos_delta = 1.0 / std::sqrt(1.0 + sx * sx + sy * sy);
    t.tan_phi = std::tan(phi_deg * kDeg);
    t.weight = 100;
    return t;
}

TEST(SpencerAdmissible, NormalForceDivisorIsTheTextbookDeterminant) {
    // By hand: a = -30, phi = 35, F = 1.2, lambda f = 0.4: cos a = 0.866025,
    // sin a = -0.5, tan phi / F = 0.583507; m_alpha = 0.574272, n_alpha =
    // -1.005330, so 0.574272 - 0.4 x 1.005330 = 0.172140.
    {
        const ColumnTerms t = column_at(-30, 35);
        EXPECT_NEAR(normal_force_divisor(column_factors(t, 1.2, 0.4, 0.0), 0.4), 0.172140, 1e-6);
    }
    const struct {
        double alpha, phi, fs, lambda_f, kh;
    } cases[] = {{-40, 38, 0.8, 0.0, 0.0}, {-40, 38, 0.8, 0.3, 0.1}, {-12, 4, 1.9, 0.5, 0.0},
                 {0, 30, 1.5, 0.6, 0.2},   {25, 20, 1.1, 1.2, 0.0},  {55, 42, 2.5, 0.05, 0.0},
                 {70, 10, 0.6, 3.0, 0.15}, {-60, 40, 3.0, 0.2, 0.0}};
    for (const auto& k : cases) {
        const ColumnTerms t = column_at(k.alpha, k.phi);
        const double a = k.alpha * kDeg, tan_phi = std::tan(k.phi * kDeg);
        const double textbook =
            std::cos(a) + std::sin(a) * tan_phi / k.fs - k.lambda_f * (std::cos(a) * tan_phi / k.fs - std::sin(a));
        const double divisor = normal_force_divisor(column_factors(t, k.fs, k.lambda_f, k.kh), k.lambda_f);
        EXPECT_NEAR(divisor, textbook, 1e-12 * (1 + std::fabs(textbook))) << k.alpha << " " << k.phi;
        // The slice of the textbook solution of the tests divides by the same.
        RefSlice s{};
        s.alpha = a;
        s.tan_phi = tan_phi;
        s.f_left = s.f_right = 1;
        EXPECT_NEAR(slice_divisor(s, k.fs, k.lambda_f), textbook, 1e-12 * (1 + std::fabs(textbook)));
    }
    // In three dimensions m_alpha = cos d + sin ay tan phi / F and n_alpha =
    // cos d tan ay - cos ay tan phi / F, d the true dip.
    {
        const ColumnTerms t = column_at(-20, 30, 15);
        const double fs = 1.3, lf = 0.7;
        const double m = t.cos_delta + t.sin_ay * t.tan_phi / fs;
        const double n = t.cos_delta * t.tan_ay - t.cos_ay * t.tan_phi / fs;
        EXPECT_NEAR(normal_force_divisor(column_factors(t, fs, lf, 0.0), lf), m + lf * n, 1e-12);
    }
    // Where n_alpha is too small to divide by, the normal force comes from the
    // vertical equation alone, and its divisor is m_alpha.
    {
        const ColumnTerms t = column_at(0, 0);
        const ColumnFactors e = column_factors(t, 1.0, 2.0, 0.0);
        EXPECT_EQ(e.n_alpha, 0.0);
        EXPECT_EQ(normal_force_divisor(e, 2.0), e.m_alpha);
    }
}

// Kept columns set by hand: the toe of a slide (its base falling toward the
// toe), a flat stretch, and a steep head scarp.
struct HandColumns {
    SpencerColumns c;
    explicit HandColumns(const std::vector<std::pair<double, double>>& alpha_phi) {
        c.reserve(alpha_phi.size());
        for (const auto& [alpha, phi] : alpha_phi) {
            const ColumnTerms t = column_at(alpha, phi);
            const std::size_t k = c.count++;
            c.weight[k] = 100;
            c.cos_delta[k] = static_cast<float>(t.cos_delta);
            c.sin_ay[k] = static_cast<float>(t.sin_ay);
            c.cos_ay[k] = static_cast<float>(t.cos_ay);
            c.tan_ay[k] = static_cast<float>(t.tan_ay);
            c.tan_phi[k] = static_cast<float>(t.tan_phi);
            c.pore_force[k] = 0;
            c.cohesion_force[k] = 10;
            c.f_left[k] = c.f_right[k] = 1;
        }
    }
};

TEST(SpencerAdmissible, TheFirstColumnNotAdmissibleAndTheAdmissibleFactors) {
    HandColumns h({{0, 30}, {-30, 35}, {50, 20}});
    const SpencerColumns& c = h.c;
    // With lambda 0.3 the divisor A + B / F of each column: the flat one
    // needs F > 0.3 tan 30 = 0.173; the toe one, A = cos a (1 + 0.3 tan a) =
    // 0.716025 and B = tan 35 (sin a - 0.3 cos a) = -0.532023, F > 0.743023;
    // the scarp's B is above zero and its A too: any F.
    double lower = 0, upper = 0;
    ASSERT_TRUE(admissible_factor_range(c, 0.3f, lower, upper));
    EXPECT_NEAR(lower, 0.743023, 2e-6);
    EXPECT_EQ(upper, std::numeric_limits<double>::infinity());
    EXPECT_EQ(first_inadmissible_column(c, lower * 1.001, 0.3f, 0.3f), c.count);
    EXPECT_EQ(first_inadmissible_column(c, lower * 0.999, 0.3f, 0.3f), 1u);
    // The pair is checked at both lambdas given.
    EXPECT_EQ(first_inadmissible_column(c, lower * 1.001, 0.0f, 0.3f), c.count);
    EXPECT_EQ(first_inadmissible_column(c, lower * 1.001, 0.3f, 0.6f), 1u);
    // Each column of the check agrees with the textbook determinant.
    for (const double fs : {0.5, 0.74, 0.75, 2.0})
        for (const float lambda : {0.0f, 0.3f, 1.0f}) {
            std::size_t first = c.count;
            for (std::size_t k = 0; k < c.count && first == c.count; ++k) {
                RefSlice s{};
                s.alpha = std::atan(static_cast<double>(c.tan_ay[k]));
                s.tan_phi = c.tan_phi[k];
                s.f_left = s.f_right = 1;
                if (!(slice_divisor(s, fs, lambda) > 0)) first = k;
            }
            EXPECT_EQ(first_inadmissible_column(c, fs, lambda, lambda), first) << fs << " " << lambda;
        }

    // A base falling steeply toward the toe with a large lambda has A below
    // zero and B too: no F is admissible.
    HandColumns steep({{0, 30}, {-70, 40}});
    EXPECT_FALSE(admissible_factor_range(steep.c, 3.0f, lower, upper));
    // A base falling at 50 degrees toward the toe, phi 20: with lambda 1.5, A =
    // cos a (1 + 1.5 tan a) and B = tan phi (sin a - 1.5 cos a) are both below
    // zero; with lambda 0.5 A is above zero, and F must exceed -B / A.
    HandColumns head({{-50, 20}});
    EXPECT_FALSE(admissible_factor_range(head.c, 1.5f, lower, upper));
    ASSERT_TRUE(admissible_factor_range(head.c, 0.5f, lower, upper));
    const double a = -50 * kDeg, t = std::tan(20 * kDeg);
    EXPECT_NEAR(lower, -t * (std::sin(a) - 0.5 * std::cos(a)) / (std::cos(a) * (1 + 0.5 * std::tan(a))), 1e-6);
}

// ---- The search for the root on made-up residuals ------------------------------------

struct MadeUp {
    const char* name;
    double fmax;
    std::function<double(double)> m;  // the moment residual
    double end;                       // pairs from this lambda on are not admissible
    double fails_from;                // a trial from this lambda on fails
    bool found;
    double root;  // where the last trial lies when found
};

TEST(SpencerAdmissible, RootSearchTakesTheFirstChangeOfSignAmongTheAdmissiblePairs) {
    const double inf = std::numeric_limits<double>::infinity();
    const MadeUp cases[] = {
        {"a root among the admissible pairs", 1, [](double l) { return 1000 * (0.06 - l); }, 0.5, inf, true, 0.06},
        {"a root just short of their end", 1, [](double l) { return 1000 * (0.33 - l); }, 0.34, inf, true, 0.33},
        {"a root only past their end", 1, [](double l) { return 1000 * (0.5 - l); }, 0.3, inf, false, 0},
        {"no admissible pair at 0", 1, [](double l) { return 1000 * (0.2 - l); }, 0, inf, false, 0},
        {"two roots: the first", 1, [](double l) { return 1000 * (l - 0.12) * (l - 0.5); }, 2, inf, true, 0.12},
        {"balanced at 0", 1, [](double l) { return l == 0 ? 0.0 : 1000 * l; }, 2, inf, true, 0},
        {"no change of sign", 1, [](double l) { return 10 + l; }, inf, inf, false, 0},
        {"a trial that fails", 1, [](double l) { return 1000 * (0.2 - l); }, inf, 0.1, false, 0},
        {"the function's largest value 2: steps of 0.025", 2, [](double l) { return 1000 * (0.03 - l); }, inf, inf,
         true, 0.03},
        {"a change of sign across a pole", 1, [](double l) { return 1 / (0.12 - l); }, inf, inf, false, 0},
    };
    for (const MadeUp& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<float> tried;
        const auto trial = [&](float lambda) {
            tried.push_back(lambda);
            LambdaTrialResult r;
            if (lambda >= k.fails_from) return r;
            r.solved = true;
            r.admissible = lambda < k.end;
            r.m = k.m(lambda);
            r.balanced = std::fabs(r.m) <= 1.0;  // within a thousandth of lambda
            return r;
        };
        const bool found = find_admissible_lambda(k.fmax, trial);
        EXPECT_EQ(found, k.found);
        ASSERT_FALSE(tried.empty());
        EXPECT_EQ(tried.front(), 0.0f);
        EXPECT_LE(tried.size(), static_cast<std::size_t>(kMaxRootTrials));
        for (const float lambda : tried) {
            EXPECT_GE(lambda, 0.0f);
            EXPECT_LE(lambda, 3.0 / k.fmax + 1e-6);
        }
        if (found) {
            EXPECT_NEAR(tried.back(), k.root, kIterationTolerance);
            EXPECT_LT(tried.back(), k.end);
        }
        if (k.fmax == 2 && tried.size() > 1) {
            EXPECT_FLOAT_EQ(tried[1], 0.025f);
        }
    }
}

// ---- The stiff cap over soft soil ------------------------------------------------------

const std::string kStiffCap = std::string(VEK_TEST_DATA) + "/spencer-stiff-cap.VEK";

// The project of a file with its stored ellipsoid built, made ready and
// checked, as vek-solve has it before it solves.
std::unique_ptr<State> stored_ellipsoid_project(const std::string& file, std::int16_t method) {
    auto st = std::make_unique<State>();
    std::ostringstream err;
    EXPECT_TRUE(open_project_for_command(*st, file, method, "test", err)) << err.str();
    EXPECT_TRUE(check_input_for_command(*st, file, "test", err)) << err.str();
    take_stored_ellipsoid(*st);
    test::build_checked_ellipsoid(*st);
    return st;
}

test::ToolRun solve_file(const std::string& file, const char* method) {
    return test::run_tool(run_solve_command, "vek-solve", {file, "--method", method});
}

// A vek-solve run that gives the textbook's root `root` of slices `p`: F
// within the method's 0.5 %, lambda within `lambda_within`, no message, and
// an admissible pair.
void expect_run_at_root(const test::ToolRun& run, const RefProblem& p, const test::textbook::TextbookRoot& root,
                        double lambda_within) {
    EXPECT_EQ(run.status, 0) << run.err;
    const double fs = std::stod(run.values.at("factor_of_safety"));
    const double lambda = std::stod(run.values.at("lambda_coefficient"));
    EXPECT_NEAR(fs, root.fs, 0.005 * root.fs);
    EXPECT_NEAR(lambda, root.lambda, lambda_within);
    EXPECT_EQ(run.values.at("solution_message_count"), "0");
    EXPECT_TRUE(admissible(p, fs, lambda));
}

TEST(SpencerAdmissible, StiffCapOverSoftSoilGivesTheAdmissibleRoot) {
    // The slices of the stored ellipsoid as the textbooks solve them.
    auto st = stored_ellipsoid_project(kStiffCap, kAnalysisSpencer);
    ASSERT_EQ(st->trial_failed, kFalse);
    const RefProblem p = problem_of(*st);
    ASSERT_EQ(p.slices.size(), 48u);
    const auto roots = admissible_roots(p);
    ASSERT_TRUE(roots.first_found);
    // The textbook root, as an independent solution of Spencer's method
    // gave it too: 1.9915 at lambda 0.060.
    EXPECT_NEAR(roots.first.fs, 1.9915, 0.0005);
    EXPECT_NEAR(roots.first.lambda, 0.060, 0.001);
    // The pair the lambda iteration settled on, with a factor half that:
    // four slices' determinants are below zero there.
    EXPECT_FALSE(admissible(p, 1.013753, 0.5058836));
    int below = 0;
    for (const auto& s : p.slices) below += slice_divisor(s, 1.013753, 0.5058836) <= 0 ? 1 : 0;
    EXPECT_EQ(below, 4);

    expect_run_at_root(solve_file(kStiffCap, "spencer"), p, roots.first, 0.002);

    // The Morgenstern-Price method gives the textbook's root of the half sine
    // (one shear on each face between two columns): 1.9743 at lambda 0.078
    // (each column's own f on both its faces gave 1.971907 at lambda 0.136).
    // Bishop's method, whose solution was admissible, gives what it gave.
    const RefProblem mp = problem_of(*stored_ellipsoid_project(kStiffCap, kAnalysisMorgensternPrice));
    const auto mp_roots = admissible_roots(mp);
    ASSERT_TRUE(mp_roots.first_found);
    EXPECT_NEAR(mp_roots.first.fs, 1.9743, 0.0005);
    EXPECT_NEAR(mp_roots.first.lambda, 0.078, 0.001);
    expect_run_at_root(solve_file(kStiffCap, "morgenstern-price"), mp, mp_roots.first, 0.02);
    const test::ToolRun bishop = solve_file(kStiffCap, "bishop");
    EXPECT_EQ(bishop.values.at("factor_of_safety"), "1.966825");
}

// A weak layer (c 3.18, phi 1.27) under a stiff soil (c 24.01, phi 41.48), a
// piezometric line, earthquake 0.195; its stored ellipsoid cuts 54 columns.
// With each column's own value of the half sine on both its faces the
// Morgenstern-Price solution gave 1.245286 at lambda 0.865, 6.5 % above the
// method's root: two neighbours put two different shears on the face they
// share, and the mass was not in vertical equilibrium.
const std::string kWeakLayer = std::string(VEK_TEST_DATA) + "/mp-weak-layer.VEK";

TEST(SpencerAdmissible, WeakLayerUnderAStiffSoilGivesTheTextbookRoots) {
    struct Method {
        std::int16_t code;
        const char* name;
        double fs, lambda;  // the textbook root, worked out on its own
    };
    for (const Method& m : {Method{kAnalysisMorgensternPrice, "morgenstern-price", 1.1694, 0.170},
                            Method{kAnalysisSpencer, "spencer", 1.1631, 0.139}}) {
        SCOPED_TRACE(m.name);
        auto st = stored_ellipsoid_project(kWeakLayer, m.code);
        ASSERT_EQ(st->trial_failed, kFalse);
        const RefProblem p = problem_of(*st);
        ASSERT_EQ(p.slices.size(), 54u);
        const auto roots = admissible_roots(p);
        ASSERT_TRUE(roots.first_found);
        EXPECT_NEAR(roots.first.fs, m.fs, 0.0005);
        EXPECT_NEAR(roots.first.lambda, m.lambda, 0.001);

        expect_run_at_root(solve_file(kWeakLayer, m.name), p, roots.first, 0.02);
    }
}

TEST(SpencerAdmissible, AShownSolutionDrawsItsColumnsOnceAndEscStopsTheSearchForTheRoot) {
    {
        auto st = stored_ellipsoid_project(kStiffCap, kAnalysisSpencer);
        Services s;
        s.attach(*st);
        st->show_solution = kTrue;
        solve_spencer_morgenstern_price(*st);
        EXPECT_NEAR(st->factor_of_safety, 1.9915, 0.005 * 1.9915);
        EXPECT_EQ(s.window.boxes.size(), 48u);  // drawn as the first trial walks
        EXPECT_EQ(std::count(s.window.calls.begin(), s.window.calls.end(), "show_solution_printout"), 1);
        EXPECT_EQ(s.dialogs.verify(), "");
        EXPECT_EQ(st->show_solution, kFalse);
    }
    // The iteration ends after 56 iterations; Esc in the search that follows
    // (one row: one yield an iteration) aborts the solution as anywhere else.
    auto st = stored_ellipsoid_project(kStiffCap, kAnalysisSpencer);
    Services s;
    s.attach(*st);
    s.dialogs.expect(exact_message(kSolutionAborted, MessageIcon::Exclamation, "VEK"));
    s.window.on_yield = [&](int yields) {
        if (yields == 70) st->solution_abort_requested = kTrue;
    };
    st->show_solution = kTrue;
    solve_spencer_morgenstern_price(*st);
    EXPECT_EQ(s.dialogs.verify(), "");
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->iteration_count, 70);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    EXPECT_FALSE(s.pointer.is_busy());
}

// ---- No admissible pair ---------------------------------------------------------------

TEST(SpencerAdmissible, NoAdmissiblePairEndsAsNotConvergingAndNamesTheColumn) {
    // Slope 125 of random_slopes.h: two layers, a water table, a circle
    // through the toe. Spencer's pairs stop being admissible at a column of
    // the toe before the moments change sign.
    const test::RandomSlope slope = test::random_slope(125, false);
    auto st = test::make_random_slope(slope, kAnalysisSpencer);
    ASSERT_EQ(st->trial_failed, kFalse);
    const RefProblem p = problem_of(*st);
    EXPECT_FALSE(admissible_roots(p).first_found);  // the textbooks find none either

    Services s;
    s.attach(*st);
    s.dialogs.expect(exact_message(kNotConverging, MessageIcon::None, ""));
    solve_spencer_morgenstern_price(*st);
    EXPECT_EQ(s.dialogs.verify(), "");
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    // The last message names the column and its divisor, below zero.
    ASSERT_GT(st->solution_message_count, 0);
    const std::string said = st->solution_messages(st->solution_message_count);
    const std::string start = "NO ADMISSIBLE SOLUTION: NORMAL FORCE DIVISOR = ";
    ASSERT_EQ(said.rfind(start, 0), 0u) << said;
    float divisor = 0;
    int j = 0, i = 0, m = 0;
    ASSERT_EQ(std::sscanf(said.c_str() + start.size(), "%f IN COLUMN %d ROW %d MAT'L %d", &divisor, &j, &i, &m), 4)
        << said;
    EXPECT_LE(divisor, 0.0f);
    EXPECT_EQ(i, 1);
    // A column of the mass, in the layer its base lies in.
    const float zs = st->surface_elevation(1, j, st->surface_count), zg = st->surface_elevation(1, j, st->layer_count);
    EXPECT_GE(zg - zs, 0.001f);
    EXPECT_EQ(m, static_cast<int>(st->col_base_material(1, j)));
    // The messages name it once.
    int named = 0;
    for (int k = 1; k <= st->solution_message_count; ++k) named += st->solution_messages(k).rfind(start, 0) == 0;
    EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace vek
