// The column model: per-column quantities checked against values worked out by
// hand from the geometry, the layers and the materials.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "column_fixture.h"

namespace vek {
namespace {

using test::Grid;
using test::make_project;
using test::set_material;

constexpr float kDegToRad = 3.14f / 180.0f;

// One row of five columns 2 apart (plan area 1 x 2): layer 1 (top at 5) under
// layer 2 (ground at 10), a piezometric surface at 8. Only column 3 is active.
std::unique_ptr<State> one_column_project(float zs, float alpha_y) {
    Grid g;
    g.rows = 1;
    g.cols = 5;
    g.ymin = 0;
    g.ymax = 8;
    g.layers = 2;
    g.piezos = 1;
    g.discontinuities = 1;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 5.0; });
    test::set_surface(*st, 2, [](double, double) { return 10.0; });
    test::set_surface(*st, 3, [](double, double) { return 8.0; });
    test::set_surface(*st, 4, [](double, double) { return 10.0; });
    st->surface_elevation(1, 3, 4) = zs;
    test::set_inclination_y(*st, 1, 3, alpha_y);
    set_material(*st, 1, 20, 10, 30);
    set_material(*st, 2, 18, 5, 25);
    set_material(*st, 3, 0, 1, 10);  // discontinuity 1
    st->moment_centre_y = -10;
    st->moment_centre_z = 20;
    return st;
}

struct ColumnCase {
    const char* name;
    float zs, alpha_y;
    float pore1, bbar1, pore2, bbar2;
    int discontinuity;
    double sigma_v;  // total vertical stress at the base, by hand
    int layer;
    double u;  // pore pressure, by hand
    double cohesion;
    double friction;  // degrees, of the strength material
};

class ColumnQuantities : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnQuantities, MatchHandValues) {
    const ColumnCase& c = GetParam();
    auto st = one_column_project(c.zs, c.alpha_y);
    st->material_pore_pressure(1) = c.pore1;
    st->material_bbar(1) = c.bbar1;
    st->material_pore_pressure(2) = c.pore2;
    st->material_bbar(2) = c.bbar2;
    st->material_pore_pressure(3) = 0.25f;
    st->col_discontinuity(1, 3) = static_cast<std::int16_t>(c.discontinuity);
    solve_bishop_janbu(*st);

    const double plan_area = 2.0;  // grid_dx 1 (one row) x grid_dy 2
    EXPECT_NEAR(st->col_weight(1, 3), c.sigma_v * plan_area, 1e-3);
    EXPECT_EQ(st->col_base_material(1, 3), static_cast<float>(c.layer));
    EXPECT_NEAR(st->col_pore_pressure(1, 3), c.u, 1e-3);
    EXPECT_NEAR(st->col_cohesion(1, 3), c.cohesion, 1e-6);
    // One row: no lateral component, the true dip is the slope along Y.
    EXPECT_EQ(st->col_normal_component_x(1, 3), 0.0f);
    EXPECT_NEAR(st->col_base_dip_cosine(1, 3), std::cos(c.alpha_y), 1e-6);
    EXPECT_NEAR(st->col_base_area(1, 3), plan_area / std::cos(c.alpha_y), 1e-5);
    EXPECT_NEAR(st->col_moment_arm_y(1, 3), 4.0 - (-10.0), 1e-6);
    // Inactive neighbours hold nothing.
    EXPECT_EQ(st->col_weight(1, 2), 0.0f);
    EXPECT_EQ(st->col_base_area(1, 4), 0.0f);
    EXPECT_EQ(st->slide_volume, static_cast<float>((10.0 - c.zs) * plan_area));
    // Local factor of safety (W cos a tan phi + c A) / (W sin a), 100 on a flat base.
    const double w = c.sigma_v * plan_area, a = c.alpha_y;
    const double t = std::tan(static_cast<double>(kDegToRad * static_cast<float>(c.friction)));
    const double local =
        a == 0 ? 100.0 : (w * std::cos(a) * t + c.cohesion * plan_area / std::cos(a)) / (w * std::sin(a));
    EXPECT_NEAR(st->col_local_fs(1, 3), local, 1e-5 * std::fabs(local));
}

INSTANTIATE_TEST_SUITE_P(HandWorked, ColumnQuantities,
                         ::testing::Values(
                             // 18 x 5 above the layer boundary, 20 x 2 below it; ru 0.5 gives half of it.
                             ColumnCase{"ru_in_lower_layer", 3, 0.3f, 0.5f, 0, 0, 0, 0, 130, 1, 65, 10, 30},
                             // A base exactly on the boundary lies in the layer below it.
                             ColumnCase{"base_on_boundary", 5, 0, 0.5f, 0, 0, 0, 0, 90, 1, 45, 10, 30},
                             // The lowest layer goes on downward, counted once however deep
                             // the base: 18 x 5, then 20 x 10010 (or 20 x 10005).
                             ColumnCase{"base_far_below", -10005, 0.3f, 0.5f, 0, 0, 0, 0, 200290, 1, 100145, 10, 30},
                             ColumnCase{"base_at_minus_10000", -10000, 0.3f, 0.5f, 0, 0, 0, 0, 200190, 1, 100095, 10,
                                        30},
                             ColumnCase{"base_in_top_layer", 7, -0.2f, 0, 0, 0.5f, 0, 0, 54, 2, 27, 5, 25},
                             // Piezometric surface 1 at 8: 5 m of water over the base.
                             ColumnCase{"piezometric", 3, 0.3f, -1, 0, 0, 0, 0, 130, 1, 5 * 9.81, 10, 30},
                             // B-bar adds the load of the whole top layer: 5 x 18 x 0.5.
                             ColumnCase{"piezometric_bbar", 3, 0.3f, -1, 0.5f, 0, 0, 0, 130, 1, 5 * 9.81 + 45, 10, 30},
                             // A base in the top layer gets no B-bar term.
                             ColumnCase{"bbar_top_layer", 7, 0, 0, 0, -1, 0.5f, 0, 54, 2, 1 * 9.81, 5, 25},
                             // A piezometric surface below the base gives no suction.
                             ColumnCase{"piezometric_below_base", 9, 0, 0, 0, -1, 0, 0, 18, 2, 0, 5, 25},
                             // The discontinuity governs strength and pore pressure (ru 0.25).
                             ColumnCase{"discontinuity", 3, 0.3f, 0.5f, 0, 0, 0, 1, 130, 1, 32.5, 1, 10},
                             // A discontinuity number beyond those defined names nothing.
                             ColumnCase{"undefined_discontinuity", 3, 0.3f, 0.5f, 0, 0, 0, 7, 130, 1, 65, 10, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The piezometric surface a negative pore pressure entry names: its magnitude
// rounded half to even, of whichever material governs the base (here the base
// layer's and the discontinuity's), and a warning once where it names none.
TEST(ColumnModel, PiezometricEntryRoundsHalfToEven) {
    struct Case {
        float entry;
        int discontinuity;
        double u;  // by hand: 5 m of water over the base, or none
        bool warned;
    };
    const Case cases[] = {
        {-1.4f, 0, 5 * 9.81, false},  // surface 1
        {-0.6f, 0, 5 * 9.81, false},  // 0.6 rounds to 1
        {-0.5f, 0, 0, true},          // half rounds to the even 0: no surface
        {-1.5f, 0, 0, true},          // half rounds to the even 2: not defined
        {-1.4f, 1, 5 * 9.81, false},  // the discontinuity's entry governs
        {-2.5f, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << ", discontinuity " << c.discontinuity);
        auto st = one_column_project(3, 0.3f);
        (c.discontinuity == 0 ? st->material_pore_pressure(1) : st->material_pore_pressure(3)) = c.entry;
        st->col_discontinuity(1, 3) = static_cast<std::int16_t>(c.discontinuity);
        solve_bishop_janbu(*st);
        EXPECT_NEAR(st->col_pore_pressure(1, 3), c.u, 1e-4);
        bool warned = false;
        for (int n = 1; n <= st->solution_message_count; ++n)
            warned = warned || st->solution_messages(n).find("NAMES NO PIEZOMETRIC SURFACE") != std::string::npos;
        EXPECT_EQ(warned, c.warned);
    }
}

// The local factor of safety of a base, (W cos a tan phi + c A) / (W (sin a +
// kh / cos a)), with and without an earthquake load, 100 where the divisor is
// 0 (a level base, its angle +0 or -0, without one).
TEST(ColumnModel, LocalFactorOfSafetyWithAndWithoutEarthquake) {
    struct Case {
        float alpha_y;
        double kh;
    };
    const Case cases[] = {{0.3f, 0}, {-0.2f, 0}, {0.0f, 0}, {-0.0f, 0}, {0.3f, 0.1}, {-0.2f, 0.1}, {-0.0f, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.alpha_y << ", kh " << c.kh);
        auto st = one_column_project(3, c.alpha_y);
        st->earthquake_acceleration = static_cast<float>(c.kh);
        solve_bishop_janbu(*st);
        // 18 x 5 above the layer boundary at 5, 20 x 2 below it, on a plan area of 2.
        const double w = 130.0 * 2.0, a = c.alpha_y;
        const double t = std::tan(static_cast<double>(kDegToRad * 30.0f));
        const double divisor = w * (std::sin(a) + c.kh / std::cos(a));
        const double local = divisor == 0 ? 100.0 : (w * std::cos(a) * t + 10.0 * 2.0 / std::cos(a)) / divisor;
        EXPECT_NEAR(st->col_local_fs(1, 3), local, 1e-5 * std::fabs(local));
        EXPECT_NEAR(st->col_base_area(1, 3), 2.0 / std::cos(a), 1e-5);
    }
}

TEST(ColumnModel, ThreeDimensionalBaseGeometry) {
    Grid g;
    g.rows = 3;
    g.cols = 5;
    g.xmin = 0;
    g.xmax = 4;  // dx 2
    g.ymin = 0;
    g.ymax = 12;  // dy 3
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 10.0; });
    test::set_surface(*st, 2, [](double, double) { return 10.0; });
    st->surface_elevation(2, 3, 2) = 4;
    const float ax = 0.2f, ay = 0.3f;
    test::set_inclinations(*st, 2, 3, ax, ay);
    set_material(*st, 1, 20, 10, 30);
    st->moment_centre_y = -5;
    st->moment_centre_z = 20;
    solve_bishop_janbu(*st);

    // The true area of a plane over a plan area: plan area x sqrt(1 + tan^2 ax + tan^2 ay).
    const double tx = std::tan(static_cast<double>(ax)), ty = std::tan(static_cast<double>(ay));
    const double secant = std::sqrt(1 + tx * tx + ty * ty);
    EXPECT_NEAR(st->col_base_area(2, 3), 6.0 * secant, 1e-5);
    EXPECT_NEAR(st->col_base_dip_cosine(2, 3), 1.0 / secant, 1e-6);
    EXPECT_NEAR(st->col_normal_component_x(2, 3), tx / secant, 1e-6);
    EXPECT_NEAR(st->col_weight(2, 3), 20.0 * 6.0 * 6.0, 1e-3);
    EXPECT_FLOAT_EQ(st->positive_lateral_slope_weight, st->col_weight(2, 3));
    EXPECT_EQ(st->zero_lateral_slope_weight, 0.0f);
}

TEST(ColumnModel, ActiveThresholdIsOneThousandthAsFloats) {
    EXPECT_FALSE(column_is_active(10.0f, 10.0f));
    EXPECT_FALSE(column_is_active(0.0009f, 0.0f));
    EXPECT_TRUE(column_is_active(0.001f, 0.0f));
    EXPECT_TRUE(column_is_active(0.0f, 0.001f));
    EXPECT_TRUE(column_is_active(5.0f, 10.0f));
}

// ---- Strength of the base, material by material ----------------------------

struct StrengthCase {
    const char* name;
    std::int16_t type;
    float cohesion, friction, cohesion_v, friction_v;
    float a, b, sc, d;
    float cos_delta, sigma;
    double phi, c;  // expected, radians and stress
};

class ColumnBaseStrength : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(ColumnBaseStrength, FollowsTheMaterialRule) {
    const StrengthCase& k = GetParam();
    auto st = std::make_unique<State>();
    st->deg_to_rad = kDegToRad;
    st->material_type(4) = k.type;
    st->material_cohesion(4) = k.cohesion;
    st->material_friction_angle(4) = k.friction;
    st->material_cohesion_vertical(4) = k.cohesion_v;
    st->material_friction_angle_vertical(4) = k.friction_v;
    st->material_coefficient_a(4) = k.a;
    st->material_coefficient_b(4) = k.b;
    st->material_uniaxial_strength(4) = k.sc;
    st->material_coefficient_d(4) = k.d;
    const ColumnStrength s = column_strength(*st, 4, k.cos_delta, k.sigma);
    EXPECT_TRUE(std::isfinite(s.phi) && std::isfinite(s.cohesion));
    EXPECT_NEAR(s.phi, k.phi, 1e-6);
    EXPECT_NEAR(s.cohesion, k.c, 1e-4 * std::max(1.0, std::fabs(k.c)));
}

// Anisotropic values on a base dipping 45 degrees (cos^2 = 1/2), by hand:
// phi = phiv / sqrt(1 - 1/2 (1 - (phiv/phih)^2)) with phih 30, phiv 20.
const double kAnisoPhi = kDegToRad * 20.0 / std::sqrt(1.0 - 0.5 * (1.0 - (20.0 / 30.0) * (20.0 / 30.0)));
const double kAnisoC = 5.0 / std::sqrt(1.0 - 0.5 * (1.0 - 0.25));
// Non-linear: tau = a sc (s + D)^b with a 0.5, b 0.5, sc 100, D 0.1 at sigma 50:
// s + D = 0.6, tau = 50 sqrt(0.6), slope = 0.25 / sqrt(0.6).
const double kNlTau = 50.0 * std::sqrt(0.6);
const double kNlSlope = 0.25 / std::sqrt(0.6);

INSTANTIATE_TEST_SUITE_P(
    Materials, ColumnBaseStrength,
    ::testing::Values(StrengthCase{"coulomb", 1, 12, 30, 0, 0, 0, 0, 0, 0, 0.8f, 0, kDegToRad * 30.0f, 12},
                      StrengthCase{"water", 5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
                      // A Hard Layer base takes the Coulomb rule with its own values.
                      StrengthCase{"hard_layer", 4, 200, 90, 0, 0, 0, 0, 0, 0, 1, 0, kDegToRad * 90.0f, 200},
                      StrengthCase{"anisotropic_horizontal", 2, 10, 30, 5, 20, 0, 0, 0, 0, 1, 0, kDegToRad * 30.0, 10},
                      StrengthCase{"anisotropic_vertical", 2, 10, 30, 5, 20, 0, 0, 0, 0, 0, 0, kDegToRad * 20.0, 5},
                      StrengthCase{"anisotropic_45", 2, 10, 30, 5, 20, 0, 0, 0, 0, 0.70710678f, 0, kAnisoPhi, kAnisoC},
                      StrengthCase{"anisotropic_equal", 2, 7, 25, 7, 25, 0, 0, 0, 0, 0.6f, 0, kDegToRad * 25.0, 7},
                      StrengthCase{"anisotropic_zero_vertical", 2, 7, 25, 0, 0, 0, 0, 0, 0, 0.6f, 0, 0, 0},
                      StrengthCase{"nonlinear", 3, 0, 0, 0, 0, 0.5f, 0.5f, 100, 0.1f, 1, 50, std::atan(kNlSlope),
                                   kNlTau - 50.0 * kNlSlope},
                      // A negative normal stress counts as none: s = 0, s + D = 0.1.
                      StrengthCase{"nonlinear_tension", 3, 0, 0, 0, 0, 0.5f, 0.5f, 100, 0.1f, 1, -20,
                                   std::atan(0.25 / std::sqrt(0.1)),
                                   50.0 * std::sqrt(0.1) + 20.0 * 0.25 / std::sqrt(0.1)},
                      // Below the start of the curve (s + D < 0) the base has no strength.
                      StrengthCase{"nonlinear_below_curve", 3, 0, 0, 0, 0, 0.5f, 0.5f, 100, -0.5f, 1, 10, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- External forces ----------------------------------------------------------

struct ForceCase {
    const char* name;
    float x, y, z, horizontal, vertical;
    std::int16_t vertical_skipped, horizontal_skipped;
    int i, j;  // node that receives the vertical load (0: none)
};

class ColumnExternalForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ColumnExternalForce, AppliedWhereItActsOnTheMass) {
    const ForceCase& f = GetParam();
    Grid g;
    g.rows = 3;
    g.cols = 5;
    g.xmin = 0;
    g.xmax = 2;  // dx 1
    g.ymin = 0;
    g.ymax = 4;  // dy 1
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 10.0; });
    test::set_surface(*st, 2, [](double, double) { return 10.0; });
    for (int i = 1; i <= 3; ++i) st->surface_elevation(i, 3, 2) = 3;  // one column of mass per row
    set_material(*st, 1, 20, 10, 30);
    st->moment_centre_y = -5;
    st->moment_centre_z = 20;
    st->external_force_count = 1;
    st->external_force_point_x(1) = f.x;
    st->external_force_point_y(1) = f.y;
    st->external_force_point_z(1) = f.z;
    st->external_force_horizontal_component(1) = f.horizontal;
    st->external_force_vertical_component(1) = f.vertical;
    solve_bishop_janbu(*st);

    EXPECT_EQ(st->external_force_vertical_skipped(1), f.vertical_skipped);
    EXPECT_EQ(st->external_force_horizontal_skipped(1), f.horizontal_skipped);
    const double soil = 20.0 * 7.0;  // plan area 1
    for (int i = 1; i <= 3; ++i) {
        const double load = (i == f.i && 3 == f.j) ? f.vertical : 0.0;
        EXPECT_NEAR(st->col_weight(i, 3), soil + load, 1e-3) << "row " << i;
    }
    EXPECT_FLOAT_EQ(st->external_force_vertical, f.vertical_skipped ? 0.0f : f.vertical);
    EXPECT_FLOAT_EQ(st->external_force_horizontal, f.horizontal_skipped ? 0.0f : -f.horizontal);
    EXPECT_NEAR(st->slide_weight, 3 * soil + (f.vertical_skipped ? 0.0 : f.vertical), 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Loads, ColumnExternalForce,
                         ::testing::Values(
                             // Half-way between nodes the nearest even whole number wins: 0.5 gives 0 and
                             // 1.5 and 2.5 give 2, so x 1.5 is row 3 and x 0.5 row 1, y 1.5 and 2.5 column 3.
                             ForceCase{"half_node_up", 1.5f, 2.5f, 5, 50, 100, 0, 0, 3, 3},
                             ForceCase{"half_node_down", 0.5f, 1.5f, 5, 50, 100, 0, 0, 1, 3},
                             ForceCase{"outside_grid", -1.0f, 2.0f, 5, 50, 100, 1, 1, 0, 0},
                             ForceCase{"below_sliding_surface", 1.0f, 2.0f, 1, 50, 100, 1, 1, 0, 0},
                             // Above the ground: the weight is applied, but no column holds the point.
                             ForceCase{"above_ground", 2.0f, 2.0f, 12, 50, 100, 0, 1, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Clearing a stretch of inactive columns gives what clearing them one by one
// gives: every per-column result +0 (a -0 too), col_base_material kept, and the
// columns outside the stretch untouched.
TEST(ColumnModel, ClearingAStretchOfInactiveColumns) {
    struct Case {
        const char* name;
        int first, last;
        float value;  // written into every per-column result of columns 2..6
    };
    const Case cases[] = {
        {"values", 2, 6, 3.5f},           {"negative zeros", 2, 6, -0.0f}, {"zeros", 2, 6, 0.0f},
        {"part of the row", 3, 5, -1.0f}, {"one column", 4, 4, 7.0f},      {"none", 5, 4, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        g.rows = 2;
        g.cols = 7;
        g.xmax = 1;
        auto st = make_project(g);
        ColumnGrid<float>* results[] = {&st->col_weight,        &st->col_cohesion,       &st->col_base_area,
                                        &st->col_pore_pressure, &st->col_friction_angle, &st->col_base_dip_cosine,
                                        &st->col_normal_stress, &st->col_moment_arm_y,   &st->col_normal_component_x,
                                        &st->col_local_fs};
        for (int j = 2; j <= 6; ++j) {
            for (ColumnGrid<float>* r : results) (*r)(2, j) = c.value;
            st->col_base_material(2, j) = 2.0f;
            st->col_result_spans.mark(2, j);  // as a solution marks what it writes
        }
        clear_inactive_columns(*st, 2, c.first, c.last);
        for (int j = 2; j <= 6; ++j) {
            const bool cleared = j >= c.first && j <= c.last;
            for (ColumnGrid<float>* r : results) {
                const float v = (*r)(2, j);
                if (cleared) {
                    EXPECT_EQ(v, 0.0f) << "column " << j;
                    EXPECT_FALSE(std::signbit(v)) << "column " << j;
                } else {
                    EXPECT_EQ(std::memcmp(&v, &c.value, sizeof v), 0) << "column " << j;
                }
            }
            EXPECT_EQ(st->col_base_material(2, j), 2.0f);
        }
    }
}

}  // namespace
}  // namespace vek
