// The drawing core on a large project: the plan of a 1000 x 1000 grid, the
// elevation range, a full-size polygon fill and the axes, on a device that only
// counts what it is handed (the cost of the drawing code, not of the pixels).
#include <benchmark/benchmark.h>

#include <memory>

#include "model/reset.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "render/axes.h"
#include "render/fitting.h"
#include "render/plan_view.h"
#include "render/polygon_fill.h"

namespace {

class CountingBackend final : public vek::CanvasBackend {
public:
    int pixel_width() const override { return 1600; }
    int pixel_height() const override { return 1000; }
    double pixels_per_inch() const override { return 96; }
    void clear(vek::Colour) override { ++calls; }
    void point(double, double, vek::Colour, int) override { ++calls; }
    void line(double, double, double, double, vek::Colour, int) override { ++calls; }
    void box(double, double, double, double, vek::Colour, int, vek::Colour, vek::FillStyle) override { ++calls; }
    void ellipse(double, double, double, double, vek::Colour, int, vek::Colour, vek::FillStyle) override { ++calls; }
    void polygon(const vek::PixelPoint*, int n, vek::Colour, int, vek::Colour, vek::FillStyle) override { calls += n; }
    void text(double, double, const std::string&, const vek::FontSpec&, vek::Colour) override { ++calls; }
    vek::TextExtent text_extent(const std::string& t, const vek::FontSpec&) const override {
        return {6.0 * static_cast<double>(t.size()), 15.0};
    }
    void image(const vek::RasterImage&, double, double, double, double) override { ++calls; }
    long long calls = 0;
};

std::unique_ptr<vek::State> big_plan() {
    auto st = std::make_unique<vek::State>();
    st->grid_rows = 1000;
    st->grid_cols = 1000;
    st->grid_xmax = 999;
    st->grid_ymax = 999;
    st->grid_dx = 1;
    st->grid_dy = 1;
    st->layer_count = 5;
    st->layer_piezo_count = 5;
    st->surface_count = 6;
    st->sliding_surface_defined = vek::kTrue;
    st->vertical_exaggeration = 1;
    st->colour_selected_layer = "255";
    vek::allocate_grid_arrays(*st);
    st->section_count = 25;
    for (int s = 1; s <= 25; ++s) st->section_x(s) = static_cast<float>(s - 1) * 999.0f / 24.0f;
    for (int k = 1; k <= 6; ++k)
        for (int i = 1; i <= 1000; ++i)
            for (int j = 1; j <= 1000; ++j)
                st->surface_elevation(i, j, k) = static_cast<float>(10 * k + (i + j) % 17);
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
