// Lateral force balancing: the decision after each converged pass, and a whole
// balanced solution of a surface that is not symmetric across X.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/lateral_balancing.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "column_fixture.h"
#include "slope_fixtures.h"

namespace vek {
namespace {

using test::asymmetric_sphere;

// Tests of the lateral-balancing decision made after each converged pass, and of whole solutions
// that use it. The fixture builds a State with a slide weight of 1000, a recorded solution window
// and one converged pass, and each test drives balance_lateral_forces through after_pass. Each
// test then checks the returned step, the questions and calls the window recorded, and the
// balancing fields left in the State. The last two tests run check_sliding_surface and
// solve_bishop_janbu on an asymmetric sphere, once to a balanced end and once aborted.
struct BalancingDecision : ::testing::Test {
    void SetUp() override {
        st = std::make_unique<State>();
        st->grid_rows = 5;
        st->services.solution = &window;
        st->show_solution = kTrue;
        st->slide_weight = 1000;
        st->zero_lateral_slope_weight = 100;
        st->positive_lateral_slope_weight = 400;
        pass.lateral_positive = 40;
        pass.lateral_negative = -20;
        pass.weighted_positive = 400;
    }
    // The force goes into the State because balance_lateral_forces reads it from there; lb lives
    // as long as the test, so successive calls continue one secant iteration.
    BalancingStep after_pass(float ulf) {
        st->unbalanced_lateral_force = ulf;
        return balance_lateral_forces(*st, lb, pass);
    }
    std::unique_ptr<State> st;
    RecordedSolution window;
    LateralBalancing lb;
    ConvergedPass pass;
};

TEST_F(BalancingDecision, AnsweringNoKeepsTheUnbalancedResult) {
    EXPECT_EQ(after_pass(12.3f), BalancingStep::EndSolution);
    ASSERT_EQ(window.questions.size(), 1u);
    // 12.3 / 1000 gives the ratio 0.0123, above 0.01, so the question is asked once; with no
    // answers queued it is answered No, recorded as 7.
    EXPECT_EQ(window.questions[0], "UBF/WT = 0.01230\nDO YOU WISH TO BALANCE LATERAL FORCES ?");
    EXPECT_EQ(st->lateral_balancing, 0.0f);
    EXPECT_EQ(st->lateral_balance_answer, 7);
}

TEST_F(BalancingDecision, NoQuestionForASmallRatioOrASilentSolution) {
    // 10 / 1000 is exactly 0.01, which does not exceed the limit, so no question is asked.
    EXPECT_EQ(after_pass(10.0f), BalancingStep::EndSolution);  // exactly 0.01
    st->show_solution = kFalse;
    // A silent solution never asks, even at a ratio of 0.5.
    EXPECT_EQ(after_pass(500.0f), BalancingStep::EndSolution);
    st->slide_weight = 0;  // no weight: nothing to balance, no division
    st->show_solution = kTrue;
    EXPECT_EQ(after_pass(500.0f), BalancingStep::EndSolution);
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(st->lateral_balancing, 0.0f);
}

TEST_F(BalancingDecision, SecantThroughTheFirstUnbalancedForce) {
    window.answers = {true};
    EXPECT_EQ(after_pass(50.0f), BalancingStep::NewPass);
    EXPECT_EQ(st->lateral_balance_answer, 6);
    EXPECT_EQ(st->lateral_balancing, 1.0f);
    // The first Yes starts the secant at kappa+ = 1; kappa- is -kappa+ x 40 / -20 = 2, and the
    // negative slope weight is the remainder 1000 - 100 - 400 = 500.
    EXPECT_EQ(lb.kappa_positive, 1.0);
    EXPECT_EQ(lb.kappa_negative, 2.0);  // -1 x 40 / -20
    EXPECT_EQ(st->negative_lateral_slope_weight, 500.0f);
    EXPECT_DOUBLE_EQ(lb.load_factor(0.5), 1.5);
    EXPECT_DOUBLE_EQ(lb.load_factor(-0.5), 0.0);

    // Second step: kappa+ = U0 / (U0 - ULF1) = 50 / 30.
    EXPECT_EQ(after_pass(20.0f), BalancingStep::NewPass);
    // kappa- stays twice kappa+, here 2 x 50 / 30.
    EXPECT_DOUBLE_EQ(lb.kappa_positive, 50.0 / 30.0);
    EXPECT_DOUBLE_EQ(lb.kappa_negative, 2 * 50.0 / 30.0);
    EXPECT_EQ(window.questions.size(), 1u);  // never asked twice

    // Balanced: |ULF / W| <= 0.001 shows the printout and ends.
    EXPECT_EQ(after_pass(0.9f), BalancingStep::EndSolution);
    // 0.9 / 1000 = 0.0009 is within 0.001, so the loop ends without resetting lateral_balancing.
    EXPECT_EQ(st->lateral_balancing, 1.0f);
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_EQ(window.calls[0], "show_solution_printout");
}

struct Impossible {
    const char* name;
    double lateral_positive, lateral_negative, weighted_positive;
};

class BalancingImpossibleGeometry : public BalancingDecision, public ::testing::WithParamInterface<Impossible> {};

// Each case leaves one side with no force or no weight; after Yes the solution ends with
// lateral_balancing back at 0 and exactly one message.
TEST_P(BalancingImpossibleGeometry, EndsWithTheMessage) {
    pass.lateral_positive = GetParam().lateral_positive;
    pass.lateral_negative = GetParam().lateral_negative;
    pass.weighted_positive = GetParam().weighted_positive;
    window.answers = {true};
    EXPECT_EQ(after_pass(50.0f), BalancingStep::EndSolution);
    EXPECT_EQ(st->lateral_balancing, 0.0f);
    ASSERT_EQ(st->solution_message_count, 1);
    EXPECT_EQ(st->solution_messages(1), "LATERAL EQUILIBRIUM CANNOT BE ACHIEVED WITH THIS GEOMETRY");
}

// In the last case the negative weight is 1000 - 100 - 900 = 0.
INSTANTIATE_TEST_SUITE_P(Geometry, BalancingImpossibleGeometry,
                         ::testing::Values(Impossible{"no_negative_slope", 40, 0, 400},
                                           Impossible{"no_positive_slope", 0, -20, 400},
                                           Impossible{"no_positive_weight", 40, -20, 0},
                                           Impossible{"no_negative_weight", 40, -20, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BalancingDecision, AFlatSecantGivesUp) {
    window.answers = {true};
    EXPECT_EQ(after_pass(50.0f), BalancingStep::NewPass);
    EXPECT_EQ(after_pass(50.0f), BalancingStep::EndSolution);  // ULF = U0: no secant
    EXPECT_EQ(st->lateral_balancing, 0.0f);
    EXPECT_EQ(st->solution_messages(st->solution_message_count), kLateralEquilibriumImpossible);
}

// The force alternates between 40 and 45 and never comes within 0.001 x 1000 = 1, so only the step
// bound ends the loop, and the ASSERT keeps a broken bound from looping forever.
TEST_F(BalancingDecision, BalancingPassesAreBounded) {
    window.answers = {true};
    int passes = 0;
    float ulf = 50.0f;
    while (after_pass(ulf) == BalancingStep::NewPass) {
        ++passes;
        ulf = ulf == 50.0f ? 40.0f : (ulf == 40.0f ? 45.0f : 40.0f);  // never settles
        ASSERT_LE(passes, kMaxBalancingSteps);
    }
    EXPECT_EQ(passes, kMaxBalancingSteps);
    EXPECT_EQ(st->lateral_balancing, 0.0f);
}

// A sphere in a slope that also falls across X: the base normal forces leave a
// lateral resultant; after Yes the solver balances it.
TEST(LateralBalancingSolution, BalancesAnAsymmetricSurface) {
    auto st = asymmetric_sphere();

    // Unbalanced, silently first.
    check_sliding_surface(*st);
    // The surface must pass its checks before either solve is meaningful.
    ASSERT_EQ(st->trial_failed, kFalse);
    solve_bishop_janbu(*st);
    const float unbalanced_fs = st->factor_of_safety;
    // The first, silent solve must leave a ratio above 0.01, or the shown solve below would ask
    // nothing.
    ASSERT_GT(std::fabs(st->unbalanced_lateral_force / st->slide_weight), 0.01f);

    RecordedSolution window;
    window.answers = {true};
    st->services.solution = &window;
    st->show_solution = kTrue;
    check_sliding_surface(*st);
    solve_bishop_janbu(*st);
    ASSERT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(st->lateral_balancing, 1.0f);
    EXPECT_LE(std::fabs(st->unbalanced_lateral_force / st->slide_weight), 0.001f);
    EXPECT_GT(st->factor_of_safety, 0.0f);
    // Balancing changes the loads, so the factor of safety moves away from the unbalanced one.
    EXPECT_NE(st->factor_of_safety, unbalanced_fs);
    ASSERT_FALSE(window.calls.empty());
    EXPECT_EQ(window.calls.back(), "show_solution_printout");
    // The warnings are those of the last pass only.
    int less_than = 0;
    // Exactly one copy of the warning shows that the messages of earlier passes were cleared.
    for (int k = 1; k <= st->solution_message_count; ++k)
        less_than += st->solution_messages(k) == "LESS THAN  400 ACTIVE COLUMNS FOR THIS SURFACE" ? 1 : 0;
    EXPECT_EQ(less_than, 1);
    // The reported lateral force is the sum of N nx over the columns, from the arrays.
    double lateral = 0, positive = 0;
    for (int i = 1; i <= st->grid_rows; ++i)
        for (int j = 1; j <= st->grid_cols; ++j) {
            // Each column's normal force is its normal stress times its base area, widened to
            // double before the product.
            const double n = static_cast<double>(st->col_normal_stress(i, j)) * st->col_base_area(i, j);
            lateral += n * st->col_normal_component_x(i, j);
            if (st->col_normal_component_x(i, j) > 0) positive += n * st->col_normal_component_x(i, j);
        }
    EXPECT_NEAR(st->unbalanced_lateral_force, lateral, 1e-3 * st->slide_weight * 0.001 + 1e-2);
    // The thrust sums only the columns whose normal points toward +X.
    EXPECT_NEAR(st->deepest_section_thrust, positive, 1e-4 * std::fabs(positive));
    EXPECT_FLOAT_EQ(st->negative_lateral_slope_weight,
                    st->slide_weight - st->zero_lateral_slope_weight - st->positive_lateral_slope_weight);
}

// Esc during a balancing pass: the solution ends as aborted, with nothing
// balanced.
TEST(LateralBalancingSolution, AbortedWhileBalancing) {
    auto st = asymmetric_sphere();
    check_sliding_surface(*st);

    RecordedSolution window;
    window.answers = {true};
    // Abort is requested only after the question has been asked, so it arrives during a balancing
    // pass.
    window.on_yield = [&](int) {
        if (!window.questions.empty()) st->solution_abort_requested = kTrue;
    };
    st->services.solution = &window;
    st->show_solution = kTrue;
    solve_bishop_janbu(*st);
    EXPECT_EQ(window.questions.size(), 1u);
    // An aborted solution leaves a factor of 0, turns showing off and clears the abort request.
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->lateral_balancing, 0.0f);
    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    // No printout is shown for an aborted solution.
    for (const auto& call : window.calls) EXPECT_NE(call, "show_solution_printout");
}

}  // namespace
}  // namespace vek
