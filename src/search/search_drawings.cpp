/*
 * Draws the search's progress on the search picture canvas: a trial's grid cell filled in its
 * factor-of-safety band colour, the ground trace along the search's profile row, the FS legend,
 * and a cross at each grid search centre. Each drawing function returns without drawing when there
 * is no canvas. The band and its colour come from the state's flags and factor of safety.
 */
#include "search/search_drawings.h"

#include "model/setup_records.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/pointer.h"
#include "render/view_port.h"
#include "search/bands.h"
#include "search/setup_drawings.h"

namespace vek {

namespace {

// May return null, and every caller checks the result before drawing.
Canvas* search_canvas(State& st) { return views_or_silent(st.services.views).canvas(ViewWindow::PicSer); }

}  // namespace

void paint_trial_cell(State& st, const float& centre_y, const float& centre_z, const float& cell_width,
                      const float& cell_height) {
    // With no band chosen, nothing is painted, and the canvas is not even looked up.
    const FsBand band = band_of_flags(st);
    if (band == FsBand::None) return;
    Canvas* canvas = search_canvas(st);
    if (!canvas) return;
    // The cell rectangle is scaled by the vertical exaggeration, matching the exaggerated
    // elevations of the profile.
    const CellRect c = trial_cell(centre_y, centre_z, cell_width, cell_height, st.vertical_exaggeration);
    canvas->filled_box(c.y1, c.z1, c.y2, c.z2, band_colour(band, st.factor_of_safety));
}

void draw_trial_profile(State& st) { draw_trial_profile(st, st); }

// st supplies the canvas, the drawing flags and the profile row, while context supplies the grid
// and its surfaces. A current section below 1 is raised to 1 even when nothing is drawn.
void draw_trial_profile(State& st, const State& context) {
    if (st.current_section < 1) st.current_section = 1;
    Canvas* canvas = search_canvas(st);
    const int rows = context.grid_rows, cols = context.grid_cols;
    if (!canvas || cols < 1 || rows < 1) return;
    // Along the row the search fixed when it started, whatever section is on
    // show; a row beyond the grid has no trace: the grid's last row stands for it.
    int row = st.search_profile_row < 1 ? 1 : st.search_profile_row;
    if (row > rows) row = rows;
    // The elevations used are those of the surface numbered surface_count in context.
    const int k = context.surface_count;
    const float v = st.vertical_exaggeration;
    const bool critical = st.fs_band_critical != kFalse;
    const FsBand band = band_of_flags(st);
    const Colour colour = band_colour(band, st.factor_of_safety);

    float y = context.grid_ymin;
    float z = context.surface_elevation(row, 1, k) * v;
    canvas->point(y, z);
    // Each column after the first adds a segment grid_dy wide. For example, grid_ymin 0, grid_dy 5
    // and cols 3 draw the segments 0–5 and 5–10, while a single column draws only the starting
    // point.
    for (int j = 2; j <= cols; ++j) {
        const float y2 = y + context.grid_dy;
        const float z2 = context.surface_elevation(row, j, k) * v;
        canvas->set_draw_width(1);
        // Critical drawing wins over the band colour: a width-2 line in kCriticalColour, then the
        // width goes back to 1. With neither critical nor a band, the position still advances but
        // no line is drawn.
        if (critical) {
            canvas->set_draw_width(2);
            canvas->line(y, z, y2, z2, kCriticalColour);
            canvas->set_draw_width(1);
        } else if (band != FsBand::None) {
            canvas->line(y, z, y2, z2, colour);
        }
        y = y2;
        z = z2;
    }
}

void draw_safety_factor_legend(State& st) {
    Canvas* canvas = search_canvas(st);
    if (!canvas) return;
    const Legend legend = safety_factor_legend(st.search_fs_min, st.search_fs_max, canvas->scale_left(),
                                               canvas->scale_top(), canvas->scale_width());
    // The foreground colour is saved because each entry's text sets its own; it is restored after
    // the last entry.
    const Colour fore = canvas->fore_colour();
    canvas->set_current(legend.title_x, legend.title_y);
    canvas->print_text("FS");
    for (int i = 0; i < legend.entry_count; ++i) {
        const LegendEntry& e = legend.entries[static_cast<std::size_t>(i)];
        canvas->filled_box(e.box_x1, e.box_y1, e.box_x2, e.box_y2, e.box_colour);
        canvas->set_current(e.text_x, e.text_y);
        canvas->set_fore_colour(e.text_colour);
        canvas->print_text(e.text);
    }
    canvas->set_fore_colour(fore);
}

void mark_grid_search_centres(State& st) {
    BusyPointerScope busy(pointer_or_silent(st.services.pointer));
    ViewPort& views = views_or_silent(st.services.views);
    auto& r = st.grid_search_record;
    // A point count of 0 is stored as 1 and shown in the set-up window's label before the cross
    // arms are worked out from it.
    if (r(kGridPointsY) == 0.0f) {
        r(kGridPointsY) = 1;
        views.set_window_control_text(kGridSearchWindow, "Label1(9)", setup_cell_text(r(kGridPointsY)));
    }
    if (r(kGridPointsZ) == 0.0f) {
        r(kGridPointsZ) = 1;
        const std::string text = setup_cell_text(r(kGridPointsZ));
        views.set_window_control_text(kGridSearchWindow, "Label1(10)", text);
        views.set_window_control_text(kGridSearchWindow, "ed", text);
    }
    Canvas* canvas = views.canvas(ViewWindow::PicSer);
    if (!canvas) return;
    const CrossArms arms =
        grid_centre_cross_arms(r(kGridUpperLeftY), r(kGridUpperLeftZ), r(kGridLowerRightY), r(kGridLowerRightZ),
                               r(kGridPointsY), r(kGridPointsZ), canvas->scale_width());
    const double v = st.vertical_exaggeration;
    const int last = st.search_centre_last;
    // The loop stops at search_centre_last or at the last index of the centre array, whichever
    // comes first.
    for (int k = 0; k <= last && k <= st.search_centre_y.upper(); ++k) {
        const double y = st.search_centre_y(k);
        const double z = st.search_centre_z(k) * v;
        // The horizontal arm lies along y, and the vertical arm along the exaggerated z.
        canvas->line(y - arms.half_y, z, y + arms.half_y, z);
        canvas->line(y, z + arms.half_z, y, z - arms.half_z);
    }
}

}  // namespace vek
