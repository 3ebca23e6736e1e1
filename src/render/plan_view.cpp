#include "render/plan_view.h"

#include <string>

#include "model/state.h"
#include "platform/canvas.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "render/colour_text.h"
#include "render/fitting.h"
#include "render/section_window.h"
#include "render/view_port.h"

namespace vek {

namespace {

// The fit of the plan grid: Y across, X up.
void set_plan_extents(State& st) {
    st.data_width = st.grid_ymax - st.grid_ymin;
    st.data_left = st.grid_ymin;
    st.data_bottom = st.grid_xmin;
    st.data_height = st.grid_xmax - st.grid_xmin;
}

// The defining cross-sections across the plan: at each section's X a line over the
// grid in the selected layer's colour, with its label written from the line's right
// end: "  Sctn.N,   X=x" when numbered, "  X=x" otherwise.
void draw_section_lines(Canvas& canvas, const State& st, bool numbered) {
    const Colour section_colour = colour_from_text(st.colour_selected_layer);
    const int sections = st.section_count < 0                                 ? 0
                         : st.section_count > decltype(st.section_x)::upper() ? decltype(st.section_x)::upper()
                                                                              : st.section_count;
    for (int s = 1; s <= sections; ++s) {
        const float x = st.section_x(s);
        canvas.line(st.grid_ymin, x, st.grid_ymax, x, section_colour);
        canvas.print_line((numbered ? "  Sctn." + number_text(s) + ",   X=" : std::string("  X=")) + number_text(x));
    }
}

}  // namespace

void draw_plan_view_on(Canvas& canvas, State& st) {
    st.fit_margin = 0.17f;
    canvas.clear();
    set_plan_extents(st);
    st.window_width = static_cast<float>(canvas.pixel_width());
    st.window_height = static_cast<float>(canvas.pixel_height());
    st.window_offset_x = 0.0f;
    st.window_offset_y = 0.0f;
    fit_scale_box(st);
    st.view_box_kind = kViewBoxPlan;
    if (!apply_view_box(canvas, st)) return;

    // The defining cross-sections: thick lines with their number and X written
    // from the right end of each line.
    canvas.set_draw_width(5);
    draw_section_lines(canvas, st, true);

    // One line through every row and every column of grid nodes, in the fore colour.
    canvas.set_draw_width(1);
    for (int i = 1; i <= st.grid_rows; ++i) {
        const float xi = st.grid_xmin + static_cast<float>(i - 1) * st.grid_dx;
        canvas.line(st.grid_ymin, xi, st.grid_ymax, xi);
    }
    for (int j = 1; j <= st.grid_cols; ++j) {
        const float yj = st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy;
        canvas.line(yj, st.grid_xmin, yj, st.grid_xmax);
    }
}

void draw_plan_view(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    views.show_window(ViewWindow::Pic);
    pointer.show_busy();
    for (const char* control : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ})
        views.set_control_visible(ViewWindow::Pic, control, false);
    if (Canvas* canvas = views.canvas(ViewWindow::Pic)) draw_plan_view_on(*canvas, st);
    views.set_window_caption(ViewWindow::Pic, "PLAN VIEW");
    set_view_main_caption(st, kSuffixPlan);
    pointer.restore();
}

void draw_active_columns_frame_on(Canvas& canvas, State& st) {
    st.fit_margin = 0.11f;
    canvas.clear();
    set_plan_extents(st);
    const float full_width = static_cast<float>(canvas.pixel_width());
    st.window_width = 0.77f * full_width;
    st.window_height = static_cast<float>(canvas.pixel_height());
    st.window_offset_x = 0.23f * full_width;
    st.window_offset_y = 0.0f;

    // The box of the view on display survives this fit.
    const float saved_left = st.view_left, saved_top = st.view_top;
    const float saved_right = st.view_right, saved_bottom = st.view_bottom;
    fit_scale_box(st);
    const bool scaled = apply_view_box(canvas, st);
    st.view_left = saved_left;
    st.view_top = saved_top;
    st.view_right = saved_right;
    st.view_bottom = saved_bottom;
    st.window_width = full_width;
    st.window_offset_x = 0.0f;
    if (!scaled) return;

    // The outline of the grid, from the node positions.
    const float x_first = st.grid_xmin;
    const float x_last = st.grid_xmin + static_cast<float>(st.grid_rows - 1) * st.grid_dx;
    const float y_first = st.grid_ymin;
    const float y_last = st.grid_ymin + static_cast<float>(st.grid_cols - 1) * st.grid_dy;
    canvas.line(st.grid_ymin, x_first, st.grid_ymax, x_first);
    canvas.line(st.grid_ymin, x_last, st.grid_ymax, x_last);
    canvas.line(y_first, st.grid_xmin, y_first, st.grid_xmax);
    canvas.line(y_last, st.grid_xmin, y_last, st.grid_xmax);

    draw_section_lines(canvas, st, false);
    canvas.set_draw_width(1);
}

void draw_active_columns_frame(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    if (Canvas* canvas = views.canvas(ViewWindow::PicSol)) draw_active_columns_frame_on(*canvas, st);
    set_view_main_caption(st, kSuffixActiveColumns);
}

}  // namespace vek
