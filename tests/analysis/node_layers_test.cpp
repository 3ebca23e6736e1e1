// The layer elevations laid out node by node: what a row of the copy holds,
// which states it serves, and solutions that read it giving the results of
// those that read the surfaces, bit for bit.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/bishop_janbu.h"
#include "analysis/column_model.h"
#include "analysis/node_layers.h"
#include "analysis/sliding_surface.h"
#include "analysis/solver_common.h"
#include "analysis/spencer.h"
#include "column_fixture.h"
#include "model/project_revision.h"
#include "model/reset.h"

namespace vek {
namespace {

using test::Grid;

constexpr int kLayers = 7;

// A sphere in a slope of seven layers, thin ones among thick ones, a layer
// whose top is the ground over part of the grid (the layers above it end
// there), a water table named by some layers and a pore pressure ratio with
// B-bar in others: the base of a column lies in many different layers.
std::unique_ptr<State> layered_sphere() {
    Grid g;
    g.rows = 23;
    g.cols = 31;
    g.xmin = 0;
    g.xmax = 44;
    g.ymin = 0;
    g.ymax = 60;
    g.layers = kLayers;
    g.piezos = 1;
    auto st = test::make_project(g);
    const auto ground = [](double x, double y) { return 0.5 * y + 0.05 * x + 10; };
    test::set_surface(*st, kLayers, ground);
    const double depths[kLayers] = {40, 14, 11, 7.5, 5, 2.25, 0};  // below the ground, layers 1..7
    for (int k = 1; k < kLayers; ++k) {
        const double d = depths[k - 1];
        test::set_surface(*st, k, [&](double x, double y) {
            // Layer 6 meets the ground where y < 12: the layer above is empty there.
            if (k == 6 && y < 12) return ground(x, y);
            return ground(x, y) - d - 0.02 * x;
        });
    }
    test::set_surface(*st, kLayers + 1, [&](double x, double y) { return ground(x, y) - 6; });
    for (int m = 1; m <= kLayers; ++m) {
        test::set_material(*st, m, 17.0f + 0.5f * static_cast<float>(m), 4.0f + static_cast<float>(m),
                           22.0f + static_cast<float>(m));
        // Strengths on vertical faces, which the final iteration of Spencer's
        // and Morgenstern-Price's solutions sums over each face's layers.
        st->material_cohesion_vertical(m) = 2.0f + static_cast<float>(m);
        st->material_friction_angle_vertical(m) = 18.0f + static_cast<float>(m);
        st->material_pore_pressure(m) = m % 2 == 0 ? -1.0f : 0.15f;
        st->material_bbar(m) = m == 3 ? 0.4f : 0.0f;
    }
    st->trial_centre_x = 22;
    st->trial_centre_y = 24;
    st->trial_centre_z = 52;
    st->trial_radius = 40;
    st->trial_aspect_ratio = 1;
    clear_sliding_surface(*st);
    build_ellipsoid_surface(*st);
    return st;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The scalar results and every per-column result of the grid.
std::vector<double> results_of(const State& st) {
    std::vector<double> r = {st.factor_of_safety,
                             st.janbu_factor_of_safety,
                             st.lambda_coefficient,
                             st.active_column_count,
                             st.slide_weight,
                             st.slide_volume,
                             st.resisting_moment,
                             static_cast<double>(st.iteration_count),
                             st.vertical_strength_exceeded_percent};
    for (int i = 0; i <= st.grid_rows; ++i)
        for (int j = 0; j <= st.grid_cols; ++j)
            for (double v :
                 {static_cast<double>(st.col_weight(i, j)), static_cast<double>(st.col_pore_pressure(i, j)),
                  static_cast<double>(st.col_base_material(i, j)), static_cast<double>(st.col_local_fs(i, j)),
                  static_cast<double>(st.col_normal_stress(i, j)),
                  static_cast<double>(st.col_internal_strength_ratio(i, j)),
                  static_cast<double>(st.col_interslice_force(i, j))})
                r.push_back(v);
    return r;
}

void solve(State& st) {
    if (uses_interslice_forces(st.analysis_method)) solve_spencer_morgenstern_price(st);
    else solve_bishop_janbu(st);
}

TEST(NodeLayers, RowHoldsEveryNodesLayerTopsGroundFirst) {
    auto st = layered_sphere();
    const NodeLayers layers(*st);
    ASSERT_TRUE(layers.serves(*st));
    EXPECT_EQ(layers.layer_count(), kLayers);
    EXPECT_EQ(layers.rows_made(), 0);
    for (int i : {0, 1, 12, static_cast<int>(st->grid_rows)}) {
        const float* row = layers.row(*st, i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(layers.row(*st, i), row);  // made once
        for (int j = 0; j <= st->grid_cols; ++j)
            for (int k = 1; k <= kLayers; ++k)
                ASSERT_EQ(row[j * kLayers + (kLayers - k)], st->surface_elevation(i, j, k))
                    << "row " << i << " node " << j << " layer " << k;
    }
    EXPECT_EQ(layers.rows_made(), 4);
    EXPECT_EQ(layers.row(*st, -1), nullptr);
    EXPECT_EQ(layers.row(*st, st->grid_rows + 1), nullptr);
}

// A copy serves the state it was made for, and a context whose layers that
// state lends; after any change to what it copied (or could not see change in
// place: the grid, the layer count, the blocks or the project revision) it
// serves no longer.
TEST(NodeLayers, ServesOnlyTheLayersItWasMadeFor) {
    struct Case {
        const char* name;
        std::function<void(State&)> change;
        bool serves;
    };
    const Case cases[] = {
        {"unchanged", [](State&) {}, true},
        {"a solution", [](State& st) { solve_bishop_janbu(st); }, true},
        {"the project revision moved", [](State& st) { move_project_revision(st); }, false},
        {"one layer fewer", [](State& st) { st.layer_count = kLayers - 1; }, false},
        {"one row fewer", [](State& st) { st.grid_rows = static_cast<std::int16_t>(st.grid_rows - 1); }, false},
        {"the grid arrays made anew", [](State& st) { allocate_grid_arrays(st); }, false},
        {"the grid cleared", [](State& st) { st.surface_elevation = SurfaceGrid(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = layered_sphere();
        const NodeLayers layers(*st);
        c.change(*st);
        EXPECT_EQ(layers.serves(*st), c.serves);
    }

    auto project = layered_sphere();
    const NodeLayers layers(*project);
    // A copy of the state holds its layers in blocks of its own.
    const State copy(*project);
    EXPECT_FALSE(layers.serves(copy));
    // A context lent the project's layers (as a search's workers are).
    State context(*project);
    context.surface_elevation.lend_surfaces_below(project->surface_elevation, project->surface_count);
    EXPECT_TRUE(layers.serves(context));
    context.project_revision = project->project_revision + 1;
    EXPECT_FALSE(layers.serves(context));
    // A copy of a project without a grid serves nothing.
    State empty;
    const NodeLayers none(empty);
    EXPECT_FALSE(none.serves(empty));
    EXPECT_FALSE(none.serves(*project));
}

class NodeLayersSolution : public ::testing::TestWithParam<int> {};

// Every method, solved with the copy lent and without: the same results bit
// for bit, and the rows of the slide read from the copy.
TEST_P(NodeLayersSolution, GivesTheResultsOfTheSurfaces) {
    const auto method = static_cast<std::int16_t>(GetParam());
    auto plain = layered_sphere();
    auto lent = layered_sphere();
    plain->analysis_method = lent->analysis_method = method;
    const NodeLayers layers(*lent);

    // The bases lie in several layers, so that the walk goes down a long way
    // in some columns and stops at once in others.
    solve(*plain);
    ASSERT_GT(plain->factor_of_safety, 0.0f);
    std::vector<int> layers_met(kLayers + 1, 0);
    for (int i = 1; i <= plain->grid_rows; ++i)
        for (int j = 1; j <= plain->grid_cols; ++j)
            if (column_is_active(plain->surface_elevation(i, j, plain->surface_count),
                                 plain->surface_elevation(i, j, kLayers)))
                ++layers_met[static_cast<std::size_t>(plain->col_base_material(i, j))];
    int met = 0;
    for (int k = 1; k <= kLayers; ++k) met += layers_met[static_cast<std::size_t>(k)] > 0 ? 1 : 0;
    EXPECT_GE(met, 4);

    for (int round = 1; round <= 2; ++round) {
        lent->solver_workspace.get().node_layers = &layers;
        solve(*lent);
        lent->solver_workspace.get().node_layers = nullptr;
        if (round == 2) solve(*plain);
        const auto a = results_of(*plain);
        const auto b = results_of(*lent);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t n = 0; n < a.size(); ++n) ASSERT_TRUE(same_bits(a[n], b[n])) << "result " << n;
    }
    EXPECT_GT(layers.rows_made(), 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, NodeLayersSolution, ::testing::Range(1, 5));

// A copy that no longer serves the state is not read: the solution reads the
// surfaces (here changed in place after the revision moved).
TEST(NodeLayers, ACopyThatNoLongerServesIsNotRead) {
    auto plain = layered_sphere();
    auto lent = layered_sphere();
    const NodeLayers layers(*lent);
    for (State* st : {plain.get(), lent.get()}) {
        for (int i = 0; i <= st->grid_rows; ++i)
            for (int j = 0; j <= st->grid_cols; ++j) st->surface_elevation(i, j, 4) -= 3.0f;
        move_project_revision(*st);
    }
    lent->solver_workspace.get().node_layers = &layers;
    solve(*lent);
    solve(*plain);
    EXPECT_EQ(layers.rows_made(), 0);
    const auto a = results_of(*plain);
    const auto b = results_of(*lent);
    for (std::size_t n = 0; n < a.size(); ++n) ASSERT_TRUE(same_bits(a[n], b[n])) << "result " << n;
}

}  // namespace
}  // namespace vek
