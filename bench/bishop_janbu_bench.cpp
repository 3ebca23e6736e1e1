// Bishop's and Janbu's simplified solutions, and Spencer's and the
// Morgenstern-Price solutions, of an ellipsoidal sliding surface in
// a generated two-layer slope with a piezometric surface, on grids of 100 x 100,
// 300 x 300 and 1000 x 1000 columns and on a two-dimensional one of 1 x 3000.
// Reports grid columns solved per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "analysis/bishop_janbu.h"
#include "analysis/spencer.h"
#include "bench_projects.h"
#include "model/state.h"

namespace {

void solve(benchmark::State& state, std::int16_t method) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    auto st = vek::bench::sloped_sphere_project(rows, cols, method);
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
