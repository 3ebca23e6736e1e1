#include "xsedit/point_table.h"

#include <algorithm>

#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"

namespace vek {

namespace {

constexpr int kRows = 5;
constexpr int kColumns = 2;
constexpr int kPointSlots = 301;

std::int16_t to_i16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

int cell_of(int row, int column) { return (row - 1) * kColumns + column; }

void limit_message(State& st) { dialogs_or_silent(st.services.dialogs).message(xsedit_points_limit_text(st)); }

bool panel_visible(GraphicPort& w) { return w.control_visible(xs::kFrame); }

// Lays the edit box on the current cell with the cell's caption.
void lay_edit_box(State& st, GraphicPort& w, bool focus) {
    const int cell = std::clamp<int>(st.table_current_cell, 1, kRows * kColumns);
    st.table_edit_text = st.table_cell_text(cell);
    w.table_lay_edit_box(cell, focus);
}

// The current line is full: no point may be added.
bool line_full(const State& st) { return xsedit_current_count(st) >= st.max_line_points; }

// Puts point p on a visible row: the cursor's row, the view scrolled as little
// as needed.
void show_row_of(State& st, int p) {
    int row = p - st.table_first_point + 1;
    if (row < 1) {
        row = 1;
        st.table_first_point = to_i16(p);
    } else if (row > kRows) {
        row = kRows;
        st.table_first_point = to_i16(p - (kRows - 1));
    }
    if (st.table_first_point < 1) st.table_first_point = 1;
    st.table_current_row = to_i16(row);
}

// Insert or delete at the point of the clicked row or the edit box, as armed.
void insert_here(State& st, GraphicPort& w) {
    if (line_full(st)) {
        limit_message(st);
        st.insert_mode = 0;
        w.set_control_visible(xs::kPromptBar, false);
        return;
    }
    const int asked = st.current_point;
    xsedit_insert_row(st, w);
    // Asked for further down than the end, the point went to the end: the
    // cursor goes with it, so that the move below lands on the new point and
    // appends nothing more.
    if (st.current_point != asked) show_row_of(st, st.current_point);
    st.insert_mode = 0;
    xsedit_table_fill(st, w);
    xsedit_table_apply_edit(st, w);
    xsedit_clear(w);
    xsedit_redraw(st, w);
}

}  // namespace

std::string xsedit_points_limit_text(const State& st) {
    return "Only " + number_text(st.max_line_points) + " points allowed.";
}

void xsedit_table_reset(State& st) {
    st.table_rows = kRows;
    st.table_columns = kColumns;
    st.table_current_row = 1;
    st.table_current_column = 1;
    st.table_current_cell = 1;
    st.table_first_point = 1;
    st.table_suppress_append = 1;
}

void xsedit_table_build(State& st, GraphicPort& w) {
    w.table_build();
    st.table_scroll_max = to_i16(xsedit_current_count(st) + 10);
    st.table_scroll_value = st.table_first_point;
    w.table_show();
}

void xsedit_table_fill(State& st, GraphicPort& w) {
    if (st.table_scroll_max < st.table_first_point) return;
    st.table_scroll_value = st.table_first_point;
    const int n = xsedit_current_count(st);
    const int k = st.current_line;
    for (int r = 1; r <= kRows; ++r) {
        const int p = st.table_first_point + r - 1;
        if (p >= 1 && p <= n) {
            st.table_row_heading(r) = "  Point " + number_text(p);
            st.table_cell_text(cell_of(r, 1)) = pattern_text(st.line_point_y(k, p), kPointCellPattern);
            st.table_cell_text(cell_of(r, 2)) = pattern_text(st.line_point_z(k, p), kPointCellPattern);
        } else {
            st.table_row_heading(r).clear();
            st.table_cell_text(cell_of(r, 1)).clear();
            st.table_cell_text(cell_of(r, 2)).clear();
        }
    }
    w.table_show();
}

void xsedit_table_apply_edit(State& st, GraphicPort& w) {
    const bool editable = xsedit_line_editable(st);
    // 1. Commit the cell being left into the point its row shows.
    if (st.table_commit_pending == 1) {
        const int cell = std::clamp<int>(st.table_current_cell, 1, kRows * kColumns);
        const int row = (cell - 1) / kColumns + 1;
        const int column = cell - (row - 1) * kColumns;
        const int p = st.table_first_point + row - 1;
        if (editable && p >= 1 && p <= kPointSlots) {
            const float v = static_cast<float>(lenient_value(st.table_cell_text(cell)));
            if (column == 1) st.line_point_y(st.current_line, p) = v;
            else st.line_point_z(st.current_line, p) = v;
        }
        st.table_commit_pending = 0;
    }
    // 2. Settle the cursor; the view scrolls at the first and last rows.
    if (st.table_current_row < 1) {
        st.table_current_row = 1;
        st.table_first_point = to_i16(st.table_first_point - 1);
        st.table_refresh = 1;
    } else if (st.table_current_row > kRows) {
        st.table_current_row = kRows;
        st.table_first_point = to_i16(st.table_first_point + 1);
        st.table_refresh = 1;
    }
    st.table_current_column = static_cast<std::int16_t>(std::clamp<int>(st.table_current_column, 1, kColumns));
    if (st.table_first_point < 1) st.table_first_point = 1;
    // 3.
    if (st.table_refresh != 0) {
        xsedit_table_fill(st, w);
        st.table_refresh = 0;
    }
    // 4, 5. Lay the edit box on the existing points and the empty row after them.
    st.current_point = to_i16(st.table_first_point + st.table_current_row - 1);
    const int n = xsedit_current_count(st);
    if (st.current_point <= n + 1) {
        st.table_current_cell = static_cast<std::int16_t>(cell_of(st.table_current_row, st.table_current_column));
        lay_edit_box(st, w, panel_visible(w));
        if (editable && st.current_point == n + 1 && n >= 1 && st.insert_mode != 1 && st.table_suppress_append == 0) {
            xsedit_insert_row(st, w);
            xsedit_table_fill(st, w);
        }
        st.table_suppress_append = 0;
    }
}

void xsedit_table_place_editbox(State& st, GraphicPort& w) {
    int row = st.current_point - st.table_first_point + 1;
    if (row < 1) {
        row = 1;
        st.table_first_point = st.current_point;
        st.table_refresh = 1;
    } else if (row > kRows) {
        row = kRows;
        st.table_first_point = to_i16(st.current_point - (kRows - 1));
        st.table_refresh = 1;
    }
    if (st.table_first_point < 1) st.table_first_point = 1;
    st.table_current_row = static_cast<std::int16_t>(row);
    if (st.table_refresh != 0) {
        xsedit_table_fill(st, w);
        st.table_refresh = 0;
    }
    st.table_current_cell = static_cast<std::int16_t>(cell_of(row, std::clamp<int>(st.table_current_column, 1, 2)));
    lay_edit_box(st, w, false);
}

void xsedit_insert_row(State& st, GraphicPort& w) {
    if (!xsedit_line_editable(st)) return;
    const int k = st.current_line;
    const int n = xsedit_current_count(st);
    if (n >= kPointSlots) return;
    // Never beyond the end: a point asked for further down goes after the last.
    int p = st.current_point;
    if (p > n + 1) p = n + 1;
    if (p < 1) p = 1;
    st.current_point = static_cast<std::int16_t>(p);
    for (int i = n; i >= p; --i) {
        st.line_point_y(k, i + 1) = st.line_point_y(k, i);
        st.line_point_z(k, i + 1) = st.line_point_z(k, i);
    }
    st.line_point_count(k) = static_cast<std::int16_t>(n + 1);
    st.line_point_y(k, p) = st.grid_ymin;
    st.line_point_z(k, p) = st.base_z;
    st.table_scroll_max = to_i16(n + 1 + 10);
    w.set_control_visible(xs::kPromptBar, false);
}

void xsedit_delete_point(State& st, GraphicPort& w) {
    // Only a point of the line: the empty row after it and an empty line have none.
    const int n = xsedit_current_count(st);
    const int p = st.current_point;
    if (p < 1 || p > n) return;
    const int k = st.current_line;
    st.line_point_count(k) = static_cast<std::int16_t>(n - 1);
    st.table_current_row = to_i16(p - st.table_first_point + 1);
    for (int i = p; i <= n - 1; ++i) {
        st.line_point_y(k, i) = st.line_point_y(k, i + 1);
        st.line_point_z(k, i) = st.line_point_z(k, i + 1);
    }
    xsedit_clear(w);
    xsedit_redraw(st, w);
    xsedit_table_place_editbox(st, w);
    xsedit_table_fill(st, w);
    w.set_control_visible(xs::kPromptBar, false);
}

// ---- events --------------------------------------------------------------------

bool xsedit_table_key_down(State& st, GraphicPort& w, int key, int shift) {
    if (shift == kShiftOnly) w.set_pointer(99);
    int row = st.table_current_row, column = st.table_current_column;
    switch (key) {
    case kKeyUp: --row; break;
    case kKeyDown: ++row; break;
    case kKeyLeft: --column; break;
    case kKeyRight: ++column; break;
    case kKeyTab:
        if (column == 2) {
            ++row;
            column = 1;
        } else {
            ++column;
        }
        break;
    case kKeyEnter: ++column; break;
    default: return false;
    }
    if (!xsedit_line_editable(st)) return true;
    if (st.table_first_point + row - 1 > st.max_line_points) {
        // The cursor stays on the last point the line may have.
        st.table_current_row = to_i16(row - 1);
        st.table_current_column = static_cast<std::int16_t>(column);
        limit_message(st);
        return true;
    }
    st.table_current_row = to_i16(row);
    st.table_current_column = static_cast<std::int16_t>(column);
    st.table_commit_pending = 1;
    xsedit_table_apply_edit(st, w);
    xsedit_clear(w);
    if (st.line_point_count(st.current_line) == 0) st.line_point_count(st.current_line) = 1;
    xsedit_redraw(st, w);
    return true;
}

void xsedit_table_key_up(State&, GraphicPort& w) { w.set_pointer(2); }

void xsedit_table_edit_changed(State& st, const std::string& text) {
    st.table_edit_text = text;
    const int cell = st.table_current_cell;
    if (cell >= 1 && cell <= kRows * kColumns) st.table_cell_text(cell) = text;
}

void xsedit_table_edit_click(State& st, GraphicPort& w) {
    if (!xsedit_line_editable(st)) return;
    if (st.insert_mode == 1) {
        insert_here(st, w);
    } else if (st.delete_mode == 1) {
        xsedit_delete_point(st, w);
        st.delete_mode = 0;
    }
}

void xsedit_table_cell_click(State& st, GraphicPort& w, int n) {
    if (n < 1 || n > kRows * kColumns || !xsedit_line_editable(st)) return;
    const int row = (n + kColumns - 1) / kColumns;
    st.table_current_row = static_cast<std::int16_t>(row);
    st.table_current_column = static_cast<std::int16_t>(n - (row - 1) * kColumns);
    st.table_commit_pending = 1;
    if (st.insert_mode == 1) {
        st.current_point = to_i16(st.table_first_point + row - 1);
        insert_here(st, w);
    } else if (st.delete_mode == 1) {
        st.current_point = to_i16(st.table_first_point + row - 1);
        xsedit_delete_point(st, w);
        st.delete_mode = 0;
    } else {
        xsedit_table_apply_edit(st, w);
        st.clear_on_redraw = true;
        xsedit_redraw(st, w);
    }
}

void xsedit_table_scrolled(State& st, GraphicPort& w, int value) {
    st.table_first_point = to_i16(std::max(value, 1));
    st.table_refresh = 1;
    st.table_suppress_append = 1;
    // The entry typed and not committed is dropped; the refill shows the point's value.
    xsedit_table_edit_changed(st, std::string());
    xsedit_table_apply_edit(st, w);
}

}  // namespace vek
