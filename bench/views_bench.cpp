// The section, isometry and x-ray drawings on a 1000 x 1000 grid of six surfaces,
// on a device that only counts what it is handed (the cost of the drawing code,
// not of the pixels).
#include <benchmark/benchmark.h>

#include <memory>

#include "model/reset.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "render/isometry.h"
#include "render/sections.h"
#include "render/view_port.h"
#include "render/xray.h"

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

// Every drawing window is one counting picture.
class CountingViews final : public vek::ViewPort {
public:
    void draw_longitudinal_section() override {}
    void draw_lateral_section() override {}
    void draw_plan_view() override {}
    void draw_isometry(int) override {}
    void unload_window(const std::string&) override {}
    vek::Canvas* canvas(vek::ViewWindow) override { return &canvas_; }
    CountingBackend backend;

private:
    vek::Canvas canvas_{&backend};
};

struct BigProject {
    std::unique_ptr<vek::State> st = std::make_unique<vek::State>();
    CountingViews views;
    BigProject() {
        st->grid_rows = 1000;
        st->grid_cols = 1000;
        st->grid_xmax = 999;
        st->grid_ymax = 999;
        st->grid_dx = 1;
        st->grid_dy = 1;
        st->layer_count = 4;
        st->piezo_surface_count = 1;
        st->layer_piezo_count = 5;
        st->surface_count = 6;
        st->sliding_surface_defined = vek::kTrue;
        st->vertical_exaggeration = 1;
        st->isometry_angle = 30;
        vek::allocate_grid_arrays(*st);
        for (int k = 1; k <= 6; ++k)
            for (int i = 1; i <= 1000; ++i)
                for (int j = 1; j <= 1000; ++j)
                    st->surface_elevation(i, j, k) = static_cast<float>(10 * k + (i + j) % 17);
        st->services.views = &views;
    }
};

void BM_LongitudinalSectionFullColour(benchmark::State& state) {
    BigProject p;
    p.st->current_section = 500;
    for (auto _ : state) vek::draw_longitudinal_section(*p.st);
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
        vek::start_xray_view(*p.st);
        while (p.st->xray_row >= 1) vek::xray_tick(*p.st);
    }
    benchmark::DoNotOptimize(p.views.backend.calls);
}
BENCHMARK(BM_XrayAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
