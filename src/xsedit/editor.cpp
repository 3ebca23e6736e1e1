#include "xsedit/editor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/sliding_surface.h"
#include "editors/section_editor_port.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/axes.h"
#include "render/colour_text.h"
#include "render/fitting.h"
#include "render/view_port.h"
#include "xsedit/background_image.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit/slots.h"

namespace vek {

namespace {

// Slots of the working copy and of the section arrays.
using namespace xsedit_slots;
constexpr int kColourSlots = decltype(ModelState::layer_colours)::upper();
constexpr int kMaterialSlots = decltype(ModelState::material_type)::upper();
constexpr int kTopLevel = 7;

int input_method(const State& st, int k) {
    return k >= 1 && k <= kMethodSlots ? st.surface_input_method(k) : kInputCrossSections;
}

int points_held(int count) { return std::clamp(count, 0, kPointSlots); }

float exaggeration(const State& st) { return st.vertical_exaggeration; }

void save_image(State& st, GraphicPort& w, bool hide) {
    if (!w.image_loaded()) return;
    const DrawingRect r = w.image_rect();
    st.image_left = r.left;
    st.image_top = r.top;
    st.image_width = r.width;
    st.image_height = r.height;
    if (hide) w.set_image_visible(false);
}

void restore_image(State& st, GraphicPort& w) {
    if (!w.image_loaded()) return;
    w.set_image_rect(DrawingRect{st.image_left, st.image_top, st.image_width, st.image_height});
    w.set_image_visible(true);
}

void remember_view_size(State& st, int level) {
    st.view_width = std::fabs(st.zoom_right(level) - st.zoom_left(level));
    st.view_height = std::fabs(st.zoom_top(level) - st.zoom_bottom(level));
}

bool usable_box(double left, double top, double right, double bottom) {
    return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom) &&
           right != left && top != bottom;
}

// The first view, level 3, fitted to the grid's Y extent and the elevations. A
// degenerate data width (a grid of no extent in Y, as a degenerate grid file
// leaves) is taken as the data height, or as one unit when the data has no
// height either, so the view is never empty.
void fit_first_view(State& st, GraphicPort& w) {
    st.fit_margin = 0.1f;
    compute_elevation_range(st);
    const float vex = exaggeration(st);
    st.data_left = st.grid_ymin;
    st.data_width = st.grid_ymax - st.grid_ymin;
    st.data_height = (st.elevation_max - st.elevation_min) * vex;
    st.data_bottom = st.elevation_min * vex;
    if (!std::isfinite(st.data_height) || st.data_height < 0.0f) st.data_height = 0.0f;
    if (!(st.data_width > 0.0f) || !std::isfinite(st.data_width))
        st.data_width = st.data_height > 0.0f ? st.data_height : 1.0f;
    const double ww = w.window_width(), wh = w.window_height();
    st.window_width = ww > 0 ? static_cast<float>(ww) : 1.0f;
    st.window_height = wh > 0 ? static_cast<float>(wh) : 1.0f;
    st.window_offset_x = 0;
    st.window_offset_y = 0;
    fit_scale_box_editor(st);
    if (!usable_box(st.zoom_left(3), st.zoom_top(3), st.zoom_right(3), st.zoom_bottom(3))) {
        // Still nothing usable (elevations out of range): one unit square about
        // the data's corner.
        const double left = std::isfinite(st.data_left) ? st.data_left : 0.0;
        const double bottom = std::isfinite(st.data_bottom) ? st.data_bottom : 0.0;
        st.zoom_left(3) = left - 0.125;
        st.zoom_right(3) = left + 1.125;
        st.zoom_bottom(3) = bottom - 0.125;
        st.zoom_top(3) = bottom + 1.125;
    }
}

void build_menus(State& st, GraphicPort& w) {
    const int nl = st.layer_count, ns = st.surface_count, total = st.line_total;
    for (int s = 2; s <= st.section_count && s <= kSectionSlots; ++s)
        w.add_menu_element(xs::kGotoSectionArray, s, "Go To Section " + number_text(s));
    for (int k = 2; k <= total; ++k) {
        std::string caption;
        if (k < nl) caption = "Go to Layer " + number_text(k);
        else if (k > nl && k < ns) caption = "Go to Piezo " + number_text(k - nl);
        else if (k == ns) caption = "Go to Sl. Surface ";
        w.add_menu_element(xs::kGotoLineArray, k, caption);
    }
    if (nl >= 1 && nl <= total) w.set_menu_caption(xs::element(xs::kGotoLineArray, nl), "Go to Ground");
    for (int k = 1; k <= total; ++k)
        if (input_method(st, k) > 0) w.set_menu_enabled(xs::element(xs::kGotoLineArray, k), false);

    for (int s = 2; s <= st.section_count && s <= kSectionSlots; ++s) {
        w.add_menu_element(xs::kCopySectionArray, s, "Section " + number_text(s));
        w.set_menu_enabled(xs::element(xs::kCopySectionArray, s), true);
    }
    for (int k = 2; k <= total; ++k) {
        std::string caption;
        if (k < nl) caption = "Layer " + number_text(k);
        else if (k > nl && k < ns) caption = "Piezo " + number_text(k - nl);
        else if (k == ns) caption = "Sl. Surface ";
        w.add_menu_element(xs::kCopyLayerArray, k, caption);
    }
    if (nl >= 1 && nl <= total) w.set_menu_caption(xs::element(xs::kCopyLayerArray, nl), "Ground");
    for (int k = 1; k <= total; ++k)
        if (input_method(st, k) > 0) w.set_menu_enabled(xs::element(xs::kCopyLayerArray, k), false);
}

// The profiles of the surfaces taken from grid files or constant depths along
// the section's grid row, in drawing units: laid once per load, drawn by every
// redraw as one polyline each, so they follow the view.
void lay_reference_profiles(State& st) {
    st.reference_lines.clear();
    st.reference_y.clear();
    st.reference_z.clear();
    const SurfaceGrid& z = st.surface_elevation;
    st.reference_row = static_cast<std::int16_t>(xsedit_section_row(st, st.current_section));
    const int r = st.reference_row;
    if (z.empty() || r < 1 || r > z.rows()) return;
    const int cols = std::min<int>(st.grid_cols, z.cols());
    if (cols < 2) return;
    const float vex = exaggeration(st);
    st.reference_y.resize(static_cast<std::size_t>(cols));
    for (int j = 1; j <= cols; ++j)
        st.reference_y[static_cast<std::size_t>(j - 1)] = st.grid_ymin + static_cast<float>(j - 1) * st.grid_dy;
    for (int k = 1; k <= st.line_total && k <= z.surfaces(); ++k) {
        const int m = input_method(st, k);
        if (m != 1 && m != 2) continue;
        st.reference_lines.push_back(static_cast<std::int16_t>(k));
        const float* row = z.row(k, r);
        for (int j = 1; j <= cols; ++j) st.reference_z.push_back(row[j] * vex);
    }
}

void set_line_captions(State& st, GraphicPort& w) {
    w.set_control_text(xs::kLineButton, xsedit_line_button_caption(st, st.current_line));
    w.set_control_text(xs::kLineLabel, xsedit_line_label_caption(st, st.current_line));
}

// The section button: the section's number and its X, whole to two decimals.
void set_section_button(State& st, GraphicPort& w) {
    const int s = st.current_section;
    const float x = s >= 0 && s <= kSectionSlots ? st.section_x(s) : 0.0f;
    w.set_control_text(xs::kSectionButton,
                       "Section " + number_text(s) + " at X = " + exact_pattern_text(x, "#####0.00"));
}

Colour line_colour(const State& st, int k) {
    const int nl = st.layer_count;
    Colour c = k <= kColourSlots ? colour_from_text(st.layer_colours(k)) : kBlack;
    if (k > nl && k - nl <= kColourSlots) c = colour_from_text(st.piezo_colours(k - nl));
    if (k == st.surface_count) c = colour_from_text(st.colour_sliding_surface);
    if (k <= kMaterialSlots && st.material_type(k) == kWater) c = colour_from_text(st.piezo_colours(13));
    if (k == st.current_line) c = colour_from_text(st.colour_selected_layer);
    return c;
}

}  // namespace

bool xsedit_line_editable(const State& st) {
    const int k = st.current_line;
    return k >= 1 && k <= st.line_total && k <= kLineSlots && input_method(st, k) == 0;
}

int xsedit_current_count(const State& st) {
    return xsedit_line_editable(st) ? points_held(st.line_point_count(st.current_line)) : 0;
}

std::string xsedit_line_button_caption(const State& st, int k) {
    const int nl = st.layer_count, ns = st.surface_count;
    if (k < 1) return {};
    if (k < nl) return "  Layer " + number_text(k);
    if (k == nl) return "Ground";
    if (k < ns) return "  Piezo " + number_text(k - nl);
    if (k == ns) return "S.Surf.";
    return {};
}

std::string xsedit_line_label_caption(const State& st, int k) {
    const int nl = st.layer_count, ns = st.surface_count;
    if (k < 1) return {};
    if (k <= nl) return " " + (k <= kMaterialSlots ? st.material_names(k) : std::string());
    if (k < ns) return "  Piezometric Surface " + number_text(k - nl);
    if (k == ns) return "  Sliding Surface";
    return {};
}

int xsedit_section_row(const State& st, int s) {
    if (s < 1 || s > kSectionSlots || st.grid_rows < 1) return 1;
    const double distance = round_half_even(static_cast<double>(st.section_x(s) - st.grid_xmin));
    const double r = round_half_even(distance / st.grid_dx + 1.0);
    if (!std::isfinite(r)) return 1;
    return static_cast<int>(std::clamp(r, 1.0, static_cast<double>(st.grid_rows)));
}

// ---- load and store ------------------------------------------------------------

void xsedit_load_section(State& st) {
    const int s = st.current_section;
    st.section_on_show = static_cast<std::int16_t>(s);
    if (s >= 0 && s <= kSectionSlots) {
        for (int k = 1; k <= lines_held(st); ++k) {
            const int n = points_held(st.section_point_count(s, k));
            st.line_point_count(k) = static_cast<std::int16_t>(n);
            for (int i = 1; i <= n; ++i) {
                st.line_point_y(k, i) = st.section_point_y(s, i, k);
                st.line_point_z(k, i) = st.section_point_z(s, i, k);
            }
        }
    }
    // The point table back to its first row.
    if (st.point_table.editor) {
        st.point_table.editor->init();
        st.point_table.editor->suppress_question();
    }
}

void xsedit_store_section(State& st) {
    // Back to the section on show, whatever drawing moved current_section
    // since it was loaded.
    if (st.section_on_show >= 1 && st.section_on_show <= kSectionSlots) st.current_section = st.section_on_show;
    const int s = st.current_section;
    if (s >= 0 && s <= kSectionSlots) {
        for (int k = 1; k <= lines_held(st); ++k) {
            const int n = points_held(st.line_point_count(k));
            st.section_point_count(s, k) = static_cast<std::int16_t>(n);
            for (int i = 1; i <= n; ++i) {
                st.section_point_y(s, i, k) = st.line_point_y(k, i);
                st.section_point_z(s, i, k) = st.line_point_z(k, i);
            }
        }
    }
    main_window_or_silent(st.services.main_window).set_solve_menu_enabled(false);
}

namespace {

// The open editor as the data-entry windows reach it (editors/section_editor_port.h).
class OpenSectionEditor final : public SectionEditorPort {
public:
    void store_open_section(State& st) override { xsedit_store_open_section(st); }
};
OpenSectionEditor open_editor;

}  // namespace

void xsedit_form_load(State& st, GraphicPort& w) {
    const int ns = st.surface_count;
    const bool sliding_only = st.edit_sliding_surface_only != kFalse;
    // The lines handled: the sliding surface only once it is defined.
    st.line_total = static_cast<std::int16_t>(st.sliding_surface_defined != kFalse ? ns : ns - 1);
    if (st.line_total < 0) st.line_total = 0;
    // Clusters on, or the sliding-surface-only layout (clusters off, no line
    // button, no layer menu).
    st.clusters_on = true;
    if (sliding_only) {
        st.clusters_on = false;
        w.set_menu_caption(xs::kClusters, xs::kClustersOff);
        w.set_control_visible(xs::kLineButton, false);
        w.set_menu_visible(xs::kLayer, false);
        w.set_menu_visible(xs::kSep3, false);
    }
    // The cross pointer, and the zoom level of the first view.
    w.set_pointer(2);
    st.zoom_level = 3;
    // The current line: the first line of the section that is cross-section
    // based; none (0) when there is no such line.
    st.current_line = 0;
    if (sliding_only) {
        if (ns <= st.line_total) st.current_line = static_cast<std::int16_t>(ns);
    } else {
        for (int k = 1; k <= st.line_total; ++k) {
            if (input_method(st, k) == kInputCrossSections) {
                st.current_line = static_cast<std::int16_t>(k);
                break;
            }
        }
    }
    // The menus' items of this project: the sections and lines to go to and copy from.
    build_menus(st, w);
    // The first view, fitted to the project, and the snap tolerance from it.
    fit_first_view(st, w);
    if (Canvas* c = w.canvas()) c->set_scale(st.zoom_left(3), st.zoom_top(3), st.zoom_right(3), st.zoom_bottom(3));
    st.snap_tolerance = static_cast<float>((st.zoom_right(3) - st.zoom_left(3)) / 100.0);
    // The working copy, held until the window closes: commands elsewhere
    // that renumber surfaces or sections wait for it.
    xsedit_load_section(st);
    declare_hold(st, Holder::SectionEditor);
    // On the sliding surface alone it builds the sliding surface: nothing else
    // may build, read or clear one until it is closed.
    if (sliding_only) declare_hold(st, Holder::SlidingSurfaceEditor);
    else release_hold(st, Holder::SlidingSurfaceEditor);
    st.services.section_editor = &open_editor;
    // The captions: the lines', and the section button's (its number and X).
    set_line_captions(st, w);
    const int s = st.current_section;
    set_section_button(st, w);
    // The window shown, and the markers sized from its scale.
    w.show();
    const Canvas* c = w.canvas();
    const double width = c ? c->scale_width() : st.zoom_right(3) - st.zoom_left(3);
    st.marker_size = static_cast<float>(width / 100.0);
    st.half_marker_size = st.marker_size / 2.0f;
    // The reference profiles along the section's grid row.
    lay_reference_profiles(st);
    // The point table, the edit box on the first point.
    xsedit_table_build(st, w);
    remember_view_size(st, 3);
    // The background image, when one is registered.
    image_form_load(st, w);
    // The section drawn.
    xsedit_redraw(st, w);
    // The menu items that do not apply here: copying the section and the
    // line shown onto themselves, and Copy Above on the sliding surface alone
    // (Copy Below otherwise).
    if (s >= 1) w.set_menu_enabled(xs::element(xs::kCopySectionArray, s), false);
    if (st.current_line >= 1 && st.current_line <= st.layer_count)
        w.set_menu_enabled(xs::element(xs::kCopyLayerArray, st.current_line), false);
    w.set_menu_enabled(sliding_only ? xs::kCopyAbove : xs::kCopyBelow, false);
    // The snap item's caption as snapping stands.
    w.set_menu_caption(xs::kSnap, st.snapping_off ? xs::kSnappingOff : xs::kSnappingOn);
    // The main window's caption, kept to be put back when the editor closes.
    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    if (!st.caption_taken) {
        st.saved_main_caption = main.caption();
        st.caption_taken = true;
        st.caption_generation = st.data_set_generation;
    }
    xsedit_main_caption(st);
}

void xsedit_follow(State& st, GraphicPort& w) {
    set_line_captions(st, w);
    set_section_button(st, w);
    lay_reference_profiles(st);
    xsedit_redraw(st, w);
}

void xsedit_main_caption(State& st) {
    main_window_or_silent(st.services.main_window)
        .set_caption(view_caption_prefix(st) + xs::kEditingCaption + number_text(st.current_section));
}

void xsedit_form_unload(State& st, GraphicPort& w) {
    release_hold(st, Holder::SectionEditor);
    release_hold(st, Holder::SlidingSurfaceEditor);
    if (st.services.section_editor == &open_editor) st.services.section_editor = nullptr;
    image_form_unload(st, w);
    w.set_pointer(0);
    // The prompt bar that announces an armed insert, delete or zoom goes with
    // the window, and so do the modes: opened again, the editor's first click
    // or press would otherwise insert or delete a point without a word.
    st.insert_mode = 0;
    st.delete_mode = 0;
    st.zoom_pending = 0;
    st.point_table.editor.reset();  // it works on this window
    if (st.caption_taken) {
        const bool replaced = st.caption_generation != st.data_set_generation;
        main_window_or_silent(st.services.main_window)
            .set_caption(replaced ? view_caption_prefix(st) : st.saved_main_caption);
        st.caption_taken = false;
    }
}

// ---- drawing -------------------------------------------------------------------

void xsedit_clear(GraphicPort& w) {
    if (Canvas* c = w.canvas()) c->clear();
}

void xsedit_redraw(State& st, GraphicPort& w) {
    Canvas* c = w.canvas();
    w.set_control_visible(xs::kCircle, false);
    if (!c) {
        st.clear_on_redraw = false;
        return;
    }
    if (st.clear_on_redraw) c->clear();
    image_draw(w, *c, false);  // the background image behind the lines
    // The axes and grid next, so that no line drawn along a grid line is hidden by it.
    draw_axes(st, *c, kTrue);
    const float vex = exaggeration(st);
    const int old_width = c->draw_width();
    for (int k = 1; k <= lines_held(st); ++k) {
        if (input_method(st, k) > 0) continue;
        const bool current = k == st.current_line;
        c->set_draw_width(current ? 2 : 1);
        const Colour colour = line_colour(st, k);
        const double radius = current ? st.marker_size : st.half_marker_size;
        const int n = points_held(st.line_point_count(k));
        for (int i = 1; i <= n; ++i) {
            const double y = st.line_point_y(k, i);
            const double z = st.line_point_z(k, i) * vex;
            c->circle(y, z, radius, colour);
            if (i == 1) c->point(y, z);
            else c->line(st.line_point_y(k, i - 1), st.line_point_z(k, i - 1) * vex, y, z, colour);
        }
    }
    // The reference profiles, one polyline each.
    c->set_draw_width(1);
    const int cols = static_cast<int>(st.reference_y.size());
    for (std::size_t n = 0; n < st.reference_lines.size(); ++n)
        c->polyline(st.reference_y.data(), st.reference_z.data() + n * static_cast<std::size_t>(cols), cols,
                    xs::kReferenceColour);
    c->set_draw_width(old_width);
    image_draw(w, *c, true);  // in front while its reference points are located
    st.clear_on_redraw = false;
}

// ---- zoom ----------------------------------------------------------------------

void xsedit_show_level(State& st, GraphicPort& w, int level) {
    if (Canvas* c = w.canvas())
        c->set_scale(st.zoom_left(level), st.zoom_top(level), st.zoom_right(level), st.zoom_bottom(level));
    st.marker_size = static_cast<float>((st.zoom_right(level) - st.zoom_left(level)) / 100.0);
    st.half_marker_size = st.marker_size / 2.0f;
}

void xsedit_zoom_in(State& st, GraphicPort& w) {
    save_image(st, w, false);
    st.zoom_pending = 1;
    if (st.zoom_level >= 6) w.set_menu_enabled(xs::kZoomIn, false);
}

void xsedit_zoom_click(State& st, GraphicPort& w, double x, double y) {
    int level = st.zoom_level;
    if (level >= kTopLevel) {
        st.zoom_level = kTopLevel;
        return;
    }
    if (level < 0) return;
    if (level >= 3) {
        if (w.image_loaded()) w.set_image_visible(false);
        ++level;
        st.zoom_left(level) = x - st.view_width / 4;
        st.zoom_right(level) = x + st.view_width / 4;
        st.zoom_bottom(level) = y - st.view_height / 4;
        st.zoom_top(level) = y + st.view_height / 4;
        st.zoom_level = static_cast<std::int16_t>(level);
        xsedit_show_level(st, w, level);
        w.set_control_visible(xs::kPromptBar, false);
        remember_view_size(st, level);
    } else {
        w.set_menu_enabled(xs::kZoomOut, true);
        if (w.image_loaded()) w.set_image_visible(false);
        ++level;
        st.zoom_level = static_cast<std::int16_t>(level);
        xsedit_show_level(st, w, level);
        w.set_control_visible(xs::kPromptBar, false);
    }
    restore_image(st, w);
    st.clear_on_redraw = true;
    xsedit_redraw(st, w);
}

void xsedit_zoom_out(State& st, GraphicPort& w) {
    save_image(st, w, true);
    int level = st.zoom_level;
    if (level >= 0 && level <= kTopLevel) remember_view_size(st, level);
    if (level <= 0) {
        st.zoom_level = 0;
    } else if (level <= 3) {
        --level;
        st.zoom_left(level) = st.zoom_left(level + 1) - st.view_width / 4;
        st.zoom_right(level) = st.zoom_right(level + 1) + st.view_width / 4;
        st.zoom_bottom(level) = st.zoom_bottom(level + 1) - st.view_height / 4;
        st.zoom_top(level) = st.zoom_top(level + 1) + st.view_height / 4;
        st.zoom_level = static_cast<std::int16_t>(level);
        xsedit_show_level(st, w, level);
        w.set_control_visible(xs::kPromptBar, false);
        xsedit_clear(w);
    } else if (level <= kTopLevel) {
        w.set_menu_enabled(xs::kZoomIn, true);
        --level;
        st.zoom_level = static_cast<std::int16_t>(level);
        xsedit_show_level(st, w, level);
        remember_view_size(st, level);
        xsedit_clear(w);
    }
    restore_image(st, w);
    st.clear_on_redraw = true;
    xsedit_redraw(st, w);
    if (st.zoom_level <= 0) w.set_menu_enabled(xs::kZoomOut, false);
}

void xsedit_fit_to_screen(State& st, GraphicPort& w) {
    save_image(st, w, true);
    st.zoom_level = 3;
    xsedit_show_level(st, w, 3);
    remember_view_size(st, 3);
    w.set_menu_enabled(xs::kZoomIn, true);
    w.set_menu_enabled(xs::kZoomOut, true);
    restore_image(st, w);
    st.clear_on_redraw = true;
    xsedit_redraw(st, w);
}

// ---- change of section and closing ------------------------------------------

void xsedit_store_open_section(State& st) {
    if (!holds(st, Holder::SectionEditor)) return;
    xsedit_table_store_typed(st);
    xsedit_store_section(st);
    // The layers and piezometric surfaces built from the sections follow the
    // lines just stored before anything can be solved on them.
    rebuild_surfaces_below_sliding_surface(st);
}

void xsedit_goto_section(State& st, GraphicPort& w, int s) {
    if (s < 1 || s > st.section_count || s > kSectionSlots) return;
    // Storing the section changes the project: not while a solution runs.
    if (!may_change(st, kEditProject)) return;
    // The value being typed into the point table is stored, nothing appended.
    xsedit_table_store_typed(st);
    xsedit_store_section(st);
    // What is built from the lines stored follows them: a solution run while
    // the editor stays open solves the layers it shows.
    rebuild_surfaces_below_sliding_surface(st);
    st.current_section = static_cast<std::int16_t>(s);
    w.reload();
}

void xsedit_next_section(State& st, GraphicPort& w) {
    int s = st.current_section + 1;
    if (s > st.section_count) s = 1;
    xsedit_goto_section(st, w, s);
}

namespace {

// The editor left without storing: the chain ends; from the sliding surface
// alone without a line on every section, no general sliding surface.
void leave_without_storing(State& st) {
    const bool sliding_only = st.edit_sliding_surface_only != kFalse;
    st.edit_sliding_surface_only = kFalse;
    st.pending_action = kPendingNone;
    if (sliding_only && section_without_sliding_line(st) != 0) {
        // Left without a line on every section: no general sliding surface,
        // nothing to solve.
        clear_sliding_surface(st);
        st.sliding_surface_defined = kFalse;
        withhold_solving(main_window_or_silent(st.services.main_window));
        forget_sliding_surface_drawings(st);
    }
}

}  // namespace

void xsedit_cancel(State& st, GraphicPort& w) {
    const bool sliding_only = st.edit_sliding_surface_only != kFalse;
    // Left from the sliding surface alone, Cancel may clear the surface.
    if (sliding_only && !may_change(st, kEditProject)) return;
    leave_without_storing(st);
    w.unload();
}

void xsedit_closed_by_user(State& st) {
    // Continue and Cancel have ended the sliding-surface-only editing before
    // they close the window; a replaced project has reset it too.
    if (st.edit_sliding_surface_only == kFalse) return;
    // Under a run the surface is left as it is; the mode still ends.
    if (!may_change_quietly(st, kEditProject)) {
        st.edit_sliding_surface_only = kFalse;
        st.pending_action = kPendingNone;
        return;
    }
    leave_without_storing(st);
}

// ---- mouse ---------------------------------------------------------------------

namespace {

void limit_message(State& st) { dialogs_or_silent(st.services.dialogs).message(xsedit_points_limit_text(st)); }

// The slope label beside the held point: the run per unit of height of the
// segment from the point before it to the cursor, "1 : 2.50"; hidden for the
// first point and for segments flatter than 1 : 99. `lift` is how many label
// heights its top stands above the cursor.
void show_slope(State& st, GraphicPort& w, double x, double y, double lift) {
    const int i = st.current_point;
    const int k = st.current_line;
    const float vex = exaggeration(st);
    double s = 99;
    if (i > 1 && i <= kPointSlots + 1 && k >= 1 && k <= kLineSlots) {
        const double dz = (vex != 0.0f ? y / vex : y) - st.line_point_z(k, i - 1);
        if (dz != 0) s = std::fabs((x - st.line_point_y(k, i - 1)) / dz);
    }
    if (!(std::fabs(s) < 99)) {
        w.set_control_visible(xs::kSlope, false);
        return;
    }
    w.set_control_text(xs::kSlope, "1 : " + pattern_text(static_cast<float>(s), "#0.00"));
    const double width = w.control_width(xs::kSlope), height = w.control_height(xs::kSlope);
    w.move_control(xs::kSlope, x - width - st.marker_size, y + height * lift + st.marker_size);
    w.set_control_visible(xs::kSlope, true);
}

// The first point of line k within `tolerance` of (y, z) both ways, or 0.
int point_near(const State& st, int k, double y, double z, double tolerance) {
    if (k < 1 || k > kLineSlots) return 0;
    const int n = points_held(st.line_point_count(k));
    for (int i = 1; i <= n; ++i)
        if (std::fabs(st.line_point_y(k, i) - y) < tolerance && std::fabs(st.line_point_z(k, i) - z) < tolerance)
            return i;
    return 0;
}

// The editing press: pick, delete, append or insert on the current line.
void edit_press(State& st, GraphicPort& w, double x, double y) {
    const int k = st.current_line;
    const float vex = exaggeration(st);
    const double z = vex != 0.0f ? y / vex : y;
    st.point_picked = 0;
    w.set_control_visible(xs::kPromptBar, false);
    const int n = points_held(st.line_point_count(k));
    if (const int picked = point_near(st, k, x, z, st.marker_size / 2.0)) {
        st.current_point = static_cast<std::int16_t>(picked);
        st.point_picked = 1;
        w.set_pointer(5);
        show_slope(st, w, x, y, 0.5);
        if (st.delete_mode == 1) xsedit_delete_point(st, w);
        // Otherwise the point is held: the release places it.
        return;
    }
    // A delete-mode press that misses every point adds nothing; the release
    // ends delete mode.
    if (st.delete_mode == 1) return;
    if (st.insert_mode != 1) {
        st.current_point = static_cast<std::int16_t>(n + 1);
        // Points are appended only at or right of the last one.
        if (n > 0 && x < st.line_point_y(k, n)) return;
        if (n >= st.max_line_points) {
            limit_message(st);
            return;
        }
    } else {
        if (n >= st.max_line_points) {
            limit_message(st);
            return;
        }
        int at = n + 1;
        for (int i = 1; i <= n; ++i)
            if (st.line_point_y(k, i) > x) {
                at = i;
                break;
            }
        st.current_point = static_cast<std::int16_t>(at);
        for (int i = n; i >= at; --i) {
            st.line_point_y(k, i + 1) = st.line_point_y(k, i);
            st.line_point_z(k, i + 1) = st.line_point_z(k, i);
        }
    }
    if (n >= kPointSlots) return;
    st.line_point_count(k) = static_cast<std::int16_t>(n + 1);
    st.line_point_y(k, st.current_point) = static_cast<float>(x);
    st.line_point_z(k, st.current_point) = static_cast<float>(z);
}

// The release places point current_point of the current line: snapped to the
// lines above and below, kept between its neighbours, and with clusters on the
// coincident points of the other layer lines moved with it.
void place_point(State& st, double x, double y) {
    const int k = st.current_line;
    const int n = points_held(st.line_point_count(k));
    const int i = st.current_point;
    const float vex = exaggeration(st);
    if (!st.snapping_off) {
        const double tol = st.snap_tolerance;
        for (int m : {k + 1, k - 1}) {
            if (m < 1 || m > st.line_total) continue;
            if (const int j = point_near(st, m, x, vex != 0.0f ? y / vex : y, tol)) {
                x = st.line_point_y(m, j);
                y = static_cast<double>(st.line_point_z(m, j)) * vex;
            }
        }
    }
    // A press that neither picked nor added a point leaves current_point past
    // the line: there is nothing to place.
    if (i < 1 || i > n) return;
    if (i > 1 && x < st.line_point_y(k, i - 1)) x = st.line_point_y(k, i - 1);
    if (i < n && x > st.line_point_y(k, i + 1)) x = st.line_point_y(k, i + 1);
    const float old_y = st.line_point_y(k, i), old_z = st.line_point_z(k, i);
    st.line_point_y(k, i) = static_cast<float>(x);
    st.line_point_z(k, i) = static_cast<float>(vex != 0.0f ? y / vex : y);
    if (!st.clusters_on || k > st.layer_count || st.point_picked != 1) return;
    for (int m = 1; m <= st.layer_count && m <= kLineSlots; ++m) {
        if (m == k) continue;
        const int c = points_held(st.line_point_count(m));
        for (int j = 1; j <= c; ++j) {
            if (st.line_point_y(m, j) == old_y && st.line_point_z(m, j) == old_z) {
                st.line_point_y(m, j) = st.line_point_y(k, i);
                st.line_point_z(m, j) = st.line_point_z(k, i);
                break;
            }
        }
    }
}

}  // namespace

void xsedit_mouse_press(State& st, GraphicPort& w, int button, int shift, double x, double y) {
    // While the background image is registered, a press sets the next reference point.
    if (image_mouse_press(st, w, button, x, y)) return;
    if (st.frame_dragging == 1.0f) return;
    if (button == kLeftButton && shift == kShiftOnly) {
        w.set_pointer(99);
        st.pan_active = true;
        st.pan_start_x = static_cast<float>(x);
        st.pan_start_y = static_cast<float>(y);
        save_image(st, w, true);
        return;
    }
    if (st.zoom_pending != 0) {
        xsedit_zoom_click(st, w, x, y);
        return;
    }
    if (button == kRightButton) {
        w.set_control_visible(xs::kFrame, !w.control_visible(xs::kFrame));
        xsedit_redraw(st, w);
        return;
    }
    if (button != kLeftButton && button != kMiddleButton) return;
    // Nothing to edit without a cross-section based current line.
    if (!xsedit_line_editable(st)) return;
    // A value typed into the point table is kept before the mouse edits.
    xsedit_table_store_typed(st);
    edit_press(st, w, x, y);
}

void xsedit_mouse_move(State& st, GraphicPort& w, int buttons, int shift, double x, double y) {
    if (image_mouse_move(st)) return;  // a registration of the background image under way
    if (shift == kShiftOnly && !st.pan_active) return;
    if (st.pan_active) {
        if (Canvas* c = w.canvas()) {
            const double left = c->scale_left() + st.pan_start_x - x;
            const double top = c->scale_top() + st.pan_start_y - y;
            c->set_scale(left, top, left + c->scale_width(), top + c->scale_height());
        }
        w.set_control_visible(xs::kPromptBar, false);
        st.clear_on_redraw = true;
        xsedit_redraw(st, w);
        return;
    }
    if (st.frame_dragging == 1.0f) {
        w.move_control(xs::kFrame, x - st.frame_grab_x, y + st.frame_grab_y);
        return;
    }
    const float vex = exaggeration(st);
    w.set_control_text(xs::kReadoutY, " Y = " + pattern_text(static_cast<float>(x), "###0.0"));
    w.set_control_text(xs::kReadoutZ, " Z = " + pattern_text(static_cast<float>(vex != 0.0f ? y / vex : y), "###0.0"));
    if (st.point_picked == 1 && xsedit_line_editable(st) && (buttons & kLeftButton) != 0) show_slope(st, w, x, y, 1.0);
}

void xsedit_mouse_release(State& st, GraphicPort& w, int button, int shift, double x, double y) {
    if (image_mouse_release(st)) return;  // the press set a reference point of the background image
    (void)shift;
    if (st.pan_active) {
        st.pan_active = false;
        w.set_pointer(2);
        w.set_control_visible(xs::kReadoutY, true);
        w.set_control_visible(xs::kReadoutZ, true);
        w.set_control_visible(xs::kFrame, true);
        restore_image(st, w);
        st.clear_on_redraw = true;
        xsedit_redraw(st, w);
        return;
    }
    if (st.zoom_pending != 0) {
        st.zoom_pending = 0;
        return;
    }
    if (button == kRightButton) {
        xsedit_redraw(st, w);
        return;
    }
    if (st.frame_dragging == 1.0f) {
        w.move_control(xs::kFrame, x - st.frame_grab_x, y + st.frame_grab_y);
        w.set_control_enabled(xs::kFrame, true);
        w.set_control_visible(xs::kFrame, true);
        st.frame_dragging = 0;
        st.clear_on_redraw = true;
        xsedit_redraw(st, w);
        return;
    }
    if (button != kLeftButton && button != kMiddleButton) return;
    // Nothing to edit without a cross-section based current line.
    if (!xsedit_line_editable(st)) return;
    if (st.insert_mode != 1 && st.delete_mode != 1) place_point(st, x, y);
    if (st.point_picked == 1) {
        w.set_control_visible(xs::kSlope, false);
        xsedit_clear(w);
    }
    if (st.insert_mode == 1 || st.delete_mode == 1) xsedit_clear(w);
    st.point_picked = 0;
    st.insert_mode = 0;
    st.delete_mode = 0;
    w.set_pointer(2);
    xsedit_redraw(st, w);
    // A press that placed nothing leaves the point table where it was (not on
    // the empty row after the last point).
    if (st.current_point < 1 || st.current_point > xsedit_current_count(st))
        st.current_point = static_cast<std::int16_t>(std::min(xsedit_table(st).current_item(), 32767));
    xsedit_table_place_editbox(st);
    xsedit_table_fill(st);
}

void xsedit_frame_press(State& st, GraphicPort& w, int button, double x, double y) {
    if (button == kRightButton) {
        if (w.control_visible(xs::kFrame)) {
            w.set_control_visible(xs::kFrame, false);
            xsedit_redraw(st, w);
        }
        return;
    }
    st.frame_dragging = 1.0f;
    st.frame_grab_x = static_cast<float>(x);
    st.frame_grab_y = static_cast<float>(y);
    w.set_control_enabled(xs::kFrame, false);
}

void xsedit_arm_insert(State& st, GraphicPort& w) {
    st.insert_mode = 1;
    w.set_control_text(xs::kPrompt, kInsertPrompt);
    w.set_control_visible(xs::kPromptBar, true);
}

void xsedit_arm_delete(State& st, GraphicPort& w) {
    st.delete_mode = 1;
    w.set_control_text(xs::kPrompt, kDeletePrompt);
    w.set_control_visible(xs::kPromptBar, true);
}

void xsedit_prompt_cancel(State& st, GraphicPort& w) {
    st.insert_mode = 0;
    st.delete_mode = 0;
    st.zoom_pending = 0;
    w.set_control_visible(xs::kPromptBar, false);
}

}  // namespace vek
