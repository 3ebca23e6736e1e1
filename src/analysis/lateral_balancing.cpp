/*
 * Runs one step of lateral balancing after each converged pass. It asks once per solution whether
 * to balance, then moves kappa+ along a secant on the unbalanced lateral force and derives kappa-
 * from the pass's lateral sums. The caller keeps one LateralBalancing across the passes of a
 * solution and runs another pass while this returns NewPass. A case the search cannot continue
 * from posts a message, turns balancing off and ends the solution.
 */
#include "analysis/lateral_balancing.h"

#include <cmath>
#include <string>

#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

namespace {

// With lateral_balancing at 0 and asked still true, any later call in the same solution ends at
// the check after the question instead of stepping again.
BalancingStep give_up(State& st) {
    add_solution_message(st, kLateralEquilibriumImpossible);
    st.lateral_balancing = 0.0f;
    return BalancingStep::EndSolution;
}

}  // namespace

BalancingStep balance_lateral_forces(State& st, LateralBalancing& lb, const ConvergedPass& pass) {
    const float weight = st.slide_weight;
    const float ulf = st.unbalanced_lateral_force;
    // A mass without weight has nothing to balance.
    const float ratio = weight != 0.0f ? ulf / weight : 0.0f;
    // The vertical shear load this pass carried on the positive side.
    st.lateral_shear_force = static_cast<float>(lb.kappa_positive * pass.lateral_positive);

    // The question, once per solution and only when the solution is shown.
    if (std::fabs(ratio) > 0.01f && !lb.asked && st.show_solution != kFalse) {
        const std::string text = "UBF/WT = " + pattern_text(ratio, "#0.00000") + std::string(1, '\n') +
                                 "DO YOU WISH TO BALANCE LATERAL FORCES ?";
        const bool yes = solution_or_silent(st.services.solution).ask_balance_lateral_forces(text);
        st.lateral_balance_answer = yes ? 6 : 7;
        st.lateral_balancing = yes ? 1.0f : 0.0f;
        lb.asked = true;
    }
    // Reached without asking when the ratio is small, the question was already asked or the
    // solution is hidden; balancing then goes on only if lateral_balancing is already 1.
    if (st.lateral_balancing != 1.0f) return BalancingStep::EndSolution;

    // A balancing step.
    const double w = weight;
    const double w0 = st.zero_lateral_slope_weight;
    // The negative-slope weight is whatever weight the zero- and positive-slope columns leave.
    st.negative_lateral_slope_weight = weight - st.zero_lateral_slope_weight - st.positive_lateral_slope_weight;
    if (st.grid_rows > 1 && (pass.weighted_positive == 0.0 || w - w0 - pass.weighted_positive == 0.0 ||
                             pass.lateral_positive == 0.0 || pass.lateral_negative == 0.0))
        return give_up(st);

    // The first step records U0 and tries kappa+ = 1. Example: U0 = 50, kappa+ = 1 and the next
    // pass gives U = 30, so kappa+ becomes 1 * 50 / 20 = 2.5.
    if (lb.kappa_positive == 0.0) {
        lb.u0 = ulf;
        lb.kappa_positive = 1.0;
    } else {
        // Secant through (0, U0) and the latest point; a flat secant finds nothing.
        const double denom = lb.u0 - static_cast<double>(ulf);
        if (denom == 0.0) return give_up(st);
        lb.kappa_positive = lb.kappa_positive * lb.u0 / denom;
    }
    // This keeps kappa+ Lpos + kappa- Lneg at zero. Example: Lpos = 40, Lneg = -20, kappa+ = 2
    // gives kappa- = 4, and 2*40 + 4*(-20) = 0.
    lb.kappa_negative =
        pass.lateral_negative != 0.0 ? -lb.kappa_positive * pass.lateral_positive / pass.lateral_negative : 0.0;

    // The test uses this pass's ratio, so when it passes, the coefficients just computed go
    // unused.
    if (std::fabs(ratio) <= 0.001f) {
        solution_or_silent(st.services.solution).show_solution_printout();
        return BalancingStep::EndSolution;
    }
    if (lb.steps >= kMaxBalancingSteps || !std::isfinite(lb.kappa_positive) || !std::isfinite(lb.kappa_negative))
        return give_up(st);
    ++lb.steps;
    return BalancingStep::NewPass;
}

}  // namespace vek
