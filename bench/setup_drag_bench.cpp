// One step of a drag of the grid-search box on the search picture of a
// 1000 x 1000 grid: the record moved and the marks placed again (the section
// under them is kept), against the release, which draws the section, the set-up
// and the 6 x 5 centres again.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench_projects.h"
#include "platform/recording_canvas.h"
#include "render/view_port.h"
#include "search/search_setup.h"
#include "search/setup_drag.h"
#include "search/setup_drawings.h"

namespace {

struct DragBench {
    std::unique_ptr<vek::State> st = vek::bench::square_grid_project(1000, 5, 0);
    vek::RecordedViews views;
    vek::SetupDrag drag;
    DragBench() {
        st->services.views = &views;
        st->vertical_exaggeration = 1;
        st->view_code = 7;
        vek::bench::fill_ridged_surfaces(*st, 6);
        vek::load_grid_search_setup(*st);
        vek::redraw_grid_search_setup(*st, "500");
        st->pick_tolerance = (st->view_right - st->view_left) / 100.0f;
    }
    vek::SetupMarks& marks() { return *views.setup_marks(); }
    void press_lower_right() {
        const vek::ShapeMark& h = marks().shape(10);
        drag.press(*st, marks(), h.left + h.width / 2, h.top - h.height / 2, true);
    }
};

void BM_GridDragStep1000(benchmark::State& state) {
    DragBench b;
    b.press_lower_right();
    if (!b.drag.dragging(vek::DragItem::LowerRight)) state.SkipWithError("the press missed the corner");
    const float y0 = b.st->grid_search_record(6);
    const float z0 = b.st->grid_search_record(7);
    int i = 0;
    for (auto _ : state) {
        const double d = (i++ % 50) * 0.1;
        auto m = b.drag.move(*b.st, b.marks(), y0 + d, z0 - d);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_GridDragStep1000)->Unit(benchmark::kMicrosecond);

void BM_GridDragRelease1000(benchmark::State& state) {
    DragBench b;
    for (auto _ : state) {
        b.press_lower_right();
        b.drag.move(*b.st, b.marks(), b.st->grid_search_record(6) + 0.1, b.st->grid_search_record(7));
        benchmark::DoNotOptimize(b.drag.release(*b.st));
        b.views.recording(vek::ViewWindow::PicSer)->forget();
    }
}
BENCHMARK(BM_GridDragRelease1000)->Unit(benchmark::kMillisecond);

}  // namespace
