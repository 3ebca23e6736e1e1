// Rebuilding every surface of a large project from its cross-sections.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/rebuild.h"
#include "model/reset.h"
#include "model/state.h"

namespace {

// 1000 x 1000 grid, 25 sections of 50 points per line, four section-based layers,
// one layer at constant depth and one piezometric surface at constant depth.
std::unique_ptr<vek::State> big_project(int method) {
    auto st = std::make_unique<vek::State>();
    st->grid_rows = 1000;
    st->grid_cols = 1000;
    st->grid_xmax = 999;
    st->grid_ymax = 999;
    st->grid_dx = 1;
    st->grid_dy = 1;
    st->layer_count = 5;
    st->piezo_surface_count = 1;
    st->layer_piezo_count = 6;
    st->surface_count = 7;
    st->interpolation_method = static_cast<std::int16_t>(method);
    st->sliding_surface_defined = vek::kTrue;
    vek::allocate_grid_arrays(*st);
    st->section_count = 25;
    for (int s = 1; s <= 25; ++s) {
        st->section_x(s) = static_cast<float>(s - 1) * 999.0f / 24.0f;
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
