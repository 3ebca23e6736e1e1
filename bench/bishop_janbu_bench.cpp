// Bishop's and Janbu's simplified solutions, and Spencer's and the
// Morgenstern-Price solutions, of an ellipsoidal sliding surface in
// a generated two-layer slope with a piezometric surface, on grids of 100 x 100,
// 300 x 300 and 1000 x 1000 columns and on a two-dimensional one of 1 x 3000.
// Reports grid columns solved per second. BM_BishopIteration times one later
// iteration of Bishop's solution alone (to be set against BM_TextbookBishop).
// Each benchmark run makes its project anew, so the first solution of a run
// makes the pages of the per-column results and of the solver's room (as the
// first solution of a project just read does); BM_BishopRepeated solves once
// before the timing and times the solutions that follow (as a search's do).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/bishop_janbu.h"
#include "analysis/spencer.h"
#include "bench_projects.h"
#include "model/state.h"
#include "platform/clock.h"

namespace {

void solve(benchmark::State& state, std::int16_t method, bool once_before = false) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    auto st = vek::bench::sloped_sphere_project(rows, cols, method);
    if (once_before) vek::solve_bishop_janbu(*st);
    for (auto _ : state) {
        st->solution_message_count = 0;
        if (method >= 3) vek::solve_spencer_morgenstern_price(*st);
        else vek::solve_bishop_janbu(*st);
        benchmark::DoNotOptimize(st->factor_of_safety);
    }
    const double columns = static_cast<double>(rows) * cols;
    state.counters["columns_per_second"] = benchmark::Counter(columns, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["active_columns"] = st->active_column_count;
    state.counters["iterations"] = method >= 3 ? st->iteration_count : st->solution_iteration_total;
    state.counters["factor_of_safety"] = st->factor_of_safety;
}

// A ticker that notes the time of every call and never lets the solver yield:
// the solver asks it once after each grid row of every iteration, so the calls
// mark where each iteration ends.
class StampTicker final : public vek::Ticker {
public:
    explicit StampTicker(std::size_t room) { stamps_.reserve(room); }
    long long milliseconds() const override {
        stamps_.push_back(std::chrono::steady_clock::now());
        return 0;
    }
    void clear() { stamps_.clear(); }
    const std::vector<std::chrono::steady_clock::time_point>& stamps() const { return stamps_; }

private:
    mutable std::vector<std::chrono::steady_clock::time_point> stamps_;
};

// The time of Bishop's later iterations, from the end of the first iteration's
// last row to the end of the last iteration, per iteration.
void BM_BishopIteration(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    auto st = vek::bench::sloped_sphere_project(rows, cols, 1);
    StampTicker ticker(static_cast<std::size_t>(rows) * 64 + 2);
    st->services.ticker = &ticker;
    int later = 0;
    for (auto _ : state) {
        st->solution_message_count = 0;
        ticker.clear();
        vek::solve_bishop_janbu(*st);
        const auto& t = ticker.stamps();
        // The first stamp is the solution's start, then one per row and iteration.
        later = st->solution_iteration_total - 1;
        if (later < 1 || t.size() != static_cast<std::size_t>(rows) * st->solution_iteration_total + 1) {
            state.SkipWithError("the solution took one iteration, or yielded other than once per row");
            break;
        }
        const std::chrono::duration<double> span = t.back() - t[static_cast<std::size_t>(rows)];
        state.SetIterationTime(span.count() / later);
        benchmark::DoNotOptimize(st->factor_of_safety);
    }
    state.counters["active_columns"] = st->active_column_count;
    state.counters["later_iterations"] = later;
    state.counters["ns_per_column"] = benchmark::Counter(
        st->active_column_count * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    st->services.ticker = nullptr;
}

void BM_Bishop(benchmark::State& state) { solve(state, 1); }
void BM_BishopRepeated(benchmark::State& state) { solve(state, 1, true); }
void BM_Janbu(benchmark::State& state) { solve(state, 2); }
void BM_Spencer(benchmark::State& state) { solve(state, 3); }
void BM_MorgensternPrice(benchmark::State& state) { solve(state, 4); }

void grids(benchmark::internal::Benchmark* b) {
    b->Args({100, 100})->Args({300, 300})->Args({1000, 1000})->Args({1, 3000});
    b->Unit(benchmark::kMillisecond);
    // With --benchmark_repetitions, the fastest run too (the least disturbed
    // on a busy machine).
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_Bishop)->Apply(grids);
BENCHMARK(BM_BishopRepeated)->Apply(grids);
BENCHMARK(BM_BishopIteration)->Apply(grids)->UseManualTime();
BENCHMARK(BM_Janbu)->Apply(grids);
BENCHMARK(BM_Spencer)->Apply(grids);
BENCHMARK(BM_MorgensternPrice)->Apply(grids);

}  // namespace
