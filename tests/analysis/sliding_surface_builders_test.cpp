// Sliding surface builders: the ellipsoid, clearing the surface and the wedge
// planes (alone and over an ellipsoid). Expected values are worked out by hand
// or from the closed-form geometry in each test (the ellipsoid equation, the
// plane through a point), not from the routines' own arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "sliding_surface_support.h"

namespace vek {
namespace {

using namespace test::sliding;

// ---------------------------------------------------------------------------
// Ellipsoid

TEST(EllipsoidBuilder, SphereOverFlatGroundAt15) {
    // One row at x = 0, columns at y = -10..10.
    auto st = make_state({1, 21, 0, 0, -10, 10}, 15.0f);
    ASSERT_TRUE(st);
    set_ellipsoid(*st, 0, 0, 20, 10, 1);
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);

    // y = 0 (column 11): the lowest point, 20 - 10.
    EXPECT_FLOAT_EQ(slide(*st, 1, 11), 10.0f);
    EXPECT_FLOAT_EQ(st->col_base_inclination_y(1, 11), 0.0f);
    EXPECT_FLOAT_EQ(st->col_base_inclination_x(1, 11), 0.0f);
    // y = +6 (column 17): 20 - sqrt(100 - 36) = 12, rising toward +Y at atan(6/8).
    EXPECT_FLOAT_EQ(slide(*st, 1, 17), 12.0f);
    EXPECT_NEAR(st->col_base_inclination_y(1, 17), std::atan(6.0 / 8.0), 1e-6);
    // y = -6: the mirror image, falling toward +Y.
    EXPECT_FLOAT_EQ(slide(*st, 1, 5), 12.0f);
    EXPECT_NEAR(st->col_base_inclination_y(1, 5), -std::atan(6.0 / 8.0), 1e-6);
    // The ellipsoid reaches the ground at |y| = sqrt(75) = 8.66: |y| = 9 and the
    // rim |y| = 10 are ground nodes.
    for (int j : {1, 2, 20, 21}) {
        EXPECT_FLOAT_EQ(slide(*st, 1, j), 15.0f) << "column " << j;
        EXPECT_FLOAT_EQ(st->col_base_inclination_y(1, j), 0.0f) << "column " << j;
    }
    // |y| = 8: 20 - 6 = 14, below the ground.
    EXPECT_FLOAT_EQ(slide(*st, 1, 19), 14.0f);
    // One row: no transverse inclination anywhere.
    for (int j = 1; j <= 21; ++j) EXPECT_EQ(st->col_base_inclination_x(1, j), 0.0f);
    EXPECT_FLOAT_EQ(st->moment_centre_y, 0.0f);
    EXPECT_FLOAT_EQ(st->moment_centre_z, 20.0f);
}

TEST(EllipsoidBuilder, ElongatedAcrossTheSlope) {
    // Rows at x = -4, 0, 4; columns at y = -5..5. A = 2, R = 10: semi-axis 20 along X.
    auto st = make_state({3, 11, -4, 4, -5, 5}, 50.0f);
    ASSERT_TRUE(st);
    set_ellipsoid(*st, 0, 0, 20, 10, 2);
    build_ellipsoid_surface(*st);

    // (x/A)^2 + y^2 + (z - 20)^2 = R^2, lower half; slopes dz/dx = x/(A^2 h),
    // dz/dy = y/h with h = 20 - z.
    struct Node {
        int i, j;
        double x, y;
    };
    for (Node n : {Node{3, 6, 4, 0}, Node{3, 9, 4, 3}, Node{1, 9, -4, 3}, Node{2, 2, 0, -4}, Node{1, 1, -4, -5}}) {
        const double h = std::sqrt(100.0 - n.x * n.x / 4.0 - n.y * n.y);
        EXPECT_NEAR(slide(*st, n.i, n.j), 20.0 - h, 2e-5) << n.x << "," << n.y;
        EXPECT_NEAR(st->col_base_inclination_x(n.i, n.j), std::atan(n.x / (4.0 * h)), 1e-6) << n.x << "," << n.y;
        EXPECT_NEAR(st->col_base_inclination_y(n.i, n.j), std::atan(n.y / h), 1e-6) << n.x << "," << n.y;
        // Beside the angles, their tangents: the slopes themselves.
        EXPECT_NEAR(st->col_base_slope_x(n.i, n.j), n.x / (4.0 * h), 1e-6) << n.x << "," << n.y;
        EXPECT_NEAR(st->col_base_slope_y(n.i, n.j), n.y / h, 1e-6) << n.x << "," << n.y;
        EXPECT_EQ(st->col_discontinuity(n.i, n.j), 0);
    }
}

TEST(EllipsoidBuilder, ATrialBuildWritesTheSlopesAndNoAngles) {
    // The ellipsoid above over its box, with and without the angles: the same
    // surface and slopes; without them, the angles stay as the ground left them.
    for (const bool with_angles : {true, false}) {
        auto st = make_state({3, 11, -4, 4, -5, 5}, 50.0f);
        ASSERT_TRUE(st);
        set_ellipsoid(*st, 0, 0, 20, 10, 2);
        build_ellipsoid_surface(*st, ellipsoid_reach(*st), with_angles);
        const double h = std::sqrt(100.0 - 16.0 / 4.0 - 9.0);  // node x 4, y 3
        EXPECT_NEAR(slide(*st, 3, 9), 20.0 - h, 2e-5);
        EXPECT_NEAR(st->col_base_slope_x(3, 9), 4.0 / (4.0 * h), 1e-6);
        EXPECT_NEAR(st->col_base_slope_y(3, 9), 3.0 / h, 1e-6);
        if (with_angles) {
            EXPECT_NEAR(st->col_base_inclination_x(3, 9), std::atan(1.0 / h), 1e-6);
            EXPECT_NEAR(st->col_base_inclination_y(3, 9), std::atan(3.0 / h), 1e-6);
        } else {
            EXPECT_EQ(st->col_base_inclination_x(3, 9), 0.0f);
            EXPECT_EQ(st->col_base_inclination_y(3, 9), 0.0f);
        }
    }
}

TEST(EllipsoidBuilder, NodesOnTheRimAreGroundNodes) {
    // Rows at x = -4, 0, 4; A = 1, R = 4: rows x = +-4 lie on the rim (|dx| = A R);
    // in row x = 0 the columns y = +-4 lie on the rim (|dy| = R').
    auto st = make_state({3, 9, -4, 4, -4, 4}, 30.0f);
    ASSERT_TRUE(st);
    set_ellipsoid(*st, 0, 0, 20, 4, 1);
    build_ellipsoid_surface(*st);
    for (int j = 1; j <= 9; ++j) {
        EXPECT_FLOAT_EQ(slide(*st, 1, j), 30.0f);
        EXPECT_FLOAT_EQ(slide(*st, 3, j), 30.0f);
    }
    EXPECT_FLOAT_EQ(slide(*st, 2, 1), 30.0f);
    EXPECT_FLOAT_EQ(slide(*st, 2, 9), 30.0f);
    EXPECT_FLOAT_EQ(slide(*st, 2, 5), 16.0f);
    EXPECT_NEAR(slide(*st, 2, 8), 20.0 - std::sqrt(16.0 - 9.0), 1e-5);
}

TEST(EllipsoidBuilder, EllipsoidAboveTheGroundGivesTheGround) {
    auto st = make_state({3, 11, 0, 10, 0, 10}, 15.0f);
    ASSERT_TRUE(st);
    // Stale values of an earlier surface.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 11; ++j) {
            st->col_discontinuity(i, j) = 7;
            st->col_base_inclination_x(i, j) = 0.3f;
            st->col_base_inclination_y(i, j) = -0.3f;
        }
    set_ellipsoid(*st, 5, 5, 100, 10, 1);
    build_ellipsoid_surface(*st);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 11; ++j) {
            EXPECT_FLOAT_EQ(slide(*st, i, j), 15.0f);
            EXPECT_EQ(st->col_discontinuity(i, j), 0);
            EXPECT_EQ(st->col_base_inclination_x(i, j), 0.0f);
            EXPECT_EQ(st->col_base_inclination_y(i, j), 0.0f);
        }
    EXPECT_FLOAT_EQ(st->moment_centre_y, 5.0f);
    EXPECT_FLOAT_EQ(st->moment_centre_z, 100.0f);
}

TEST(EllipsoidBuilder, NoRadiusOrRatioGivesAnEmptyMass) {
    struct Case {
        float radius, ratio;
    };
    for (Case c : {Case{0, 1}, Case{10, 0}, Case{-10, 1}, Case{10, -1}, Case{-10, -1}, Case{0, 0}}) {
        auto st = make_state({3, 11, -5, 5, -5, 5}, 15.0f);
        ASSERT_TRUE(st);
        set_ellipsoid(*st, 0, 0, 12, c.radius, c.ratio);
        build_ellipsoid_surface(*st);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 11; ++j) {
                EXPECT_EQ(slide(*st, i, j), 15.0f) << "R " << c.radius << " A " << c.ratio;
                EXPECT_EQ(st->col_base_inclination_x(i, j), 0.0f);
                EXPECT_EQ(st->col_base_inclination_y(i, j), 0.0f);
            }
        EXPECT_FLOAT_EQ(st->moment_centre_z, 12.0f);
    }
}

TEST(EllipsoidBuilder, BusyPointerRestoredOnlyWithACurrentView) {
    struct Case {
        bool already_busy;
        int view_code;
        int busy_calls, restore_calls;
        bool busy_after;
    };
    for (Case c : {Case{false, 0, 1, 0, true}, Case{false, 3, 1, 1, false}, Case{true, 0, 0, 0, true},
                   Case{true, 4, 0, 1, false}}) {
        auto st = make_state({1, 5, 0, 0, 0, 4}, 15.0f);
        ASSERT_TRUE(st);
        RecordedPointer pointer;
        if (c.already_busy) {
            pointer.show_busy();
            pointer.busy_calls = 0;
        }
        st->services.pointer = &pointer;
        st->view_code = static_cast<std::int16_t>(c.view_code);
        set_ellipsoid(*st, 0, 2, 20, 10, 1);
        build_ellipsoid_surface(*st);
        EXPECT_EQ(pointer.busy_calls, c.busy_calls);
        EXPECT_EQ(pointer.restore_calls, c.restore_calls);
        EXPECT_EQ(pointer.is_busy(), c.busy_after);
    }
}

TEST(ClearSlidingSurface, ZeroesElevationsInclinationsAndDiscontinuities) {
    auto st = make_state({2, 3, 0, 1, 0, 2}, 15.0f);
    ASSERT_TRUE(st);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) {
            slide(*st, i, j) = 4.0f;
            st->col_discontinuity(i, j) = 3;
            st->col_base_inclination_x(i, j) = 0.5f;
            st->col_base_inclination_y(i, j) = 0.5f;
        }
    clear_sliding_surface(*st);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(slide(*st, i, j), 0.0f);
            EXPECT_EQ(st->col_discontinuity(i, j), 0);
            EXPECT_EQ(st->col_base_inclination_x(i, j), 0.0f);
            EXPECT_EQ(st->col_base_inclination_y(i, j), 0.0f);
            EXPECT_EQ(ground(*st, i, j), 15.0f);
        }
}

// ---------------------------------------------------------------------------
// Wedge planes

TEST(WedgeBuilder, FortyFiveDegreePlaneClippedToTheGround) {
    // One row, y = 0..10; ground at 14; plane through (0, 0, 10), dip 45 toward -Y.
    auto st = make_state({1, 11, 0, 0, 0, 10}, 14.0f);
    ASSERT_TRUE(st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 1;
    set_plane(*st, 1, 0, 0, 10, 45, 0, 2);
    clear_sliding_surface(*st);
    build_wedge_surface(*st);

    const double slope = std::tan(45 * kDeg);  // 0.99920..., a little below 1
    ASSERT_LT(slope, 1.0);
    for (int j = 1; j <= 11; ++j) {
        const double y = j - 1;
        const double z = 10 + slope * y;  // rises toward +Y
        const double expect = z > 14 ? 14 : z;
        EXPECT_NEAR(slide(*st, 1, j), expect, 1e-5) << "y " << y;
        // The plane took every node: its inclination and discontinuity stay even
        // where the elevation was lowered to the ground.
        EXPECT_NEAR(st->col_base_inclination_y(1, j), 45 * kDeg, 1e-6);
        EXPECT_EQ(st->col_base_inclination_x(1, j), 0.0f);  // one row
        EXPECT_EQ(st->col_discontinuity(1, j), 2);
    }
    // y = 4 is 13.9968, just below the ground; y = 5 would be 14.996.
    EXPECT_NEAR(slide(*st, 1, 5), 10 + 4 * slope, 1e-5);
    EXPECT_LT(slide(*st, 1, 5), 14.0f);
    EXPECT_FLOAT_EQ(slide(*st, 1, 6), 14.0f);
}

TEST(WedgeBuilder, FortyFiveDegreePlaneAtYFiveUnderHighGround) {
    auto st = make_state({1, 11, 0, 0, 0, 10}, 100.0f);
    ASSERT_TRUE(st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 1;
    set_plane(*st, 1, 0, 0, 10, 45, 0, 0);
    build_wedge_surface(*st);
    EXPECT_NEAR(slide(*st, 1, 6), 14.996, 1e-3);  // about 15
    EXPECT_LT(slide(*st, 1, 6), 15.0f);
}

TEST(WedgeBuilder, DipTowardPlusXFallsAcrossTheSlope) {
    // Rows x = 0, 1, 2; the plane through (0, 0, 10) dips 30 toward +X (direction 90).
    auto st = make_state({3, 3, 0, 2, 0, 2}, 100.0f);
    ASSERT_TRUE(st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 1;
    set_plane(*st, 1, 0, 0, 10, 30, 90, 0);
    build_wedge_surface(*st);
    // Apparent dips with the program's values of pi: across X nearly the full
    // dip, along Y almost nothing (cos(3.14 * 90/180) = 0.0008).
    const double tan_dip = std::tan(30 * kDeg);
    const double ax = std::atan(std::cos(3.1415 / 2 - 90 * kDeg) * tan_dip);
    const double ay = std::atan(std::cos(90 * kDeg) * tan_dip);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            const double x = i - 1, y = j - 1;
            EXPECT_NEAR(slide(*st, i, j), 10 - std::tan(ax) * x + std::tan(ay) * y, 1e-5);
            // Falls toward +X: about tan(30) per unit of X.
            EXPECT_NEAR(slide(*st, i, j), 10 - 0.5774 * x, 2e-3);
            EXPECT_NEAR(st->col_base_inclination_x(i, j), ax, 1e-6);
            EXPECT_GT(st->col_base_inclination_x(i, j), 0.5f);
            EXPECT_NEAR(st->col_base_inclination_y(i, j), ay, 1e-6);
            EXPECT_NEAR(st->col_base_slope_x(i, j), std::tan(ax), 1e-6);
            EXPECT_NEAR(st->col_base_slope_y(i, j), std::tan(ay), 1e-6);
        }
}

TEST(WedgeBuilder, TwoPlanesTakeTheHigherAndTiesGoToTheLater) {
    // One row, y = 0..10, high ground. Plane 1: level at 5 (discontinuity 1).
    // Plane 2: 45 degrees through (0, 5, 5), meeting plane 1 exactly at y = 5.
    struct Case {
        float disc1, disc2;
        int code1, code2;
    };
    for (Case c : {Case{1, 2, 1, 2}, Case{2.5f, 3.5f, 2, 4}}) {
        auto st = make_state({1, 11, 0, 0, 0, 10}, 100.0f);
        ASSERT_TRUE(st);
        st->surface_type = kSurfaceWedge;
        st->plane_count = 2;
        set_plane(*st, 1, 0, 0, 5, 0, 0, c.disc1);
        set_plane(*st, 2, 0, 5, 5, 45, 0, c.disc2);
        build_wedge_surface(*st);
        const double slope = std::tan(45 * kDeg);
        for (int j = 1; j <= 11; ++j) {
            const double y = j - 1;
            const double p2 = 5 + slope * (y - 5);
            if (y < 5) {
                EXPECT_FLOAT_EQ(slide(*st, 1, j), 5.0f);
                EXPECT_EQ(st->col_discontinuity(1, j), c.code1);
                EXPECT_EQ(st->col_base_inclination_y(1, j), 0.0f);
            } else {  // y = 5 is the tie
                EXPECT_NEAR(slide(*st, 1, j), p2, 1e-5);
                EXPECT_EQ(st->col_discontinuity(1, j), c.code2) << "y " << y;
                EXPECT_NEAR(st->col_base_inclination_y(1, j), 45 * kDeg, 1e-6);
            }
        }
        EXPECT_FLOAT_EQ(slide(*st, 1, 6), 5.0f);
    }
}

TEST(WedgeBuilder, TheSamePlaneTwiceGoesToTheLater) {
    auto st = make_state({2, 6, 0, 1, 0, 5}, 100.0f);
    ASSERT_TRUE(st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 2;
    set_plane(*st, 1, 0.3f, 1.7f, 4.1f, 27, 13, 3);
    set_plane(*st, 2, 0.3f, 1.7f, 4.1f, 27, 13, 4);
    build_wedge_surface(*st);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 6; ++j) EXPECT_EQ(st->col_discontinuity(i, j), 4);
}

TEST(WedgeBuilder, DiscontinuityNumberBeyondTwoBytesNamesNone) {
    // 65537 would wrap round to 1 in a 2-byte code; it names no discontinuity.
    struct Case {
        float number;
        std::int16_t code;
    } cases[] = {{65537.0f, 0}, {-65535.0f, 0}, {1e30f, 0}, {2.5f, 2}, {3.5f, 4}, {32767.0f, 32767}};
    for (const Case& c : cases) {
        auto st = make_state({2, 6, 0, 1, 0, 5}, 100.0f);
        ASSERT_TRUE(st);
        st->surface_type = kSurfaceWedge;
        st->plane_count = 1;
        set_plane(*st, 1, 0.3f, 1.7f, 4.1f, 27, 13, c.number);
        build_wedge_surface(*st);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 6; ++j) EXPECT_EQ(st->col_discontinuity(i, j), c.code) << c.number;
    }
}

TEST(WedgeBuilder, WedgeWithoutPlanesLeavesTheStartingLevel) {
    auto st = make_state({2, 3, 0, 1, 0, 2}, 15.0f);
    ASSERT_TRUE(st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 0;
    RecordedPointer pointer;
    st->services.pointer = &pointer;
    build_wedge_surface(*st);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(slide(*st, i, j), -1e8f);
    // The wedge builder always gives the default pointer back.
    EXPECT_EQ(pointer.busy_calls, 1);
    EXPECT_EQ(pointer.restore_calls, 1);
}

TEST(WedgeBuilder, CompositePlaneBelowTheEllipsoidChangesNothing) {
    auto st = make_state({3, 11, -4, 4, -5, 5}, 15.0f);
    ASSERT_TRUE(st);
    set_ellipsoid(*st, 0, 0, 20, 10, 2);
    st->surface_type = kSurfaceCompositeEllipsoid;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    std::vector<float> z, ix, iy;
    std::vector<int> d;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 11; ++j) {
            z.push_back(slide(*st, i, j));
            ix.push_back(st->col_base_inclination_x(i, j));
            iy.push_back(st->col_base_inclination_y(i, j));
            d.push_back(st->col_discontinuity(i, j));
        }
    st->plane_count = 1;
    set_plane(*st, 1, 0, 0, 5, 10, 0, 1);  // at most 5 + 0.18 * 5 < 10, the ellipsoid's lowest point
    build_wedge_surface(*st);
    std::size_t n = 0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 11; ++j, ++n) {
            EXPECT_EQ(slide(*st, i, j), z[n]);
            EXPECT_EQ(st->col_base_inclination_x(i, j), ix[n]);
            EXPECT_EQ(st->col_base_inclination_y(i, j), iy[n]);
            EXPECT_EQ(st->col_discontinuity(i, j), d[n]);
        }
}

TEST(WedgeBuilder, CompositePlaneAboveTheEllipsoidTakesItsNodes) {
    // One row; the sphere of radius 10 at (0, 0, 20) under ground 15, and a level
    // plane at 11: nodes where the sphere is below 11 (|y| < 6) take the plane.
    auto st = make_state({1, 21, 0, 0, -10, 10}, 15.0f);
    ASSERT_TRUE(st);
    set_ellipsoid(*st, 0, 0, 20, 10, 1);
    st->surface_type = kSurfaceCompositeEllipsoid;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    st->plane_count = 1;
    set_plane(*st, 1, 0, 0, 11, 0, 0, 5);
    build_wedge_surface(*st);
    for (int j = 1; j <= 21; ++j) {
        const double y = j - 11;
        const double sphere = 20 - std::sqrt(std::max(0.0, 100 - y * y));
        const double expect = std::fabs(y) >= 10 ? 15 : std::min(15.0, std::max(11.0, sphere));
        EXPECT_NEAR(slide(*st, 1, j), expect, 1e-5) << "y " << y;
        EXPECT_EQ(st->col_discontinuity(1, j), sphere <= 11 ? 5 : 0) << "y " << y;
    }
}

}  // namespace
}  // namespace vek
