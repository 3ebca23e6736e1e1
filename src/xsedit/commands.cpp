/*
 * Carries out the cross-section editor's commands on State and the editor's GraphicPort: Continue,
 * moving between lines, copying points from another line, a neighbouring line or another section,
 * and toggles, help and the key hooks. Lines are 1-based slots of the current section, each with a
 * point count and Y and Z arrays; count_of and from_sections bound indexes to the slot sizes. Most
 * commands first store the value being typed in the point table, then change the lines, then
 * redraw and refill the table. xsedit_finish_of decides from pending_action and
 * edit_sliding_surface_only whether Continue rebuilds the layers' surfaces or builds a general
 * sliding surface.
 */
#include "xsedit/commands.h"

#include <algorithm>

#include "analysis/sliding_surface.h"
#include "model/help_topics.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"
#include "shell/grid_file_commands.h"
#include "shell/main_commands.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit/slots.h"

namespace vek {

namespace {

using namespace xsedit_slots;

// Next line and Go to line consider only lines entered by cross sections and skip every other
// line.
bool from_sections(const State& st, int k) {
    return k >= 1 && k <= kMethodSlots && st.surface_input_method(k) == kInputCrossSections;
}

// The stored count is clamped to 0..kPointSlots, and a k outside the line slots counts as 0, so
// later loops stay within the arrays.
int count_of(const State& st, int k) {
    return k >= 1 && k <= kLineSlots ? std::clamp<int>(st.line_point_count(k), 0, kPointSlots) : 0;
}

// The section drawn again after its lines changed, and the point table shown
// afresh on current_point.
void show_lines_again(State& st, GraphicPort& w) {
    xsedit_clear(w);
    xsedit_redraw(st, w);
    xsedit_table_place_editbox(st);
    xsedit_table_fill(st);
}

// The current line became line n: captions, the table on its first point, the
// picture and the copy items.
void enter_line(State& st, GraphicPort& w, int n, bool from_button) {
    const int left = st.current_line;
    // The line being left can be copied again; the new line's own Copy item is disabled further
    // down, since a line cannot copy onto itself.
    if (left >= 1) w.set_menu_enabled(xs::element(xs::kCopyLayerArray, left), true);
    st.current_line = static_cast<std::int16_t>(n);
    std::string button = xsedit_line_button_caption(st, n);
    // Reached by Go to line rather than the button, the surface_count line takes the caption
    // S.Surf in place of its usual one.
    if (!from_button && n == st.surface_count) button = "S.Surf";
    w.set_control_text(xs::kLineButton, button);
    w.set_control_text(xs::kLineLabel, xsedit_line_label_caption(st, n));
    st.current_point = 1;
    CellTableEditor& t = xsedit_table(st);
    // The table is reset before the redraw and fill, so that it starts on point 1 of line n.
    t.init();
    t.suppress_question();
    xsedit_clear(w);
    xsedit_redraw(st, w);
    xsedit_table_place_editbox(st);
    xsedit_table_fill(st);
    w.set_menu_enabled(xs::element(xs::kCopyLayerArray, n), false);
    // Copy Below is only ever enabled here: for any line reached by the button, and for any line
    // other than 1 reached by Go to line.
    if (from_button || n != 1) w.set_menu_enabled(xs::kCopyBelow, true);
    const int top = from_button ? st.line_total : st.surface_count;
    w.set_menu_enabled(xs::kCopyAbove, n != top);
}

// No is passed as the default answer, so only an explicit Yes replaces points.
bool ask_to_replace(State& st, const char* question) {
    return dialogs_or_silent(st.services.dialogs)
               .message(question, MessageButtons::YesNo, MessageIcon::None, kCopyCaution, MessageAnswer::No) ==
           MessageAnswer::Yes;
}

// Adds one point from line from to the current line. An empty line takes from's first point.
// Otherwise it takes from's first point at or right of the current last point, skipping one that
// equals it in both Y and Z. E.g. last (5, 2) and from's Y values 0, 5, 9, with (5, 2) among them,
// gives i = 3 and appends from's point at Y = 9.
void copy_neighbour(State& st, GraphicPort& w, int from) {
    if (!xsedit_line_editable(st)) return;
    xsedit_table_store_typed(st);
    const int k = st.current_line;
    const int n = count_of(st, k);
    // max_line_points is checked first so that the user is told; the slot bounds below return
    // silently.
    if (n >= st.max_line_points) {
        dialogs_or_silent(st.services.dialogs).message(xsedit_points_limit_text(st));
        return;
    }
    if (from < 1 || from > st.line_total || from > kLineSlots || n >= kPointSlots) return;
    const int m = count_of(st, from);
    // A neighbour without points has nothing to give.
    if (m == 0) return;
    if (n == 0) {
        st.line_point_y(k, 1) = st.line_point_y(from, 1);
        st.line_point_z(k, 1) = st.line_point_z(from, 1);
        st.line_point_count(k) = 1;
        st.current_point = 1;
    } else {
        const float last_y = st.line_point_y(k, n), last_z = st.line_point_z(k, n);
        // Nothing is added unless from's last point lies right of the current last point; that
        // also guarantees the search below stops at i <= m.
        if (!(st.line_point_y(from, m) > last_y)) return;
        int i = 1;
        while (st.line_point_y(from, i) < last_y) ++i;
        if (st.line_point_y(from, i) == last_y && st.line_point_z(from, i) == last_z) ++i;
        // current_point moves to the new point, so the table shows it.
        st.current_point = static_cast<std::int16_t>(n + 1);
        st.line_point_y(k, n + 1) = st.line_point_y(from, i);
        st.line_point_z(k, n + 1) = st.line_point_z(from, i);
        st.line_point_count(k) = static_cast<std::int16_t>(n + 1);
    }
    xsedit_redraw(st, w);
    xsedit_table_place_editbox(st);
    xsedit_table_fill(st);
}

}  // namespace

std::string xsedit_missing_line_text(int s) {
    return "The sliding surface needs a line of two or more points on every cross-section. Cross-section " +
           number_text(s) + " has fewer.";
}

EditorFinish xsedit_finish_of(const State& st) {
    // In sliding-surface-only mode the editor always finishes a surface: Composite only for
    // kPendingCompositeGeneral, General otherwise. Outside it, pending_action alone decides, and
    // any other code means Layers.
    if (st.edit_sliding_surface_only != kFalse)
        return st.pending_action == kPendingCompositeGeneral ? EditorFinish::Composite : EditorFinish::General;
    if (st.pending_action == kPendingGeneralSurface) return EditorFinish::General;
    if (st.pending_action == kPendingCompositeGeneral) return EditorFinish::Composite;
    return EditorFinish::Layers;
}

void xsedit_continue(State& st, GraphicPort& w) {
    // If may_change refuses, nothing is stored.
    if (!may_change(st, kEditProject | kRebuildSurfaces)) return;
    if (!xsedit_table_store_typed(st)) return;  // a number beyond range: the user was told
    // The section is written back before the finish is chosen, so that
    // section_without_sliding_line checks what was just edited.
    xsedit_store_section(st);
    EditorFinish finish = xsedit_finish_of(st);
    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    if (finish != EditorFinish::Layers) {
        // A section without a line would give the surface elevation 0 there:
        // no surface to solve. The section is written back; the editor on the
        // sliding surface stays open for the missing line (or Cancel).
        if (const int missing = section_without_sliding_line(st); missing != 0) {
            withhold_solving(main);
            dialogs_or_silent(st.services.dialogs)
                .message(xsedit_missing_line_text(missing), MessageButtons::Ok, MessageIcon::Exclamation);
            if (st.edit_sliding_surface_only != kFalse) return;
            // The layers' editor under a chain code another window left: the
            // lines edited are the layers', and they reach the surfaces.
            finish = EditorFinish::Layers;
        }
    }
    // Cleared on every path from here on, whether Layers or surface.
    st.edit_sliding_surface_only = kFalse;
    // Read before unloading; the surface is interpolated and drawn for this count.
    const int ns = st.surface_count;
    if (finish == EditorFinish::Layers) {
        // The edited lines always reach the surfaces, whatever chain code
        // another window left: the ground drawn and solved is the one edited.
        rebuild_surfaces_keeping_sliding_surface(st);
        w.unload();
        draw_whole_model(st);
        st.pending_action = kPendingNone;
        return;
    }
    w.unload();
    st.surface_type = kSurfaceGeneral;
    st.sliding_surface_defined = kTrue;
    interpolate_surface_from_sections(st, ns);
    if (finish == EditorFinish::Composite) {
        compute_base_inclinations(st);
        // pending_action stays 4: the wedge planes window goes on with the chain.
        if (main.show_data_window(window_names::kWedgePlanes)) return;
        dialogs_or_silent(st.services.dialogs)
            .message(kWedgeWindowMissingForGeneral, MessageButtons::Ok, MessageIcon::Information);
    }
    make_general_surface_ready(st);
    main.set_solve_menu_enabled(true);
    main.set_solve_single_trial_enabled(true);
    draw_surface_view(st, ns);
    st.pending_action = kPendingNone;
}

void xsedit_next_line(State& st, GraphicPort& w) {
    const int total = lines_held(st);
    if (total < 1) return;
    int n = std::clamp<int>(st.current_line, 0, total);
    // The value being typed belongs to the line being left.
    xsedit_table_store_typed(st);
    // One round at most: a section without a cross-section based line keeps
    // its current line.
    for (int step = 0; step < total; ++step) {
        n = n >= total ? 1 : n + 1;
        if (from_sections(st, n)) {
            enter_line(st, w, n, true);
            xsedit_table_apply_edit(st);
            return;
        }
    }
}

void xsedit_goto_line(State& st, GraphicPort& w, int n) {
    // Go to line accepts only lines entered by cross sections, the same rule as Next line.
    if (n < 1 || n > lines_held(st) || !from_sections(st, n)) return;
    xsedit_table_store_typed(st);
    enter_line(st, w, n, false);
}

void xsedit_copy_layer(State& st, GraphicPort& w, int n) {
    if (!xsedit_line_editable(st)) return;
    const int k = st.current_line;
    if (n < 1 || n > lines_held(st) || n == k) return;
    xsedit_table_store_typed(st);
    // Asks first only when the current line already holds points; the copy takes line n's clamped
    // count and replaces every point.
    if (count_of(st, k) > 0 && !ask_to_replace(st, kReplaceLayerQuestion)) return;
    const int m = count_of(st, n);
    st.line_point_count(k) = static_cast<std::int16_t>(m);
    for (int i = 1; i <= m; ++i) {
        st.line_point_y(k, i) = st.line_point_y(n, i);
        st.line_point_z(k, i) = st.line_point_z(n, i);
    }
    st.current_point = 1;
    show_lines_again(st, w);
}

void xsedit_copy_section(State& st, GraphicPort& w, int s) {
    // Rejects the current section and numbers outside both section_count and the section slots.
    if (s < 1 || s > st.section_count || s > kSectionSlots || s == st.current_section) return;
    xsedit_table_store_typed(st);
    const int total = lines_held(st);
    bool any = false;
    for (int k = 1; k <= total; ++k) any = any || count_of(st, k) > 0;
    if (any && !ask_to_replace(st, kReplaceSectionQuestion)) return;
    // In sliding-surface-only mode only lines from surface_count up are overwritten; lower lines
    // keep their points. std::max guards a surface_count of 0.
    const int first = st.edit_sliding_surface_only != kFalse ? st.surface_count : 1;
    for (int k = std::max(first, 1); k <= total; ++k) {
        // Section counts are clamped like line counts, so the copy stays within the point slots.
        const int m = std::clamp<int>(st.section_point_count(s, k), 0, kPointSlots);
        st.line_point_count(k) = static_cast<std::int16_t>(m);
        for (int i = 1; i <= m; ++i) {
            st.line_point_y(k, i) = st.section_point_y(s, i, k);
            st.line_point_z(k, i) = st.section_point_z(s, i, k);
        }
    }
    st.current_point = 1;
    show_lines_again(st, w);
}

// Above is the next higher line number; copy_neighbour ignores 0 and numbers past line_total.
void xsedit_copy_above(State& st, GraphicPort& w) { copy_neighbour(st, w, st.current_line + 1); }

void xsedit_copy_below(State& st, GraphicPort& w) { copy_neighbour(st, w, st.current_line - 1); }

void xsedit_toggle_clusters(State& st, GraphicPort& w) {
    st.clusters_on = !st.clusters_on;
    w.set_menu_caption(xs::kClusters, st.clusters_on ? xs::kClustersOn : xs::kClustersOff);
}

int xsedit_help_context(const State& st) {
    // The help topic follows the finish mode, so the sliding-surface modes open their own topics.
    switch (xsedit_finish_of(st)) {
    case EditorFinish::Composite: return kTopicCompositeGeneralWedge;
    case EditorFinish::General: return kTopicGeneralSurface;
    default: return kTopicCrossSectionEditor;
    }
}

void xsedit_help(State& st) { dialogs_or_silent(st.services.dialogs).help(xsedit_help_context(st)); }

void xsedit_key_down(State&, GraphicPort& w, int shift) {
    // Only Shift alone sets pointer 99; any key release sets pointer 2 whatever key it was.
    if (shift == kShiftOnly) w.set_pointer(99);
}

void xsedit_key_up(State&, GraphicPort& w) { w.set_pointer(2); }

}  // namespace vek
