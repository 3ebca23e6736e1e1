// Bishop's and Janbu's simplified solutions, and Spencer's and the
// Morgenstern-Price solutions, of an ellipsoidal sliding surface in
// a generated two-layer slope with a piezometric surface, on grids of 100 x 100,
// 300 x 300 and 1000 x 1000 columns and on a two-dimensional one of 1 x 3000.
// Reports grid columns solved per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "analysis/bishop_janbu.h"
#include "analysis/sliding_surface.h"
#include "analysis/spencer.h"
#include "model/reset.h"
#include "model/state.h"

namespace {

// Plan 100 x 100 (X across, Y along the sliding); ground rising from 10 to 60
// toward +Y, a weaker upper layer 8 deep over a stronger one, water 3 below the
// ground; a sphere 48 in radius whose sliding mass covers about half the plan.
std::unique_ptr<vek::State> generated_project(int rows, int cols, std::int16_t method) {
    auto st = std::make_unique<vek::State>();
    st->grid_rows = static_cast<std::int16_t>(rows);
    st->grid_cols = static_cast<std::int16_t>(cols);
    st->grid_xmin = 0;
    st->grid_xmax = rows > 1 ? 100.0f : 0.0f;
    st->grid_ymin = 0;
    st->grid_ymax = 100;
    st->grid_dx = rows > 1 ? 100.0f / static_cast<float>(rows - 1) : 1.0f;
    st->grid_dy = 100.0f / static_cast<float>(cols - 1);
    st->layer_count = 2;
    st->piezo_surface_count = 1;
    st->material_count = 2;
    st->layer_piezo_count = 3;
    st->surface_count = 4;
    st->water_unit_weight = 9.81f;
    st->deg_to_rad = 3.14f / 180.0f;
    st->analysis_method = method;
    vek::allocate_grid_arrays(*st);
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const float y = static_cast<float>(j - 1) * st->grid_dy;
            const float ground = 10.0f + 0.5f * y;
            st->surface_elevation(i, j, 1) = ground - 8.0f;
            st->surface_elevation(i, j, 2) = ground;
            st->surface_elevation(i, j, 3) = ground - 3.0f;
        }
    st->material_type(1) = 1;
    st->material_unit_weight(1) = 20;
    st->material_cohesion(1) = 15;
    st->material_friction_angle(1) = 32;
    st->material_pore_pressure(1) = -1;
    st->material_type(2) = 1;
    st->material_unit_weight(2) = 19;
    st->material_cohesion(2) = 8;
    st->material_friction_angle(2) = 28;
    st->material_pore_pressure(2) = -1;
    st->trial_centre_x = rows > 1 ? 50.0f : 0.0f;
    st->trial_centre_y = 50;
    st->trial_centre_z = 71;
    st->trial_radius = 48;
    st->trial_aspect_ratio = 1.0f;
    st->surface_type = 1;
    vek::clear_sliding_surface(*st);
    vek::build_ellipsoid_surface(*st);
    return st;
}

void solve(benchmark::State& state, std::int16_t method) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    auto st = generated_project(rows, cols, method);
    for (auto _ : state) {
        st->solution_message_count = 0;
        if (method >= 3)
            vek::solve_spencer_morgenstern_price(*st);
        else
            vek::solve_bishop_janbu(*st);
        benchmark::DoNotOptimize(st->factor_of_safety);
    }
    const double columns = static_cast<double>(rows) * cols;
    state.counters["columns_per_second"] = benchmark::Counter(columns, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["active_columns"] = st->active_column_count;
    state.counters["iterations"] = method >= 3 ? st->iteration_count : st->solution_iteration_total;
    state.counters["factor_of_safety"] = st->factor_of_safety;
}

void BM_Bishop(benchmark::State& state) { solve(state, 1); }
void BM_Janbu(benchmark::State& state) { solve(state, 2); }
void BM_Spencer(benchmark::State& state) { solve(state, 3); }
void BM_MorgensternPrice(benchmark::State& state) { solve(state, 4); }

void grids(benchmark::internal::Benchmark* b) {
    b->Args({100, 100})->Args({300, 300})->Args({1000, 1000})->Args({1, 3000});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Bishop)->Apply(grids);
BENCHMARK(BM_Janbu)->Apply(grids);
BENCHMARK(BM_Spencer)->Apply(grids);
BENCHMARK(BM_MorgensternPrice)->Apply(grids);

}  // namespace
