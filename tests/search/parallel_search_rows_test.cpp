// Rows of a trial shared with another thread: a solution whose rows and
// terms a helper works out ahead gives the trial alone to the bit; trial
// surfaces built side by side and project surfaces built in bands are those
// built alone; a trial gives back the box of the nodes it lowered; searches
// whose trials are shared give what one thread gives.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "analysis/row_bands.h"
#include "analysis/row_help.h"
#include "analysis/sliding_surface.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "parallel_search_support.h"
#include "search/parallel_trials.h"
#include "search/trial_evaluator.h"

namespace vek {
namespace {

using namespace test::parallel;

// A helper thread that does the rows a solution offers as soon as they are
// offered, as an idle worker would.
struct ThreadHelp final : RowHelp {
    std::vector<std::thread> helpers;
    std::vector<RowHelp::Rows*> offered;
    std::atomic<long long> rows_done{0};
    long long offers = 0;
    // The offer returns once its helper runs, so that the helper is at the
    // first rows as the solution goes on to them (and takes some of them
    // however loaded the machine is).
    void offer(RowHelp::Rows& rows) override {
        offered.push_back(&rows);
        ++offers;
        std::atomic<bool> running{false};
        helpers.emplace_back([this, &rows, &running] {
            running.store(true);
            running.notify_one();
            rows_done += rows.help();
        });
        running.wait(false);
    }
    void withdraw(RowHelp::Rows& rows) override {
        ASSERT_FALSE(offered.empty());
        ASSERT_EQ(offered.back(), &rows);
        offered.pop_back();
        helpers.back().join();
        helpers.pop_back();
    }
};

// The rows of a trial's solution done ahead by another thread give the trial
// exactly as the solution alone gives it: the same solution to the bit and
// the same project, by every method, with an earthquake load, toe water (a
// weak layer of no strength) and a turned direction of sliding.
TEST(ParallelSearch, RowsDoneAheadByAnotherThreadGiveTheSameTrial) {
    struct Variant {
        const char* name;
        std::int16_t method;
        float quake, rotation;
        bool toe_water;
    };
    const Variant variants[] = {
        {"bishop", 1, 0, 0, false},
        {"janbu with an earthquake", 2, 0.1f, 0, false},
        {"bishop with toe water", 1, 0, 0, true},
        {"janbu turned", 2, 0, 15, false},
        {"spencer", 3, 0, 0, false},
        {"morgenstern-price with toe water and an earthquake", 4, 0.1f, 0, true},
    };
    const float trials[][3] = {{40, 60, 40}, {40, 60, 38.5f}, {52, 50, 31}, {30, 56, 36}, {40, 60, 45}};
    long long helped = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        std::unique_ptr<State> st[2] = {slope(61, 161), slope(61, 161)};
        ThreadHelp help;
        for (auto& s : st) {
            s->analysis_method = v.method;
            s->earthquake_acceleration = v.quake;
            s->rotation_angle = v.rotation;
            if (v.toe_water) test::set_material(*s, 1, 20, 0, 0);
            s->trial_centre_x = 20;
            s->trial_aspect_ratio = 0.6f;
            s->current_section = 30;
        }
        st[1]->services.row_help = &help;
        StateTrialEvaluator alone(*st[0]);
        StateTrialEvaluator helped_ev(*st[1]);
        for (const auto& t : trials) {
            SCOPED_TRACE(t[2]);
            TrialSolution a, b;
            EXPECT_EQ(alone.evaluate(t[0], t[1], t[2], a), helped_ev.evaluate(t[0], t[1], t[2], b));
            EXPECT_EQ(bits(a.factor_of_safety), bits(b.factor_of_safety));
            EXPECT_EQ(bits(a.slide_volume), bits(b.slide_volume));
            EXPECT_EQ(bits(a.slide_weight), bits(b.slide_weight));
            EXPECT_EQ(bits(a.active_column_count), bits(b.active_column_count));
            EXPECT_EQ(bits(a.unbalanced_lateral_force), bits(b.unbalanced_lateral_force));
            EXPECT_EQ(a.solution_message_count, b.solution_message_count);
        }
        EXPECT_EQ(first_difference(describe(*st[1]), describe(*st[0])), "");
        alone.finish_trials();
        helped_ev.finish_trials();
        EXPECT_EQ(first_difference(describe(*st[1]), describe(*st[0])), "");
        EXPECT_TRUE(help.offered.empty());
        helped += help.rows_done;
    }
    // The helper did rows (it starts on them as they are offered).
    EXPECT_GT(helped, 0);
}

// A helper thread that does every row offered before the offer returns, so
// that the caller finds none left to do itself.
struct FirstThreadHelp final : RowHelp {
    long long offers = 0, rows_done = 0;
    void offer(RowHelp::Rows& rows) override {
        ++offers;
        std::thread([&] { rows_done += rows.help(); }).join();
    }
    void withdraw(RowHelp::Rows&) override {}
};

// The terms of the later iterations of a large solution by every method
// worked out ahead by another thread (the sums take them in the order of the
// columns; Spencer's and Morgenstern-Price's before the final iteration of
// each lambda trial, and in the final iteration the vertical strengths of the
// rows' faces) give the trial exactly as the solution alone gives it.
TEST(ParallelSearch, TermsWorkedOutAheadGiveTheSameTrial) {
    struct Variant {
        const char* name;
        std::int16_t method;
        float quake;
    };
    const Variant variants[] = {{"bishop", 1, 0},
                                {"janbu with an earthquake", 2, 0.1f},
                                {"bishop with an earthquake", 1, 0.1f},
                                {"spencer", 3, 0},
                                {"spencer with an earthquake", 3, 0.1f},
                                {"morgenstern-price", 4, 0},
                                {"morgenstern-price with an earthquake", 4, 0.1f}};
    long long helped = 0;
    for (const Variant& v : variants) {
        {
            SCOPED_TRACE(v.name);
            std::unique_ptr<State> st[2] = {slope(161, 321), slope(161, 321)};
            for (auto& s : st) {
                s->analysis_method = v.method;
                s->earthquake_acceleration = v.quake;
                s->trial_centre_x = 20;
                s->trial_aspect_ratio = 0.6f;
                s->current_section = 80;
                // Strengths on vertical faces, which the final iteration of
                // Spencer's and Morgenstern-Price's solutions works out face
                // by face from each row's chain of forces.
                s->material_cohesion_vertical(1) = 4;
                s->material_friction_angle_vertical(1) = 20;
                s->material_cohesion_vertical(2) = 9;
                s->material_friction_angle_vertical(2) = 26;
            }
            ThreadHelp beside;
            st[1]->services.row_help = &beside;
            StateTrialEvaluator alone(*st[0]);
            StateTrialEvaluator with_help(*st[1]);
            TrialSolution a, b;
            EXPECT_EQ(alone.evaluate(40, 60, 40, a), with_help.evaluate(40, 60, 40, b));
            // Enough kept columns for the solution to offer its iterations' blocks.
            EXPECT_GT(a.active_column_count, 16384.0f);
            EXPECT_EQ(bits(a.factor_of_safety), bits(b.factor_of_safety));
            EXPECT_EQ(bits(a.slide_volume), bits(b.slide_volume));
            EXPECT_EQ(bits(a.slide_weight), bits(b.slide_weight));
            EXPECT_EQ(bits(a.unbalanced_lateral_force), bits(b.unbalanced_lateral_force));
            EXPECT_EQ(a.solution_message_count, b.solution_message_count);
            EXPECT_EQ(first_difference(describe(*st[1]), describe(*st[0])), "");
            // Offered: the rows of the first iteration, then the blocks of
            // each later iteration (two at least: a factor of safety converges
            // over two iterations, and a lambda trial ends with its final one).
            EXPECT_GE(beside.offers, 3);
            helped += beside.rows_done;
        }
    }
    EXPECT_GT(helped, 0);
}

// Where two states' sliding surfaces differ: the grid and node of the first
// byte that differs in the surface, its discontinuity codes, angles and
// slopes, or the value of the state that differs; "" when none does.
std::string surface_difference(const State& a, const State& b) {
    const auto grid = [](const char* name, const auto& x, const auto& y) -> std::string {
        if (x.raw().size() != y.raw().size()) return std::string(name) + " size";
        const std::size_t bytes = x.raw().size() * sizeof(x.raw()[0]);
        if (std::memcmp(x.raw().data(), y.raw().data(), bytes) == 0) return "";
        for (std::size_t k = 0; k < x.raw().size(); ++k)
            if (std::memcmp(&x.raw()[k], &y.raw()[k], sizeof(x.raw()[k])) != 0)
                return std::string(name) + " at " + std::to_string(k);
        return std::string(name);
    };
    const int ns = a.surface_count;
    const std::size_t nodes = a.surface_elevation.surface_stride();
    if (std::memcmp(a.surface_elevation.surface(ns), b.surface_elevation.surface(ns), nodes * sizeof(float)) != 0)
        return "sliding surface";
    for (const std::string& d : {grid("col_discontinuity", a.col_discontinuity, b.col_discontinuity),
                                 grid("col_base_inclination_x", a.col_base_inclination_x, b.col_base_inclination_x),
                                 grid("col_base_inclination_y", a.col_base_inclination_y, b.col_base_inclination_y),
                                 grid("col_base_slope_x", a.col_base_slope_x, b.col_base_slope_x),
                                 grid("col_base_slope_y", a.col_base_slope_y, b.col_base_slope_y)})
        if (!d.empty()) return d;
    if (bits(a.moment_centre_y) != bits(b.moment_centre_y) || bits(a.moment_centre_z) != bits(b.moment_centre_z))
        return "axis of rotation";
    if (bits(a.node_x) != bits(b.node_x) || bits(a.node_y) != bits(b.node_y)) return "last node";
    if (a.tension_crack_too_deep != b.tension_crack_too_deep ||
        a.sliding_surface_from_grid_file != b.sliding_surface_from_grid_file)
        return "flags";
    for (int i = 1; i <= a.grid_rows; ++i)
        if (bits(a.row_crack_thrust(i)) != bits(b.row_crack_thrust(i)) ||
            bits(a.row_crack_thrust_z(i)) != bits(b.row_crack_thrust_z(i)))
            return "crack thrust of row " + std::to_string(i);
    return "";
}

// A slope of 61 x 161 nodes set up for trials (centre X 20, aspect ratio
// 0.6): of a single layer (type 0) or the layers of layered_slope (with a hard
// layer when `hard`), and a tension crack of `crack_mode` at Y 58, half full.
std::unique_ptr<State> trial_slope(std::int16_t type, bool hard, std::int16_t crack_mode) {
    auto st = type == 0 ? slope(61, 161) : layered_slope(type, hard, 61, 161);
    st->trial_centre_x = 20;
    st->trial_aspect_ratio = 0.6f;
    st->tension_crack_mode = crack_mode;
    st->tension_crack_y = 58;
    st->tension_crack_water_percent = 50;
    return st;
}

// A search's trials built with their rows shared with another thread leave
// every byte of the sliding surface, its discontinuity codes, angles and
// slopes (and the axis and the crack thrusts) that putting the ground back
// over the trial before and building the trial one routine after another
// leave: over trials whose boxes move about the grid (large ones, whose rows
// are shared, and small ones, done at once), for a single ellipsoid (with a
// tension crack too), a hard layer, a composite surface and both; the helper
// racing the builder for the rows, or doing all of them first.
TEST(ParallelSearch, TrialSurfacesBuiltSideBySideAreThoseBuiltAlone) {
    struct Kind {
        const char* name;
        std::int16_t type;  // 0: the slope of a single layer
        bool hard;
        std::int16_t crack_mode;
    };
    const Kind kinds[] = {{"ellipsoid", 0, false, 0},
                          {"ellipsoid with a crack", 0, false, 1},
                          {"hard layer", 1, true, 0},
                          {"composite", 3, false, 0},
                          {"composite, hard layer", 3, true, 0}};
    // Y, Z, radius: boxes over most of the grid, a small one, one that leaves
    // the grid, and back.
    const float trials[][3] = {{38, 58, 38}, {40, 60, 40}, {36, 62, 42}, {52, 50, 31}, {34, 34, 14},
                               {30, 56, 36}, {70, 48, 45}, {40, 60, 45}, {44, 30, 12}, {40, 60, 40}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (const bool first : {false, true}) {
            SCOPED_TRACE(first ? "the helper first" : "the helper racing");
            auto shared = trial_slope(k.type, k.hard, k.crack_mode);
            auto alone = trial_slope(k.type, k.hard, k.crack_mode);
            ThreadHelp racing;
            FirstThreadHelp first_help;
            RowHelp* help = first ? static_cast<RowHelp*>(&first_help) : &racing;
            GroundLift lift_shared, lift_alone;
            find_ground_lift(*shared, lift_shared);
            find_ground_lift(*alone, lift_alone);
            ASSERT_EQ(trial_reach_applies(*alone), k.type == 0);
            ColumnReach ground;
            bool ground_angles = true;
            long long large = 0;
            int n = 0;
            for (const auto& t : trials) {
                SCOPED_TRACE(t[2]);
                for (State* st : {shared.get(), alone.get()}) {
                    st->trial_centre_y = t[0];
                    st->trial_centre_z = t[1];
                    st->trial_radius = t[2];
                }
                // Before the first trial and half way, a surface built with its
                // angles over the whole grid (as for the search's drawing): the
                // next trial puts the ground back everywhere, angles too.
                if (n++ % 4 == 0) {
                    for (State* st : {shared.get(), alone.get()}) {
                        clear_sliding_surface(*st);
                        build_ellipsoid_surface(*st);
                        if (st->surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(*st);
                        prepare_sliding_surface(*st);
                    }
                    ground = whole_grid(alone->grid_rows, alone->grid_cols);
                    ground_angles = true;
                    continue;
                }
                const ColumnReach box = ellipsoid_reach(*alone);
                ASSERT_FALSE(box.empty());
                if ((box.last_row - box.first_row + 1) * (box.last_col - box.first_col + 1) >= 4096) ++large;
                build_trial_surface(*shared, ground, ground_angles, box, false, lift_shared, help);
                restore_ground_surface(*alone, ground, ground_angles);
                build_ellipsoid_surface(*alone, box, false);
                if (trial_reach_applies(*alone)) {
                    prepare_sliding_surface(*alone, box);
                } else {
                    if (alone->surface_type == kSurfaceCompositeEllipsoid) build_wedge_surface(*alone, box, false);
                    prepare_sliding_surface(*alone, box, lift_alone, false);
                }
                EXPECT_EQ(surface_difference(*shared, *alone), "");
                ground = box;
                ground_angles = false;
            }
            EXPECT_GE(large, 6);
            EXPECT_TRUE(racing.offered.empty());
            // Every large trial was offered; the helper that comes first did rows.
            if (first) {
                EXPECT_GE(first_help.offers, large);
                EXPECT_GT(first_help.rows_done, 0);
            }
        }
    }
}

// The surface a search builds in the project, in bands of rows handed out in
// any order, leaves every byte that putting the ground back over the box built
// before (angles too) and building the ellipsoid over the new box leave: over
// boxes that overlap the one before, hold it, lie within it, lie apart from it
// or leave the grid, after trials built without their angles as well.
TEST(ParallelSearch, ProjectSurfacesBuiltInBandsAreThoseBuiltAlone) {
    // Bands of three rows, the last band first.
    struct BackwardBands final : RowBands {
        void share(int first_row, int last_row, Work& work) override {
            for (int end = last_row; end >= first_row; end -= 3) work.rows(std::max(first_row, end - 2), end);
        }
    } bands;
    // Y, Z, radius, and whether the surface is a trial's (without angles).
    struct Step {
        float y, z, r;
        bool trial;
    };
    const Step steps[] = {{40, 60, 40, false}, {42, 58, 38, false}, {40, 60, 45, false}, {44, 30, 12, false},
                          {70, 48, 45, false}, {38, 58, 38, true},  {36, 62, 42, true},  {40, 60, 40, false},
                          {34, 34, 14, true},  {52, 50, 31, false}, {52, 50, 31, false}};
    auto shared = slope(61, 161);
    auto alone = slope(61, 161);
    for (State* st : {shared.get(), alone.get()}) {
        st->trial_centre_x = 20;
        st->trial_aspect_ratio = 0.6f;
    }
    const GroundLift none;
    ColumnReach ground = whole_grid(alone->grid_rows, alone->grid_cols);
    bool ground_angles = true;
    int n = 0;
    for (const Step& t : steps) {
        SCOPED_TRACE(n++);
        for (State* st : {shared.get(), alone.get()}) {
            st->trial_centre_y = t.y;
            st->trial_centre_z = t.z;
            st->trial_radius = t.r;
        }
        const ColumnReach box = ellipsoid_reach(*alone);
        ASSERT_FALSE(box.empty());
        if (t.trial) {
            for (State* st : {shared.get(), alone.get()})
                build_trial_surface(*st, ground, ground_angles, box, false, none, nullptr);
        } else {
            build_ellipsoid_surface_in_bands(*shared, ground, box, bands);
            restore_ground_surface(*alone, ground);
            build_ellipsoid_surface(*alone, box);
        }
        EXPECT_EQ(surface_difference(*shared, *alone), "");
        ground = box;
        ground_angles = !t.trial;
    }
}

// A trial of a single ellipsoid gives back the box of the nodes it lowered,
// which a solution takes as its reach and the next trial as the ground to put
// back: every node outside it holds the ground, with zero slopes and no
// discontinuity, and without a tension crack it is the smallest box that holds
// every node active or holding sliding mass (find_column_reach); a composite
// surface gives its whole box, clipped to the grid.
TEST(ParallelSearch, ATrialGivesTheBoxOfTheNodesItLowered) {
    struct Kind {
        const char* name;
        std::int16_t type;  // 0: the slope of a single layer
        std::int16_t crack_mode;
    };
    const float trials[][3] = {{38, 58, 38}, {40, 60, 40}, {36, 62, 42}, {52, 50, 31}, {34, 34, 14},
                               {30, 56, 36}, {70, 48, 45}, {40, 60, 45}, {44, 30, 12}, {40, 80, 1}};
    for (const Kind& k : {Kind{"ellipsoid", 0, 0}, Kind{"ellipsoid with a crack", 0, 1}, Kind{"composite", 3, 0}}) {
        SCOPED_TRACE(k.name);
        auto st = trial_slope(k.type, false, k.crack_mode);
        GroundLift lift;
        find_ground_lift(*st, lift);
        ColumnReach ground = whole_grid(st->grid_rows, st->grid_cols);
        bool ground_angles = true;
        int outside = 0;
        for (const auto& t : trials) {
            SCOPED_TRACE(t[2]);
            st->trial_centre_y = t[0];
            st->trial_centre_z = t[1];
            st->trial_radius = t[2];
            const ColumnReach box = ellipsoid_reach(*st);
            const ColumnReach built = build_trial_surface(*st, ground, ground_angles, box, false, lift, nullptr);
            const ColumnReach mass = find_column_reach(*st);
            if (k.type != 0) {
                EXPECT_TRUE(built.first_row == box.first_row && built.last_row == box.last_row &&
                            built.first_col == box.first_col && built.last_col == box.last_col);
            } else if (k.crack_mode == 0) {
                EXPECT_EQ(built.empty(), mass.empty());
                if (!mass.empty()) {
                    EXPECT_TRUE(built.first_row == mass.first_row && built.last_row == mass.last_row &&
                                built.first_col == mass.first_col && built.last_col == mass.last_col);
                }
            } else if (!mass.empty()) {
                EXPECT_TRUE(built.holds(mass.first_row, mass.first_col) && built.holds(mass.last_row, mass.last_col));
            }
            const int ns = st->surface_count, nl = st->layer_count;
            for (int i = 1; i <= st->grid_rows; ++i)
                for (int j = 1; j <= st->grid_cols; ++j) {
                    if (built.holds(i, j)) continue;
                    ++outside;
                    ASSERT_EQ(bits(st->surface_elevation(i, j, ns)), bits(st->surface_elevation(i, j, nl)))
                        << i << " " << j;
                    ASSERT_EQ(bits(st->col_base_slope_x(i, j)), "0") << i << " " << j;
                    ASSERT_EQ(bits(st->col_base_slope_y(i, j)), "0") << i << " " << j;
                    ASSERT_EQ(st->col_discontinuity(i, j), 0) << i << " " << j;
                }
            ground = built;
            ground_angles = false;
        }
        EXPECT_GT(outside, 0);
    }
}

// Searches whose trials are large enough to be shared: the idle workers do
// rows of the trials the others evaluate, and every thread count gives what
// one thread gives.
TEST(ParallelSearch, SearchesWithSharedTrialsGiveWhatOneThreadGives) {
    for (const Case& c : {kCases[0], kCases[1], kCases[4], kCases[5], kCases[10]}) {
        SCOPED_TRACE(c.name);
        const auto project = [&] {
            auto st = slope(61, 161);
            set_up_case(*st, c);
            return st;
        };
        const Outcome one = run_on(project(), c, 1);
        ASSERT_TRUE(contains(one.log, "record 1 "));
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE(threads);
            const Outcome many = run_on(project(), c, threads);
            EXPECT_EQ(first_difference(many.log, one.log), "");
            EXPECT_EQ(first_difference(many.state, one.state), "");
            EXPECT_EQ(many.solved, one.solved);
            EXPECT_EQ(many.active_columns, one.active_columns);
            EXPECT_EQ(many.passes, one.passes);
        }
    }
}

}  // namespace
}  // namespace vek
