// Searches on generated slopes with the real builders and Bishop's solver: a
// grid search and an automatic search on one row of 300 columns, on 100 x 100
// and on 300 x 300, reporting trials solved and active columns solved per
// second, on one thread and on several (the third argument; the results are
// the same on any number); and one trial of a sphere of about 2,700 active columns on grids of
// 100 x 100 up to 1000 x 1000 nodes, to show how a trial's cost follows the
// grid at a fixed surface size.
#include <algorithm>
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench_projects.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/clock.h"
#include "search/parallel_trials.h"
#include "search/search_engine.h"
#include "search/search_records.h"
#include "search/trial_evaluator.h"

namespace {

// A slope on a grid of rows x cols nodes 1 apart (X 0..rows-1, Y 0..cols-1):
// toe flat at 10 up to Y = 0.3 L, a 1:2 face rising 0.2 L, crest flat beyond
// 0.7 L (L = `length`, the Y extent the slope is drawn for); one soil of unit
// weight 20, c 10, phi 25.
std::unique_ptr<vek::State> slope(int rows, int cols, float length) {
    auto st = vek::bench::square_grid_project(std::max(rows, cols), 1, 0);
    // square_grid_project makes n x n; make the grid the size asked for.
    st->grid_rows = static_cast<std::int16_t>(rows);
    st->grid_cols = static_cast<std::int16_t>(cols);
    st->grid_xmax = static_cast<float>(rows - 1);
    st->grid_ymax = static_cast<float>(cols - 1);
    st->grid_dx = 1;
    st->grid_dy = 1;
    vek::allocate_grid_arrays(*st);
    const float toe = 0.3f * length;
    for (int i = 1; i <= rows; ++i)
        for (int j = 1; j <= cols; ++j) {
            const float y = static_cast<float>(j - 1);
            st->surface_elevation(i, j, 1) = 10.0f + 0.5f * std::clamp(y - toe, 0.0f, 0.4f * length);
        }
    st->water_unit_weight = 9.81f;
    st->deg_to_rad = 3.14f / 180.0f;
    st->material_count = 1;
    st->material_type(1) = 1;
    st->material_unit_weight(1) = 20;
    st->material_cohesion(1) = 10;
    st->material_friction_angle(1) = 25;
    st->analysis_method = vek::kAnalysisBishop;
    st->surface_type = vek::kSurfaceEllipsoid;
    st->ellipsoid_centre_x = rows > 1 ? 0.5f * static_cast<float>(rows - 1) : 0.0f;
    st->ellipsoid_aspect_ratio = 1;
    return st;
}

template <typename Evaluator>
void report(benchmark::State& state, const Evaluator& ev) {
    state.counters["trials_per_second"] =
        benchmark::Counter(static_cast<double>(ev.trials_solved()), benchmark::Counter::kIsRate);
    state.counters["active_columns_per_second"] =
        benchmark::Counter(ev.active_columns_solved(), benchmark::Counter::kIsRate);
    state.counters["trials_per_search"] =
        benchmark::Counter(static_cast<double>(ev.trials_solved()), benchmark::Counter::kAvgIterations);
}

// Runs a search of `st` (set up for `kind`) once per iteration on `threads`
// threads, and reports the trials.
void run_searches(benchmark::State& state, vek::State& st, vek::SearchKind kind, int threads) {
    vek::SearchObserver silent;
    vek::begin_search(st, kind);
    const auto search = [&](vek::TrialEvaluator& ev) {
        vek::SearchEngine engine(st, ev, silent);
        for (auto _ : state) {
            vek::begin_search(st, kind);
            if (kind == vek::SearchKind::Grid) engine.run_grid_search();
            else engine.run_auto_search();
            benchmark::DoNotOptimize(st.best_trial_fs);
        }
    };
    if (threads <= 1) {
        vek::StateTrialEvaluator ev(st);
        search(ev);
        report(state, ev);
    } else {
        vek::ParallelTrialEvaluator ev(st, threads);
        search(ev);
        report(state, ev);
        // Trials evaluated ahead that the search never asked for are not in
        // the trials per second.
        state.counters["trials_evaluated_per_search"] =
            benchmark::Counter(static_cast<double>(ev.trials_evaluated()), benchmark::Counter::kAvgIterations);
        state.counters["trials_thrown_away_per_search"] =
            benchmark::Counter(static_cast<double>(ev.trials_thrown_away()), benchmark::Counter::kAvgIterations);
        if (kind == vek::SearchKind::Automatic) {
            state.counters["passes_guessed_per_search"] =
                benchmark::Counter(static_cast<double>(ev.passes_guessed()), benchmark::Counter::kAvgIterations);
            state.counters["passes_guessed_right_per_search"] =
                benchmark::Counter(static_cast<double>(ev.passes_guessed_right()), benchmark::Counter::kAvgIterations);
        }
    }
}

// Grid search: 4 x 4 centres over the slope's face (the fourth argument: n x n
// centres), tangent planes from just below the toe, 0.02 L apart.
void BM_GridSearch(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const int centres = state.range(3) > 0 ? static_cast<int>(state.range(3)) : 4;
    const float L = static_cast<float>(cols - 1);
    auto st = slope(rows, cols, L);
    auto& r = st->grid_search_record;
    r(4) = 10.0f - 0.02f * L;
    r(8) = 0.02f * L;
    vek::build_grid_search_centres(*st, 0.4f * L, 0.2f * L + 10.0f + 0.45f * L, 0.6f * L, 10.0f + 0.3f * L,
                                   static_cast<float>(centres), static_cast<float>(centres));
    run_searches(state, *st, vek::SearchKind::Grid, threads);
}
BENCHMARK(BM_GridSearch)
    ->ArgsProduct({{1}, {300}, {1, 8}, {4}})
    ->ArgsProduct({{100}, {100}, {1, 2, 4, 8}, {4}})
    ->ArgsProduct({{300}, {300}, {1, 2, 4, 8}, {4}})
    ->ArgsProduct({{100}, {100}, {1, 8}, {10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Automatic search from a centre above the face, 0.05 L steps.
void BM_AutoSearch(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const float L = static_cast<float>(cols - 1);
    auto st = slope(rows, cols, L);
    auto& r = st->auto_search_record;
    r(2) = 0.45f * L;
    r(3) = 10.0f + 0.55f * L;
    r(4) = 0.05f * L;
    r(5) = 10.0f - 0.02f * L;
    r(6) = 0.02f * L;
    run_searches(state, *st, vek::SearchKind::Automatic, threads);
}
BENCHMARK(BM_AutoSearch)
    ->ArgsProduct({{1}, {300}, {1, 8}})
    ->ArgsProduct({{100}, {100}, {1, 2, 4, 8}})
    ->ArgsProduct({{300}, {300}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One trial of the same sphere (centre X 50, Y 50, Z 52, radius 42.5: about 2,600
// active columns) on the slope drawn for L = 100 near the corner of grids of
// n x n nodes, alternating with a second sphere so that every trial changes
// the surface.
void BM_FixedSphereTrial(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto st = slope(n, n, 99.0f);
    st->trial_centre_x = 50;
    st->trial_aspect_ratio = 1;
    vek::StateTrialEvaluator ev(*st);
    vek::TrialSolution s;
    bool other = false;
    double columns = 0;
    for (auto _ : state) {
        ev.evaluate(50, other ? 51.0f : 52.0f, 42.5f, s);
        columns += s.active_column_count;
        other = !other;
        benchmark::DoNotOptimize(s.factor_of_safety);
    }
    report(state, ev);
    state.counters["active_columns"] = benchmark::Counter(columns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FixedSphereTrial)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One trial of about 2,600 active columns, timed as a search evaluates its
// trials (one context, one trial after another, after a warm-up trial), on
// the same physical slope and spheres as BM_FixedSphereTrial, drawn near the
// corner of grids of n x n nodes 1 apart (the grid grows with n, the trial's
// box does not), with two layers: the upper one (unit weight 19, c 8, phi 28)
// down to 8 below the ground, and below it one of unit weight 20, c 15, phi 32,
// or a hard layer (phi 85) whose top comes up to the ground at the toe's corner
// (X, Y 0..3), outside the trial's box. Kinds (second argument): 0 the
// ellipsoid alone, 1 a composite surface (a wedge plane rising 10 degrees
// toward +Y through Z 12 at Y 50, which cuts the ellipsoid's base and lies
// above the ground far behind the crest on the large grids), 2 the hard layer,
// 3 both.
void BM_TrialCost(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    const bool composite = kind == 1 || kind == 3;
    const bool hard = kind == 2 || kind == 3;
    auto st = vek::bench::square_grid_project(n, 2, 0);
    const float length = 99.0f;
    const float toe = 0.3f * length;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const float y = static_cast<float>(j - 1);
            const float ground = 10.0f + 0.5f * std::clamp(y - toe, 0.0f, 0.4f * length);
            st->surface_elevation(i, j, 2) = ground;
            st->surface_elevation(i, j, 1) = (i <= 4 && j <= 4) ? ground : ground - 8.0f;
        }
    st->water_unit_weight = 9.81f;
    st->deg_to_rad = 3.14f / 180.0f;
    st->material_count = 2;
    st->material_type(1) = 1;
    st->material_unit_weight(1) = 20;
    st->material_cohesion(1) = 15;
    st->material_friction_angle(1) = hard ? 85.0f : 32.0f;
    st->material_type(2) = 1;
    st->material_unit_weight(2) = 19;
    st->material_cohesion(2) = 8;
    st->material_friction_angle(2) = 28;
    st->analysis_method = vek::kAnalysisBishop;
    st->surface_type = composite ? vek::kSurfaceCompositeEllipsoid : vek::kSurfaceEllipsoid;
    st->plane_count = composite ? 1 : 0;
    st->plane_x(1) = 50;
    st->plane_y(1) = 50;
    st->plane_z(1) = 12;
    st->plane_dip(1) = 10;
    st->plane_dip_direction(1) = 0;
    st->trial_centre_x = 50;
    st->trial_aspect_ratio = 1;
    // The program's clock, as the program and vek-search give the solvers:
    // read once per few thousand columns, not once per grid row.
    vek::SteadyTicker ticker;
    st->services.ticker = &ticker;
    vek::StateTrialEvaluator ev(*st);
    vek::TrialSolution s;
    ev.evaluate(50, 51.0f, 42.5f, s);  // warm-up
    bool other = false;
    double columns = 0;
    for (auto _ : state) {
        ev.evaluate(50, other ? 51.0f : 52.0f, 42.5f, s);
        columns += s.active_column_count;
        other = !other;
        benchmark::DoNotOptimize(s.factor_of_safety);
    }
    state.counters["active_columns"] = benchmark::Counter(columns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrialCost)->ArgsProduct({{100, 1000, 3000}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);

}  // namespace
