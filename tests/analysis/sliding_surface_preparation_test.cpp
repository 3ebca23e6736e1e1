// Sliding surface preparation: hard layers that lift the surface, the tension
// crack, the finite-difference inclinations of the base and the axis of
// rotation. Expected values are worked out by hand or from the closed-form
// geometry in each test (the plane's slope, the circle through three points),
// not from the routines' own arithmetic.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "sliding_surface_support.h"
#include "slope_fixtures.h"

namespace vek {
namespace {

using test::messages_of;
using namespace test::sliding;

// ---------------------------------------------------------------------------
// Preparation: hard layers

// Three layers (tops 1 and 2, ground 3 at 20); one row, y = 0..10.
std::unique_ptr<State> layered_state() {
    auto st = make_state({1, 11, 0, 0, 0, 10, 3}, 20.0f);
    for (int j = 1; j <= 11; ++j) {
        st->surface_elevation(1, j, 1) = -10.0f;
        st->surface_elevation(1, j, 2) = 1.0f;
    }
    st->surface_type = kSurfaceWedge;
    st->tension_crack_mode = kCrackNone;
    return st;
}

// A trough: z = (y - 5)^2 / 2 - 2 inside, the ground at both ends.
void trough(State& st) {
    for (int j = 1; j <= 11; ++j) {
        const double y = j - 1;
        slide(st, 1, j) = (j == 1 || j == 11) ? 20.0f : static_cast<float>((y - 5) * (y - 5) / 2 - 2);
        st.col_discontinuity(1, j) = 6;
        st.col_base_inclination_y(1, j) = 9.0f;
    }
}

TEST(Preparation, HardLayerLiftsTheSurfaceAboveItsTop) {
    struct Case {
        float friction;
        bool hard;
    };
    for (Case c : {Case{80.0f, false}, Case{80.5f, true}, Case{90.0f, true}}) {
        auto st = layered_state();
        ASSERT_TRUE(st);
        trough(*st);
        st->material_friction_angle(2) = c.friction;
        st->moment_centre_y = -777;
        st->moment_centre_z = -777;
        prepare_sliding_surface(*st);
        for (int j = 2; j <= 10; ++j) {
            const double y = j - 1;
            const double z = (y - 5) * (y - 5) / 2 - 2;
            if (c.hard && z <= 1) {
                EXPECT_NEAR(slide(*st, 1, j), 1.01, 1e-6) << c.friction << " y " << y;
                EXPECT_EQ(st->col_discontinuity(1, j), 0);
            } else {
                EXPECT_NEAR(slide(*st, 1, j), z, 1e-6) << c.friction << " y " << y;
                EXPECT_EQ(st->col_discontinuity(1, j), 6);
            }
        }
        if (!c.hard) {
            EXPECT_EQ(st->moment_centre_y, -777.0f);
            EXPECT_EQ(st->col_base_inclination_y(1, 5), 9.0f);
            continue;
        }
        // Lifted: y = 3..7 now lie at 1.01. Inclinations from the lifted surface:
        // at y = 3 (column 4) the central difference (1.01 - 2.5) / 2.
        EXPECT_NEAR(st->col_base_inclination_y(1, 4), std::atan((1.01 - 2.5) / 2), 1e-6);
        EXPECT_NEAR(st->col_base_inclination_y(1, 6), 0.0, 1e-6);
        // Axis: toe y = 1 (z 6), middle y = 5 (z 1.01), crest y = 9 (z 6); the
        // circle through them has its centre at y = 5 and z with
        // 4^2 + (6 - z)^2 = (z - 1.01)^2.
        const double zc = (16 + 36 - 1.01 * 1.01) / (2 * (6 - 1.01));
        EXPECT_NEAR(st->moment_centre_y, 5.0, 1e-4);
        EXPECT_NEAR(st->moment_centre_z, zc, 1e-4);
    }
}

TEST(Preparation, HardLayerBelowTheSurfaceChangesNothing) {
    auto st = layered_state();
    ASSERT_TRUE(st);
    trough(*st);
    st->material_friction_angle(1) = 90.0f;  // top at -10, below the trough's bottom at -2
    st->moment_centre_y = -777;
    prepare_sliding_surface(*st);
    EXPECT_FLOAT_EQ(slide(*st, 1, 6), -2.0f);
    EXPECT_EQ(st->col_discontinuity(1, 6), 6);
    EXPECT_EQ(st->col_base_inclination_y(1, 6), 9.0f);
    EXPECT_EQ(st->moment_centre_y, -777.0f);
}

TEST(Preparation, TheGroundLayerIsNeverTreatedAsHard) {
    auto st = layered_state();
    ASSERT_TRUE(st);
    trough(*st);
    st->material_friction_angle(3) = 90.0f;
    prepare_sliding_surface(*st);
    EXPECT_FLOAT_EQ(slide(*st, 1, 6), -2.0f);
    EXPECT_EQ(st->col_discontinuity(1, 6), 6);
}

TEST(Preparation, SurfaceCaughtUnderSeveralHardLayersEndsAboveTheHighest) {
    auto st = layered_state();
    ASSERT_TRUE(st);
    for (int j = 1; j <= 11; ++j) st->surface_elevation(1, j, 1) = 0.0f;  // layer 1 top at 0, layer 2 at 1
    st->material_friction_angle(1) = 90.0f;
    st->material_friction_angle(2) = 90.0f;
    slide(*st, 1, 3) = -2.0f;  // under both
    slide(*st, 1, 4) = 0.5f;   // under layer 2 only
    slide(*st, 1, 5) = 3.0f;   // above both
    slide(*st, 1, 6) = 1.0f;   // exactly on the top of layer 2: lifted too
    for (int j : {2, 7, 8, 9, 10}) slide(*st, 1, j) = 3.0f;
    prepare_sliding_surface(*st);
    EXPECT_NEAR(slide(*st, 1, 3), 1.01, 1e-6);
    EXPECT_NEAR(slide(*st, 1, 4), 1.01, 1e-6);
    EXPECT_NEAR(slide(*st, 1, 6), 1.01, 1e-6);
    EXPECT_FLOAT_EQ(slide(*st, 1, 5), 3.0f);
}

// ---------------------------------------------------------------------------
// Preparation: tension crack

// Rows x = 0, 2, 4 (dx 2); columns y = 0..14 (dy 1); ground at 10; the slide 4
// deep in columns 2..14.
std::unique_ptr<State> crack_state() {
    auto st = make_state({3, 15, 0, 4, 0, 14}, 10.0f);
    for (int i = 1; i <= 3; ++i)
        for (int j = 2; j <= 14; ++j) slide(*st, i, j) = 6.0f;
    for (int i = 1; i <= 3; ++i) slide(*st, i, 1) = 10.0f, slide(*st, i, 15) = 10.0f;
    st->tension_crack_water_percent = 50;
    st->tension_crack_depth = 3;
    return st;
}

TEST(Preparation, NoCrackClearsTheThrusts) {
    auto st = crack_state();
    ASSERT_TRUE(st);
    for (int i = 1; i <= 3; ++i) st->row_crack_thrust(i) = 5, st->row_crack_thrust_z(i) = 5;
    st->tension_crack_mode = kCrackNone;
    prepare_sliding_surface(*st);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(st->row_crack_thrust(i), 0.0f);
        EXPECT_EQ(st->row_crack_thrust_z(i), 0.0f);
        EXPECT_EQ(slide(*st, i, 12), 6.0f);
    }
}

TEST(Preparation, CrackByYRemovesTheColumnsBehindIt) {
    auto st = crack_state();
    ASSERT_TRUE(st);
    st->tension_crack_mode = kCrackAtY;
    st->tension_crack_y = 10;
    prepare_sliding_surface(*st);
    for (int i = 1; i <= 3; ++i) {
        // Columns 10 and up (Y 9 and up) leave the mass; column 9 (Y 8) stays.
        for (int j = 2; j <= 9; ++j) EXPECT_EQ(slide(*st, i, j), 6.0f) << i << "," << j;
        for (int j = 10; j <= 15; ++j) EXPECT_EQ(slide(*st, i, j), 10.0f) << i << "," << j;
        // Depth 4 in front of the crack, half filled: hw = 2,
        // 9.81 * 2^2 * 2 / 2 = 39.24, a third of hw above the base at 6.
        EXPECT_NEAR(st->row_crack_thrust(i), 39.24, 1e-4);
        EXPECT_NEAR(st->row_crack_thrust_z(i), 6.0 + 2.0 / 3.0, 1e-5);
    }
    EXPECT_FALSE(st->tension_crack_too_deep);
    EXPECT_EQ(st->solution_message_count, 0);
}

TEST(Preparation, CrackWithinTheFirstTwoSpacingsDoesNothing) {
    auto st = crack_state();
    ASSERT_TRUE(st);
    for (int i = 1; i <= 3; ++i) st->row_crack_thrust(i) = 123, st->row_crack_thrust_z(i) = 45;
    st->tension_crack_mode = kCrackAtY;
    st->tension_crack_y = 1.5f;
    prepare_sliding_surface(*st);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 2; j <= 14; ++j) EXPECT_EQ(slide(*st, i, j), 6.0f);
        EXPECT_EQ(st->row_crack_thrust(i), 123.0f);
        EXPECT_EQ(st->row_crack_thrust_z(i), 45.0f);
    }
}

TEST(Preparation, CrackByDepthFromTheMiddleRow) {
    // Rows x = 0, 2, 4, 6, 8: row c = 8 / 2 / 2 = 2. In row 2 the slide is 5 deep
    // in columns 2..8 and 1 deep behind; every other row is 2 deep.
    auto st = make_state({5, 15, 0, 8, 0, 14}, 10.0f);
    ASSERT_TRUE(st);
    for (int i = 1; i <= 5; ++i)
        for (int j = 2; j <= 14; ++j) slide(*st, i, j) = 8.0f;
    for (int i = 1; i <= 5; ++i) slide(*st, i, 1) = 10.0f, slide(*st, i, 15) = 10.0f;
    for (int j = 2; j <= 8; ++j) slide(*st, 2, j) = 5.0f;
    for (int j = 9; j <= 14; ++j) slide(*st, 2, j) = 9.0f;
    st->tension_crack_mode = kCrackByDepth;
    st->tension_crack_depth = 3;
    st->tension_crack_water_percent = 100;
    st->tension_crack_y = 99;
    prepare_sliding_surface(*st);
    // Scanning row 2 from the back, column 8 is the first deeper than 3: the crack
    // lies at 0 + 8 * 1 = 8, so columns 8 and up leave the mass.
    EXPECT_FLOAT_EQ(st->tension_crack_y, 8.0f);
    for (int i = 1; i <= 5; ++i) {
        for (int j = 8; j <= 15; ++j) EXPECT_EQ(slide(*st, i, j), 10.0f) << i << "," << j;
        const double h = i == 2 ? 5 : 2;  // depth at column 7
        EXPECT_NEAR(st->row_crack_thrust(i), 9.81 * h * h * 2 / 2, 1e-3) << i;
        EXPECT_NEAR(st->row_crack_thrust_z(i), (10 - h) + h / 3, 1e-5) << i;
    }
    EXPECT_EQ(slide(*st, 2, 7), 5.0f);
}

// The middle row named by a grid whose spacing does not match its X extent: a
// row beyond the grid is its last, a row below 1 or none at all (no spacing) is
// row 1. Only the row scanned is deep enough (5 > 3) in columns 2..8, so the
// crack lies at 0 + 8 * 1 = 8 exactly when the row named is scanned; any other
// row is 2 deep throughout and gives the too-deep warning.
TEST(Preparation, CrackByDepthFromARowTheGridNamesBadly) {
    struct Case {
        float xmax, dx;
        int row;  // the row scanned
    };
    // 80 / 2 / 2 = 20 beyond 5 rows; -8 / 2 / 2 = -2 below 1; 8 / 0 no row.
    for (Case c : {Case{80, 2, 5}, Case{-8, 2, 1}, Case{8, 0, 1}}) {
        auto st = make_state({5, 15, 0, 8, 0, 14}, 10.0f);
        ASSERT_TRUE(st);
        for (int i = 1; i <= 5; ++i)
            for (int j = 2; j <= 14; ++j) slide(*st, i, j) = i == c.row && j <= 8 ? 5.0f : 8.0f;
        for (int i = 1; i <= 5; ++i) slide(*st, i, 1) = 10.0f, slide(*st, i, 15) = 10.0f;
        st->grid_xmax = c.xmax;
        st->grid_dx = c.dx;
        st->tension_crack_mode = kCrackByDepth;
        st->tension_crack_depth = 3;
        st->tension_crack_water_percent = 100;
        st->tension_crack_y = 99;
        prepare_sliding_surface(*st);
        EXPECT_FLOAT_EQ(st->tension_crack_y, 8.0f) << c.xmax << " " << c.dx;
        EXPECT_FALSE(st->tension_crack_too_deep) << c.xmax << " " << c.dx;
    }
}

TEST(Preparation, CrackByDepthOnOneRow) {
    // One row: row c is 1, whatever the X extent of the grid says.
    struct Case {
        float xmin, xmax;
    };
    for (Case c : {Case{0, 0}, Case{0, 10}, Case{-3, 3}}) {
        auto st = make_state({1, 15, c.xmin, c.xmax, 0, 14}, 10.0f);
        ASSERT_TRUE(st);
        for (int j = 2; j <= 14; ++j) slide(*st, 1, j) = 6.0f;
        slide(*st, 1, 1) = 10.0f;
        slide(*st, 1, 15) = 10.0f;
        st->tension_crack_mode = kCrackByDepth;
        st->tension_crack_depth = 3;
        st->tension_crack_water_percent = 50;
        prepare_sliding_surface(*st);
        // Column 14 (4 deep) is the first from the back: crack at 14, column 14 removed.
        EXPECT_FLOAT_EQ(st->tension_crack_y, 14.0f);
        EXPECT_EQ(slide(*st, 1, 14), 10.0f);
        EXPECT_EQ(slide(*st, 1, 13), 6.0f);
        EXPECT_NEAR(st->row_crack_thrust(1), 9.81 * 4 * 1 / 2, 1e-4);  // dx is 1.0 on one row
    }
}

TEST(Preparation, CrackDeeperThanTheSlideKeepsThePreviousYAndWarns) {
    auto st = crack_state();
    ASSERT_TRUE(st);
    st->tension_crack_mode = kCrackByDepth;
    st->tension_crack_depth = 50;
    st->tension_crack_y = 12;  // from an earlier preparation
    prepare_sliding_surface(*st);
    EXPECT_EQ(messages_of(*st), std::vector<std::string>{"TENSION CRACK SPECIFIED TOO DEEP"});
    EXPECT_TRUE(st->tension_crack_too_deep);
    EXPECT_FLOAT_EQ(st->tension_crack_y, 12.0f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(slide(*st, i, 11), 6.0f);
        EXPECT_EQ(slide(*st, i, 12), 10.0f);
        EXPECT_NEAR(st->row_crack_thrust(i), 39.24, 1e-4);
    }
}

TEST(Preparation, CrackWarningReachesTheUserThroughTheCheck) {
    auto st = crack_state();
    ASSERT_TRUE(st);
    st->tension_crack_mode = kCrackByDepth;
    st->tension_crack_depth = 50;
    st->tension_crack_y = 12;
    prepare_sliding_surface(*st);
    check_sliding_surface(*st);
    EXPECT_EQ(messages_of(*st),
              (std::vector<std::string>{"TENSION CRACK SPECIFIED TOO DEEP",
                                        "SLIDING SURFACE OUTSIDE PROBLEM BOUNDARY IN LATERAL DIRECTION"}));
    EXPECT_FALSE(st->trial_failed);
    // A second solution of the same surface warns again.
    check_sliding_surface(*st);
    EXPECT_EQ(st->solution_message_count, 2);
    // A preparation that finds the crack drops the warning.
    st->tension_crack_depth = 3;
    prepare_sliding_surface(*st);
    check_sliding_surface(*st);
    EXPECT_EQ(messages_of(*st),
              std::vector<std::string>{"SLIDING SURFACE OUTSIDE PROBLEM BOUNDARY IN LATERAL DIRECTION"});
}

TEST(Preparation, ANewSurfaceDropsTheCrackWarning) {
    auto st = crack_state();
    ASSERT_TRUE(st);
    st->tension_crack_mode = kCrackByDepth;
    st->tension_crack_depth = 50;
    prepare_sliding_surface(*st);
    ASSERT_TRUE(st->tension_crack_too_deep);
    clear_sliding_surface(*st);
    EXPECT_FALSE(st->tension_crack_too_deep);
}

TEST(Preparation, BusyPointerRestoredOnlyWithACurrentView) {
    for (int view : {0, 6}) {
        auto st = crack_state();
        ASSERT_TRUE(st);
        RecordedPointer pointer;
        st->services.pointer = &pointer;
        st->view_code = static_cast<std::int16_t>(view);
        prepare_sliding_surface(*st);
        EXPECT_EQ(pointer.busy_calls, 1);
        EXPECT_EQ(pointer.is_busy(), view == 0);
    }
}

// ---------------------------------------------------------------------------
// Finite-difference inclinations

TEST(BaseInclinations, PlanesGiveTheirSlopeEverywhereEdgesIncluded) {
    struct Case {
        int rows;
        double slope_x, slope_y;
    };
    for (Case c : {Case{3, 0.0, 0.1}, Case{4, 0.2, 0.0}, Case{3, -0.25, 0.1}, Case{1, 0.0, -0.3}}) {
        auto st = make_state({c.rows, 6, 0, static_cast<float>(2 * (c.rows - 1)), 0, 10}, 100.0f);
        ASSERT_TRUE(st);
        for (int i = 1; i <= c.rows; ++i)
            for (int j = 1; j <= 6; ++j) {
                const double x = 2.0 * (i - 1), y = 2.0 * (j - 1);
                slide(*st, i, j) = static_cast<float>(5 + c.slope_x * x + c.slope_y * y);
            }
        compute_base_inclinations(*st);
        for (int i = 1; i <= c.rows; ++i)
            for (int j = 1; j <= 6; ++j) {
                EXPECT_NEAR(st->col_base_inclination_x(i, j), std::atan(c.slope_x), 1e-6) << i << "," << j;
                EXPECT_NEAR(st->col_base_inclination_y(i, j), std::atan(c.slope_y), 1e-6) << i << "," << j;
                EXPECT_NEAR(st->col_base_slope_x(i, j), c.slope_x, 1e-6) << i << "," << j;
                EXPECT_NEAR(st->col_base_slope_y(i, j), c.slope_y, 1e-6) << i << "," << j;
            }
    }
}

TEST(BaseInclinations, SurfaceAboveTheGroundIsLoweredFirst) {
    // One row, y = 0..4, ground at 3; the surface 0, 2, 5, 2, 0 is cut at 3.
    auto st = make_state({1, 5, 0, 0, 0, 4}, 3.0f);
    ASSERT_TRUE(st);
    const float z[] = {0, 2, 5, 2, 0};
    for (int j = 1; j <= 5; ++j) slide(*st, 1, j) = z[j - 1];
    RecordedPointer pointer;
    st->services.pointer = &pointer;
    compute_base_inclinations(*st);
    EXPECT_EQ(slide(*st, 1, 3), 3.0f);
    EXPECT_EQ(slide(*st, 1, 2), 2.0f);
    EXPECT_NEAR(st->col_base_inclination_y(1, 1), std::atan(2.0), 1e-6);            // forward
    EXPECT_NEAR(st->col_base_inclination_y(1, 2), std::atan((3.0 - 0) / 2), 1e-6);  // central
    EXPECT_NEAR(st->col_base_inclination_y(1, 3), 0.0, 1e-6);
    EXPECT_NEAR(st->col_base_inclination_y(1, 5), std::atan(-2.0), 1e-6);  // backward
    EXPECT_EQ(pointer.busy_calls, 1);
    EXPECT_FALSE(pointer.is_busy());
}

TEST(BaseInclinations, SingleColumnIsLevel) {
    auto st = make_state({3, 1, 0, 2, 5, 5}, 10.0f);
    ASSERT_TRUE(st);
    for (int i = 1; i <= 3; ++i) slide(*st, i, 1) = static_cast<float>(i);
    compute_base_inclinations(*st);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(st->col_base_inclination_y(i, 1), 0.0f);
        EXPECT_NEAR(st->col_base_inclination_x(i, 1), std::atan(1.0), 1e-6);
    }
}

// ---------------------------------------------------------------------------
// Axis of rotation

// One row, y = 0..10 (11 columns, cap 550); the toe (column 1) and crest
// (column 11) at elevation 0, the middle (column 6) at zm, the ground at 1.
std::unique_ptr<State> axis_state(float zm) {
    auto st = make_state({1, 11, 0, 0, 0, 10}, 1.0f);
    for (int j = 1; j <= 11; ++j) slide(*st, 1, j) = -0.001f;
    slide(*st, 1, 1) = 0.0f;
    slide(*st, 1, 11) = 0.0f;
    slide(*st, 1, 6) = zm;
    st->surface_type = kSurfaceWedge;
    st->moment_centre_y = -777;
    st->moment_centre_z = -777;
    return st;
}

TEST(RotationAxis, CircleThroughToeMiddleAndCrest) {
    struct Case {
        float zm;
        double y, z, tol;
    };
    // zm = -5: radius 5 about (5, 0). zm = -1: 25 + c^2 = (c + 1)^2 gives c = 12.
    // zm = -0.01: the centre would lie 1250 from the chord's midpoint (7.5, -0.005);
    // capped at 550 along the normal at atan(0.002): (7.5 - 550 sin, -0.005 + 550 cos).
    const double a = std::atan(0.01 / 5);
    for (Case c : {Case{-5, 5, 0, 1e-4}, Case{-1, 5, 12, 1e-4},
                   Case{-0.01f, 7.5 - 550 * std::sin(a), -0.005 + 550 * std::cos(a), 2e-3}}) {
        auto st = axis_state(c.zm);
        ASSERT_TRUE(st);
        compute_rotation_axis(*st);
        EXPECT_NEAR(st->moment_centre_y, c.y, c.tol) << c.zm;
        EXPECT_NEAR(st->moment_centre_z, c.z, c.tol) << c.zm;
    }
    auto st = axis_state(-0.01f);
    compute_rotation_axis(*st);
    EXPECT_NEAR(st->moment_centre_y, 6.400, 1e-3);
    EXPECT_NEAR(st->moment_centre_z, 549.994, 1e-3);
}

TEST(RotationAxis, LeftUnchanged) {
    // No sliding mass.
    auto flat = make_state({2, 11, 0, 1, 0, 10}, 1.0f);
    ASSERT_TRUE(flat);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 11; ++j) slide(*flat, i, j) = 1.0f;
    flat->surface_type = kSurfaceGeneral;
    flat->moment_centre_y = -777;
    compute_rotation_axis(*flat);
    EXPECT_EQ(flat->moment_centre_y, -777.0f);

    // A single ellipsoid keeps its centre.
    auto ell = axis_state(-1);
    ell->surface_type = kSurfaceEllipsoid;
    compute_rotation_axis(*ell);
    EXPECT_EQ(ell->moment_centre_y, -777.0f);

    // Toe, middle and crest at one level.
    auto level = axis_state(0);
    compute_rotation_axis(*level);
    EXPECT_EQ(level->moment_centre_y, -777.0f);
    EXPECT_EQ(level->moment_centre_z, -777.0f);
}

TEST(RotationAxis, TwoPlaneWedgeByHand) {
    // One row, y = 0..20, ground level at 10. A level plane at 4 and a plane
    // dipping 45 toward -Y that meets the ground at y = 15: the mass runs from
    // the toe (y 0, z 4) to the crest (y 14, z 10 - s), its middle at y 7 (z 4).
    auto st = make_state({1, 21, 0, 0, 0, 20}, 10.0f);
    ASSERT_TRUE(st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 2;
    set_plane(*st, 1, 0, 0, 4, 0, 0, 0);
    set_plane(*st, 2, 0, 15, 10, 45, 0, 0);
    clear_sliding_surface(*st);
    build_wedge_surface(*st);
    prepare_sliding_surface(*st);
    compute_rotation_axis(*st);
    const double s = std::tan(45 * kDeg);
    const double zc = 10 - s;
    ASSERT_NEAR(slide(*st, 1, 15), zc, 1e-5);
    ASSERT_EQ(slide(*st, 1, 16), 10.0f);
    // Circle through (0, 4), (7, 4) and (14, zc): its centre lies at y = 3.5 and
    // 3.5^2 + (c - 4)^2 = 10.5^2 + (c - zc)^2.
    const double c = (10.5 * 10.5 - 3.5 * 3.5 + zc * zc - 16) / (2 * zc - 8);
    EXPECT_NEAR(st->moment_centre_y, 3.5, 1e-4);
    EXPECT_NEAR(st->moment_centre_z, c, 1e-4);
}

}  // namespace
}  // namespace vek
