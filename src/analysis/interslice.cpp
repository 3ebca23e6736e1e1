/*
 * Out-of-line helpers of the column step: the thrust-line moments on a head-side face, the
 * interslice force less water thrust, and the two row force coefficients, which give 0 instead of
 * dividing by zero or returning a non-finite value.
 */
#include "analysis/interslice.h"

#include <cmath>

namespace vek {

double thrust_line_moment(double e_left, double y_left, double e_right, double weight, double h, double kh, double k,
                          double lambda_f, double dy) {
    return e_left * y_left - (kh + k) * weight * h / 2.0 + (e_left + e_right) * lambda_f * dy / 2.0;
}

double thrust_line_moment_of_shears(double e_left, double y_left, double x_left, double x_right, double weight,
                                    double h, double kh, double k, double dy) {
    return e_left * y_left - (kh + k) * weight * h / 2.0 + (x_left + x_right) * dy / 2.0;
}

double effective_interslice_force(double e_right, double pore_pressure, double dx, double gamma_w) {
    // With gamma_w 0 the force is returned unchanged rather than divided by zero.
    if (gamma_w == 0.0) return e_right;
    // For example, u 20, dx 2 and gamma_w 10 give 400 * 2 / 20 = 40 taken off e_right.
    return e_right - pore_pressure * pore_pressure * dx / (2.0 * gamma_w);
}

double row_force_coefficient(double a, double b, double c, double toe_thrust) {
    if (a == 0.0 || c == 0.0) return 0.0;
    const double k = (a + b - toe_thrust) / c;
    // A tiny c can overflow to infinity or NaN; 0 is returned then.
    return std::isfinite(k) ? k : 0.0;
}

double chain_force_coefficient(double a, double p, double q, double h, double toe_thrust) {
    if (a == 0.0 || q == 0.0) return 0.0;
    const double k = (p - toe_thrust * h) / q;
    return std::isfinite(k) ? k : 0.0;
}

}  // namespace vek
