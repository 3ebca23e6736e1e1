#pragma once
// Spencer's method (analysis_method 3) and the Morgenstern-Price method (4):
// force and moment equilibrium of the sliding mass with interslice shear
// X = lambda f E, in three dimensions, or in two when the grid has one row.
//
// For a trial lambda, F is found by a secant iteration on the total horizontal
// force that the rows need beyond their loads; one more iteration at that F
// gives the moments about the axis of rotation, and lambda is found by a secant
// iteration on the moment residual. The columns follow the column model shared
// with the Bishop/Janbu solver (column_model.h), without rotation of the
// direction of sliding and without lateral balancing.
#include <cstddef>
#include <functional>

namespace vek {

struct State;
struct ColumnReach;
struct SpencerColumns;

// Solves the sliding surface now built, prepared and checked on the grid.
// Results: factor_of_safety (0 after a failure, an abort or no convergence),
// lambda_coefficient, iteration_count, the two moment sums, the acceptability
// indices, the totals of the sliding mass, the per-column and per-row arrays,
// and the warnings appended to the solution message list. show_solution is
// False afterwards, whatever the way out. The built surface is left as it was.
void solve_spencer_morgenstern_price(State& st);

// The same solution for a search trial, visiting only the rows and columns of
// `reach`, which must hold every node that is active or holds sliding mass
// (see ColumnReach in column_model.h). The results are those of the
// whole-grid solution, bit for bit, at every active column and in every total;
// nothing is written at an inactive node (its per-column results and its
// interslice function value keep what they held), and col_weight is cleared
// only within the box.
void solve_spencer_morgenstern_price(State& st, const ColumnReach& reach);

// The interslice function on the faces between columns, where the shear X =
// lambda f E acts: for Morgenstern-Price the half sine over the extent of the
// sliding mass along Y, from the toe-side face of its first column (half a
// column before the node Ya) to the head-side face of its last (half a column
// past Yb), sin(3.1415 (y - Ya + dy / 2) / (L + dy)): 0 on the first face and
// as near 0 as 3.1415 leaves it on the last. 1 on every face for Spencer and
// for a mass that spans no length, as at the nodes.
struct FaceFunction {
    bool half_sine = false;
    int first = 0, last = 0;  // the columns Ya and Yb

    // On the face between column j and j + 1 (j = first - 1: the toe-side
    // face of the first column).
    float at(int j) const;
    // The largest value on the faces of the mass.
    double largest() const;
};

// Writes the interslice function into slot surface_count + 1 at every node:
// 1 for Spencer; for Morgenstern-Price the half sine sin(3.1415 (Y - Ya) / L)
// over the columns Ya..Yb (L = Yb - Ya) that hold sliding mass in some row,
// negative or past its half wave outside them (1 everywhere when the mass
// spans no length). Returns the largest value over the nodes. The shear on a
// column's faces takes the faces' values (FaceFunction, into `faces` when
// given); the node's value is what the single-column output shows.
double write_interslice_function(State& st);
// The same written only at the nodes of `reach`, which must hold every node
// that holds sliding mass; the largest value is still that over the grid.
double write_interslice_function(State& st, const ColumnReach& reach, FaceFunction* faces = nullptr);

// The secant step on the factor of safety from the force residuals of the two
// last iterations; a step below 0.18 goes on from 0.2 (`held` then says so).
float next_factor_of_safety(float f_prev, double r_prev, float f_cur, double r_cur, bool* held = nullptr);

// The secant on lambda over the moment residuals of the lambda trials. It keeps
// the two last trials and the better of them; after two updates a trial whose
// residual is larger than the best one's steps back to 0.05 below the best
// lambda. A step to 0 goes on from 0.01, a negative one from its size.
class LambdaSecant {
public:
    enum class Next { Trial, Finished };

    // After the final iteration of lambda trial `trial` (1, 2, ...), run with
    // `lambda`, whose moment residual is `m`: sets `lambda` to the lambda of
    // the next trial, or to the last one computed when the iteration is
    // finished (within 0.002 of the trial's, or two equal residuals).
    // `second` is the lambda of the second trial.
    Next update(int trial, double m, float second, float& lambda);

private:
    int updates_ = 0;
    float prev_ = 0, cur_ = 0, best_ = 0;
    double m_prev_ = 0, m_cur_ = 0, m_best_ = 0;
};

// The tolerance of the iterations on the factor of safety and on lambda.
inline constexpr double kIterationTolerance = 0.002;

// A pair (F, lambda) is admissible when every active column divides its base
// normal force by a value above zero there, m_alpha + lambda f n_alpha with f
// that of its head-side face (normal_force_divisor in interslice.h). Past a column's zero its equilibrium
// holds only with the sign of the normal force turned over, yet the iteration
// can still close both residuals there, at a pair no slope can have.
//
// The first of kept columns 0..count - 1 whose m_alpha + lambda f n_alpha is
// not above zero at F = fs with lambda = lambda_a or lambda_b (it is linear in
// lambda: admissible at both, admissible between); count when none.
std::size_t first_inadmissible_column(const SpencerColumns& c, double fs, float lambda_a, float lambda_b);

// The factors of safety at which every one of kept columns 0..count - 1 has
// its normal-force divisor above zero with `lambda`: with A = cos d (1 +
// lambda f tan ay) and B = tan phi (sin ay - lambda f cos ay) the divisor is A +
// B / F, so those above `lower` and below `upper` (infinite when nothing bounds
// them above). False when there are none.
bool admissible_factor_range(const SpencerColumns& c, float lambda, double& lower, double& upper);

// What a lambda trial run by the search for the admissible root gives: whether
// F was found and the moments summed at lambda, whether that pair is
// admissible, the moment residual and whether it is small against the
// moments it balances.
struct LambdaTrialResult {
    bool solved = false;
    bool admissible = false;
    double m = 0;
    bool balanced = false;
};

// Looks for the admissible root among lambda >= 0 when the lambda iteration
// ended on a pair that is not admissible, or on none: lambda goes up from 0
// while the pairs stay admissible, in steps of 0.05 up to 0.5, 0.1 up to 1
// and 0.25 up to 3 (each divided by fmax, the largest value of the
// interslice function on a face); a step that meets a pair that is
// not admissible is halved, down to the tolerance. The first change of sign of
// the moment residual is closed in on by regula falsi (the Illinois form)
// until lambda moves by no more than kIterationTolerance with the moments
// balanced. `trial` runs a lambda trial at the lambda given. True when the
// last trial run is that root; false when there is none (a failed trial ends
// the search too).
bool find_admissible_lambda(double fmax, const std::function<LambdaTrialResult(float)>& trial);

// Lambda trials the search for the admissible root may run beyond those of
// the iteration.
inline constexpr int kMaxRootTrials = 100;

inline constexpr const char* kSolutionAborted = "This solution has been aborted!";

// Limits of the iteration: iterations of one lambda trial, and lambda trials.
inline constexpr int kMaxTrialIterations = 100;
inline constexpr int kMaxLambdaTrials = 30;

}  // namespace vek
