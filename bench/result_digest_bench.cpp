// What it costs to know whether a result is current (model/project_revision.h)
// and to solve the project as it is: the digest of what a solution reads and
// of what a search reads, a comparison of both results with the project, and
// the sliding surface built again before a solution, on grids of n x n nodes
// with 51 surfaces (49 layers, a water table and the sliding surface), as the
// largest project the program takes has (3000 x 3000).
//
// Also the digests of the project's parts that every command takes before and
// after it runs, for the open windows that show what it changed
// (model/project_parts.h), with every cross-section line at its most points.
//
//   build/vek_bench --benchmark_filter='Digest|Compare|BuiltAgain'
#include <memory>

#include <benchmark/benchmark.h>

#include "analysis/sliding_surface.h"
#include "bench_projects.h"
#include "model/project_parts.h"
#include "model/project_revision.h"

namespace {

// The project of n x n nodes, every surface filled, a sphere as the sliding
// surface (radius a third of the grid's width, its centre above the middle).
std::unique_ptr<vek::State> digest_project(int n) {
    auto st = vek::bench::square_grid_project(n, 49, 1);
    vek::bench::fill_ridged_surfaces(*st, 50);
    st->material_count = 49;
    for (int m = 1; m <= 49; ++m) {
        st->material_type(m) = 1;
        st->material_unit_weight(m) = 19;
        st->material_cohesion(m) = 10;
        st->material_friction_angle(m) = 30;
    }
    const float r = static_cast<float>(n) / 3.0f;
    st->trial_centre_x = static_cast<float>(n) / 2.0f;
    st->trial_centre_y = static_cast<float>(n) / 2.0f;
    st->trial_centre_z = 500.0f + r / 2.0f;
    st->trial_radius = r;
    st->trial_aspect_ratio = 1;
    st->surface_type = vek::kSurfaceEllipsoid;
    st->sliding_surface_defined = vek::kTrue;
    vek::clear_sliding_surface(*st);
    vek::build_ellipsoid_surface(*st);
    vek::prepare_sliding_surface(*st);
    return st;
}

void BM_SolutionDigest(benchmark::State& state) {
    auto st = digest_project(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vek::solution_data_digest(*st));
}
BENCHMARK(BM_SolutionDigest)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_SearchDigest(benchmark::State& state) {
    auto st = digest_project(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vek::search_data_digest(*st));
}
BENCHMARK(BM_SearchDigest)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// A solution and a search both stamped, compared with the project unchanged
// (what follows a command while results are on show).
void BM_CompareBothResults(benchmark::State& state) {
    auto st = digest_project(static_cast<int>(state.range(0)));
    vek::stamp_solution(*st);
    vek::stamp_search(*st);
    for (auto _ : state) benchmark::DoNotOptimize(vek::compare_results_with_project(*st));
    if (!vek::solution_current(*st) || !vek::search_current(*st)) state.SkipWithError("a result was withdrawn");
}
BENCHMARK(BM_CompareBothResults)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The single ellipsoid built again and prepared, as Solve does before it
// solves.
void BM_SlidingSurfaceBuiltAgain(benchmark::State& state) {
    auto st = digest_project(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vek::build_sliding_surface_again(*st));
}
BENCHMARK(BM_SlidingSurfaceBuiltAgain)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The parts' digests, as a command takes them at its start and at its end: 26
// cross-sections, each of the 51 surfaces drawn across them by 301 points, and
// the discontinuity field over every column.
void BM_PartDigests(benchmark::State& state) {
    auto st = digest_project(static_cast<int>(state.range(0)));
    st->section_count = 26;
    for (int s = 1; s <= 26; ++s) {
        st->section_x(s) = static_cast<float>(s);
        for (int k = 1; k <= 51; ++k) {
            st->section_point_count(s, k) = 301;
            for (int m = 1; m <= 301; ++m) {
                st->section_point_y(s, m, k) = static_cast<float>(m);
                st->section_point_z(s, m, k) = static_cast<float>(k);
            }
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(vek::digest_parts(*st));
}
BENCHMARK(BM_PartDigests)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
