#pragma once
// Small hand-made projects and helpers for the drawing tests.
#include <memory>

#include "model/main_window_port.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "platform/recording_canvas.h"
#include "render/view_port.h"

namespace vek::test {

// A project with the given grid and surface counts, its grid arrays made.
inline std::unique_ptr<State> make_plan_project(int rows, int cols, float xmin, float xmax, float ymin, float ymax,
                                                int layers = 1, int piezos = 0) {
    auto st = std::make_unique<State>();
    st->grid_rows = static_cast<std::int16_t>(rows);
    st->grid_cols = static_cast<std::int16_t>(cols);
    st->grid_xmin = xmin;
    st->grid_xmax = xmax;
    st->grid_ymin = ymin;
    st->grid_ymax = ymax;
    st->grid_dx = rows > 1 ? (xmax - xmin) / static_cast<float>(rows - 1) : 1.0f;
    st->grid_dy = cols > 1 ? (ymax - ymin) / static_cast<float>(cols - 1) : 1.0f;
    st->layer_count = static_cast<std::int16_t>(layers);
    st->piezo_surface_count = static_cast<std::int16_t>(piezos);
    st->layer_piezo_count = static_cast<std::int16_t>(layers + piezos);
    st->material_count = static_cast<std::int16_t>(layers);
    st->surface_count = static_cast<std::int16_t>(layers + piezos + 1);
    st->vertical_exaggeration = 1.0f;
    st->colour_selected_layer = "255";
    allocate_grid_arrays(*st);
    return st;
}

// Fake windows: recorded views and main window wired into the state.
struct FakeWindows {
    RecordedViews views;
    RecordedMainWindow main;
    RecordedPointer pointer;
    void attach(State& st) {
        st.services.views = &views;
        st.services.main_window = &main;
        st.services.pointer = &pointer;
    }
};

}  // namespace vek::test
