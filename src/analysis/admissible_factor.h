#pragma once
// The admissible solutions of Bishop's and Janbu's simplified methods. A pass
// of either method ends on a factor of safety F at which one more iteration
// gives F back: an admissible one also has every active column's base normal
// force divided by a moment factor above zero, m-alpha = cos d (1 + sin ay tan
// phi / (cos d F)), and the method's own ratio (Bishop's MR / (MD + MH),
// Janbu's RJ / (DJ + sum H)) above zero, taken with its sign. Below the largest
// F at which some column's m-alpha is zero, that column's equilibrium would
// hold its base on only with a normal force of the wrong sign, and the
// iteration can settle there on a factor far from the method's, or take the
// size of a negative ratio (a mass the loads would push up the slope) for a
// factor. Where a pass ends so, the solver looks for the admissible root above
// that F instead.
#include <cstddef>
#include <functional>

namespace vek {

struct BishopColumns;

// One iteration of the method at the factor of safety it was given, as the
// search for the admissible root sees it.
struct FactorTrialResult {
    // False: the solution ends here (it was aborted, or a sum is not a number).
    bool solved = false;
    // The method's resisting and driving sums at that factor: its ratio is
    // resisting / driving. The root sought is where resisting - F driving
    // changes sign, which stays continuous where the driving sum passes zero.
    double resisting = 0, driving = 0;
    // The iteration gave back its factor within the tolerance, at a positive
    // ratio, every moment factor above zero: the solution ends here.
    bool accepted = false;
};

// Looks for the admissible root above `least`, the largest factor of safety at
// which a kept column's moment factor is zero (0 when none has one): F goes up
// from just above it (and from at least kLeastTrialFactor), doubling below
// kFineStepsFrom, by steps of a quarter of F up to kCoarseStepsFrom, then
// doubling again up to kLargestTrialFactor,
// and the first change of sign of resisting - F driving is closed in on by the
// Illinois form of regula falsi until a trial is accepted (the steps
// themselves are not: only a change of sign shows a root). True when the last
// trial run was accepted; false when there is no root up to
// kLargestTrialFactor, the trials run out, or a trial ends the solution.
bool find_admissible_factor(double least, const std::function<FactorTrialResult(float)>& trial);

inline constexpr double kLeastTrialFactor = 0.01;
inline constexpr double kFineStepsFrom = 0.5;
inline constexpr double kCoarseStepsFrom = 20.0;
inline constexpr double kLargestTrialFactor = 1000.0;
// The most trials one search for the admissible root runs.
inline constexpr int kMaxFactorTrials = 120;

// The largest factor of safety at which the moment factor of a kept column is
// zero: the largest -share over the columns whose friction share sin ay tan phi
// / cos d is below zero, 0 when there is none. Infinite when some column's cos
// d is not above zero (no factor gives it a positive moment factor).
double largest_zero_of_m_alpha(const BishopColumns& c);

// The first kept column whose moment factor, as the iterations work it out,
// cos d (1 + share / F), is not above zero at F = a or at F = b (c.count when
// every column's is above zero at both). A column's moment factor is monotonic
// in F, so one above zero at both is above zero between them.
std::size_t first_m_alpha_not_above_zero(const BishopColumns& c, double a, double b);

}  // namespace vek
