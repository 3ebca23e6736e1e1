// The solution printout: the lateral equilibrium totals after a balanced
// solution, the acceptability indices otherwise (thrust-line lines only for a
// one-row model, the method line only for the interslice methods), nothing for
// any other value of the balancing flag; and the vertical shear load that a
// balanced Bishop solution reports, worked by hand.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/lateral_balancing.h"
#include "analysis/sliding_surface.h"
#include "analysis/slope_fixtures.h"
#include "analysis/solution_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "shell/solution_printout.h"
#include "shell/solve_command.h"

namespace vek {
namespace {

using test::Grid;

std::vector<std::string> texts(const PrintoutText& p) {
    std::vector<std::string> out;
    for (const PrintoutLine& l : p.lines) out.push_back(l.text);
    return out;
}

std::vector<std::string> headings(const PrintoutText& p) {
    std::vector<std::string> out;
    for (const PrintoutLine& l : p.lines)
        if (l.heading) out.push_back(l.text);
    return out;
}

std::unique_ptr<State> indices_project(int rows) {
    Grid g;
    g.rows = rows;
    g.xmax = rows > 1 ? 10.0f : 0.0f;
    auto st = test::make_project(g);
    st->iteration_count = 17;
    st->moment_of_resisting_forces = 123456.7f;
    st->moment_of_driving_forces = -2.5f;
    st->thrust_ratio_average = 0.4f;
    st->thrust_ratio_min = 0.25f;
    st->thrust_ratio_max = 0.5f;
    st->thrust_acceptable_percent = 87.654f;
    st->thrust_middle_third_percent = 60;
    st->thrust_negative_percent = 3.333f;
    st->vertical_strength_exceeded_percent = 0;
    st->lambda_coefficient = 0.3125f;
    st->factor_of_safety = 1.4567f;
    st->lateral_balancing = 0;
    return st;
}

TEST(SolutionPrintout, SpencerOnOneRowShowsTheThrustLine) {
    auto st = indices_project(1);
    st->analysis_method = kAnalysisSpencer;
    record_solved_conditions(*st);
    const PrintoutText p = solution_printout_text(*st);
    EXPECT_EQ(p.caption, "SOLUTION ACCEPTABILITY INDICES");
    const std::vector<std::string> expected = {
        "",
        "",
        "SPENCER'S METHOD",
        "",
        "Solution Acceptability Indices:",
        "",
        "Number of iterations .......................:  17 ",
        "Moment of resisting forces .................:  123456.7 ",
        "Moment of driving forces ...................: -2.5 ",
        "Thrust line elevation as a ratio of column height (in those columns where acceptable):",
        "          Average:  .4  Range:  .25  to  .5 ",
        "Thrust line acceptable in ..........:87.65 % of slide volume",
        "Thrust line in middle third in .......:60.00 % of volume",
        "Horizontal thrust negative in ........:3.33 % of volume",
        "Vertical internal strength exceeded in: 0.00 % of volume",
        "Coefficient Lambda = 0.31",
        "FACTOR OF SAFETY   = 1.46",
    };
    EXPECT_EQ(texts(p), expected);
    EXPECT_EQ(headings(p), std::vector<std::string>{"Solution Acceptability Indices:"});
}

struct IndicesCase {
    const char* name;
    std::int16_t method;
    int rows;
    const char* method_line;  // nullptr: none
    bool thrust_lines;
};

class PrintoutIndices : public ::testing::TestWithParam<IndicesCase> {};

TEST_P(PrintoutIndices, MethodAndThrustLinesComeAndGo) {
    const IndicesCase& k = GetParam();
    auto st = indices_project(k.rows);
    st->analysis_method = k.method;
    record_solved_conditions(*st);
    const std::vector<std::string> lines = texts(solution_printout_text(*st));
    std::size_t n = 2;
    if (k.method_line) {
        ASSERT_GT(lines.size(), n);
        EXPECT_EQ(lines[n++], k.method_line);
    }
    ASSERT_EQ(lines.size(), n + 9 + (k.thrust_lines ? 5u : 0u));
    EXPECT_EQ(lines[n + 1], "Solution Acceptability Indices:");
    EXPECT_EQ(lines[n + 6].rfind("Thrust line elevation", 0) == 0, k.thrust_lines);
    EXPECT_EQ(lines[lines.size() - 3], "Vertical internal strength exceeded in: 0.00 % of volume");
    EXPECT_EQ(lines.back(), "FACTOR OF SAFETY   = 1.46");
}

INSTANTIATE_TEST_SUITE_P(
    Methods, PrintoutIndices,
    ::testing::Values(IndicesCase{"morgenstern_price_3d", 4, 3, "MORGENSTERN - PRICE METHOD", false},
                      IndicesCase{"spencer_3d", 3, 3, "SPENCER'S METHOD", false},
                      IndicesCase{"morgenstern_price_2d", 4, 1, "MORGENSTERN - PRICE METHOD", true}),
    [](const auto& info) { return std::string(info.param.name); });

// After Bishop's or Janbu's method without the lateral balancing there is no
// printout: the indices left in the state are those of an interslice solution
// before, and would stand beside this solution's factor of safety.
TEST(SolutionPrintout, NothingAfterBishopOrJanbuWithoutBalancing) {
    for (const std::int16_t method : {1, 2}) {
        for (const int rows : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", rows " << rows);
            auto st = indices_project(rows);
            st->analysis_method = method;
            record_solved_conditions(*st);
            const PrintoutText p = solution_printout_text(*st);
            EXPECT_TRUE(p.lines.empty());
            EXPECT_TRUE(p.caption.empty());
        }
    }
}

TEST(SolutionPrintout, LateralEquilibriumTotals) {
    auto st = indices_project(3);
    st->lateral_balancing = 1.0f;
    st->slide_weight = 5000;
    st->positive_lateral_slope_weight = 2100.5f;
    st->negative_lateral_slope_weight = 2399.5f;
    st->zero_lateral_slope_weight = 500;
    st->lateral_shear_force = 123.456f;
    st->deepest_section_thrust = -45.678f;
    const PrintoutText p = solution_printout_text(*st);
    EXPECT_EQ(p.caption, "LATERAL EQUILIBRIUM ESTABLISHED");
    const std::vector<std::string> expected = {
        "",
        "",
        "The Following are Total Forces:",
        "",
        "Weight of Sliding Body .................................. = 5000.00",
        "Weight of Columns with Positive Lateral Slope ........... = 2100.50",
        "Weight of Columns with Negative Lateral Slope ........... = 2399.50",
        "Weight of Columns with Zero Lateral Slope ............... = 500.00",
        "Total Vertical Shear Force Used to Establish Equilibrium  = 123.46",
        "Total Horizontal Thrust on Deepest Cross-section ........ = -45.68",
    };
    EXPECT_EQ(texts(p), expected);
    EXPECT_EQ(headings(p), std::vector<std::string>{"The Following are Total Forces:"});
}

TEST(SolutionPrintout, AnyOtherBalancingValueLeavesItEmpty) {
    for (float flag : {0.5f, -1.0f, 2.0f}) {
        auto st = indices_project(1);
        st->lateral_balancing = flag;
        const PrintoutText p = solution_printout_text(*st);
        EXPECT_TRUE(p.caption.empty()) << flag;
        EXPECT_TRUE(p.lines.empty()) << flag;
    }
}

// The vertical shear load of the printout is the one the pass just converged
// carried on the columns sloping positively across X: kappa+ of that pass times
// the sum of W tan(ax) over those columns (0 before any balancing).
TEST(LateralShearLoad, KappaOfThePassTimesThePositiveSum) {
    auto st = std::make_unique<State>();
    st->grid_rows = 5;
    st->slide_weight = 1000;
    st->zero_lateral_slope_weight = 100;
    st->positive_lateral_slope_weight = 400;
    st->lateral_balancing = 1.0f;  // the user answered Yes before
    LateralBalancing lb;
    lb.asked = true;
    ConvergedPass pass;
    pass.lateral_positive = 40;
    pass.lateral_negative = -20;
    pass.weighted_positive = 400;
    st->unbalanced_lateral_force = 50;
    balance_lateral_forces(*st, lb, pass);  // the unbalanced pass: no load yet
    EXPECT_EQ(st->lateral_shear_force, 0.0f);
    ASSERT_EQ(lb.kappa_positive, 1.0);
    pass.weighted_positive = 440;  // W+ + kappa+ sum+
    st->unbalanced_lateral_force = 20;
    balance_lateral_forces(*st, lb, pass);  // the pass with kappa+ = 1
    EXPECT_FLOAT_EQ(st->lateral_shear_force, 40.0f);
    ASSERT_DOUBLE_EQ(lb.kappa_positive, 50.0 / 30.0);
    st->unbalanced_lateral_force = 0.5f;
    balance_lateral_forces(*st, lb, pass);  // the balanced pass, with kappa+ = 5/3
    EXPECT_FLOAT_EQ(st->lateral_shear_force, 40.0f * 50.0f / 30.0f);
}

// A whole balanced Bishop solution of a surface that is not symmetric across X:
// kappa+ recovered column by column from the normal-force equation,
// N = (W L - c A sin(ay) / F) / m_alpha with L = 1 + kappa+ tan(ax) and
// m_alpha = cos(delta) + sin(ay) tan(phi) / F (dry slope), agrees with the
// printed load divided by the sum of W tan(ax) over the positive columns.
TEST(LateralShearLoad, BalancedSolutionReportsTheLoadItApplied) {
    auto st = test::asymmetric_sphere();
    check_sliding_surface(*st);
    RecordedSolution window;
    window.answers = std::deque<bool>{true};
    st->services.solution = &window;
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    st->services.solution = nullptr;
    ASSERT_EQ(window.questions.size(), 1u);
    ASSERT_EQ(st->lateral_balancing, 1.0f);

    const double f = st->factor_of_safety;
    double sum_positive = 0;
    double kappa_lo = 1e30, kappa_hi = -1e30;
    for (int i = 1; i <= st->grid_rows; ++i)
        for (int j = 1; j <= st->grid_cols; ++j) {
            if (st->col_local_fs(i, j) == 0.0f) continue;
            const double w = st->col_weight(i, j), tx = std::tan(st->col_base_inclination_x(i, j));
            if (tx <= 0) continue;
            sum_positive += w * tx;
            if (tx < 0.2 || w < 500) continue;  // columns where kappa shows clearly
            const double ay = st->col_base_inclination_y(i, j), a = st->col_base_area(i, j);
            const double c = st->col_cohesion(i, j), t = std::tan(st->col_friction_angle(i, j));
            const double m_alpha = st->col_base_dip_cosine(i, j) + std::sin(ay) * t / f;
            const double n = static_cast<double>(st->col_normal_stress(i, j)) * a;
            const double load = (n * m_alpha + c * a * std::sin(ay) / f) / w;
            const double kappa = (load - 1) / tx;
            kappa_lo = std::min(kappa_lo, kappa);
            kappa_hi = std::max(kappa_hi, kappa);
        }
    ASSERT_GT(sum_positive, 0);
    ASSERT_LT(kappa_lo, 1e30) << "no column to recover kappa from";
    const double kappa = st->lateral_shear_force / sum_positive;
    EXPECT_NE(kappa, 0);
    EXPECT_NEAR(kappa_lo, kappa, 0.01 * std::fabs(kappa) + 1e-3);
    EXPECT_NEAR(kappa_hi, kappa, 0.01 * std::fabs(kappa) + 1e-3);

    const PrintoutText p = solution_printout_text(*st);
    ASSERT_EQ(p.lines.size(), 10u);
    char text[128];
    std::snprintf(text, sizeof text, "Total Vertical Shear Force Used to Establish Equilibrium  = %.2f",
                  kappa * sum_positive);
    EXPECT_EQ(p.lines[8].text, text);
}

}  // namespace
}  // namespace vek
