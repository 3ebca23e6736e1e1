// The column step of the Spencer and Morgenstern-Price solution: the interslice
// force change and the base normal force must satisfy the column's equilibrium
// along Y and Z, written out here force by force; the line of thrust must
// balance the moments about the centre of the base.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "analysis/interslice.h"

namespace vek {
namespace {

struct EquilibriumCase {
    const char* name;
    double alpha_x, alpha_y;  // base inclinations, radians
    double tan_phi, cohesion_force, pore_force;
    double fs, lambda_f, kh, k;
    // lambda f on the toe-side face, where it differs from the head-side
    // face's lambda_f (NaN: the same).
    double lambda_f_left = std::nan("");
};

ColumnTerms terms_of(const EquilibriumCase& c, double weight) {
    ColumnTerms t;
    const double tx = std::tan(c.alpha_x), ty = std::tan(c.alpha_y);
    t.weight = weight;
    t.pore_force = c.pore_force;
    t.cohesion_force = c.cohesion_force;
    t.tan_phi = c.tan_phi;
    t.cos_delta = 1.0 / std::sqrt(1.0 + tx * tx + ty * ty);
    t.sin_ay = std::sin(c.alpha_y);
    t.cos_ay = std::cos(c.alpha_y);
    t.tan_ay = ty;
    return t;
}

class ColumnEquilibrium : public ::testing::TestWithParam<EquilibriumCase> {};

// Forces on the column, with E_L = 50 pushing toward +Y on its toe-side face,
// the shear lambda f_L E_L upward on it and lambda f_R E_R downward on the
// head-side face:
// Y: E_L - E_R - N cos d tan ay + S cos ay - (kh + k) W = 0
// Z: N cos d + S sin ay - W - k W tan ay + lambda f_L E_L - lambda f_R E_R = 0
// S = (cA + (N - U) tan phi) / F.
TEST_P(ColumnEquilibrium, ForceChangeAndNormalForceBalanceTheColumn) {
    const EquilibriumCase& c = GetParam();
    const double w = 400, e_left = 50;
    const double lf_left = std::isnan(c.lambda_f_left) ? c.lambda_f : c.lambda_f_left;
    const ColumnTerms t = terms_of(c, w);
    const ColumnFactors e = column_factors(t, c.fs, c.lambda_f, c.kh);
    const double lambda_df = c.lambda_f - lf_left;
    const double de = interslice_change(t, e, c.fs, c.k) + face_shear_share(e, lambda_df) * e_left;
    const double n = base_normal_force(t, e, c.fs, c.kh, c.k, de, c.lambda_f * de + lambda_df * e_left);
    const double e_right = e_left + de;
    const double s = (c.cohesion_force + (n - c.pore_force) * c.tan_phi) / c.fs;
    const double along_y = e_left - e_right - n * t.cos_delta * t.tan_ay + s * t.cos_ay - (c.kh + c.k) * w;
    const double along_z =
        n * t.cos_delta + s * t.sin_ay - w - c.k * w * t.tan_ay + lf_left * e_left - c.lambda_f * e_right;
    ASSERT_TRUE(std::isfinite(n) && std::isfinite(de));
    // Where n_alpha is too small to divide by, the Y equation holds to within
    // n_alpha N; the Z equation always holds.
    const double y_tolerance = std::fabs(e.n_alpha) <= kSmallNAlpha ? 1e-4 * std::fabs(n) + 1e-9 : 1e-9 * w;
    EXPECT_NEAR(along_y, 0.0, y_tolerance) << "N " << n << " dE " << de;
    EXPECT_NEAR(along_z, 0.0, 1e-9 * w) << "N " << n << " dE " << de;
}

// Angles at which n_alpha = cos d tan ay - cos ay tan phi / F is just above and
// just below the 0.0001 below which the factors take their limits (one row:
// n_alpha = sin ay - cos ay tan phi / F).
double alpha_for_n_alpha(double n_alpha, double tan_phi, double fs) {
    // sin a - cos a t = n with t = tan phi / F: sin(a - b) cos b... solve by Newton.
    double a = std::atan(tan_phi / fs);
    for (int i = 0; i < 50; ++i) {
        const double g = std::sin(a) - std::cos(a) * tan_phi / fs - n_alpha;
        const double dg = std::cos(a) + std::sin(a) * tan_phi / fs;
        a -= g / dg;
    }
    return a;
}
const double kTan30 = std::tan(30 * 3.14 / 180);
const double kAbove = alpha_for_n_alpha(1.5e-4, kTan30, 1.4);
const double kBelow = alpha_for_n_alpha(0.5e-4, kTan30, 1.4);

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnEquilibrium,
    ::testing::Values(EquilibriumCase{"rising_base", 0, 0.4, kTan30, 120, 80, 1.4, 0.3, 0, 0},
                      EquilibriumCase{"toe_base", 0, -0.5, kTan30, 120, 80, 1.4, 0.3, 0.1, 0.02},
                      EquilibriumCase{"flat_base", 0, 0, kTan30, 120, 80, 0.9, 0.5, 0.1, -0.03},
                      // phi = 0 on a flat base: n_alpha = 0 exactly.
                      EquilibriumCase{"flat_cohesive", 0, 0, 0, 120, 0, 0.9, 0.5, 0.2, 0.01},
                      EquilibriumCase{"three_dimensional", 0.3, 0.35, kTan30, 120, 80, 1.2, 0.25, 0.05, 0.01},
                      EquilibriumCase{"n_alpha_just_above", 0, kAbove, kTan30, 120, 80, 1.4, 0.3, 0.1, 0.01},
                      EquilibriumCase{"n_alpha_just_below", 0, kBelow, kTan30, 120, 80, 1.4, 0.3, 0.1, 0.01},
                      // Faces with their own shears (Morgenstern-Price).
                      EquilibriumCase{"faces_rising_base", 0, 0.4, kTan30, 120, 80, 1.4, 0.3, 0, 0, 0.1},
                      EquilibriumCase{"faces_toe_base", 0, -0.5, kTan30, 120, 80, 1.4, 0.2, 0.1, 0.02, 0.45},
                      EquilibriumCase{"faces_three_dimensional", 0.3, 0.35, kTan30, 120, 80, 1.2, 0.5, 0.05, 0.01, 0.3},
                      EquilibriumCase{"faces_flat_cohesive", 0, 0, 0, 120, 0, 0.9, 0.5, 0.2, 0.01, 0.25},
                      EquilibriumCase{"faces_n_alpha_just_below", 0, kBelow, kTan30, 120, 80, 1.4, 0.3, 0.1, 0.01,
                                      0.6}),
    [](const auto& info) { return std::string(info.param.name); });

// Just inside and just outside the limit of n_alpha the normal force is nearly
// the same: no jump where the factors switch to their limits.
TEST(ColumnNormalForce, ContinuousWhereTheFactorsTakeTheirLimits) {
    const double w = 400;
    double n[2];
    double angles[2] = {kAbove, kBelow};
    for (int s = 0; s < 2; ++s) {
        EquilibriumCase c{"", 0, angles[s], kTan30, 120, 80, 1.4, 0.3, 0.1, 0.01};
        const ColumnTerms t = terms_of(c, w);
        const ColumnFactors e = column_factors(t, c.fs, c.lambda_f, c.kh);
        const double de = interslice_change(t, e, c.fs, c.k);
        n[s] = base_normal_force(t, e, c.fs, c.kh, c.k, de, c.lambda_f * de);
    }
    EXPECT_NEAR(n[0], n[1], 1e-3 * std::fabs(n[0]));
    EXPECT_GT(n[0], 100.0);
}

// A flat base in a purely cohesive material: dE = cA / F - (kh + k) W, and
// from the column's vertical equilibrium N = W + lambda f dE.
TEST(ColumnNormalForce, FlatCohesiveBase) {
    ColumnTerms t;
    t.weight = 200;
    t.cohesion_force = 30;
    const ColumnFactors e = column_factors(t, 1.5, 0.4, 0.1);
    EXPECT_EQ(e.n_alpha, 0.0);
    EXPECT_EQ(e.e0, 0.1);
    EXPECT_EQ(e.e1, 1.0);
    EXPECT_EQ(e.e2, 1.0);
    const double de = interslice_change(t, e, 1.5, 0.05);
    EXPECT_DOUBLE_EQ(de, 30 / 1.5 - 0.15 * 200);
    EXPECT_DOUBLE_EQ(base_normal_force(t, e, 1.5, 0.1, 0.05, de, 0.4 * de), 200 + 0.4 * de);
    // With its own shear on each face, N = W + X_R - X_L.
    EXPECT_DOUBLE_EQ(base_normal_force(t, e, 1.5, 0.1, 0.05, de, 7.5), 207.5);
}

// A divisor of (nearly) 0 keeps its sign and a size of 1e-9; a zero of either
// sign, and a NaN, count as positive.
TEST(InterfaceValues, GuardedDivisor) {
    const double nan = std::nan("");
    const struct {
        double d, guarded;
    } cases[] = {{0.5, 0.5},      {-0.5, -0.5}, {1e-9, 1e-9}, {-1e-9, -1e-9}, {2e-10, 1e-9},
                 {-2e-10, -1e-9}, {0.0, 1e-9},  {-0.0, 1e-9}, {nan, 1e-9},    {-nan, 1e-9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(interslice_guarded(c.d), c.guarded);
    }
}

// Where n_alpha is 0 the factors take their limits and the normal force comes
// from the column's vertical equilibrium, however the column's other values
// would make the Y equation's terms (here 0 / 0 for q and N).
TEST(ColumnNormalForce, FlatFrictionlessBaseWithoutLoadTakesTheLimits) {
    ColumnTerms t;
    t.weight = 0;
    t.cos_delta = 0;  // m_alpha = 0 as well: q = 0 / 0
    const ColumnFactors e = column_factors(t, 1.2, 0.3, 0.15);
    EXPECT_EQ(e.n_alpha, 0.0);
    EXPECT_EQ(e.e0, 0.15);
    EXPECT_EQ(e.e1, 1.0);
    EXPECT_EQ(e.e2, 1.0);
    const double de = interslice_change(t, e, 1.2, 0.05);
    EXPECT_EQ(de, 0.0);
    // N m_alpha = W + k W tan ay + lambda f dE - (cA - U tan phi) sin ay / F =
    // 0, over a guarded m_alpha of 1e-9.
    EXPECT_EQ(base_normal_force(t, e, 1.2, 0.15, 0.05, de, 0.3 * de), 0.0);
}

// The line of thrust: y_R E_R must make the moments about the centre of the
// base vanish: E_L at y_L on the toe-side face (pushing +Y), E_R at y_R on the
// head-side face (pushing -Y), the shears lambda f E at half the width dy on
// either side (up on the toe side, down on the head side), and the body force
// (kh + k) W toward -Y at half the height.
TEST(ThrustLine, BalancesTheMomentsAboutTheBase) {
    struct Row {
        double e_left, y_left, e_right, w, h, kh, k, lambda_f, dy;
    };
    const Row rows[] = {{10, 2, 12, 100, 5, 0.1, 0.05, 0.3, 2},
                        {0, 0, 4, 40, 2, 0.2, 0, 5.5, 1},
                        {25, 1.5, 18, 300, 6, 0, -0.02, 0.8, 0.5}};
    for (const Row& r : rows) {
        const double m0 = thrust_line_moment(r.e_left, r.y_left, r.e_right, r.w, r.h, r.kh, r.k, r.lambda_f, r.dy);
        const double y_right = m0 / r.e_right;
        // Moments about the base centre, counter-clockwise from +Y toward +Z:
        // a force (fy, fz) at (ry, rz) gives ry fz - rz fy.
        double m = 0;
        m += -r.y_left * r.e_left;                  // E_L at (-dy/2, y_L), +Y
        m += -y_right * -r.e_right;                 // E_R at (+dy/2, y_R), -Y
        m += -r.dy / 2 * (r.lambda_f * r.e_left);   // X_L up at -dy/2
        m += r.dy / 2 * -(r.lambda_f * r.e_right);  // X_R down at +dy/2
        m += -(r.h / 2) * -((r.kh + r.k) * r.w);    // body force at h/2, -Y
        EXPECT_NEAR(m, 0.0, 1e-9 * r.w);
    }
    // By hand: 10 x 2 - 0.15 x 100 x 2.5 + 22 x 0.3 x 1 = -10.9.
    EXPECT_DOUBLE_EQ(thrust_line_moment(10, 2, 12, 100, 5, 0.1, 0.05, 0.3, 2), -10.9);
    // Each face with its own shear: X_L = 0.1 x 10 = 1 on the toe side and
    // X_R = 0.3 x 12 = 3.6 on the head side, 10 x 2 - 37.5 + 4.6 x 1 = -12.9;
    // with the same shears as above, the same moment.
    EXPECT_DOUBLE_EQ(thrust_line_moment_of_shears(10, 2, 1, 3.6, 100, 5, 0.1, 0.05, 2), -12.9);
    EXPECT_DOUBLE_EQ(thrust_line_moment_of_shears(10, 2, 3, 3.6, 100, 5, 0.1, 0.05, 2), -10.9);
}

TEST(InterfaceValues, EffectiveForceRowCoefficientAndLocalFactor) {
    // 100 less the water force u^2 dx / (2 gamma_w) = 19.62^2 x 2 / 19.62 = 39.24.
    EXPECT_NEAR(effective_interslice_force(100, 19.62, 2, 9.81), 60.76, 1e-9);
    // k = (A + B - T) / C; nothing to balance without A or C.
    EXPECT_DOUBLE_EQ(row_force_coefficient(-10, 4, 20, -3), -0.15);
    EXPECT_EQ(row_force_coefficient(0, 4, 20, -3), 0.0);
    EXPECT_EQ(row_force_coefficient(-10, 4, 0, -3), 0.0);
    // A chain marched from the toe, E = P - T H - k Q at its head: k = (P - T
    // H) / Q, (-6 + 3 x 0.5) / 20 = -0.225; with H = 1, P = A + B, Q = C it is
    // the coefficient above.
    EXPECT_DOUBLE_EQ(chain_force_coefficient(-10, -6, 20, 0.5, -3), -0.225);
    EXPECT_DOUBLE_EQ(chain_force_coefficient(-10, -6, 20, 1, -3), row_force_coefficient(-10, 4, 20, -3));
    EXPECT_EQ(chain_force_coefficient(0, -6, 20, 0.5, -3), 0.0);
    EXPECT_EQ(chain_force_coefficient(-10, -6, 0, 0.5, -3), 0.0);
    // (W cos a tan phi + cA) / (W (sin a + kh cos a)) with sin a 0.6, cos a 0.8.
    ColumnTerms t;
    t.weight = 100;
    t.cohesion_force = 20;
    t.tan_phi = 0.5;
    t.sin_ay = 0.6;
    t.cos_ay = 0.8;
    EXPECT_NEAR(spencer_local_factor(t, 0.1), (100 * 0.8 * 0.5 + 20) / (100 * (0.6 + 0.08)), 1e-6);
    t.sin_ay = 0;
    t.cos_ay = 1;
    EXPECT_EQ(spencer_local_factor(t, 0), 100.0f);
}

}  // namespace
}  // namespace vek
