// The section, isometry and x-ray drawings on a 1000 x 1000 grid of six surfaces,
// on a device that only counts what it is handed (the cost of the drawing code,
// not of the pixels).
#include <memory>

#include <benchmark/benchmark.h>

#include "bench_projects.h"
#include "render/isometry.h"
#include "render/sections.h"
#include "render/view_port.h"
#include "render/xray.h"

namespace {

using vek::bench::CountingBackend;

// Every drawing window is one counting picture.
class CountingViews final : public vek::ViewPort {
public:
    // Only canvas does any work; every other window call is a no-op.
    void draw_longitudinal_section() override {}
    void draw_lateral_section() override {}
    void draw_plan_view() override {}
    void draw_isometry(int) override {}
    void unload_window(const std::string&) override {}
    // Every window shares one canvas, so all drawing is counted by one backend.
    vek::Canvas* canvas(vek::ViewWindow) override { return &canvas_; }
    // Declared before canvas_ so that it is constructed when canvas_ takes its address.
    CountingBackend backend;

private:
    vek::Canvas canvas_{&backend};
};

// Built once per benchmark, outside the timed loop: a 1000-node square grid with six ridged
// surfaces.
struct BigProject {
    std::unique_ptr<vek::State> st = vek::bench::square_grid_project(1000, 4, 1);
    CountingViews views;
    BigProject() {
        st->sliding_surface_defined = vek::kTrue;
        st->vertical_exaggeration = 1;
        st->isometry_angle = 30;
        vek::bench::fill_ridged_surfaces(*st, 6);
        // Routes the drawing calls of the state to the counting windows.
        st->services.views = &views;
    }
};

void BM_LongitudinalSectionFullColour(benchmark::State& state) {
    BigProject p;
    // Section 500 lies in the middle of the 1000-node grid.
    p.st->current_section = 500;
    for (auto _ : state) vek::draw_longitudinal_section(*p.st);
    // Keeps the counted calls live so the drawing cannot be optimized away.
    benchmark::DoNotOptimize(p.views.backend.calls);
}
BENCHMARK(BM_LongitudinalSectionFullColour);

void BM_LateralSectionHatched(benchmark::State& state) {
    BigProject p;
    p.st->section_fill_style = 1;
    p.st->current_lateral_section = 500;
    for (auto _ : state) vek::draw_lateral_section(*p.st);
    benchmark::DoNotOptimize(p.views.backend.calls);
}
BENCHMARK(BM_LateralSectionHatched);

void BM_IsometryOfTheSlidingSurface(benchmark::State& state) {
    BigProject p;
    for (auto _ : state) vek::draw_isometry(*p.st, 6);
    benchmark::DoNotOptimize(p.views.backend.calls);
}
BENCHMARK(BM_IsometryOfTheSlidingSurface)->Unit(benchmark::kMillisecond);

void BM_XrayAllRows(benchmark::State& state) {
    BigProject p;
    for (auto _ : state) {
        // Each timed pass restarts the x-ray and ticks until xray_row falls below 1, covering
        // every row.
        vek::start_xray_view(*p.st);
        while (p.st->xray_row >= 1) vek::xray_tick(*p.st);
    }
    benchmark::DoNotOptimize(p.views.backend.calls);
}
BENCHMARK(BM_XrayAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
