// Building the sliding surface of one search trial on a large grid.
#include <memory>

#include <benchmark/benchmark.h>

#include "analysis/sliding_surface.h"
#include "bench_projects.h"
#include "model/project_codes.h"

namespace {

// Two layers on 1000 x 1000 nodes: surface 1 flat at 0 and the ground (surface 2) rising with the
// column index, from 100.3 at j = 1 to 400 at j = 1000; square_grid_project makes surface_count 3,
// so surface 3 holds the sliding surface.
std::unique_ptr<vek::State> big_grid() {
    auto st = vek::bench::square_grid_project(1000, 2, 0);
    for (int i = 1; i <= 1000; ++i)
        for (int j = 1; j <= 1000; ++j) {
            st->surface_elevation(i, j, 1) = 0.0f;
            st->surface_elevation(i, j, 2) = 100.0f + 0.3f * static_cast<float>(j);
        }
    st->trial_centre_x = 500;
    st->trial_centre_y = 500;
    st->trial_centre_z = 500;
    st->trial_radius = 400;
    st->trial_aspect_ratio = 1.2f;
    return st;
}

void BM_EllipsoidTrial(benchmark::State& state) {
    auto st = big_grid();
    st->surface_type = vek::kSurfaceEllipsoid;
    for (auto _ : state) {
        // Each timed step clears the previous trial's surface before building it again.
        vek::clear_sliding_surface(*st);
        vek::build_ellipsoid_surface(*st);
        vek::prepare_sliding_surface(*st);
        // Reads one node of surface 3 so that the build is not optimised away.
        benchmark::DoNotOptimize(st->surface_elevation(500, 500, 3));
    }
}
BENCHMARK(BM_EllipsoidTrial)->Unit(benchmark::kMillisecond);

void BM_CompositeTrial(benchmark::State& state) {
    auto st = big_grid();
    st->surface_type = vek::kSurfaceCompositeEllipsoid;
    st->plane_count = 3;
    // Three planes on X = 500, through Y 400, 500 and 600 at Z 150, dipping 10, 20 and 30 degrees,
    // each with dip direction 5.
    for (int n = 1; n <= 3; ++n) {
        st->plane_x(n) = 500;
        st->plane_y(n) = 300.0f + 100.0f * static_cast<float>(n);
        st->plane_z(n) = 150;
        st->plane_dip(n) = 10.0f * static_cast<float>(n);
        st->plane_dip_direction(n) = 5;
    }
    for (auto _ : state) {
        vek::clear_sliding_surface(*st);
        vek::build_ellipsoid_surface(*st);
        // The wedge planes are built after the ellipsoid, then prepared and checked, as for a
        // composite trial.
        vek::build_wedge_surface(*st);
        vek::prepare_sliding_surface(*st);
        vek::check_sliding_surface(*st);
        benchmark::DoNotOptimize(st->surface_elevation(500, 500, 3));
    }
}
BENCHMARK(BM_CompositeTrial)->Unit(benchmark::kMillisecond);

// The check of a trial surface that never cuts into the ground: every node is
// looked at before the trial is found to fail.
void BM_CheckMissedTrial(benchmark::State& state) {
    auto st = big_grid();
    for (int i = 1; i <= 1000; ++i)
        for (int j = 1; j <= 1000; ++j) st->surface_elevation(i, j, 3) = st->surface_elevation(i, j, 2);
    for (auto _ : state) {
        vek::check_sliding_surface(*st);
        benchmark::DoNotOptimize(st->trial_failed);
    }
}
BENCHMARK(BM_CheckMissedTrial)->Unit(benchmark::kMillisecond);

}  // namespace
