// Sliding surface check and message list: where a surface lies against the
// ground and the problem boundary, the messages it gives, the list of solution
// messages, the force results a solution starts from, and a grid whose counts
// promise more than its arrays hold.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "sliding_surface_support.h"
#include "slope_fixtures.h"

namespace vek {
namespace {

using test::messages_of;
using namespace test::sliding;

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
