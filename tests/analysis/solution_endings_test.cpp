// How the solutions of both solvers end on slopes that have no sound factor of
// safety: no driving force up to rounding, a factor at or below 0, a result
// that is not finite, a lambda that stops with the moments unbalanced; and what
// a solution leaves of the built surface (toe water, rotation).
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "column_fixture.h"
#include "model/state.h"
#include "slope_fixtures.h"

namespace vek {
namespace {

using test::count_of;
using test::fk_ground;
using test::Grid;
using test::make_project;
using test::messages_of;
using test::set_material;

// Runs the solver of `method` (1 Bishop, 2 Janbu, 3 Spencer, 4 Morgenstern-Price).
void solve(State& st, std::int16_t method) {
    st.analysis_method = method;
    if (method >= 3) solve_spencer_morgenstern_price(st);
    else solve_bishop_janbu(st);
}

std::string method_name(std::int16_t method) {
    switch (method) {
    case 1: return "Bishop";
    case 2: return "Janbu";
    case 3: return "Spencer";
    default: return "MorgensternPrice";
    }
}

class EveryMethod : public ::testing::TestWithParam<std::int16_t> {};

std::string name_of_method(const ::testing::TestParamInfo<std::int16_t>& info) { return method_name(info.param); }

// ---- No driving force up to rounding -----------------------------------------------

// A sphere that cuts a cap under flat ground: by symmetry nothing drives the
// mass; the sums come to rounding noise of either sign, which is no factor.
TEST_P(EveryMethod, CapUnderFlatGroundHasNoDrivingForce) {
    auto st = test::sphere_in([](double, double) { return 10.0; });
    solve(*st, GetParam());
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(st->janbu_factor_of_safety, 0.0f);
    EXPECT_EQ(count_of(messages_of(*st), kZeroDrivingForce), 1) << ::testing::PrintToString(messages_of(*st));
}

// The same cap under a ground that falls toward -Y is driven: the test for
// rounding leaves a real driving force alone.
TEST_P(EveryMethod, CapUnderSlopingGroundIsSolved) {
    auto st = test::sphere_in([](double, double y) { return 10.0 + 0.2 * y; });
    solve(*st, GetParam());
    EXPECT_GT(st->factor_of_safety, 0.5f);
    EXPECT_TRUE(std::isfinite(st->factor_of_safety));
    EXPECT_EQ(count_of(messages_of(*st), kZeroDrivingForce), 0);
}

// ---- A factor of safety at or below 0 ------------------------------------------

// The slope of Fredlund and Krahn turned to fall toward +Y, with the circle
// turned with it: the program takes sliding toward -Y, so the driving moment
// about the axis comes out negative and so would the factor.
std::unique_ptr<State> slope_falling_the_other_way() {
    auto st = test::fredlund_krahn_project(0.0f, 1, 341);
    test::set_surface(*st, 1, [](double, double y) { return fk_ground(170.0 - y); });
    st->trial_centre_y = 120;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

TEST(SolutionEnding, NegativeFactorOfSafetyIsAFailureWithAMessage) {
    auto st = slope_falling_the_other_way();
    solve(*st, 1);
    EXPECT_EQ(st->factor_of_safety, 0.0f);
    EXPECT_EQ(count_of(messages_of(*st), kNoPositiveFactor), 1) << ::testing::PrintToString(messages_of(*st));
    // The message says why, and how to turn the project round.
    const std::string text = kNoPositiveFactor;
    EXPECT_EQ(text.rfind(" ERR - NO POSITIVE FACTOR OF SAFETY", 0), 0u);
    EXPECT_NE(text.find("SLIDING IS ANALYSED TOWARD -Y ONLY"), std::string::npos);
    EXPECT_NE(text.find("THE SLOPE MUST FALL TOWARD -Y"), std::string::npos);
    EXPECT_NE(text.find("MIRROR"), std::string::npos);
}

// ---- A result that is not finite ---------------------------------------------

// Ground nodes far up inside the sliding mass: each column's weight is a
// 4-byte float still, and the solver's sums in 8 bytes hold them, but the
// weight of the whole mass overflows its 4-byte result. With one node at the
// largest float the column weight itself overflows.
TEST_P(EveryMethod, OverflowingWeightIsNoResult) {
    for (const int nodes : {1, 2}) {
        auto st = test::half_slope_circle();
        for (int j = 101; j < 101 + nodes; ++j) st->surface_elevation(1, j, 1) = nodes == 1 ? 3.4e38f : 3.0e37f;
        solve(*st, GetParam());
        SCOPED_TRACE(nodes);
        EXPECT_EQ(st->factor_of_safety, 0.0f);
        EXPECT_EQ(st->janbu_factor_of_safety, 0.0f);
    }
}

// ---- Strength set to 0 by a guard is not water -------------------------------------

// The half slope of c = 20, phi = 0 in a non-linear material whose curve
// starts at s = 0.3 (D = -0.3): bases under a normal stress below 0.3 sc have
// no strength, but they are soil, not water standing at the toe.
struct GuardCase {
    const char* name;
    float uniaxial, d;
};

class GuardZeroedStrength : public ::testing::TestWithParam<std::tuple<std::int16_t, GuardCase>> {};

TEST_P(GuardZeroedStrength, IsNoToeWater) {
    const auto& [method, k] = GetParam();
    auto st = test::half_slope_circle();
    set_material(*st, 1, 18, 0, 0, kNonLinear);
    st->material_uniaxial_strength(1) = k.uniaxial;
    st->material_coefficient_a(1) = 0.5f;
    st->material_coefficient_b(1) = 0.7f;
    st->material_coefficient_d(1) = k.d;
    solve(*st, method);
    EXPECT_EQ(st->row_toe_thrust(1), 0.0f);
    EXPECT_EQ(st->toe_water_thrust, 0.0f);
    EXPECT_EQ(count_of(messages_of(*st), "HEAD OF SLIDE SUBMERGED.  USE SUBMERGED WEIGHTS."), 0);
    EXPECT_GT(st->active_column_count, 40.0f);
}

INSTANTIATE_TEST_SUITE_P(NonLinear, GuardZeroedStrength,
                         ::testing::Combine(::testing::Values<std::int16_t>(1, 3),
                                            ::testing::Values(GuardCase{"BelowTheCurvesStart", 1000, -0.3f},
                                                              GuardCase{"NoUniaxialStrength", 0, 0.1f})),
                         [](const auto& info) {
                             return method_name(std::get<0>(info.param)) + std::string(std::get<1>(info.param).name);
                         });

// A material that is water by its own values still is.
TEST(ToeWater, WaterByItsOwnValuesStillGivesAThrust) {
    for (const std::int16_t method : {1, 3}) {
        auto st = test::half_slope_circle();
        set_material(*st, 1, 9.81f, 0, 0, kWater);
        solve(*st, method);
        EXPECT_NE(st->row_toe_thrust(1), 0.0f) << method;
    }
}

// ---- Spencer and Morgenstern-Price: the moments must balance ------------------------

// One active column on a flat base under an earthquake load: its row's
// coefficient balances the forces, but no interslice force is left for lambda
// to act on, so every trial meets the same moment residual (the earthquake
// load at half the height against the base shear). Lambda stops there with the
// moments far from balanced: not a solution.
TEST(SpencerMoments, TrialThatLeavesTheMomentsUnbalancedDoesNotConverge) {
    for (const std::int16_t method : {3, 4}) {
        Grid g;
        g.rows = 1;
        g.cols = 5;
        g.ymin = 0;
        g.ymax = 4;
        auto st = make_project(g);
        for (int j = 1; j <= 5; ++j) {
            st->surface_elevation(1, j, 1) = 4;
            st->surface_elevation(1, j, 2) = j == 3 ? 0.0f : 4.0f;
        }
        set_material(*st, 1, 20, 10, 0);
        st->earthquake_acceleration = 0.2f;
        st->moment_centre_y = 2;
        st->moment_centre_z = 10;
        solve(*st, method);
        EXPECT_EQ(st->factor_of_safety, 0.0f) << method;
        EXPECT_EQ(st->active_column_count, 1.0f) << method;
    }
}

// ---- Rotation lasts for the solution only -----------------------------------------

TEST(Rotation, SecondSolutionWithoutRotationGivesTheUnrotatedResult) {
    auto make = [] {
        auto st = test::sphere_in([](double x, double y) { return 0.4 * y + 0.3 * x + 10; });
        return st;
    };
    auto plain = make();
    solve(*plain, 1);
    ASSERT_GT(plain->factor_of_safety, 0.0f);

    auto st = make();
    const auto built_x = st->col_base_inclination_x.raw();
    const auto built_y = st->col_base_inclination_y.raw();
    const auto built_slope_x = st->col_base_slope_x.raw();
    const auto built_slope_y = st->col_base_slope_y.raw();
    st->rotation_angle = 20;
    st->show_solution = kTrue;
    solve(*st, 1);
    const float rotated = st->factor_of_safety;
    ASSERT_GT(rotated, 0.0f);
    EXPECT_NE(rotated, plain->factor_of_safety);
    EXPECT_EQ(st->col_base_inclination_x.raw(), built_x);
    EXPECT_EQ(st->col_base_inclination_y.raw(), built_y);
    EXPECT_EQ(st->col_base_slope_x.raw(), built_slope_x);
    EXPECT_EQ(st->col_base_slope_y.raw(), built_slope_y);

    st->rotation_angle = 0;
    solve(*st, 1);
    EXPECT_EQ(st->factor_of_safety, plain->factor_of_safety);
}

INSTANTIATE_TEST_SUITE_P(Solvers, EveryMethod, ::testing::Values<std::int16_t>(1, 2, 3, 4), name_of_method);

}  // namespace
}  // namespace vek
