// The solvers over a reach box give the whole-grid results bit for bit and
// write nothing at an inactive node; the yields to the event loop follow the
// ticker when the state has one.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/solution_port.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "column_fixture.h"
#include "model/project_codes.h"
#include "platform/clock.h"
#include "slope_fixtures.h"

namespace vek {
namespace {

using test::Grid;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A sphere that reaches a corner of a 41 x 41 grid, in a slope falling toward
// -Y and across X, two layers and a water table; external loads, one of them
// outside the reach box.
std::unique_ptr<State> corner_sphere() {
    Grid g;
    g.rows = 41;
    g.cols = 41;
    g.xmin = 0;
    g.xmax = 80;
    g.ymin = 0;
    g.ymax = 80;
    g.layers = 2;
    g.piezos = 1;
    auto st = test::make_project(g);
    test::set_surface(*st, 2, [](double x, double y) { return 0.45 * y + 0.1 * x + 10; });
    test::set_surface(*st, 1, [](double x, double y) { return 0.45 * y + 0.1 * x + 4; });
    test::set_surface(*st, 3, [](double x, double y) { return 0.45 * y + 0.1 * x + 7; });
    test::set_material(*st, 1, 20, 12, 30);
    test::set_material(*st, 2, 18, 6, 26);
    st->material_pore_pressure(1) = -1;
    st->material_pore_pressure(2) = -1;
    st->external_force_count = 2;
    st->external_force_vertical_component(1) = 500;
    st->external_force_horizontal_component(1) = 80;
    st->external_force_point_x(1) = 20;
    st->external_force_point_y(1) = 24;
    st->external_force_point_z(1) = 22;
    st->external_force_vertical_component(2) = 700;  // on the ground far from the slide
    st->external_force_point_x(2) = 76;
    st->external_force_point_y(2) = 76;
    st->external_force_point_z(2) = 0.45f * 76 + 0.1f * 76 + 10;
    st->trial_centre_x = 20;
    st->trial_centre_y = 20;
    st->trial_centre_z = 40;
    st->trial_radius = 26;
    st->trial_aspect_ratio = 1;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

struct ReachCase {
    const char* name;
    std::function<std::unique_ptr<State>()> project;
};

// The corner sphere with tension-crack water thrusts on rows outside its reach
// box as well as within (as a crack cut across the whole grid leaves them),
// between rows of +0 and -0 thrusts: a pass adds every row's thrusts.
std::unique_ptr<State> corner_sphere_crack_water() {
    auto st = corner_sphere();
    const ColumnReach reach = find_column_reach(*st);
    const int after = reach.last_row + 1;
    for (const auto& [i, thrust] :
         {std::pair{reach.first_row, 35.0f}, std::pair{after, 0.0f}, std::pair{after + 1, -0.0f},
          std::pair{after + 2, 12.5f}, std::pair{after + 3, -0.0f}, std::pair{after + 4, -0.0f},
          std::pair{after + 5, 0.0f}, std::pair{after + 7, 4.0f}}) {
        st->row_crack_thrust(i) = thrust;
        st->row_crack_thrust_z(i) = 18.0f + static_cast<float>(i) * 0.25f;
    }
    return st;
}

const ReachCase kProjects[] = {
    {"corner_sphere", corner_sphere},
    {"corner_sphere_crack_water", corner_sphere_crack_water},
    {"asymmetric_sphere", [] { return test::asymmetric_sphere(); }},
    {"fredlund_krahn", [] { return test::fredlund_krahn_project(0.25f, 1, 341); }},
    {"corner_sphere_nonlinear_quake",
     [] {
         auto st = corner_sphere();
         st->material_type(2) = kNonLinear;
         st->material_uniaxial_strength(2) = 400;
         st->material_coefficient_a(2) = 0.6f;
         st->material_coefficient_b(2) = 0.7f;
         st->material_coefficient_d(2) = 0.01f;
         st->earthquake_acceleration = 0.1f;
         return st;
     }},
};

// Every scalar result the solvers give.
std::vector<double> totals_of(const State& st) {
    return {st.factor_of_safety,
            st.janbu_factor_of_safety,
            st.lambda_coefficient,
            static_cast<double>(st.iteration_count),
            static_cast<double>(st.solution_iteration_total),
            st.active_column_count,
            st.slide_volume,
            st.slide_weight,
            st.sliding_surface_area,
            st.unbalanced_lateral_force,
            st.deepest_section_thrust,
            st.negative_normal_force,
            st.resisting_moment,
            st.zero_lateral_slope_weight,
            st.positive_lateral_slope_weight,
            st.external_force_vertical,
            st.external_force_horizontal,
            st.toe_water_thrust,
            st.crack_water_thrust,
            st.moment_of_resisting_forces,
            st.moment_of_driving_forces,
            st.thrust_ratio_average,
            st.thrust_acceptable_percent,
            st.thrust_negative_percent,
            st.vertical_strength_exceeded_percent};
}

// The per-column results at node (i, j).
std::vector<double> column_results(const State& st, int i, int j) {
    return {st.col_weight(i, j),
            st.col_cohesion(i, j),
            st.col_base_area(i, j),
            st.col_pore_pressure(i, j),
            st.col_friction_angle(i, j),
            st.col_base_dip_cosine(i, j),
            st.col_normal_stress(i, j),
            st.col_moment_arm_y(i, j),
            st.col_normal_component_x(i, j),
            st.col_local_fs(i, j),
            st.col_interslice_force(i, j),
            st.col_internal_strength_ratio(i, j),
            st.col_base_material(i, j),
            st.surface_elevation(i, j, st.surface_count + 1)};
}

constexpr float kMark = -12345.5f;

// Marks every per-column result of every inactive node, so that a write shows.
void mark_inactive_nodes(State& st) {
    for (int i = 1; i <= st.grid_rows; ++i)
        for (int j = 1; j <= st.grid_cols; ++j) {
            if (column_is_active(st.surface_elevation(i, j, st.surface_count),
                                 st.surface_elevation(i, j, st.layer_count)))
                continue;
            for (auto* g :
                 {&st.col_weight, &st.col_cohesion, &st.col_base_area, &st.col_pore_pressure, &st.col_friction_angle,
                  &st.col_base_dip_cosine, &st.col_normal_stress, &st.col_moment_arm_y, &st.col_normal_component_x,
                  &st.col_local_fs, &st.col_interslice_force})
                (*g)(i, j) = kMark;
            st.col_internal_strength_ratio(i, j) = kMark;
            st.surface_elevation(i, j, st.surface_count + 1) = kMark;
        }
}

void solve(State& st, const ColumnReach* reach) {
    st.solution_message_count = 0;
    const bool rigorous = uses_interslice_forces(st.analysis_method);
    if (reach == nullptr && rigorous) solve_spencer_morgenstern_price(st);
    if (reach == nullptr && !rigorous) solve_bishop_janbu(st);
    if (reach != nullptr && rigorous) solve_spencer_morgenstern_price(st, *reach);
    if (reach != nullptr && !rigorous) solve_bishop_janbu(st, *reach);
}

class SolverReach : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SolverReach, GivesTheWholeGridResultsAndLeavesInactiveNodesUnwritten) {
    const ReachCase& k = kProjects[std::get<0>(GetParam())];
    const auto method = static_cast<std::int16_t>(std::get<1>(GetParam()));
    SCOPED_TRACE(std::string(k.name) + " method " + std::to_string(method));
    auto whole = k.project();
    auto boxed = k.project();
    whole->analysis_method = boxed->analysis_method = method;

    const ColumnReach reach = find_column_reach(*boxed);
    ASSERT_FALSE(reach.empty());
    if (boxed->grid_rows > 1) {
        // The box is smaller than the grid, or the case tests nothing.
        EXPECT_LT((reach.last_row - reach.first_row + 1) * (reach.last_col - reach.first_col + 1),
                  boxed->grid_rows * boxed->grid_cols);
    }
    mark_inactive_nodes(*boxed);
    const auto loads_before = boxed->col_weight(boxed->grid_rows, boxed->grid_cols);

    for (int round = 1; round <= 2; ++round) {  // twice, as a search solves again and again
        solve(*whole, nullptr);
        solve(*boxed, &reach);
        ASSERT_GT(whole->factor_of_safety, 0.0f);
        const auto a = totals_of(*whole);
        const auto b = totals_of(*boxed);
        for (std::size_t n = 0; n < a.size(); ++n) EXPECT_TRUE(same_bits(a[n], b[n])) << "total " << n;
        ASSERT_EQ(whole->solution_message_count, boxed->solution_message_count);
        for (int m = 1; m <= whole->solution_message_count; ++m)
            EXPECT_EQ(whole->solution_messages(m), boxed->solution_messages(m));
        for (int n = 1; n <= whole->external_force_count; ++n) {
            EXPECT_EQ(whole->external_force_vertical_skipped(n), boxed->external_force_vertical_skipped(n));
            EXPECT_EQ(whole->external_force_horizontal_skipped(n), boxed->external_force_horizontal_skipped(n));
        }

        int active = 0;
        for (int i = 1; i <= whole->grid_rows; ++i)
            for (int j = 1; j <= whole->grid_cols; ++j) {
                ASSERT_TRUE(same_bits(whole->surface_elevation(i, j, whole->surface_count),
                                      boxed->surface_elevation(i, j, boxed->surface_count)));
                const bool is_active = column_is_active(whole->surface_elevation(i, j, whole->surface_count),
                                                        whole->surface_elevation(i, j, whole->layer_count));
                if (is_active) {
                    ++active;
                    const auto x = column_results(*whole, i, j);
                    const auto y = column_results(*boxed, i, j);
                    for (std::size_t n = 0; n < x.size(); ++n)
                        ASSERT_TRUE(same_bits(x[n], y[n])) << "node " << i << "," << j << " result " << n;
                } else {
                    ASSERT_TRUE(same_bits(boxed->col_local_fs(i, j), kMark)) << "node " << i << "," << j;
                    ASSERT_TRUE(same_bits(boxed->col_normal_stress(i, j), kMark)) << "node " << i << "," << j;
                    ASSERT_TRUE(same_bits(boxed->col_interslice_force(i, j), kMark)) << "node " << i << "," << j;
                    ASSERT_TRUE(same_bits(boxed->col_internal_strength_ratio(i, j), static_cast<double>(kMark)));
                    if (!reach.holds(i, j)) {
                        ASSERT_TRUE(same_bits(boxed->col_weight(i, j), kMark)) << "node " << i << "," << j;
                    }
                }
            }
        EXPECT_GT(active, 0);
        for (int i = 1; i <= whole->grid_rows; ++i) {
            EXPECT_TRUE(same_bits(whole->row_toe_thrust(i), boxed->row_toe_thrust(i)));
            EXPECT_TRUE(same_bits(whole->row_balance_coefficient(i), boxed->row_balance_coefficient(i)));
        }
    }
    EXPECT_TRUE(same_bits(boxed->col_weight(boxed->grid_rows, boxed->grid_cols), loads_before));
}

INSTANTIATE_TEST_SUITE_P(ProjectsAndMethods, SolverReach,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(1, 5)));

// A solution of the whole grid after others (a larger surface, a smaller one,
// an external load on a column that the last surface leaves inactive) gives the
// per-column results a fresh project gives, bit for bit at every node, although
// it clears only where earlier solutions wrote; every node outside those
// stretches holds zero.
TEST(SolverResultSpans, LaterSolutionsClearWhatEarlierOnesWrote) {
    for (std::int16_t method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        const auto with_sphere = [&](State& st, float y, float z, float r) {
            st.analysis_method = method;
            st.trial_centre_y = y;
            st.trial_centre_z = z;
            st.trial_radius = r;
            clear_sliding_surface(st);
            build_ellipsoid_surface(st);
            solve(st, nullptr);
            ASSERT_GT(st.factor_of_safety, 0.0f);
        };
        auto fresh = corner_sphere();
        auto used = corner_sphere();
        // The first surface holds the load at (20, 24); the last one does not.
        with_sphere(*used, 20, 40, 26);
        ASSERT_GT(used->col_weight(11, 13), 500.0f);
        with_sphere(*used, 24, 36, 20);
        with_sphere(*used, 10, 20, 8);
        with_sphere(*fresh, 10, 20, 8);
        ASSERT_FALSE(column_is_active(used->surface_elevation(11, 13, used->surface_count),
                                      used->surface_elevation(11, 13, used->layer_count)));
        EXPECT_TRUE(same_bits(used->factor_of_safety, fresh->factor_of_safety));
        int outside = 0;
        for (int i = 0; i <= used->grid_rows; ++i)
            for (int j = 0; j <= used->grid_cols; ++j) {
                // Only the ten grids a solution clears at an inactive column.
                const auto a = column_results(*used, i, j);
                const auto b = column_results(*fresh, i, j);
                for (std::size_t n = 0; n < 10; ++n)
                    ASSERT_TRUE(same_bits(a[n], b[n])) << "node " << i << "," << j << " result " << n;
                if (!fresh->col_result_spans.holds(i, j)) {
                    ++outside;
                    for (std::size_t n = 0; n < 10; ++n) ASSERT_EQ(b[n], 0.0) << "node " << i << "," << j;
                }
            }
        EXPECT_GT(outside, 0);
    }
}

TEST(SolverResultSpans, MarkClipAndHold) {
    ColumnSpans s;
    s.recreate(3);
    int first = 1, last = 9;
    s.clip(2, first, last);
    EXPECT_LT(last, first);  // nothing written in the row
    s.mark(2, 5);
    s.mark(2, 3);
    first = 1;
    last = 9;
    s.clip(2, first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    first = 4;
    last = 4;
    s.clip(2, first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 4);
    EXPECT_TRUE(s.holds(2, 4));
    EXPECT_FALSE(s.holds(2, 6));
    EXPECT_FALSE(s.holds(1, 4));
    // Spans never made (grids never sized) take every column as written.
    ColumnSpans none;
    none.mark(1, 1);
    EXPECT_TRUE(none.holds(1, 4));
    first = 1;
    last = 9;
    none.clip(1, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 9);
}

TEST(SolverReachBox, FindsTheNodesThatHoldMassOrAreActive) {
    auto st = corner_sphere();
    const ColumnReach r = find_column_reach(*st);
    ASSERT_FALSE(r.empty());
    bool first_row = false, last_row = false, first_col = false, last_col = false;
    for (int i = 1; i <= st->grid_rows; ++i)
        for (int j = 1; j <= st->grid_cols; ++j) {
            const float zs = st->surface_elevation(i, j, st->surface_count);
            const float zg = st->surface_elevation(i, j, st->layer_count);
            const bool reached = column_is_active(zs, zg) || zg - zs > 0.0f;
            if (!reached) continue;
            EXPECT_TRUE(r.holds(i, j));
            first_row |= i == r.first_row;
            last_row |= i == r.last_row;
            first_col |= j == r.first_col;
            last_col |= j == r.last_col;
        }
    EXPECT_TRUE(first_row && last_row && first_col && last_col);  // the smallest box

    ColumnReach a{3, 5, 7, 9};
    a.add(ColumnReach{1, 4, 8, 12});
    EXPECT_EQ(a.first_row, 1);
    EXPECT_EQ(a.last_row, 5);
    EXPECT_EQ(a.first_col, 7);
    EXPECT_EQ(a.last_col, 12);
    ColumnReach none;
    EXPECT_TRUE(none.empty());
    none.add(ColumnReach{2, 2, 3, 3});
    EXPECT_TRUE(none.holds(2, 3));
    EXPECT_FALSE(none.holds(2, 4));
}

// With a ticker the solvers yield when 20 ms have passed, whatever the rows,
// reading the ticker once per few thousand columns walked.
TEST(SolverYield, FollowsTheTickerAndChangesNoResult) {
    for (std::int16_t method = 1; method <= 4; ++method) {
        SCOPED_TRACE(method);
        auto per_row = corner_sphere();
        auto timed = corner_sphere();
        auto still = corner_sphere();
        per_row->analysis_method = timed->analysis_method = still->analysis_method = method;
        RecordedSolution w1, w2, w3;
        per_row->services.solution = &w1;
        timed->services.solution = &w2;
        still->services.solution = &w3;
        ManualTicker ticking(1000, 7);  // 7 ms pass at every reading
        ManualTicker stopped(1000, 0);
        timed->services.ticker = &ticking;
        still->services.ticker = &stopped;
        solve(*per_row, nullptr);
        solve(*timed, nullptr);
        solve(*still, nullptr);
        ASSERT_GT(per_row->factor_of_safety, 0.0f);
        EXPECT_TRUE(same_bits(per_row->factor_of_safety, timed->factor_of_safety));
        EXPECT_TRUE(same_bits(per_row->factor_of_safety, still->factor_of_safety));
        // Without a ticker: one yield per grid row per iteration.
        const int iterations = method >= 3 ? per_row->iteration_count : per_row->solution_iteration_total;
        EXPECT_EQ(w1.yields, 41 * iterations);
        // A reading at the start, one at the first row and then one per
        // kYieldWork of work: a row of the whole 41 x 41 grid is 42, so rows
        // 1, 99, 197, ... (98 rows are 4116) read the clock, and every third
        // reading yields (21 ms).
        ASSERT_EQ(kYieldWork, 4096);
        const int rows = 41 * iterations;
        const int readings = 1 + (rows - 1) / 98;
        EXPECT_EQ(ticking.milliseconds(), 1000 + 7 * (1 + readings));
        EXPECT_EQ(w2.yields, readings / 3);
        EXPECT_EQ(w3.yields, 0);  // no time passes: never
    }
}

}  // namespace
}  // namespace vek
