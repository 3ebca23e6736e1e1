// Bishop's and Janbu's methods report a factor of safety only from an
// admissible solution: at that factor every active column divides its base
// normal force by a moment factor above zero, and the method's own ratio,
// taken with its sign, is above zero and gives the factor back. Where a pass
// ends elsewhere (a factor below the largest zero of a column's moment factor,
// the size of a negative ratio, no convergence at all), the solution looks for
// the admissible root above that zero, and ends without a factor when there
// is none.
//
// Checked here: the search for the root on made-up sums; the moment factors of
// hand-made columns; the two projects that showed the fault (a mass the loads
// would drive up the slope; the former best surfaces of a search) against the
// textbook equations of textbook_bishop_janbu.h, written apart from the solver;
// and a shown solution (its messages, its dialog, Esc during the search).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/admissible_factor.h"
#include "analysis/bishop_janbu.h"
#include "analysis/command_line.h"
#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "model/project_codes.h"
#include "random_slopes.h"
#include "solution_services.h"
#include "support/command_project.h"
#include "textbook_bishop_janbu.h"

namespace vek {
namespace {

using test::exact_message;
using test::Services;
using test::textbook::admissible;
using test::textbook::admissible_roots;
using test::textbook::mass_of;
using test::textbook::Method;
using test::textbook::RefMass;

// ---- The search for the root on made-up sums ------------------------------------------

struct MadeUp {
    const char* name;
    double least;                     // the largest zero of a moment factor
    std::function<double(double)> d;  // the driving sum at F (the resisting sum is ratio(F) d(F))
    std::function<double(double)> r;  // the method's ratio at F
    double fails_from;                // a trial from this F on ends the solution
    bool found;
    double root;  // where the last trial lies when found
};

TEST(AdmissibleFactor, RootSearchTakesTheFirstChangeOfSignAboveTheLargestZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto one = [](double) { return 1.0; };
    const MadeUp cases[] = {
        {"a constant ratio", 0, one, [](double) { return 2.5; }, inf, true, 2.5},
        {"a ratio that falls with F", 0.3, one, [](double f) { return 3.0 / (f + 0.2); }, inf, true, 1.6376},
        {"a ratio below zero at every F: no root", 0, one, [](double f) { return -2.0 - f; }, inf, false, 0},
        {"a ratio below F at every F above the largest zero", 3, one, [](double) { return 2.0; }, inf, false, 0},
        {"two roots: the first", 0, one, [](double f) { return f + (f - 0.8) * (f - 2.5) / 5; }, inf, true, 0.8},
        {"a root beyond 20, in the doubling steps", 0, one, [](double) { return 300.0; }, inf, true, 300},
        {"a root beyond the largest factor tried", 0, one, [](double) { return 5000.0; }, inf, false, 0},
        {"a root just above the largest zero", 1.5, one, [](double) { return 1.503; }, inf, true, 1.503},
        // 1 / (F - 3) = F at F = (3 + sqrt 13) / 2; the ratio's pole at 3 is
        // no change of sign of R - F D, which stays continuous.
        {"the driving sum passes zero", 0, [](double f) { return f - 3.0; }, [](double f) { return 1.0 / (f - 3.0); },
         inf, true, 3.302776},
        {"a trial that ends the solution", 0, one, [](double) { return 2.5; }, 0.2, false, 0},
        {"no factor has every moment factor above zero", inf, one, [](double) { return 2.5; }, inf, false, 0},
    };
    for (const MadeUp& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<float> tried;
        bool ended = false;
        const auto trial = [&](float fs) {
            tried.push_back(fs);
            FactorTrialResult r;
            if (fs >= k.fails_from) {
                ended = true;
                return r;
            }
            r.solved = true;
            r.driving = k.d(fs);
            const double ratio = k.r(fs);
            r.resisting = ratio * r.driving;
            // As the solver judges it: Bishop's next factor is the ratio.
            const auto next = static_cast<float>(ratio);
            r.accepted = ratio > 0 && iteration_outcome(1, fs, next) == IterationOutcome::Converged;
            return r;
        };
        const bool found = find_admissible_factor(k.least, trial);
        EXPECT_EQ(found, k.found);
        EXPECT_LE(tried.size(), static_cast<std::size_t>(kMaxFactorTrials));
        if (k.least == inf) {
            EXPECT_TRUE(tried.empty());
            continue;
        }
        ASSERT_FALSE(tried.empty());
        EXPECT_GT(tried.front(), k.least);
        EXPECT_GE(tried.front(), static_cast<float>(kLeastTrialFactor));
        for (const float fs : tried) {
            EXPECT_GT(fs, k.least);
            EXPECT_LE(fs, kLargestTrialFactor);
        }
        if (found) {
            EXPECT_NEAR(tried.back(), k.root, 0.004);
        }
        if (k.fails_from < inf) {
            EXPECT_TRUE(ended);
            EXPECT_GE(tried.back(), k.fails_from);  // nothing after the trial that ended it
        }
    }
}

// ---- The moment factors of kept columns ---------------------------------------------------

TEST(AdmissibleFactor, TheLargestZeroAndTheFirstColumnNotAboveZero) {
    BishopColumns c;
    c.reserve(4);
    c.count = 3;
    // cos d and the friction share sin ay tan phi / cos d of each: a flat
    // base, the face (share above zero) and the toe, whose moment factor
    // cos d (1 + share / F) is zero at F = 0.6.
    const float cos_d[] = {1.0f, 0.8f, 0.9f};
    const double share[] = {0.0, 0.45, -0.6};
    for (std::size_t k = 0; k < 3; ++k) {
        c.cos_delta[k] = cos_d[k];
        c.friction_share[k] = share[k];
    }
    EXPECT_DOUBLE_EQ(largest_zero_of_m_alpha(c), 0.6);
    EXPECT_EQ(first_m_alpha_not_above_zero(c, 0.61, 2.0), 3u);
    EXPECT_EQ(first_m_alpha_not_above_zero(c, 0.6, 2.0), 2u);   // zero: not above
    EXPECT_EQ(first_m_alpha_not_above_zero(c, 2.0, 0.5), 2u);   // checked at both
    EXPECT_EQ(first_m_alpha_not_above_zero(c, -0.3, 2.0), 1u);  // a factor below zero: the face's
    // Without a column whose share is below zero, any F above zero.
    c.count = 2;
    EXPECT_EQ(largest_zero_of_m_alpha(c), 0.0);
    // A base whose cos d is not above zero: no factor.
    c.cos_delta[1] = 0.0f;
    EXPECT_EQ(largest_zero_of_m_alpha(c), std::numeric_limits<double>::infinity());
}

// ---- The projects that showed the fault ----------------------------------------------------

const std::string kUpslope = std::string(VEK_TEST_DATA) + "/janbu-upslope.VEK";
const std::string kSearched = std::string(VEK_TEST_DATA) + "/bishop-janbu-search.VEK";

std::unique_ptr<State> project_of(const std::string& file, std::int16_t method) {
    auto st = std::make_unique<State>();
    std::ostringstream err;
    EXPECT_TRUE(open_project_for_command(*st, file, method, "test", err)) << err.str();
    EXPECT_TRUE(check_input_for_command(*st, file, "test", err)) << err.str();
    return st;
}

// The project of a file with the ellipsoid (y, z, r) about its stored centre X
// and aspect ratio built, made ready and checked (the stored one without).
std::unique_ptr<State> ellipsoid_project(const std::string& file, std::int16_t method, float y = 0, float z = 0,
                                         float r = 0) {
    auto st = project_of(file, method);
    take_stored_ellipsoid(*st);
    if (r > 0) {
        st->trial_centre_y = y;
        st->trial_centre_z = z;
        st->trial_radius = r;
    }
    test::build_checked_ellipsoid(*st);
    return st;
}

Method method_of(std::int16_t m) { return m == kAnalysisJanbu ? Method::Janbu : Method::Bishop; }

test::ToolRun solve_file(const std::string& file, const char* method) {
    return test::run_tool(run_solve_command, "vek-solve", {file, "--method", method});
}

TEST(BishopJanbuAdmissible, AMassTheLoadsWouldDriveUpTheSlopeGetsNoFactor) {
    // By the textbook equations: Janbu's ratio at the factor the absolute
    // value gave is below zero, and neither method has a root.
    for (const std::int16_t method : {kAnalysisBishop, kAnalysisJanbu}) {
        auto st = ellipsoid_project(kUpslope, method);
        ASSERT_EQ(st->trial_failed, kFalse);
        const RefMass m = mass_of(*st);
        EXPECT_FALSE(admissible_roots(m, method_of(method)).found());
        if (method == kAnalysisJanbu) {
            EXPECT_NEAR(test::textbook::ratio(m, Method::Janbu, 45.60546), -45.6, 0.1);
            EXPECT_FALSE(admissible(m, Method::Janbu, 45.60546));
        }
    }
    for (const char* method : {"janbu", "bishop"}) {
        SCOPED_TRACE(method);
        const test::ToolRun run = solve_file(kUpslope, method);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(run.values.at("factor_of_safety"), "0");
        EXPECT_NE(run.out.find(kNoPositiveFactor), std::string::npos) << run.out;
        // A negative ratio is no column's fault: none is named.
        EXPECT_EQ(run.out.find("NO ADMISSIBLE SOLUTION"), std::string::npos) << run.out;
    }
}

// The best surfaces the searches of bishop-janbu-search.VEK took before the
// factors were kept to admissible solutions, each with the factor it had then
// and the admissible root an independent calculation gave.
struct FormerBest {
    const char* what;
    std::int16_t method;
    float y, z, r;
    double before, root;
};
const FormerBest kFormerBests[] = {
    {"Janbu's grid search: 16 columns with m-alpha below zero", kAnalysisJanbu, 22.53f, 9.6f, 11.07f, 0.005094034,
     4.92},
    {"Janbu's automatic search: beside a column with m-alpha 0.004", kAnalysisJanbu, 14.53f, 12.6f, 11.07f, 1.000441,
     2.71},
    {"Bishop's grid search: one column at m-alpha -0.09", kAnalysisBishop, 18.53f, 9.6f, 17.07f, 2.117529, 3.22},
};

TEST(BishopJanbuAdmissible, TheFormerBestSurfacesGiveTheirAdmissibleRoots) {
    for (const FormerBest& b : kFormerBests) {
        SCOPED_TRACE(b.what);
        auto st = ellipsoid_project(kSearched, b.method, b.y, b.z, b.r);
        ASSERT_EQ(st->trial_failed, kFalse);
        const RefMass m = mass_of(*st);
        EXPECT_FALSE(admissible(m, method_of(b.method), b.before));
        const auto roots = admissible_roots(m, method_of(b.method));
        ASSERT_TRUE(roots.found());
        EXPECT_NEAR(roots.first(), b.root, 0.01);  // the independent calculation's, to its digits

        solve_bishop_janbu(*st);
        const double fs = st->factor_of_safety;
        EXPECT_NEAR(fs, roots.first(), 0.005 * roots.first());
        EXPECT_TRUE(admissible(m, method_of(b.method), fs)) << fs;
        if (b.method == kAnalysisJanbu) {
            EXPECT_EQ(st->janbu_factor_of_safety, st->factor_of_safety);
        }
    }
}

// A shown solution whose pass ends below the largest zero of a moment factor:
// the search for the root prints its iterations, gives no dialog and ends at
// the root; Esc during the search aborts it as anywhere else.
TEST(BishopJanbuAdmissible, AShownSolutionGoesOnToTheRootAndEscStopsIt) {
    const FormerBest& b = kFormerBests[2];
    int iterations = 0;
    {
        auto st = ellipsoid_project(kSearched, b.method, b.y, b.z, b.r);
        Services s;
        s.attach(*st);
        st->show_solution = kTrue;
        solve_bishop_janbu(*st);
        EXPECT_NEAR(st->factor_of_safety, 3.2188, 0.005 * 3.2188);
        EXPECT_EQ(test::dialogs_besides_warning_beeps(s.dialogs, *st), "");
        EXPECT_EQ(st->show_solution, kFalse);
        EXPECT_FALSE(s.pointer.is_busy());
        iterations = st->solution_iteration_total;
        EXPECT_EQ(static_cast<int>(s.window.printed.size()), iterations);
    }
    auto st = ellipsoid_project(kSearched, b.method, b.y, b.z, b.r);
    Services s;
    s.attach(*st);
    // One row: one yield an iteration. The pass itself takes fewer.
    const int stop_at = iterations - 3;
    s.window.on_yield = [&](int yields) {
        if (yields == stop_at) st->solution_abort_requested = kTrue;
    };
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    EXPECT_EQ(test::dialogs_besides_warning_beeps(s.dialogs, *st), "");
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->solution_iteration_total, stop_at);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    EXPECT_FALSE(s.pointer.is_busy());
}

}  // namespace
}  // namespace vek
