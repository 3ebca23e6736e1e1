// The cross-section editor on a 1000 x 1000 grid of six surfaces: its load
// (elevation range, first view, menus, reference profiles, point table), a
// redraw of the section, and a zoom in and out, on a device that only counts
// what it is handed (the cost of the editor's code, not of the pixels).
//
// Lines 1, 3 and 5 (two layers and the piezometric surface) are given by
// sections, 50 points each; lines 2, 4 and 6 (a layer, the ground and the
// sliding surface) by grid files: three reference profiles of 1000 nodes.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_projects.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"

namespace {

using vek::bench::CountingBackend;

class CountingGraphic final : public vek::GraphicPort {
public:
    vek::Canvas* canvas() override { return &canvas_; }
    double window_width() override { return backend.pixel_width(); }
    double window_height() override { return backend.pixel_height(); }
    void add_menu_element(const std::string&, int, const std::string&) override {}
    void set_menu_enabled(const std::string&, bool) override {}
    void set_menu_visible(const std::string&, bool) override {}
    void set_menu_caption(const std::string&, const std::string&) override {}
    void set_control_text(const std::string&, const std::string&) override {}
    void set_control_visible(const std::string&, bool) override {}
    bool control_visible(const std::string&) override { return true; }
    void table_build() override {}
    void unload() override {}
    void reload() override {}
    CountingBackend backend;

private:
    vek::Canvas canvas_{&backend};
};

struct BigSection {
    std::unique_ptr<vek::State> st = vek::bench::square_grid_project(1000, 4, 1);
    CountingGraphic w;
    BigSection() {
        vek::State& s = *st;
        s.sliding_surface_defined = vek::kTrue;
        s.vertical_exaggeration = 1;
        s.max_line_points = 50;
        vek::bench::fill_ridged_surfaces(s, 6);
        vek::bench::spread_sections(s, 25);
        for (int k = 2; k <= 6; k += 2) s.surface_input_method(k) = 1;
        for (int sec = 1; sec <= 25; ++sec)
            for (int k = 1; k <= 5; k += 2) {
                s.section_point_count(sec, k) = 50;
                for (int m = 1; m <= 50; ++m) {
                    s.section_point_y(sec, m, k) = 20.0f * static_cast<float>(m - 1);
                    s.section_point_z(sec, m, k) = static_cast<float>(10 * k + m % 7);
                }
            }
        s.current_section = 13;
    }
};

void BM_EditorLoad(benchmark::State& state) {
    BigSection p;
    for (auto _ : state) vek::xsedit_form_load(*p.st, p.w);
    benchmark::DoNotOptimize(p.w.backend.calls);
}
BENCHMARK(BM_EditorLoad)->Unit(benchmark::kMillisecond);

void BM_EditorRedraw(benchmark::State& state) {
    BigSection p;
    vek::xsedit_form_load(*p.st, p.w);
    for (auto _ : state) {
        p.st->clear_on_redraw = true;
        vek::xsedit_redraw(*p.st, p.w);
    }
    benchmark::DoNotOptimize(p.w.backend.calls);
}
BENCHMARK(BM_EditorRedraw)->Unit(benchmark::kMicrosecond);

// A zoom in on the middle of the section and the zoom out back: two redraws.
void BM_EditorZoomInAndOut(benchmark::State& state) {
    BigSection p;
    vek::xsedit_form_load(*p.st, p.w);
    for (auto _ : state) {
        vek::xsedit_zoom_in(*p.st, p.w);
        vek::xsedit_mouse_press(*p.st, p.w, vek::kLeftButton, 0, 500.0, 30.0);
        vek::xsedit_mouse_release(*p.st, p.w, vek::kLeftButton, 0, 500.0, 30.0);
        vek::xsedit_zoom_out(*p.st, p.w);
    }
    benchmark::DoNotOptimize(p.w.backend.calls);
}
BENCHMARK(BM_EditorZoomInAndOut)->Unit(benchmark::kMicrosecond);

}  // namespace
