// The search's trials touch only the nodes an ellipsoid can reach and put back
// only what the trial before built: after every trial of a sequence the
// context must hold exactly what clearing, building, preparing, checking and
// solving on the whole grid gives.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_fixture.h"
#include "analysis/node_layers.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

struct Trial {
    float y, z, r;
};

// A 3-D slope 21 x 41 (X -10..10, Y 0..40): toe at 5, 1:2 face from Y 10 to 30.
std::unique_ptr<State> slope(int rows, std::int16_t crack_mode, std::int16_t method) {
    test::Grid g;
    g.rows = rows;
    g.cols = 41;
    g.xmin = rows > 1 ? -10.0f : 0.0f;
    g.xmax = rows > 1 ? 10.0f : 0.0f;
    g.ymin = 0;
    g.ymax = 40;
    auto st = test::make_project(g);
    test::set_surface(*st, 1, [](double x, double y) {
        const double face = y < 10 ? 0 : (y > 30 ? 10 : (y - 10) / 2);
        return 5 + face + 0.05 * x;
    });
    test::set_material(*st, 1, 20, 8, 28);
    st->analysis_method = method;
    st->surface_type = kSurfaceEllipsoid;
    st->trial_centre_x = rows > 1 ? 1.5f : 0.0f;
    st->trial_aspect_ratio = 1.3f;
    st->tension_crack_mode = crack_mode;
    st->tension_crack_y = 26;
    st->tension_crack_depth = 2;
    st->tension_crack_water_percent = 50;
    return st;
}

bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

template <typename Grid>
bool same_grid(const Grid& a, const Grid& b) {
    return a.raw().size() == b.raw().size() &&
           same_bits(a.raw().data(), b.raw().data(), a.raw().size() * sizeof(a.raw()[0]));
}

// Trial t built, prepared, checked and solved by the whole-grid routines (the
// wedge planes laid when the surface is composite), by the project's method.
void whole_grid_trial(State& st, const Trial& t) {
    st.trial_centre_y = t.y;
    st.trial_centre_z = t.z;
    st.trial_radius = t.r;
    clear_sliding_surface(st);
    build_ellipsoid_surface(st);
    if (st.surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(st);
    prepare_sliding_surface(st);
    check_sliding_surface(st);
    if (st.trial_failed) return;
    if (uses_interslice_forces(st.analysis_method)) solve_spencer_morgenstern_price(st);
    else solve_bishop_janbu(st);
}

// The inclinations (angles) of `a` are those of `b` (within the box of `b`'s
// ellipsoid only when `in_box`).
void expect_same_angles(const State& a, const State& b, const std::string& what, bool in_box) {
    const ColumnReach box = ellipsoid_reach(b);
    for (int i = 1; i <= a.grid_rows; ++i)
        for (int j = 1; j <= a.grid_cols; ++j) {
            if (in_box && !box.holds(i, j)) continue;
            ASSERT_EQ(a.col_base_inclination_x(i, j), b.col_base_inclination_x(i, j))
                << what << " at " << i << "," << j;
            ASSERT_EQ(a.col_base_inclination_y(i, j), b.col_base_inclination_y(i, j))
                << what << " at " << i << "," << j;
        }
}

// The trial's surface is the whole-grid routines' everywhere, and so are its
// base slopes and discontinuity codes (within its box only when `in_box`: a
// solution reads nothing outside it), its crack, axis of rotation, messages
// and totals. A trial evaluated writes no angles (nothing reads them before the
// search's end builds its surfaces with them): they are compared when `angles`.
void expect_same_trial(const State& a, const State& b, const std::string& what, bool in_box, bool angles = false) {
    const int ns = a.surface_count;
    const ColumnReach box = ellipsoid_reach(b);
    for (int i = 1; i <= a.grid_rows; ++i)
        for (int j = 1; j <= a.grid_cols; ++j) {
            ASSERT_EQ(a.surface_elevation(i, j, ns), b.surface_elevation(i, j, ns)) << what << " at " << i << "," << j;
            if (in_box && !box.holds(i, j)) continue;
            ASSERT_EQ(a.col_base_slope_x(i, j), b.col_base_slope_x(i, j)) << what << " at " << i << "," << j;
            ASSERT_EQ(a.col_base_slope_y(i, j), b.col_base_slope_y(i, j)) << what << " at " << i << "," << j;
            ASSERT_EQ(a.col_discontinuity(i, j), b.col_discontinuity(i, j)) << what << " at " << i << "," << j;
        }
    if (angles) expect_same_angles(a, b, what, in_box);
    for (int i = 1; i <= a.grid_rows; ++i) {
        EXPECT_EQ(a.row_crack_thrust(i), b.row_crack_thrust(i)) << what << " row " << i;
        EXPECT_EQ(a.row_crack_thrust_z(i), b.row_crack_thrust_z(i)) << what << " row " << i;
    }
    EXPECT_EQ(a.trial_failed, b.trial_failed) << what;
    EXPECT_EQ(a.tension_crack_y, b.tension_crack_y) << what;
    ASSERT_EQ(a.solution_message_count, b.solution_message_count) << what;
    for (int k = 1; k <= a.solution_message_count; ++k)
        EXPECT_EQ(a.solution_messages(k), b.solution_messages(k)) << what;
    EXPECT_EQ(a.factor_of_safety, b.factor_of_safety) << what;
    EXPECT_EQ(a.slide_volume, b.slide_volume) << what;
    EXPECT_EQ(a.slide_weight, b.slide_weight) << what;
    EXPECT_EQ(a.unbalanced_lateral_force, b.unbalanced_lateral_force) << what;
    EXPECT_EQ(a.active_column_count, b.active_column_count) << what;
    EXPECT_EQ(a.moment_centre_y, b.moment_centre_y) << what;
    EXPECT_EQ(a.moment_centre_z, b.moment_centre_z) << what;
}

TEST(TrialReach, EveryTrialOfASequenceMatchesTheWholeGridRoutines) {
    // Trials that move about, grow, shrink, reach past the grid's edges, miss
    // the ground and sit inside one another.
    const std::vector<Trial> trials = {{20, 25, 18}, {22, 24, 15}, {15, 30, 25}, {20, 60, 5},
                                       {8, 14, 12},  {30, 22, 14}, {20, 25, 18}, {-5, 20, 30},
                                       {20, 26, 0},  {25, 23, 16}, {40, 30, 20}, {18, 21, 12}};
    for (const int rows : {1, 21}) {
        for (const std::int16_t crack : {0, 1, 2}) {
            for (const std::int16_t method : {1, 4}) {
                auto searched = slope(rows, crack, method);
                auto fresh = slope(rows, crack, method);
                StateTrialEvaluator ev(*searched);
                for (std::size_t n = 0; n < trials.size(); ++n) {
                    const Trial& t = trials[n];
                    const std::string what = "rows " + std::to_string(rows) + " crack " + std::to_string(crack) +
                                             " method " + std::to_string(method) + " trial " + std::to_string(n);
                    TrialSolution s;
                    const TrialStatus status = ev.evaluate(t.y, t.z, t.r, s);

                    whole_grid_trial(*fresh, t);
                    EXPECT_EQ(status == TrialStatus::CheckFailed, fresh->trial_failed != 0) << what;
                    expect_same_trial(*searched, *fresh, what, false);
                }
                ev.finish_trials();
                // The end builds the last trial with its angles.
                expect_same_angles(*searched, *fresh, "after the trials", false);
                // The per-column results, after the end of the trials, are those
                // of the whole-grid solution of the last trial solved.
                EXPECT_TRUE(same_grid(searched->col_local_fs, fresh->col_local_fs));
                EXPECT_TRUE(same_grid(searched->col_normal_stress, fresh->col_normal_stress));
                EXPECT_TRUE(same_grid(searched->col_weight, fresh->col_weight));
            }
        }
    }
}

TEST(TrialReach, HardLayersAndWedgePlanesTakeTheirOwnBoxVersions) {
    auto st = slope(21, 0, 1);
    EXPECT_TRUE(trial_reach_applies(*st));
    EXPECT_TRUE(trial_box_applies(*st));
    st->surface_type = kSurfaceCompositeEllipsoid;
    EXPECT_FALSE(trial_reach_applies(*st));
    EXPECT_TRUE(trial_box_applies(*st));
    st->surface_type = kSurfaceEllipsoid;
    st->layer_count = 2;
    st->material_friction_angle(1) = 85;
    EXPECT_FALSE(trial_reach_applies(*st));
    EXPECT_TRUE(trial_box_applies(*st));
    for (const std::int16_t other : {2, 4}) {
        st->surface_type = other;  // a wedge alone, a general surface
        EXPECT_FALSE(trial_box_applies(*st));
    }
}

// A slope 41 x 41 (X -20..20, Y 0..40; one row at X 0) of three layers and a
// discontinuity: a strong (or hard) layer below 1 + Y / 4 that also comes up
// to the ground behind the crest at X 18 and beyond and along the toe's edge
// (Y 0..3), a weak layer below
// 7 + Y / 8, and for a composite surface a wedge plane rising 0.2 along Y
// through Z 6.5 at Y 10, which lies above the ground along the toe of the face
// (Y 5..15) and below it further in.
// `tilt` is the ground's rise along X (by default 0.05: lowest in the first row).
std::unique_ptr<State> layered_slope(int rows, std::int16_t crack_mode, std::int16_t method, std::int16_t type,
                                     bool hard, double tilt = 0.05) {
    test::Grid g;
    g.rows = rows;
    g.cols = 41;
    g.xmin = rows > 1 ? -20.0f : 0.0f;
    g.xmax = rows > 1 ? 20.0f : 0.0f;
    g.ymin = 0;
    g.ymax = 40;
    g.layers = 3;
    g.discontinuities = 1;
    auto st = test::make_project(g);
    const auto ground = [tilt](double x, double y) {
        const double face = y < 10 ? 0 : (y > 30 ? 10 : (y - 10) / 2);
        return 5 + face + tilt * x;
    };
    test::set_surface(*st, 1, [&](double x, double y) {
        if ((x >= 18 && y >= 34) || y <= 3) return ground(x, y);  // comes up to the ground
        return std::min(ground(x, y), 1 + y / 4);
    });
    test::set_surface(*st, 2, [&](double x, double y) { return std::min(ground(x, y), 7 + y / 8); });
    test::set_surface(*st, 3, ground);
    test::set_material(*st, 1, 22, 40, hard ? 85.0f : 40.0f);
    test::set_material(*st, 2, 20, 5, 22);
    test::set_material(*st, 3, 19, 8, 28);
    test::set_material(*st, 4, 0, 2, 18);  // the discontinuity
    st->analysis_method = method;
    st->surface_type = type;
    st->plane_count = 1;
    st->plane_x(1) = 0;
    st->plane_y(1) = 10;
    st->plane_z(1) = 6.5f;
    st->plane_dip(1) = 11.3f;  // rises toward +Y
    st->plane_dip_direction(1) = 0;
    st->plane_discontinuity(1) = 1;
    st->trial_centre_x = rows > 1 ? 1.5f : 0.0f;
    st->trial_aspect_ratio = 1.3f;
    st->tension_crack_mode = crack_mode;
    st->tension_crack_y = 26;
    st->tension_crack_depth = 2;
    st->tension_crack_water_percent = 50;
    return st;
}

// A column of a single-layer slope reads its only layer top, the ground, from
// its row of surfaces: the evaluator makes no node-major copy for it (nor sets
// room aside for one), while a slope of more layers has one made.
TEST(TrialReach, ASingleLayerSlopeMakesNoLayerCopy) {
    for (const std::int16_t method : {1, 4}) {
        SCOPED_TRACE(method);
        auto one = slope(21, 0, method);
        ASSERT_EQ(one->layer_count, 1);
        EXPECT_FALSE(NodeLayers::pays_for(*one));
        const std::vector<Trial> trials = {{20, 25, 18}, {22, 24, 15}, {15, 30, 25}, {18, 21, 12}};
        StateTrialEvaluator single(*one);
        TrialSolution s;
        for (const Trial& t : trials) single.evaluate(t.y, t.z, t.r, s);
        EXPECT_EQ(single.node_layers_to_share(), nullptr);
        single.finish_trials();

        auto three = layered_slope(41, 0, method, kSurfaceEllipsoid, false);
        ASSERT_EQ(three->layer_count, 3);
        EXPECT_TRUE(NodeLayers::pays_for(*three));
        StateTrialEvaluator layered(*three);
        for (const Trial& t : trials) layered.evaluate(t.y, t.z, t.r, s);
        const auto layers = layered.node_layers_to_share();
        ASSERT_NE(layers, nullptr);
        EXPECT_GT(layers->rows_made(), 0);
        layered.finish_trials();
    }
}

TEST(TrialReach, CompositeAndHardLayerTrialsMatchTheWholeGridRoutines) {
    // As above, with small trials that leave the hard layer's outcrop and the
    // wedge plane's stretch above the ground outside their box, and deep ones
    // that the hard layer lifts and the plane cuts.
    const std::vector<Trial> trials = {{20, 25, 18},
                                       {12, 14, 8},
                                       {22, 24, 15},
                                       {15, 30, 25},
                                       {20, 22, 9},
                                       {20, 60, 5},
                                       {8, 14, 12},
                                       {30, 22, 14},
                                       {25, 20, 10},
                                       {-5, 20, 30},
                                       {20, 26, 0},
                                       {25, 23, 16},
                                       {40, 30, 20},
                                       {18, 21, 12},
                                       {12, 14, 8},
                                       // Into the crest by a few centimetres, far from the toe.
                                       {36, 29.9f, 15},
                                       {36, 29.95f, 15},
                                       {36, 30.0f, 15},
                                       {36, 30.02f, 15}};
    struct Kind {
        const char* name;
        std::int16_t type;
        bool hard;
    };
    const Kind kinds[] = {{"hard layer", 1, true}, {"composite", 3, false}, {"composite, hard layer", 3, true}};
    int differing_moment_centres = 0, failed = 0, solved = 0;
    for (const Kind& kind : kinds) {
        for (const int rows : {1, 41}) {
            for (const std::int16_t crack : {0, 1, 2}) {
                for (const std::int16_t method : {1, 4}) {
                    auto searched = layered_slope(rows, crack, method, kind.type, kind.hard);
                    auto fresh = layered_slope(rows, crack, method, kind.type, kind.hard);
                    StateTrialEvaluator ev(*searched);
                    for (std::size_t n = 0; n < trials.size(); ++n) {
                        const Trial& t = trials[n];
                        const std::string what = std::string(kind.name) + " rows " + std::to_string(rows) + " crack " +
                                                 std::to_string(crack) + " method " + std::to_string(method) +
                                                 " trial " + std::to_string(n);
                        TrialSolution s;
                        const TrialStatus status = ev.evaluate(t.y, t.z, t.r, s);

                        whole_grid_trial(*fresh, t);
                        EXPECT_EQ(status == TrialStatus::CheckFailed, fresh->trial_failed != 0) << what;
                        (fresh->trial_failed ? failed : solved) += 1;
                        if (fresh->moment_centre_y != t.y || fresh->moment_centre_z != t.z) ++differing_moment_centres;
                        expect_same_trial(*searched, *fresh, what, true);
                        if (!fresh->trial_failed) {
                            EXPECT_EQ(s.factor_of_safety, fresh->factor_of_safety) << what;
                            EXPECT_EQ(s.slide_volume, fresh->slide_volume) << what;
                            EXPECT_EQ(s.slide_weight, fresh->slide_weight) << what;
                            EXPECT_EQ(s.active_column_count, fresh->active_column_count) << what;
                            EXPECT_EQ(s.solution_message_count, fresh->solution_message_count) << what;
                            EXPECT_EQ(s.unbalanced_lateral_force, fresh->unbalanced_lateral_force) << what;
                        }
                    }
                    // The trials' columns read their layers from the evaluator's
                    // node-major copy.
                    const auto layers = ev.node_layers_to_share();
                    ASSERT_NE(layers, nullptr);
                    EXPECT_GT(layers->rows_made(), 0) << kind.name;
                    ev.finish_trials();
                    expect_same_angles(*searched, *fresh, std::string(kind.name) + " after the trials", true);
                    EXPECT_TRUE(same_grid(searched->col_local_fs, fresh->col_local_fs)) << kind.name;
                    EXPECT_TRUE(same_grid(searched->col_normal_stress, fresh->col_normal_stress)) << kind.name;
                    EXPECT_TRUE(same_grid(searched->col_weight, fresh->col_weight)) << kind.name;
                }
            }
        }
    }
    // The cases take every way: trials solved and refused, and a composite
    // surface whose hard layer moved its axis of rotation.
    EXPECT_GT(solved, 200);
    EXPECT_GT(failed, 10);
    EXPECT_GT(differing_moment_centres, 20);
}

// The axis of rotation of a composite surface takes the lowest surface of one
// column over every row: outside the trial's box that is the lifted ground,
// kept per row by find_ground_lift. With the ground lowest in the first row,
// in the last, or level across (equal values in every row), every trial's
// axis, and so its factor of safety, is that of the whole-grid routines.
TEST(TrialReach, TheAxisTakesTheLowestOfItsColumnFromRowsBeforeAndAfterTheBox) {
    const std::vector<Trial> trials = {{20, 25, 18}, {12, 14, 8},  {22, 24, 15}, {15, 30, 25}, {20, 22, 9},
                                       {8, 14, 12},  {30, 22, 14}, {25, 20, 10}, {25, 23, 16}, {18, 21, 12}};
    for (const double tilt : {0.05, -0.05, 0.0}) {
        for (const std::int16_t method : {1, 4}) {
            auto searched = layered_slope(41, 0, method, kSurfaceCompositeEllipsoid, true, tilt);
            auto fresh = layered_slope(41, 0, method, kSurfaceCompositeEllipsoid, true, tilt);
            GroundLift lift;
            find_ground_lift(*searched, lift);
            ASSERT_EQ(lift.rows, 41);
            ASSERT_EQ(lift.lowest_before.size(), 43u * 42u);
            StateTrialEvaluator ev(*searched);
            int moved = 0;
            for (std::size_t n = 0; n < trials.size(); ++n) {
                const Trial& t = trials[n];
                const std::string what = "tilt " + std::to_string(tilt) + " method " + std::to_string(method) +
                                         " trial " + std::to_string(n);
                TrialSolution s;
                ev.evaluate(t.y, t.z, t.r, s);
                whole_grid_trial(*fresh, t);
                EXPECT_EQ(searched->moment_centre_y, fresh->moment_centre_y) << what;
                EXPECT_EQ(searched->moment_centre_z, fresh->moment_centre_z) << what;
                if (fresh->moment_centre_y != t.y || fresh->moment_centre_z != t.z) ++moved;
                if (!fresh->trial_failed) {
                    EXPECT_EQ(s.factor_of_safety, fresh->factor_of_safety) << what;
                }
            }
            EXPECT_GT(moved, 3) << tilt;
        }
    }
    // Without a composite surface, nothing is kept for the axis.
    auto single = layered_slope(41, 0, 1, kSurfaceEllipsoid, true);
    GroundLift lift;
    find_ground_lift(*single, lift);
    EXPECT_TRUE(lift.lowest_before.empty());
}

// Which of the cases above a hard layer lifts the surface at, only outside
// the trial's box or also within it: both kinds are there.
TEST(TrialReach, TheHardLayerLiftsWithinAndOutsideTheBox) {
    auto st = layered_slope(41, 0, 1, 1, true);
    GroundLift lift;
    find_ground_lift(*st, lift);
    EXPECT_TRUE(lift.any_hard_layer);
    ASSERT_FALSE(lift.nodes.empty());
    int crest = 0, toe = 0;
    for (const GroundLift::Node& n : lift.nodes) {
        EXPECT_TRUE(n.lifted);
        if (n.col <= 4) {
            ++toe;  // Y 0..3
        } else {
            EXPECT_GE(n.row, 39);  // X 18 and beyond
            EXPECT_GE(n.col, 35);  // Y 34 and beyond
            ++crest;
        }
        EXPECT_EQ(n.zs, static_cast<float>(static_cast<double>(st->surface_elevation(n.row, n.col, 1)) + 0.01));
    }
    EXPECT_EQ(crest, 3 * 7);
    EXPECT_EQ(toe, 41 * 4);
    EXPECT_EQ(lift.row_first[1], 0);
    EXPECT_EQ(lift.row_first[2], 4);
    EXPECT_EQ(lift.row_first[42], 3 * 7 + 41 * 4);
    // A small trial reaches neither the outcrop nor the hard layer below it;
    // a deep one reaches the hard layer.
    const auto lifted_within = [&](float y, float z, float r) {
        st->trial_centre_y = y;
        st->trial_centre_z = z;
        st->trial_radius = r;
        clear_sliding_surface(*st);
        build_ellipsoid_surface(*st);
        const ColumnReach box = ellipsoid_reach(*st);
        bool lifted = false;
        for (int i = box.first_row; i <= box.last_row; ++i)
            for (int j = box.first_col; j <= box.last_col; ++j)
                if (st->surface_elevation(i, j, st->surface_count) <= st->surface_elevation(i, j, 1)) lifted = true;
        return lifted;
    };
    EXPECT_FALSE(lifted_within(14, 15, 8));
    const ColumnReach box = ellipsoid_reach(*st);
    EXPECT_FALSE(box.holds(39, 35));  // neither outcrop within its box
    EXPECT_FALSE(box.holds(20, 3));
    EXPECT_TRUE(lifted_within(8, 14, 12));
}

TEST(TrialReach, TheBoxOfAnEllipsoid) {
    auto st = slope(21, 0, 1);  // X -10..10 (1 apart), Y 0..40 (1 apart)
    st->trial_centre_x = 1.5f;
    st->trial_centre_y = 20;
    st->trial_radius = 4;
    st->trial_aspect_ratio = 0.5f;  // X half axis 2: X -0.5..3.5, rows 10..14
    const ColumnReach box = ellipsoid_reach(*st);
    EXPECT_LE(box.first_row, 10);
    EXPECT_GE(box.last_row, 14);
    EXPECT_LE(box.last_row - box.first_row, 7);
    EXPECT_LE(box.first_col, 17);  // Y 16..24: columns 17..25
    EXPECT_GE(box.last_col, 25);
    EXPECT_LE(box.last_col - box.first_col, 11);
    st->trial_radius = 0;
    EXPECT_TRUE(ellipsoid_reach(*st).empty());
    st->trial_radius = 1000;
    const ColumnReach all = ellipsoid_reach(*st);
    EXPECT_EQ(all.first_row, 1);
    EXPECT_EQ(all.last_row, 21);
    EXPECT_EQ(all.first_col, 1);
    EXPECT_EQ(all.last_col, 41);
    st->trial_centre_y = 5000;
    st->trial_radius = 10;
    EXPECT_TRUE(ellipsoid_reach(*st).empty());
}

}  // namespace
}  // namespace vek
