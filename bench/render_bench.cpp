// The drawing core on a large project: the plan of a 1000 x 1000 grid, the
// elevation range, a full-size polygon fill and the axes, on a device that only
// counts what it is handed (the cost of the drawing code, not of the pixels).
#include <memory>

#include <benchmark/benchmark.h>

#include "bench_projects.h"
#include "render/axes.h"
#include "render/fitting.h"
#include "render/plan_view.h"
#include "render/polygon_fill.h"

namespace {

using vek::bench::CountingBackend;

// 1000 x 1000 grid of five layers and the sliding surface, 25 sections.
std::unique_ptr<vek::State> big_plan() {
    auto st = vek::bench::square_grid_project(1000, 5, 0);
    st->sliding_surface_defined = vek::kTrue;
    st->vertical_exaggeration = 1;
    st->colour_selected_layer = "255";
    vek::bench::spread_sections(*st, 25);
    vek::bench::fill_ridged_surfaces(*st, 6);
    return st;
}

void BM_PlanView1000(benchmark::State& state) {
    auto st = big_plan();
    CountingBackend backend;
    vek::Canvas canvas(&backend);
    for (auto _ : state) {
        vek::draw_plan_view_on(canvas, *st);
        benchmark::DoNotOptimize(backend.calls);
    }
}
BENCHMARK(BM_PlanView1000)->Unit(benchmark::kMillisecond);

void BM_ElevationRange1000(benchmark::State& state) {
    auto st = big_plan();
    for (auto _ : state) {
        vek::compute_elevation_range(*st);
        benchmark::DoNotOptimize(st->elevation_min);
    }
}
BENCHMARK(BM_ElevationRange1000)->Unit(benchmark::kMillisecond);

void BM_PolygonFill10000(benchmark::State& state) {
    auto st = big_plan();
    CountingBackend backend;
    vek::Canvas canvas(&backend);
    st->view_left = 0;
    st->view_top = 100;
    st->view_right = 1000;
    st->view_bottom = 0;
    for (int i = 0; i <= 10000; ++i) {
        st->polygon_x(i) = static_cast<float>(i % 5000) * 0.2f;
        st->polygon_y(i) = i < 5000 ? 60.0f : 20.0f;
    }
    st->polygon_x(10000) = st->polygon_x(0);
    st->polygon_y(10000) = st->polygon_y(0);
    st->polygon_last_point = 10000;
    st->current_colour = "255";
    for (auto _ : state) {
        vek::fill_polygon_on(canvas, *st);
        benchmark::DoNotOptimize(backend.calls);
    }
}
BENCHMARK(BM_PolygonFill10000)->Unit(benchmark::kMicrosecond);

void BM_Axes(benchmark::State& state) {
    auto st = big_plan();
    CountingBackend backend;
    vek::Canvas canvas(&backend);
    canvas.set_scale(-12.5, 75, 112.5, -25);
    for (auto _ : state) {
        vek::draw_axes(*st, canvas, vek::kFalse);
        benchmark::DoNotOptimize(backend.calls);
    }
}
BENCHMARK(BM_Axes)->Unit(benchmark::kMicrosecond);

}  // namespace
