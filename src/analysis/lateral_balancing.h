#pragma once
// Lateral force balancing of the Bishop/Janbu solution. In three dimensions the
// base normal forces have components across the direction of sliding; on request
// the solver adds to each column a vertical shear load kappa W tan(ax), with
// kappa+ for the columns whose base slopes positively across X and kappa- for
// the others, kappa- tied to kappa+ so that the added loads sum to zero, and
// kappa+ found by a secant search on the unbalanced lateral force, one converged
// pass per trial value.
namespace vek {

struct State;

struct LateralBalancing {
    double kappa_positive = 0.0;
    double kappa_negative = 0.0;
    double u0 = 0.0;     // unbalanced lateral force before the first balancing step
    bool asked = false;  // the question has been asked in this solution
    int steps = 0;       // balancing steps taken

    // Lateral load factor L = 1 + kappa tan(ax) of a column.
    double load_factor(double tan_ax) const { return 1.0 + (tan_ax > 0.0 ? kappa_positive : kappa_negative) * tan_ax; }
};

// Sums of the pass just converged that the balancing needs beyond the results
// already in the state (slide_weight, unbalanced_lateral_force,
// zero_lateral_slope_weight, positive_lateral_slope_weight).
struct ConvergedPass {
    double lateral_positive = 0.0;   // sum of W tan(ax) over tan(ax) > 0
    double lateral_negative = 0.0;   // sum of W tan(ax) over tan(ax) < 0
    double weighted_positive = 0.0;  // sum of W L over tan(ax) > 0
};

enum class BalancingStep { EndSolution, NewPass };

// The most balancing passes one solution makes before it gives up.
inline constexpr int kMaxBalancingSteps = 100;

inline constexpr const char* kLateralEquilibriumImpossible =
    "LATERAL EQUILIBRIUM CANNOT BE ACHIEVED WITH THIS GEOMETRY";

// Decides, after a converged pass, whether the solution ends or a new pass runs
// with new coefficients (kept in `lb`). Asks the question through the solution
// window when the solution is shown; shows the solution printout when the forces
// are balanced.
BalancingStep balance_lateral_forces(State& st, LateralBalancing& lb, const ConvergedPass& pass);

}  // namespace vek
