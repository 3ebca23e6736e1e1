#pragma once
// The column step of the Spencer and Morgenstern-Price solution.
//
// Every row of columns is a chain from the toe (j = 1) toward the head. A column
// takes the horizontal interslice force E_L on its toe-side face and passes
// E_R = E_L + dE on. Each face carries one shear, X = lambda f E, with f the
// interslice function on that face: the column's toe-side face carries the
// shear X_L = lambda f_L E_L its neighbour passed on, its head-side face X_R =
// lambda f_R E_R (f = 1 on every face for Spencer). Each row gets one more
// horizontal body force k_i W per column (acting along the base, in the
// direction of sliding) so that its chain ends with no force left over.
//
// Signs: E pushes the column toward +Y on its toe-side face and toward -Y on its
// head-side face; X_L acts upward on the toe-side face and X_R downward on the
// head-side face; the base normal N pushes along the upward base normal and the
// base shear S acts against sliding (toward +Y, up the base).
//
// Column equilibrium along Y and Z, with S = (cA + (N - U) tan phi) / F and
// X_R - X_L = lambda f_R dE + G, G = lambda (f_R - f_L) E_L:
//   N n_alpha = -dE - (kh + k) W + (cA - U tan phi) cos ay / F
//   N m_alpha = W + k W tan ay + lambda f_R dE + G - (cA - U tan phi) sin ay / F
// with m_alpha = cos d + sin ay tan phi / F and
// n_alpha = cos d tan ay - cos ay tan phi / F (d the true dip of the base).
// Eliminating N gives dE = -W e0 - G / D - k W e1 - (U tan phi - cA) e2 / F,
// D = lambda f_R + m_alpha / n_alpha. Where f_R = f_L, G = 0 and the row's
// chain closes on sums of its columns' terms; elsewhere dE depends on E_L,
// and the chain is marched from the toe.

#include <cmath>
#include <cstddef>

namespace vek {

// What the equilibrium of one active column needs; all forces of the column.
struct ColumnTerms {
    double weight = 0;          // W
    double pore_force = 0;      // U = u A
    double cohesion_force = 0;  // cA
    double tan_phi = 0;         // tan of the base friction angle
    double cos_delta = 1;       // cosine of the true dip of the base
    double sin_ay = 0, cos_ay = 1, tan_ay = 0;
};

// The forces of column k of columns kept field by field (SpencerColumns).
template <typename Columns>
inline ColumnTerms terms_at(const Columns& c, std::size_t k) {
    ColumnTerms t;
    t.weight = c.weight[k];
    t.pore_force = c.pore_force[k];
    t.cohesion_force = c.cohesion_force[k];
    t.tan_phi = c.tan_phi[k];
    t.cos_delta = c.cos_delta[k];
    t.sin_ay = c.sin_ay[k];
    t.cos_ay = c.cos_ay[k];
    t.tan_ay = c.tan_ay[k];
    return t;
}

// The equilibrium factors at the trial factor of safety `fs` and the column's
// interslice coefficient `lambda_f` (lambda times the function's value on its
// head-side face).
struct ColumnFactors {
    double m_alpha = 0;
    double n_alpha = 0;
    double e0 = 0, e1 = 0, e2 = 0;
    double divisor = 0;  // D = lambda_f + m_alpha / n_alpha, kept off 0
};

// Below this size of n_alpha the factors take their limits e0 = kh, e1 = 1,
// e2 = cos ay (the column's Y equation no longer holds N).
inline constexpr double kSmallNAlpha = 0.0001;

// A divisor of (nearly) 0 keeps its sign and a tiny size, so that no column
// gives an infinite force.
inline double interslice_guarded(double d) {
    constexpr double kSmallest = 1e-9;
    const double tiny = std::isless(d, 0.0) ? -kSmallest : kSmallest;
    return std::isgreaterequal(std::fabs(d), kSmallest) ? d : tiny;
}

// The column's moment factor m_alpha at the trial factor of safety `fs`.
inline double moment_factor(const ColumnTerms& c, double fs) { return c.cos_delta + c.sin_ay * c.tan_phi / fs; }

// Inline: it runs for every column in every iteration. Written without
// branches (both ways are worked out and one is taken), so that a loop over
// columns can run several at a time; the values are those of the plain way.
inline ColumnFactors column_factors(const ColumnTerms& c, double fs, double lambda_f, double kh) {
    ColumnFactors e;
    e.m_alpha = moment_factor(c, fs);
    e.n_alpha = c.cos_delta * c.tan_ay - c.cos_ay * c.tan_phi / fs;
    const double q = e.m_alpha / e.n_alpha;
    const double d = interslice_guarded(lambda_f + q);
    const double e0 = (1.0 + kh * q) / d;
    const double e1 = (c.tan_ay + q) / d;
    const double e2 = (c.sin_ay + q * c.cos_ay) / d;
    const bool steep = std::isgreater(std::fabs(e.n_alpha), kSmallNAlpha);
    e.e0 = steep ? e0 : kh;
    e.e1 = steep ? e1 : 1.0;
    e.e2 = steep ? e2 : c.cos_ay;
    e.divisor = d;
    return e;
}

// The share g of the force on the column's toe-side face that the difference
// of its faces' shears adds to its change of interslice force, -G / D = g E_L
// with `lambda_df` = lambda (f_R - f_L): g = -lambda_df / D, and 0 where
// n_alpha is too small to divide by (there dE comes from the Y equation,
// which holds no shear). Without branches, as column_factors.
inline double face_shear_share(const ColumnFactors& e, double lambda_df) {
    const double g = -lambda_df / e.divisor;
    return std::isgreater(std::fabs(e.n_alpha), kSmallNAlpha) ? g : 0.0;
}

// The change of the interslice force across the column: dE = E_R - E_L.
inline double interslice_change(const ColumnTerms& c, const ColumnFactors& e, double fs, double k) {
    return -c.weight * e.e0 - k * c.weight * e.e1 - (c.pore_force * c.tan_phi - c.cohesion_force) * e.e2 / fs;
}

// What a column's base normal force takes beside its changes of interslice
// force and of shear (normal_force_of): the loads and the strength along Y
// and along Z, and the divisors of the two equations.
struct NormalForceParts {
    double y_load = 0;      // (kh + k) W
    double y_strength = 0;  // (cA - U tan phi) cos ay / F
    double z_load = 0;      // W + k W tan ay
    double z_strength = 0;  // (cA - U tan phi) sin ay / F
    double n_alpha = 0;
    double m_alpha = 0;  // kept off 0
};

inline NormalForceParts normal_force_parts(const ColumnTerms& c, const ColumnFactors& e, double fs, double kh,
                                           double k) {
    const double strength = c.cohesion_force - c.pore_force * c.tan_phi;  // cA - U tan phi
    NormalForceParts p;
    p.y_load = (kh + k) * c.weight;
    p.y_strength = strength * c.cos_ay / fs;
    p.z_load = c.weight + k * c.weight * c.tan_ay;
    p.z_strength = strength * c.sin_ay / fs;
    p.n_alpha = e.n_alpha;
    p.m_alpha = interslice_guarded(e.m_alpha);
    return p;
}

// The base normal force of a column whose interslice force changes by
// `delta_e` and whose faces' shears by `shear_change` = X_R - X_L (lambda f
// delta_e where both faces take the same f): from the Y equation, or from the
// Z equation where n_alpha is too small to divide by (both are the same force
// where both hold). Without branches, as column_factors.
inline double normal_force_of(const NormalForceParts& p, double delta_e, double shear_change) {
    const double from_y = (-delta_e - p.y_load + p.y_strength) / p.n_alpha;
    const double from_z = (p.z_load + shear_change - p.z_strength) / p.m_alpha;
    return std::isgreater(std::fabs(p.n_alpha), kSmallNAlpha) ? from_y : from_z;
}

inline double base_normal_force(const ColumnTerms& c, const ColumnFactors& e, double fs, double kh, double k,
                                double delta_e, double shear_change) {
    return normal_force_of(normal_force_parts(c, e, fs, kh, k), delta_e, shear_change);
}

// What the column's base normal force is divided by at F and lambda f (f on
// its head-side face),
// m_alpha + lambda f n_alpha (in two dimensions cos a + sin a tan phi / F -
// lambda f (cos a tan phi / F - sin a)), in the form base_normal_force takes
// it: n_alpha (lambda f + m_alpha / n_alpha) from the Y equation, m_alpha
// where n_alpha is too small to divide by.
inline double normal_force_divisor(const ColumnFactors& e, double lambda_f) {
    if (!std::isgreater(std::fabs(e.n_alpha), kSmallNAlpha)) return e.m_alpha;
    return e.n_alpha * (lambda_f + e.m_alpha / e.n_alpha);
}

// Moment about the centre of the column's base of the forces that set the
// height of the line of thrust on its head-side face: y_R E_R equals it.
// e_left acts at y_left above the base; the body forces (kh + k) W act at half
// the height h; the face shears act at half the column width dy from the centre.
// Both faces take the shear lambda_f E.
double thrust_line_moment(double e_left, double y_left, double e_right, double weight, double h, double kh, double k,
                          double lambda_f, double dy);
// The same where each face has its own shear: x_left on the toe-side face,
// x_right on the head-side face.
double thrust_line_moment_of_shears(double e_left, double y_left, double x_left, double x_right, double weight,
                                    double h, double kh, double k, double dy);

// The interslice force less the water force on a face of height u / gamma_w
// over the row width dx.
double effective_interslice_force(double e_right, double pore_pressure, double dx, double gamma_w);

// The row's force coefficient k_i = (A + B - T) / C, from the row sums
// A = -sum W e0, B = -sum (U tan phi - cA) e2 / F, C = sum W e1 and the toe
// water thrust T (negative, pushing into the mass). 0 when the row has no sum
// A or no sum C (nothing in the row can be balanced).
double row_force_coefficient(double a, double b, double c, double toe_thrust);

// The same for a row whose chain is marched from the toe (its faces' shears
// differ), E = P - k Q: p the force its columns' terms leave at the head from
// no force at the toe, h the share of a force at the toe that reaches the
// head, q the force per unit of k, so that k_i = (p - T h) / q. 0 when the row
// has no sum A or nothing to balance it with (q = 0).
double chain_force_coefficient(double a, double p, double q, double h, double toe_thrust);

// The column's local factor of safety, (W cos ay tan phi + cA) /
// (W (sin ay + kh cos ay)), or 100 when the divisor is 0.
inline float spencer_local_factor(const ColumnTerms& c, double kh) {
    const double divisor = c.weight * (c.sin_ay + kh * c.cos_ay);
    if (divisor == 0.0) return 100.0f;
    return static_cast<float>((c.weight * c.cos_ay * c.tan_phi + c.cohesion_force) / divisor);
}

}  // namespace vek
