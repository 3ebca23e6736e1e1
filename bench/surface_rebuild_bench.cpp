// Rebuilding every surface of a large project from its cross-sections.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench_projects.h"
#include "model/rebuild.h"

namespace {

// 1000 x 1000 grid, 25 sections of 50 points per line, four section-based layers,
// one layer at constant depth and one piezometric surface at constant depth.
std::unique_ptr<vek::State> big_project(int method) {
    auto st = vek::bench::square_grid_project(1000, 5, 1);
    st->interpolation_method = static_cast<std::int16_t>(method);
    st->sliding_surface_defined = vek::kTrue;
    vek::bench::spread_sections(*st, 25);
    for (int s = 1; s <= 25; ++s) {
        for (int k = 1; k <= 5; ++k) {
            if (k == 2) continue;
            st->section_point_count(s, k) = 50;
            for (int m = 1; m <= 50; ++m) {
                st->section_point_y(s, m, k) = static_cast<float>(m - 1) * 999.0f / 49.0f;
                st->section_point_z(s, m, k) =
                    10.0f * static_cast<float>(k) + 0.1f * static_cast<float>(m) + 0.05f * static_cast<float>(s);
            }
        }
    }
    st->surface_input_method(2) = 2;
    st->surface_depth(2) = 3;
    st->surface_input_method(6) = 2;
    st->surface_depth(6) = 1;
    st->surface_input_method(7) = 1;  // the sliding surface is left alone
    return st;
}

void BM_RebuildOrthogonal(benchmark::State& state) {
    auto st = big_project(1);
    for (auto _ : state) {
        vek::rebuild_all_surfaces(*st);
        benchmark::DoNotOptimize(st->surface_elevation(500, 500, 1));
    }
}
BENCHMARK(BM_RebuildOrthogonal)->Unit(benchmark::kMillisecond);

void BM_RebuildOblique(benchmark::State& state) {
    auto st = big_project(2);
    for (auto _ : state) {
        vek::rebuild_all_surfaces(*st);
        benchmark::DoNotOptimize(st->surface_elevation(500, 500, 1));
    }
}
BENCHMARK(BM_RebuildOblique)->Unit(benchmark::kMillisecond);

}  // namespace
