// Spencer's and the Morgenstern-Price method against values worked out
// independently: the published two-dimensional example of Fredlund and Krahn
// (1977), a separate slice-by-slice solution of force and moment equilibrium
// written here, and a small slope whose solution is worked out by hand; and
// invariances that catch scaling and sign faults.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "analysis/solution_port.h"
#include "analysis/spencer.h"
#include "column_fixture.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "slope_fixtures.h"
#include "solution_services.h"
#include "textbook_spencer.h"

namespace vek {
namespace {

using test::exact_message;
using test::Services;

using test::count_of;
using test::fk_ground;
using test::Grid;
using test::make_project;
using test::messages_of;
using test::set_material;

constexpr double kDegToRad = 3.14 / 180.0;  // the program's conversion, as a double

// ---- An independent two-dimensional solution (textbook_spencer.h) -----------

using test::textbook::RefProblem;
using test::textbook::RefSlice;
using test::textbook::RefSolution;
using test::textbook::solve_reference;

// The slices of the active columns of row `i` of a solved-to-be project, as the
// column model defines them: weight from the layer walk, true base area, pore
// pressure from ru, Coulomb strength, and the interslice function of the method.
RefProblem reference_of(const State& st, int i, double unit_weight, double c, double phi_deg, double ru,
                        bool half_sine) {
    RefProblem p;
    p.yc = st.moment_centre_y;
    p.zc = st.moment_centre_z;
    p.kh = st.earthquake_acceleration;
    const int ns = st.surface_count, nl = st.layer_count;
    const double dy = st.grid_dy, dx = st.grid_dx;
    // The interslice function: a half sine over the columns that hold mass,
    // on the faces between them.
    int first = 0, last = 0;
    for (int j = 1; j <= st.grid_cols; ++j) {
        if (st.surface_elevation(i, j, nl) - st.surface_elevation(i, j, ns) > 0) {
            if (first == 0) first = j;
            last = j;
        }
    }
    for (int j = 1; j <= st.grid_cols; ++j) {
        const double zs = st.surface_elevation(i, j, ns), zg = st.surface_elevation(i, j, nl);
        if (std::fabs(zg - zs) < 0.001) continue;
        RefSlice s;
        s.y = test::node_y(st, j);
        s.zs = zs;
        s.zg = zg;
        s.alpha = st.col_base_inclination_y(i, j);
        const double h = zg - zs;
        s.weight = unit_weight * h * dx * dy;
        s.area = dx * dy / std::cos(s.alpha);
        s.pore_force = ru * unit_weight * h * s.area;
        s.cohesion_force = c * s.area;
        s.tan_phi = std::tan(kDegToRad * phi_deg);
        p.slices.push_back(s);
    }
    test::textbook::set_face_functions(p.slices, half_sine, test::node_y(st, first), test::node_y(st, last), dy);
    return p;
}

// ---- The 2:1 slope of Fredlund and Krahn (1977) ------------------------------

// Mirrored to slide toward -Y (slope_fixtures.h); circle of radius 80 centred
// at Y = 50, Z = 90; c' 600 psf, phi' 20 degrees, 120 pcf, the same strength
// on vertical faces.
std::unique_ptr<State> fredlund_krahn(float ru, std::int16_t method, int cols = 1701) {
    auto st = test::fredlund_krahn_project(ru, method, cols);
    st->material_cohesion_vertical(1) = 600;
    st->material_friction_angle_vertical(1) = 20;
    return st;
}

struct FkCase {
    const char* name;
    float ru;
    std::int16_t method;
    double published;  // 0: no published value for this system's function
};

class SpencerFredlundKrahn : public ::testing::TestWithParam<FkCase> {};

TEST_P(SpencerFredlundKrahn, MatchesTheIndependentSolutionAndThePublishedValue) {
    const FkCase& k = GetParam();
    auto st = fredlund_krahn(k.ru, k.method);
    const RefSolution ref =
        solve_reference(reference_of(*st, 1, 120, 600, 20, k.ru, k.method == kAnalysisMorgensternPrice));
    ASSERT_TRUE(std::isfinite(ref.fs) && std::isfinite(ref.lambda));
    st->show_solution = kTrue;
    solve_spencer_morgenstern_price(*st);

    EXPECT_NEAR(st->factor_of_safety, ref.fs, 0.005 * ref.fs) << "independent " << ref.fs;
    EXPECT_NEAR(st->lambda_coefficient, ref.lambda, 0.02) << "independent " << ref.lambda;
    if (k.published > 0) {
        EXPECT_NEAR(st->factor_of_safety, k.published, 0.01 * k.published);
    }
    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_EQ(st->solution_message_count, 0);
    // Two dimensions: no lateral force, and the thrust line is followed.
    EXPECT_EQ(st->unbalanced_lateral_force, 0.0f);
    EXPECT_GT(st->thrust_acceptable_percent, 0.0f);
    EXPECT_LE(st->thrust_ratio_min, st->thrust_ratio_average);
    EXPECT_LE(st->thrust_ratio_average, st->thrust_ratio_max);
    EXPECT_GE(st->thrust_ratio_min, 0.0f);
    EXPECT_LE(st->thrust_ratio_max, 1.0f);
    EXPECT_LT(st->thrust_acceptable_percent, 100.0f);  // the last column never counts
    // The moment sums balance at the solution (relative to either sum).
    const double mr = st->moment_of_resisting_forces, md = st->moment_of_driving_forces;
    EXPECT_GT(mr, 0.0);
    EXPECT_NEAR(mr + md, 0.0, 0.01 * mr);
}

INSTANTIATE_TEST_SUITE_P(Published, SpencerFredlundKrahn,
                         ::testing::Values(FkCase{"spencer_dry", 0.0f, 3, 2.073},
                                           FkCase{"spencer_ru_025", 0.25f, 3, 1.761},
                                           FkCase{"half_sine_dry", 0.0f, 4, 0},
                                           FkCase{"half_sine_ru_025", 0.25f, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A slope solved by hand ------------------------------------------------------

// One row of six columns one unit apart; a flat sliding surface at 0 under
// columns 2..5 of heights 2, 2.5, 3.5 and 4 (columns 1 and 6 hold no mass), in
// a purely cohesive material (c 10, phi 0, 20 per unit volume) driven by an
// earthquake of 0.2 g. Layer 1 reaches up to 1, layer 2 (same weight) above it.
//
// With flat bases and phi = 0 every column has n_alpha = 0, so dE = cA/F -
// (kh + k) W and N = W + lambda dE (its vertical equilibrium). Force
// equilibrium: F = c sum A / (kh sum W) = 40 / 48. Then dE = 12 - 4 h: 4, 2,
// -2, -4, so E_R = 4, 6, 4, 0. About any axis the moments of c A / F and of
// kh W at the base cancel, leaving kh sum W h / 2 + lambda sum dE Y = 77 -
// 14 lambda: lambda = 5.5, wherever the axis lies.
//
// Line of thrust, y_R E_R = E_L y - kh W h / 2 + (E_L + E_R) lambda / 2:
// column 2: (0 - 8 + 11) / 4 = 0.75, r = 0.375; column 3: (3 - 12.5 + 27.5) / 6
// = 3, r = 1.2; column 4: (18 - 24.5 + 27.5) / 4 = 5.25, r = 1.5; column 5 is
// the last and has no face.
struct HandCase {
    const char* name;
    float yc, zc;
    float ru;
};

std::unique_ptr<State> hand_project(const HandCase& k) {
    Grid g;
    g.rows = 1;
    g.cols = 6;
    g.ymin = 0;
    g.ymax = 5;
    g.layers = 2;
    auto st = make_project(g);
    const double heights[] = {2, 2, 2.5, 3.5, 4, 4};
    for (int j = 1; j <= 6; ++j) {
        st->surface_elevation(1, j, 1) = 1;
        st->surface_elevation(1, j, 2) = static_cast<float>(heights[j - 1]);
        st->surface_elevation(1, j, 3) = (j == 1 || j == 6) ? static_cast<float>(heights[j - 1]) : 0.0f;
    }
    set_material(*st, 1, 20, 10, 0);
    set_material(*st, 2, 20, 10, 0);
    st->material_cohesion_vertical(1) = 20;
    st->material_friction_angle_vertical(1) = 30;
    st->material_cohesion_vertical(2) = 2;
    st->material_friction_angle_vertical(2) = 10;
    st->material_pore_pressure(1) = k.ru;
    st->earthquake_acceleration = 0.2f;
    st->moment_centre_y = k.yc;
    st->moment_centre_z = k.zc;
    st->analysis_method = kAnalysisSpencer;
    return st;
}

class SpencerHandWorked : public ::testing::TestWithParam<HandCase> {};

TEST_P(SpencerHandWorked, ForcesLineOfThrustAndIndices) {
    const HandCase& k = GetParam();
    auto st = hand_project(k);
    solve_spencer_morgenstern_price(*st);

    // F is within the secant's tolerance; the final iteration takes each row's
    // coefficient from the iteration before, whose F differs a little, so the
    // forces carry an error of that order.
    EXPECT_NEAR(st->factor_of_safety, 40.0 / 48.0, 1e-4);
    EXPECT_NEAR(st->lambda_coefficient, 5.5, 0.02);

    // Normal forces: W + lambda dE, summing to the weight (flat bases).
    const double h[] = {0, 0, 2, 2.5, 3.5, 4, 0};
    const double de[] = {0, 0, 4, 2, -2, -4, 0};
    const double er[] = {0, 0, 4, 6, 4, 0, 0};
    double normal_sum = 0;
    for (int j = 2; j <= 5; ++j) {
        const double n = 20 * h[j] + 5.5 * de[j];
        EXPECT_NEAR(st->col_normal_stress(1, j), n, 0.1) << "column " << j;
        normal_sum += st->col_normal_stress(1, j);
    }
    EXPECT_NEAR(normal_sum, 240.0, 0.1);

    // Effective interslice forces, E_R - u^2 / (2 gamma_w), u = ru 20 h.
    double effective[7] = {};
    for (int j = 2; j <= 5; ++j) {
        const double u = k.ru * 20 * h[j];
        effective[j] = er[j] - u * u / (2 * 9.81);
        EXPECT_NEAR(st->col_interslice_force(1, j), effective[j], 0.01) << "column " << j;
    }

    // Thrust line: only column 2 (r = 0.375) lies within 0..1, and in the middle third.
    EXPECT_NEAR(st->thrust_ratio_average, 0.375, 5e-3);
    EXPECT_NEAR(st->thrust_ratio_min, 0.375, 5e-3);
    EXPECT_NEAR(st->thrust_ratio_max, 0.375, 5e-3);
    EXPECT_NEAR(st->thrust_acceptable_percent, 2.0 / 12.0 * 100, 1e-3);
    EXPECT_NEAR(st->thrust_middle_third_percent, 2.0 / 12.0 * 100, 1e-3);

    // Vertical strength of the faces of columns 2..4, layer by layer: layer 1
    // from the base to 1 (c 20, phi 30), layer 2 above (c 2, phi 10).
    const double t1 = std::tan(kDegToRad * 30), t2 = std::tan(kDegToRad * 10);
    const double ratio_of[] = {0, 0, 0.375, 1.2, 1.5};
    double negative = 0, exceeded = 0;
    for (int j = 2; j <= 4; ++j) {
        double sb = 0, st_top = 0;
        if (effective[j] < 0) {
            negative += h[j];
        } else if (ratio_of[j] >= 0.3333 && ratio_of[j] < 0.5) {
            st_top = 6 * effective[j] / h[j] * (ratio_of[j] - 0.333);
            sb = 2 * effective[j] / h[j] - st_top;
        } else {
            sb = st_top = effective[j] / h[j];
        }
        const double grad = (sb - st_top) / h[j];
        const double strength =
            (20 + t1 * (sb - grad * 0.5)) * 1.0 + (2 + t2 * (sb - grad * (1 + h[j]) / 2)) * (h[j] - 1);
        const double ratio = strength / (5.5 * er[j]);
        EXPECT_NEAR(st->col_internal_strength_ratio(1, j), ratio, 5e-3 * ratio) << "column " << j;
        if (ratio < 1) exceeded += h[j];
    }
    EXPECT_EQ(st->col_internal_strength_ratio(1, 5), 0.0);  // the last column has no face
    EXPECT_NEAR(st->thrust_negative_percent, negative / 12 * 100, 1e-3);
    EXPECT_NEAR(st->vertical_strength_exceeded_percent, exceeded / 12 * 100, 1e-3);
    // Column 3 lacks vertical strength in both cases; with ru 0.2 column 4 has a
    // negative effective thrust.
    EXPECT_GT(st->vertical_strength_exceeded_percent, 0.0f);
    if (k.ru > 0) {
        EXPECT_NEAR(st->thrust_negative_percent, 3.5 / 12 * 100, 1e-3);
    }
    EXPECT_EQ(st->solution_message_count, 1);  // fewer than 40 columns
}

INSTANTIATE_TEST_SUITE_P(Cases, SpencerHandWorked,
                         ::testing::Values(HandCase{"axis_above", 0, 10, 0}, HandCase{"axis_behind", -7, 12, 0},
                                           HandCase{"pore_pressure", 3, 20, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same slope with a horizontal load of 8 toward +Y at elevation 1 on the
// column at Y = 3. Force equilibrium: -kh sum W + c sum A / F + 8 = 0, so
// F = 40 / (48 - 8) = 1. Each row then carries k = -8 / 240, so dE = 10 -
// (0.2 - 1/30) 20 h = 10/3, 5/3, -5/3, -10/3. The moments (the load's about
// the axis included) leave 77 - 8 x 1 + lambda sum dE Y = 69 - 35/3 lambda:
// lambda = 69 x 3 / 35.
TEST(SpencerHandWorkedLoad, HorizontalLoadEntersForceAndMoment) {
    for (float zc : {10.0f, 25.0f}) {
        auto st = hand_project({"load", -3, zc, 0});
        st->external_force_count = 1;
        st->external_force_point_x(1) = 0;
        st->external_force_point_y(1) = 3;
        st->external_force_point_z(1) = 1;
        st->external_force_horizontal_component(1) = 8;
        st->external_force_vertical_component(1) = 0;
        solve_spencer_morgenstern_price(*st);
        EXPECT_NEAR(st->factor_of_safety, 1.0, 1e-4);
        EXPECT_NEAR(st->lambda_coefficient, 69.0 * 3 / 35, 0.02);
        EXPECT_EQ(st->external_force_horizontal, -8.0f);
        EXPECT_EQ(st->external_force_horizontal_skipped(1), 0);
        EXPECT_NEAR(st->row_balance_coefficient(1), -8.0 / 240, 1e-4);
        const double de[] = {0, 0, 10.0 / 3, 5.0 / 3, -5.0 / 3, -10.0 / 3};
        const double h[] = {0, 0, 2, 2.5, 3.5, 4};
        for (int j = 2; j <= 5; ++j)
            EXPECT_NEAR(st->col_normal_stress(1, j), 20 * h[j] + 69.0 * 3 / 35 * de[j], 0.1) << "column " << j;
    }
}

// A non-linear base takes its tangent at the starting estimate W cos ax cos ay
// / A all through the solution, not at the final normal stress. Column 2:
// sigma = 20 x 2 = 40, s = 0.4, s + D = 0.5; tau = 0.5 x 100 x 0.5^0.5,
// slope 0.5 x 0.5 x 0.5^-0.5.
TEST(SpencerNonLinear, TangentAtTheStartingEstimate) {
    auto st = hand_project({"non_linear", 0, 10, 0});
    st->material_type(1) = kNonLinear;
    st->material_coefficient_a(1) = 0.5f;
    st->material_coefficient_b(1) = 0.5f;
    st->material_uniaxial_strength(1) = 100;
    st->material_coefficient_d(1) = 0.1f;
    solve_spencer_morgenstern_price(*st);
    ASSERT_GT(st->factor_of_safety, 0.0f);
    const double slope = 0.25 / std::sqrt(0.5), tau = 50 * std::sqrt(0.5);
    EXPECT_NEAR(st->col_friction_angle(1, 2), std::atan(slope), 1e-6);
    EXPECT_NEAR(st->col_cohesion(1, 2), tau - 40 * slope, 1e-4);
    // The final normal stress differs from the estimate it replaced.
    EXPECT_GT(std::fabs(st->col_normal_stress(1, 2) - 40.0f), 1.0f);
}

// ---- Invariances -------------------------------------------------------------------

// The circle of the Fredlund-Krahn slope extruded along X over `rows` rows
// `dx` apart, set directly (no ellipsoid ends).
std::unique_ptr<State> extruded(int rows, float dx, std::int16_t method) {
    Grid g;
    g.rows = rows;
    g.cols = 341;  // 0.5 apart
    g.xmin = 0;
    g.xmax = rows > 1 ? dx * static_cast<float>(rows - 1) : 0;
    g.ymin = 0;
    g.ymax = 170;
    g.water = 62.4f;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double y) { return fk_ground(y); });
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= st->grid_cols; ++j) {
            const double y = test::node_y(*st, j), d = y - 50;
            double zs = fk_ground(y);
            if (std::fabs(d) < 80) {
                const double lower = 90 - std::sqrt(80 * 80 - d * d);
                if (lower < zs) {
                    zs = lower;
                    test::set_inclination_y(*st, i, j, static_cast<float>(std::atan(d / std::sqrt(80 * 80 - d * d))));
                }
            }
            st->surface_elevation(i, j, 2) = static_cast<float>(zs);
        }
    }
    set_material(*st, 1, 120, 600, 20);
    st->material_cohesion_vertical(1) = 600;
    st->material_friction_angle_vertical(1) = 20;
    st->material_pore_pressure(1) = 0.25f;
    st->moment_centre_y = 50;
    st->moment_centre_z = 90;
    st->analysis_method = method;
    return st;
}

TEST(SpencerInvariance, CylinderAlongXGivesTheOneRowResult) {
    for (std::int16_t method : {3, 4}) {
        auto one = extruded(1, 1, method);
        solve_spencer_morgenstern_price(*one);
        auto narrow = extruded(4, 0.5f, method);
        solve_spencer_morgenstern_price(*narrow);
        auto wide = extruded(4, 2.0f, method);
        solve_spencer_morgenstern_price(*wide);
        ASSERT_GT(one->factor_of_safety, 1.0f);
        for (const State* s : {narrow.get(), wide.get()}) {
            EXPECT_NEAR(s->factor_of_safety, one->factor_of_safety, 1e-4 * one->factor_of_safety) << method;
            EXPECT_NEAR(s->lambda_coefficient, one->lambda_coefficient, 1e-3) << method;
            EXPECT_NEAR(s->thrust_negative_percent, one->thrust_negative_percent, 1e-3) << method;
            // Three dimensions: no thrust-line values.
            EXPECT_EQ(s->thrust_ratio_average, 0.0f);
            EXPECT_EQ(s->thrust_ratio_min, 1e9f);
            EXPECT_EQ(s->thrust_ratio_max, -1e9f);
            EXPECT_EQ(s->thrust_acceptable_percent, 0.0f);
            EXPECT_EQ(s->thrust_middle_third_percent, 0.0f);
        }
        // The row width scales forces and strengths alike: the strength ratios
        // and the share that lacks vertical strength do not change with it.
        EXPECT_NEAR(wide->vertical_strength_exceeded_percent, narrow->vertical_strength_exceeded_percent, 1e-3);
        for (int j = 1; j <= narrow->grid_cols; ++j) {
            const double a = narrow->col_internal_strength_ratio(2, j), b = wide->col_internal_strength_ratio(2, j);
            EXPECT_NEAR(b, a, 1e-3 * std::max(1.0, std::fabs(a))) << "column " << j;
        }
        EXPECT_NEAR(wide->slide_weight, 4.0f * narrow->slide_weight, 1e-4 * wide->slide_weight);
    }
}

// An ellipsoid off the middle of a ground that also slopes across X, and its
// mirror image in X.
std::unique_ptr<State> skewed(bool mirrored, std::int16_t method) {
    Grid g;
    g.rows = 41;
    g.cols = 61;
    g.xmin = 0;
    g.xmax = 40;
    g.ymin = 0;
    g.ymax = 60;
    auto st = make_project(g);
    const auto ground = [mirrored](double x, double y) {
        const double xm = mirrored ? 40 - x : x;
        return 10 + 0.5 * y + 0.1 * xm;
    };
    test::set_surface(*st, 1, ground);
    set_material(*st, 1, 20, 10, 25);
    st->material_cohesion_vertical(1) = 10;
    st->material_friction_angle_vertical(1) = 25;
    st->analysis_method = method;
    st->trial_centre_x = mirrored ? 40 - 17.0f : 17.0f;
    st->trial_centre_y = 25;
    st->trial_centre_z = 45;
    st->trial_radius = 28;
    st->trial_aspect_ratio = 0.6f;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

TEST(SpencerInvariance, ModelBuiltWithXReversedGivesTheSameResult) {
    for (std::int16_t method : {3, 4}) {
        auto a = skewed(false, method);
        auto b = skewed(true, method);
        solve_spencer_morgenstern_price(*a);
        solve_spencer_morgenstern_price(*b);
        ASSERT_GT(a->factor_of_safety, 0.0f);
        EXPECT_GT(a->active_column_count, 400.0f);
        EXPECT_NEAR(b->factor_of_safety, a->factor_of_safety, 1e-4 * a->factor_of_safety) << method;
        EXPECT_NEAR(b->lambda_coefficient, a->lambda_coefficient, 1e-3) << method;
        EXPECT_NEAR(b->unbalanced_lateral_force, -a->unbalanced_lateral_force,
                    1e-3 * std::max(1.0f, std::fabs(a->unbalanced_lateral_force)));
        EXPECT_NEAR(b->vertical_strength_exceeded_percent, a->vertical_strength_exceeded_percent, 1e-2);
        EXPECT_NEAR(b->thrust_negative_percent, a->thrust_negative_percent, 1e-2);
    }
}

// The Fredlund-Krahn slope with water standing 5 deep against its toe (a
// second layer of water over the toe flat): the toe columns become a water
// thrust during the solution.
std::unique_ptr<State> submerged_toe(std::int16_t method) {
    Grid g;
    g.rows = 1;
    g.cols = 341;
    g.ymin = 0;
    g.ymax = 170;
    g.layers = 2;
    g.water = 62.4f;
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double y) { return fk_ground(y); });
    test::set_surface(*st, 2, [](double, double y) { return std::max(fk_ground(y), 25.0); });
    set_material(*st, 1, 120, 600, 20);
    set_material(*st, 2, 62.4f, 0, 0, 5);
    st->analysis_method = method;
    test::build_fk_circle(*st);
    return st;
}

TEST(SpencerInvariance, SolvingTwiceGivesTheSameResult) {
    for (std::int16_t method : {3, 4}) {
        auto st = submerged_toe(method);
        const std::vector<float> surface(st->surface_elevation.surface(3),
                                         st->surface_elevation.surface(3) + st->surface_elevation.surface_stride());
        solve_spencer_morgenstern_price(*st);
        const float fs = st->factor_of_safety, lambda = st->lambda_coefficient;
        const float toe = st->row_toe_thrust(1), toe_height = st->row_toe_thrust_height(1);
        const float negative = st->thrust_negative_percent, exceeded = st->vertical_strength_exceeded_percent;
        const int iterations = st->iteration_count;
        ASSERT_GT(fs, 0.0f);
        ASSERT_LT(toe, 0.0f);
        // The built surface is given back.
        EXPECT_TRUE(std::equal(surface.begin(), surface.end(), st->surface_elevation.surface(3)));

        solve_spencer_morgenstern_price(*st);
        EXPECT_EQ(st->factor_of_safety, fs);
        EXPECT_EQ(st->lambda_coefficient, lambda);
        EXPECT_EQ(st->row_toe_thrust(1), toe);
        EXPECT_EQ(st->row_toe_thrust_height(1), toe_height);
        EXPECT_EQ(st->thrust_negative_percent, negative);
        EXPECT_EQ(st->vertical_strength_exceeded_percent, exceeded);
        EXPECT_EQ(st->iteration_count, iterations);
    }
}

TEST(SpencerToeWater, LastWaterColumnGivesTheThrustAndNoMessage) {
    auto st = submerged_toe(3);
    // The water columns of the toe end: base inside the water layer (20..25).
    int last_water = 0;
    for (int j = 1; j <= st->grid_cols; ++j) {
        const float zs = st->surface_elevation(1, j, 3), zg = st->surface_elevation(1, j, 2);
        if (column_is_active(zs, zg) && zs >= st->surface_elevation(1, j, 1)) last_water = j;
    }
    ASSERT_GT(last_water, 0);
    const double h = st->surface_elevation(1, last_water, 2) - st->surface_elevation(1, last_water, 3);
    const double zs = st->surface_elevation(1, last_water, 3);
    solve_spencer_morgenstern_price(*st);
    EXPECT_NEAR(st->row_toe_thrust(1), -h * h * 62.4 / 2, 1e-3 * h * h * 62.4);
    EXPECT_NEAR(st->row_toe_thrust_height(1), h / 3, 1e-5);
    EXPECT_NEAR(st->row_toe_thrust_z(1), zs + h / 3, 1e-4);
    EXPECT_NEAR(st->toe_water_thrust, h * h * 62.4 / 2, 1e-3 * h * h * 62.4);
    EXPECT_EQ(st->col_interslice_force(1, last_water), 0.0f);  // a water column is no part of the mass
    EXPECT_EQ(st->solution_message_count, 0);
    EXPECT_GT(st->factor_of_safety, 0.0f);
}

// ---- The interslice function -------------------------------------------------------

TEST(SpencerInterslice, HalfSineOverTheColumnsWithMass) {
    Grid g;
    g.rows = 2;
    g.cols = 23;
    g.xmin = 0;
    g.xmax = 1;
    g.ymin = 0;
    g.ymax = 22;  // dy 1
    auto st = make_project(g);
    test::set_surface(*st, 1, [](double, double) { return 10.0; });
    test::set_surface(*st, 2, [](double, double) { return 10.0; });
    for (int j = 3; j <= 13; ++j) st->surface_elevation(1, j, 2) = 5;  // mass in columns 3..13 of row 1
    st->analysis_method = kAnalysisMorgensternPrice;
    const double fmax = write_interslice_function(*st);
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 23; ++j) {
            const double f = std::sin(3.1415 * (j - 3) / 10.0);
            EXPECT_NEAR(st->surface_elevation(i, j, 3), f, 1e-6) << i << " " << j;
        }
        EXPECT_LT(st->surface_elevation(i, 2, 3), 0.0f);
        EXPECT_LT(st->surface_elevation(i, 14, 3), 0.0f);
        EXPECT_GT(st->surface_elevation(i, 13, 3), 0.00008f);  // 3.1415 is not quite pi
        EXPECT_LT(st->surface_elevation(i, 13, 3), 0.0001f);
    }
    EXPECT_NEAR(fmax, std::sin(3.1415 / 2), 1e-6);

    st->analysis_method = kAnalysisSpencer;
    EXPECT_EQ(write_interslice_function(*st), 1.0);
    EXPECT_EQ(st->surface_elevation(2, 17, 3), 1.0f);

    // A mass one column long spans no length: the function is 1.
    test::set_surface(*st, 2, [](double, double) { return 10.0; });
    st->surface_elevation(2, 7, 2) = 5;
    st->analysis_method = kAnalysisMorgensternPrice;
    EXPECT_EQ(write_interslice_function(*st), 1.0);
    EXPECT_EQ(st->surface_elevation(1, 20, 3), 1.0f);
}

// ---- Iteration rules ---------------------------------------------------------------

TEST(SpencerIteration, FactorOfSafetySecantAndItsFloor) {
    // From (1, -8) and (1.5, -64/3): the line reaches 0 at 0.7.
    EXPECT_NEAR(next_factor_of_safety(1.0f, -8.0, 1.5f, -64.0 / 3.0), 0.7f, 1e-6);
    // From (1, 9) and (0.5, 4) the step is to 0.1: it goes on from 0.2.
    EXPECT_EQ(next_factor_of_safety(1.0f, 9.0, 0.5f, 4.0), 0.2f);
    // From (1, 10.25) and (0.5, 4) the step is to 0.18, which is kept.
    EXPECT_EQ(next_factor_of_safety(1.0f, 10.25, 0.5f, 4.0), 0.18f);
}

TEST(SpencerIteration, LambdaSecant) {
    using Next = LambdaSecant::Next;
    {
        // A residual linear in lambda, zero at 0.45: the third trial finds it.
        LambdaSecant s;
        float lambda = 0.6f;
        EXPECT_EQ(s.update(1, 2 * (0.6 - 0.45), 0.3f, lambda), Next::Trial);
        EXPECT_EQ(lambda, 0.3f);
        EXPECT_EQ(s.update(2, 2 * (0.3 - 0.45), 0.3f, lambda), Next::Trial);
        EXPECT_NEAR(lambda, 0.45f, 1e-6);
        EXPECT_EQ(s.update(3, 2 * (static_cast<double>(lambda) - 0.45), 0.3f, lambda), Next::Finished);
        EXPECT_NEAR(lambda, 0.45f, 1e-6);
    }
    {
        // Two trials with equal residuals end the iteration with the last lambda.
        LambdaSecant s;
        float lambda = 0.6f;
        s.update(1, 5.0, 0.3f, lambda);
        EXPECT_EQ(s.update(2, 5.0, 0.3f, lambda), Next::Finished);
        EXPECT_EQ(lambda, 0.3f);
    }
    {
        // A step to a negative lambda goes on from its size: through (0.6, 1)
        // and (0.3, 0.5) the line reaches 0 at 0.
        LambdaSecant s;
        float lambda = 0.6f;
        s.update(1, 1.0, 0.3f, lambda);
        EXPECT_EQ(s.update(2, 0.5, 0.3f, lambda), Next::Trial);
        EXPECT_EQ(lambda, 0.01f);  // a step to 0 goes on from 0.01
        LambdaSecant t;
        lambda = 0.6f;
        t.update(1, 1.0, 0.3f, lambda);
        EXPECT_EQ(t.update(2, 0.4, 0.3f, lambda), Next::Trial);  // line reaches 0 at 0.1
        EXPECT_NEAR(lambda, 0.1f, 1e-6);
        LambdaSecant u;
        lambda = 0.6f;
        u.update(1, 0.3, 0.3f, lambda);
        EXPECT_EQ(u.update(2, 0.25, 0.3f, lambda), Next::Trial);  // line reaches 0 at -1.2
        EXPECT_NEAR(lambda, 1.2f, 1e-6);
    }
    {
        // After two updates a residual worse than the best steps back to 0.05
        // below the best lambda.
        LambdaSecant s;
        float lambda = 0.6f;
        s.update(1, 1.0, 0.3f, lambda);  // (0.6, 1)
        s.update(2, 0.5, 0.3f, lambda);  // (0.3, 0.5): best 0.3, next 0.01
        ASSERT_EQ(lambda, 0.01f);
        EXPECT_EQ(s.update(3, 3.0, 0.3f, lambda), Next::Trial);
        EXPECT_NEAR(lambda, 0.25f, 1e-6);
    }
}

// ---- Ways out -----------------------------------------------------------------------

TEST(SpencerWaysOut, NoActiveColumnIsAFailureWithAMessage) {
    for (bool shown : {false, true}) {
        auto st = hand_project({"flat", 0, 10, 0});
        for (int j = 1; j <= 6; ++j) st->surface_elevation(1, j, 3) = st->surface_elevation(1, j, 2);
        Services s;
        s.attach(*st);
        st->show_solution = shown ? kTrue : kFalse;
        solve_spencer_morgenstern_price(*st);
        EXPECT_EQ(st->factor_of_safety, 0.0f);
        EXPECT_EQ(st->show_solution, kFalse);
        EXPECT_EQ(messages_of(*st), std::vector<std::string>{kNoActiveColumns});
        EXPECT_EQ(st->active_column_count, 0.0f);
        EXPECT_EQ(st->thrust_negative_percent, 0.0f);
        EXPECT_EQ(st->vertical_strength_exceeded_percent, 0.0f);
        EXPECT_FALSE(s.pointer.is_busy());
        EXPECT_EQ(s.dialogs.verify(), "");
        // A failure shows no printout.
        EXPECT_EQ(count_of(s.window.calls, "show_solution_printout"), 0);
    }
}

TEST(SpencerWaysOut, WeightlessMassHasNoDrivingForce) {
    auto st = hand_project({"flat", 0, 10, 0});
    st->material_unit_weight(1) = 0;
    st->material_unit_weight(2) = 0;
    solve_spencer_morgenstern_price(*st);
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(count_of(messages_of(*st), kZeroDrivingForce), 1);
}

TEST(SpencerWaysOut, AbortAfterTheRowsOfAnIteration) {
    auto st = hand_project({"flat", 0, 10, 0});
    Services s;
    s.attach(*st);
    s.dialogs.expect(exact_message(kSolutionAborted, MessageIcon::Exclamation, "VEK"));
    s.window.on_yield = [&](int yields) {
        if (yields == 3) st->solution_abort_requested = kTrue;
    };
    st->show_solution = kTrue;
    solve_spencer_morgenstern_price(*st);
    EXPECT_EQ(s.dialogs.verify(), "");
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->iteration_count, 3);  // one row: one yield per iteration
    EXPECT_EQ(st->solution_abort_requested, kFalse);
    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_FALSE(s.pointer.is_busy());
    EXPECT_EQ(s.window.printed.size(), 2u);  // the aborted iteration prints nothing
    EXPECT_EQ(count_of(s.window.calls, "show_solution_printout"), 0);
}

TEST(SpencerWaysOut, HeldAtTheFloorDoesNotConverge) {
    // F = c sum A / (kh sum W) = 40 / (2 x 240) is below the floor 0.18: the
    // secant is held at 0.2 twice, where the force residual is -280, not 0.
    auto st = hand_project({"flat", 0, 10, 0});
    st->earthquake_acceleration = 2.0f;
    Services s;
    s.attach(*st);
    s.dialogs.expect(exact_message(kNotConverging, MessageIcon::None, ""));
    st->show_solution = kTrue;
    solve_spencer_morgenstern_price(*st);
    EXPECT_EQ(s.dialogs.verify(), "");
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_FALSE(s.pointer.is_busy());
    // Sums of an unfinished iteration are not left as indices.
    EXPECT_EQ(st->thrust_ratio_min, 1e9f);
    EXPECT_EQ(st->thrust_acceptable_percent, 0.0f);
}

TEST(SpencerShown, DrawsPrintsAndShowsThePrintout) {
    auto st = hand_project({"flat", 0, 10, 0});
    Services s;
    s.attach(*st);
    s.window.height = 60;
    std::vector<float> lambdas;
    s.window.on_yield = [&](int) {
        if (lambdas.empty() || lambdas.back() != st->lambda_coefficient) lambdas.push_back(st->lambda_coefficient);
    };
    st->show_solution = kTrue;
    st->view_code = kViewNone;
    st->rotation_angle = 30;
    st->lateral_balancing = 1;
    solve_spencer_morgenstern_price(*st);

    EXPECT_EQ(st->show_solution, kFalse);
    EXPECT_EQ(st->view_code, kViewSolutionPlot);
    EXPECT_EQ(st->rotation_angle, 0.0f);
    EXPECT_EQ(st->lateral_balancing, 0.0f);
    EXPECT_EQ(s.window.calls, (std::vector<std::string>{"clear_solution_window", "draw_active_columns_frame",
                                                        "show_solution_printout"}));
    // One box per active column, once: one row, so the half width across X is
    // a twentieth of the window's scale height.
    ASSERT_EQ(s.window.boxes.size(), 4u);
    EXPECT_DOUBLE_EQ(s.window.boxes[0].y1, 0.5);
    EXPECT_DOUBLE_EQ(s.window.boxes[0].y2, 1.5);
    EXPECT_DOUBLE_EQ(s.window.boxes[0].x1, -3.0);
    EXPECT_DOUBLE_EQ(s.window.boxes[0].x2, 3.0);
    // Every iteration but the final one of each lambda trial prints.
    ASSERT_FALSE(s.window.printed.empty());
    EXPECT_EQ(s.window.printed[0], (std::vector<std::string>{"", "    Iteration  1", "    Interim F. of S. = 1.00"}));
    EXPECT_EQ(s.window.printed[1][2], "    Interim F. of S. = 1.50");
    // One yield per row per iteration, final iterations included; Spencer's
    // first two trials take lambda 0.6 and 0.3.
    EXPECT_EQ(st->iteration_count, s.window.yields);
    ASSERT_GE(lambdas.size(), 3u);
    EXPECT_EQ(lambdas[0], 0.6f);
    EXPECT_EQ(lambdas[1], 0.3f);
    EXPECT_EQ(s.window.printed.size(), static_cast<std::size_t>(st->iteration_count) - lambdas.size());
    EXPECT_FALSE(s.pointer.is_busy());
}

TEST(SpencerShown, SilentSolutionDrawsNothingAndLeavesThePointerWithoutAView) {
    auto st = hand_project({"flat", 0, 10, 0});
    Services s;
    s.attach(*st);
    st->view_code = kViewNone;
    solve_spencer_morgenstern_price(*st);
    EXPECT_NEAR(st->factor_of_safety, 40.0 / 48.0, 1e-4);
    EXPECT_TRUE(s.window.calls.empty());
    EXPECT_TRUE(s.window.boxes.empty());
    EXPECT_TRUE(s.window.printed.empty());
    EXPECT_EQ(s.window.yields, st->iteration_count);  // yields all the same
    EXPECT_EQ(st->view_code, kViewNone);
    EXPECT_TRUE(s.pointer.is_busy());  // the default pointer is restored only where a view is current
    EXPECT_EQ(s.dialogs.verify(), "");
}

// ---- Warnings -----------------------------------------------------------------------

TEST(SpencerWarnings, LessThanFortyColumnsOnceAndDiscontinuousMassOnce) {
    auto st = hand_project({"flat", 0, 10, 0});
    st->surface_elevation(1, 4, 3) = st->surface_elevation(1, 4, 2);  // a gap at column 4
    solve_spencer_morgenstern_price(*st);
    const auto m = messages_of(*st);
    EXPECT_EQ(count_of(m, "LESS THAN  40 ACTIVE COLUMNS FOR THIS SURFACE"), 1);
    EXPECT_EQ(count_of(m, "SLIDING MASS IS DISCONTINUOUS IN ROW  1"), 1);
    EXPECT_EQ(m.size(), 2u);
}

TEST(SpencerWarnings, SmallMomentFactorInEveryIterationWhateverTheMaterial) {
    auto st = hand_project({"flat", 0, 10, 0});
    // An anisotropic material with equal values behaves as Coulomb; phi = 0,
    // so m_alpha is the cosine of the base, 0.0707 for a base of 1.5 radians.
    st->material_type(1) = kAnisotropic;
    st->material_cohesion_vertical(1) = 10;
    st->material_friction_angle_vertical(1) = 0;
    test::set_inclination_y(*st, 1, 2, -1.5f);
    solve_spencer_morgenstern_price(*st);
    const auto m = messages_of(*st);
    ASSERT_GT(st->iteration_count, 2);
    EXPECT_EQ(count_of(m, "M ALPHA = 0.0707 IN COLUMN  2 ROW  1 MAT'L  1"), st->iteration_count);
}

TEST(SpencerIndices, RatiosLeftFromAnEarlierSolutionDoNotCount) {
    // Near the crest the Fredlund-Krahn slope has faces in tension (E < 0, so
    // no positive shear); the vertical strength is ample everywhere else.
    auto clean = fredlund_krahn(0.0f, 3, 341);
    solve_spencer_morgenstern_price(*clean);
    ASSERT_GT(clean->thrust_negative_percent, 0.0f);
    EXPECT_EQ(clean->vertical_strength_exceeded_percent, 0.0f);

    auto stale = fredlund_krahn(0.0f, 3, 341);
    stale->col_internal_strength_ratio.fill(0.5);  // as an earlier solution might leave
    solve_spencer_morgenstern_price(*stale);
    EXPECT_EQ(stale->vertical_strength_exceeded_percent, 0.0f);
    int tension_faces = 0;
    for (int j = 1; j <= stale->grid_cols; ++j) {
        EXPECT_NE(stale->col_internal_strength_ratio(1, j), 0.5) << "column " << j;
        EXPECT_EQ(stale->col_internal_strength_ratio(1, j), clean->col_internal_strength_ratio(1, j));
        if (stale->col_interslice_force(1, j) < 0) ++tension_faces;
    }
    EXPECT_GT(tension_faces, 0);
}

TEST(SpencerLocalFactor, FlatBaseWithoutEarthquakeIsHundred) {
    auto st = hand_project({"flat", 0, 10, 0});
    // Column 3's base tilted a little so that the slope has something to drive it.
    st->earthquake_acceleration = 0;
    test::set_inclination_y(*st, 1, 5, 0.3f);
    solve_spencer_morgenstern_price(*st);
    EXPECT_EQ(st->col_local_fs(1, 2), 100.0f);
    // (W co tp + cA) / (W s) with phi = 0: c A / (W sin a), A = 1 / cos a.
    EXPECT_NEAR(st->col_local_fs(1, 5), 10.0 / std::cos(0.3) / (80 * std::sin(0.3)), 1e-4);
    EXPECT_EQ(st->col_local_fs(1, 1), 0.0f);
}

}  // namespace
}  // namespace vek
