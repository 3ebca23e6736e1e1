// Sliding surface: builders, preparation, axis of rotation, check and message list.
// Expected values are worked out by hand or from the closed-form geometry in each
// test (the ellipsoid equation, the plane through a point, the circle through
// three points), not from the routines' own arithmetic.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_model.h"
#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "slope_fixtures.h"

namespace vek {
namespace {

using test::messages_of;

// pi as the builders take it for degrees.
constexpr double kDeg = 3.14 / 180.0;

struct Grid {
    int rows;
    int cols;
    float xmin, xmax, ymin, ymax;
    int layers = 1;
};

// A project with `layers` layer surfaces (the last is the ground), no piezometric
// surface and the sliding surface NS = layers + 1, every layer flat at `ground`.
std::unique_ptr<State> make_state(const Grid& g, float ground) {
    auto st = std::make_unique<State>();
    st->grid_rows = static_cast<std::int16_t>(g.rows);
    st->grid_cols = static_cast<std::int16_t>(g.cols);
    st->grid_xmin = g.xmin;
    st->grid_xmax = g.xmax;
    st->grid_ymin = g.ymin;
    st->grid_ymax = g.ymax;
    st->grid_dx = g.rows > 1 ? (g.xmax - g.xmin) / static_cast<float>(g.rows - 1) : 1.0f;
    st->grid_dy = g.cols > 1 ? (g.ymax - g.ymin) / static_cast<float>(g.cols - 1) : 1.0f;
    st->layer_count = static_cast<std::int16_t>(g.layers);
    st->piezo_surface_count = 0;
    st->surface_count = static_cast<std::int16_t>(g.layers + 1);
    st->water_unit_weight = 9.81f;
    if (!allocate_grid_arrays_checked(*st)) return nullptr;
    for (int k = 1; k <= g.layers; ++k)
        for (int i = 1; i <= g.rows; ++i)
            for (int j = 1; j <= g.cols; ++j) st->surface_elevation(i, j, k) = ground;
    return st;
}

float& slide(State& st, int i, int j) { return st.surface_elevation(i, j, st.surface_count); }
float& ground(State& st, int i, int j) { return st.surface_elevation(i, j, st.layer_count); }

void set_plane(State& st, int n, float x, float y, float z, float dip, float dir, float disc) {
    st.plane_x(n) = x;
    st.plane_y(n) = y;
    st.plane_z(n) = z;
    st.plane_dip(n) = dip;
    st.plane_dip_direction(n) = dir;
    st.plane_discontinuity(n) = disc;
}

// ---------------------------------------------------------------------------
// Ellipsoid

void set_ellipsoid(State& st, float cx, float cy, float cz, float r, float a) {
    st.trial_centre_x = cx;
    st.trial_centre_y = cy;
    st.trial_centre_z = cz;
    st.trial_radius = r;
    st.trial_aspect_ratio = a;
    st.surface_type = kSurfaceEllipsoid;
}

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

// ---------------------------------------------------------------------------
// Check

// Rows x = 0..2, columns y = 0..4; ground at 10; the sliding surface equal to it.
std::unique_ptr<State> check_state(int rows = 3) {
    auto st = make_state({rows, 5, 0, static_cast<float>(rows - 1), 0, 4}, 10.0f);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= 5; ++j) slide(*st, i, j) = 10.0f;
    // Messages of an earlier solution.
    add_solution_message(*st, "OLD 1");
    add_solution_message(*st, "OLD 2");
    st->trial_failed = kTrue;
    return st;
}

const std::string kNoIntersection = "  SURFACE DOES NOT INTERSECT GEOMETRY";
const std::string kMotion = "SLIDING SURFACE OUTSIDE PROBLEM BOUNDARY IN MOTION DIRECTION";
const std::string kLateral = "SLIDING SURFACE OUTSIDE PROBLEM BOUNDARY IN LATERAL DIRECTION";

TEST(SurfaceCheck, Messages) {
    struct Below {
        int i, j;
    };
    struct Case {
        const char* name;
        int rows;
        std::vector<Below> below;  // nodes where the surface lies 1 below the ground
        std::vector<std::string> expect;
        bool failed;
    };
    const std::vector<Case> cases = {
        {"equal to the ground", 3, {}, {kNoIntersection}, true},
        {"inside only", 3, {{2, 2}, {2, 3}, {2, 4}}, {}, false},
        {"toe edge of two rows", 3, {{2, 1}, {3, 1}, {2, 2}}, {kMotion, kLateral}, true},
        {"toe edge of an inner row", 3, {{2, 1}, {2, 2}}, {kMotion}, true},
        {"head edge", 3, {{2, 4}, {2, 5}}, {kMotion}, true},
        {"last row at inner columns", 3, {{3, 2}, {3, 3}, {3, 4}, {2, 3}}, {kLateral}, false},
        {"first row", 3, {{1, 3}}, {kLateral}, false},
        // The only node that cuts in is the last one looked at, whatever the order.
        {"last node only", 3, {{3, 5}}, {kMotion, kLateral}, true},
        {"one row, inside", 1, {{1, 3}}, {}, false},
        {"one row, toe edge", 1, {{1, 1}, {1, 2}}, {kMotion}, true},
    };
    for (const Case& c : cases) {
        auto st = check_state(c.rows);
        ASSERT_TRUE(st);
        for (Below b : c.below) slide(*st, b.i, b.j) = 9.0f;
        check_sliding_surface(*st);
        EXPECT_EQ(messages_of(*st), c.expect) << c.name;
        EXPECT_EQ(st->trial_failed, c.failed ? kTrue : kFalse) << c.name;
    }
}

TEST(SurfaceCheck, AboveTheGroundIntersectsButPasses) {
    // The comparisons are strict: a surface above the ground differs from it
    // (it intersects) but is not below it at any edge.
    auto st = check_state();
    ASSERT_TRUE(st);
    slide(*st, 1, 1) = 11.0f;
    check_sliding_surface(*st);
    EXPECT_EQ(st->solution_message_count, 0);
    EXPECT_EQ(st->trial_failed, kFalse);
}

TEST(SurfaceCheck, TouchingTheGroundAlongTheBoundaryPasses) {
    auto st = make_state({4, 6, 0, 3, 0, 5}, 10.0f);
    ASSERT_TRUE(st);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 6; ++j) {
            const bool edge = i == 1 || i == 4 || j == 1 || j == 6;
            ground(*st, i, j) = static_cast<float>(10 + j);
            slide(*st, i, j) = edge ? ground(*st, i, j) : 2.0f;
        }
    check_sliding_surface(*st);
    EXPECT_EQ(st->solution_message_count, 0);
    EXPECT_EQ(st->trial_failed, kFalse);
}

// ---------------------------------------------------------------------------
// Message list and force results

TEST(SolutionMessages, AFullListDropsFurtherMessages) {
    auto st = std::make_unique<State>();
    for (int m = 1; m <= kMaxSolutionMessages; ++m) ASSERT_TRUE(add_solution_message(*st, "W" + std::to_string(m)));
    EXPECT_EQ(st->solution_message_count, 5000);
    EXPECT_FALSE(add_solution_message(*st, "ONE TOO MANY"));
    EXPECT_FALSE(add_solution_message(*st, "AND ANOTHER"));
    EXPECT_EQ(st->solution_message_count, 5000);
    EXPECT_EQ(st->solution_messages(5000), "W5000");
    EXPECT_EQ(st->solution_messages(1), "W1");

    truncate_solution_messages(*st, 3);
    EXPECT_EQ(st->solution_message_count, 3);
    truncate_solution_messages(*st, 10);  // never lengthens the list
    EXPECT_EQ(st->solution_message_count, 3);
    EXPECT_TRUE(add_solution_message(*st, "NEW"));
    EXPECT_EQ(st->solution_messages(4), "NEW");
    restart_solution_messages(*st);
    EXPECT_EQ(st->solution_message_count, 0);
}

TEST(SolutionMessages, CheckRestartsAFullList) {
    auto st = check_state();
    ASSERT_TRUE(st);
    while (add_solution_message(*st, "W")) {}
    slide(*st, 2, 3) = 9.0f;
    check_sliding_surface(*st);
    EXPECT_EQ(st->solution_message_count, 0);
    EXPECT_EQ(st->trial_failed, kFalse);
}

TEST(ForceResults, ResetClearsSkipFlagsAndRowThrusts) {
    for (int forces : {0, 3}) {
        auto st = make_state({4, 3, 0, 3, 0, 2}, 10.0f);
        ASSERT_TRUE(st);
        st->external_force_count = static_cast<std::int16_t>(forces);
        for (int k = 1; k <= 4; ++k) {
            st->external_force_vertical_skipped(k) = 1;
            st->external_force_horizontal_skipped(k) = 1;
        }
        for (int i = 1; i <= 4; ++i) {
            st->row_toe_thrust(i) = 5;
            st->row_crack_thrust(i) = 6;
            st->row_toe_thrust_z(i) = 7;
            st->row_crack_thrust_z(i) = 8;
        }
        reset_force_results(*st);
        for (int k = 1; k <= 4; ++k) {
            const int expect = k <= forces ? 0 : 1;
            EXPECT_EQ(st->external_force_vertical_skipped(k), expect) << forces << " " << k;
            EXPECT_EQ(st->external_force_horizontal_skipped(k), expect) << forces << " " << k;
        }
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(st->row_toe_thrust(i), 0.0f);
            EXPECT_EQ(st->row_crack_thrust(i), 0.0f);
            EXPECT_EQ(st->row_toe_thrust_z(i), 7.0f);
            EXPECT_EQ(st->row_crack_thrust_z(i), 8.0f);
        }
    }
}

TEST(SlidingSurface, UnsizedGridIsLeftAlone) {
    // Counts that promise more than the arrays hold: nothing is written.
    auto st = make_state({2, 3, 0, 1, 0, 2}, 10.0f);
    ASSERT_TRUE(st);
    st->grid_rows = 50;
    st->grid_cols = 50;
    set_ellipsoid(*st, 0, 0, 10, 5, 1);
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    st->surface_type = kSurfaceWedge;
    st->plane_count = 1;
    build_wedge_surface(*st);
    st->tension_crack_mode = kCrackAtY;
    prepare_sliding_surface(*st);
    compute_base_inclinations(*st);
    compute_rotation_axis(*st);
    reset_force_results(*st);
    check_sliding_surface(*st);
    EXPECT_EQ(st->trial_failed, kTrue);
    EXPECT_EQ(st->surface_elevation(1, 1, 1), 10.0f);
}

}  // namespace
}  // namespace vek
