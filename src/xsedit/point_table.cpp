#include "xsedit/point_table.h"

#include <algorithm>

#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/slots.h"

namespace vek {

namespace {

using xsedit_slots::kPointSlots;
constexpr int kFields = 2;
// The view scrolls until ten places past the last point show in the first row.
constexpr int kScrollPastLast = 10;

void limit_message(State& st) { dialogs_or_silent(st.services.dialogs).message(xsedit_points_limit_text(st)); }

bool line_full(const State& st) { return xsedit_current_count(st) >= st.max_line_points; }

// The scroll bar's range: 1 .. points + 10 (it grows with the line and does
// not shrink until the window loads again).
void widen_scroll_range(State& st) {
    CellTableEditor& t = xsedit_table(st);
    const int wanted = xsedit_current_count(st) + kScrollPastLast + kPointTableRows - 1;
    if (t.config().max_items < wanted) t.config().max_items = wanted;
}

// Insert at the point of the clicked row or of the edit box (Insert Point armed).
void insert_here(State& st, GraphicPort& w, int field) {
    if (line_full(st)) {
        limit_message(st);
        st.insert_mode = 0;
        w.set_control_visible(xs::kPromptBar, false);
        return;
    }
    xsedit_insert_row(st, w);
    st.insert_mode = 0;
    xsedit_table_fill(st);
    // The edit box on the new point (asked for further down than the end, the
    // point went to the end, and the edit box goes with it).
    xsedit_table(st).show_item(st.current_point, field);
    xsedit_clear(w);
    xsedit_redraw(st, w);
}

bool key_hook(State& st, TableKey key) {
    if (!xsedit_line_editable(st)) return true;  // nothing to do
    CellTableEditor& t = xsedit_table(st);
    const bool wraps = key == TableKey::Tab && t.cursor_field() == kFields;
    const int target = t.current_item() + ((key == TableKey::Down || wraps) ? 1 : 0);
    if (target <= st.max_line_points) return false;
    // The cursor stays on the last point the line may have (a Tab from the
    // Z column is left in the Y column).
    if (wraps) t.set_cursor(t.cursor_row(), 1);
    limit_message(st);
    return true;
}

void after_key(State& st, GraphicPort& w) {
    st.current_point = static_cast<std::int16_t>(std::min(xsedit_table(st).current_item(), 32767));
    xsedit_clear(w);
    // Typing into the empty row of an empty line made its first point; its row
    // is shown again so that the value just typed stays in its cell.
    if (xsedit_line_editable(st) && st.line_point_count(st.current_line) == 0) {
        st.line_point_count(st.current_line) = 1;
        xsedit_table_fill(st);
    }
    xsedit_redraw(st, w);
}

bool cell_clicked(State& st, GraphicPort& w, int cell) {
    if (!xsedit_line_editable(st)) return true;
    CellTableEditor& t = xsedit_table(st);
    const int item = t.item_of_cell(cell), field = t.field_of_cell(cell);
    if (item < 1) return true;
    if (st.insert_mode == 1) {
        st.current_point = static_cast<std::int16_t>(std::min(item, 32767));
        insert_here(st, w, field);
    } else if (st.delete_mode == 1) {
        st.current_point = static_cast<std::int16_t>(std::min(item, 32767));
        xsedit_delete_point(st, w);
        st.delete_mode = 0;
    } else {
        t.set_cursor((cell - 1) / kFields + 1, field);
        t.move();
        st.current_point = static_cast<std::int16_t>(std::min(t.current_item(), 32767));
        st.clear_on_redraw = true;
        xsedit_redraw(st, w);
    }
    return true;
}

CellTableConfig point_table_config(State& st, GraphicPort& w) {
    CellTableConfig c;
    c.axis = ItemAxis::Rows;
    c.visible_items = kPointTableRows;
    c.fields = kFields;
    c.max_items = kScrollPastLast + kPointTableRows - 1;
    c.scrolls = true;
    c.past_last = PastLast::Append;
    c.keys = kRowItemKeys;
    c.commit_past_last = true;
    State* s = &st;
    GraphicPort* port = &w;
    c.item_count = [s] { return xsedit_current_count(*s); };
    c.text = [s](int item, int field) {
        const int k = s->current_line;
        if (item < 1 || item > kPointSlots) return std::string();
        return exact_pattern_text(field == 1 ? s->line_point_y(k, item) : s->line_point_z(k, item), kPointCellPattern);
    };
    c.commit = [s](int item, int field, const std::string& text) {
        if (xsedit_line_editable(*s) && item >= 1 && item <= kPointSlots) {
            const float v = static_cast<float>(lenient_value(text));
            if (field == 1) s->line_point_y(s->current_line, item) = v;
            else s->line_point_z(s->current_line, item) = v;
        }
        return CommitResult::Stored;
    };
    c.item_heading = [](int item) { return "  Point " + number_text(item); };
    c.add = [s, port](int item) {
        s->current_point = static_cast<std::int16_t>(std::min(item, 32767));
        xsedit_insert_row(*s, *port);
    };
    c.ask_add = [s] {
        const int n = xsedit_current_count(*s);
        return xsedit_line_editable(*s) && n >= 1 && n < s->max_line_points && s->insert_mode != 1;
    };
    c.key_hook = [s](TableKey key) { return key_hook(*s, key); };
    c.after_key = [s, port](TableKey) { after_key(*s, *port); };
    c.click_hook = [s, port](int cell) { return cell_clicked(*s, *port, cell); };
    return c;
}

}  // namespace

std::string xsedit_points_limit_text(const State& st) { return limit_message(st.max_line_points, "points"); }

CellTableEditor& xsedit_table(State& st) {
    if (!st.point_table.editor) st.point_table.editor = std::make_unique<CellTableEditor>(CellTableConfig{});
    return *st.point_table.editor;
}

void xsedit_table_build(State& st, GraphicPort& w) {
    st.point_table.editor = std::make_unique<CellTableEditor>(point_table_config(st, w), st.services.dialogs);
    widen_scroll_range(st);
    w.table_build();
    CellTableEditor& t = *st.point_table.editor;
    t.init();
    t.suppress_question();
    t.start();
    st.current_point = static_cast<std::int16_t>(t.current_item());
}

void xsedit_table_fill(State& st) {
    widen_scroll_range(st);
    xsedit_table(st).refresh();
}

void xsedit_table_apply_edit(State& st) {
    widen_scroll_range(st);
    CellTableEditor& t = xsedit_table(st);
    t.move();
    st.current_point = static_cast<std::int16_t>(std::min(t.current_item(), 32767));
}

bool xsedit_table_store_typed(State& st) {
    CellTableEditor& t = xsedit_table(st);
    t.suppress_question();
    // Nothing typed: the cell shows the point as it is stored, rounded to two
    // decimals; storing that text back would round the point.
    const int item = t.edited_item(), field = t.edited_field();
    if (item >= 1 && field >= 1 && t.config().text && t.edit_text() == t.config().text(item, field)) return true;
    t.move();
    return !t.last_commit_refused();
}

void xsedit_table_place_editbox(State& st) {
    widen_scroll_range(st);
    CellTableEditor& t = xsedit_table(st);
    t.show_item(std::max<int>(st.current_point, 1), std::max(t.cursor_field(), 1));
}

void xsedit_insert_row(State& st, GraphicPort& w) {
    if (!xsedit_line_editable(st)) return;
    const int k = st.current_line;
    const int n = xsedit_current_count(st);
    if (n >= kPointSlots) return;
    // Never beyond the end: a point asked for further down goes after the last.
    const int p = std::clamp<int>(st.current_point, 1, n + 1);
    st.current_point = static_cast<std::int16_t>(p);
    for (int i = n; i >= p; --i) {
        st.line_point_y(k, i + 1) = st.line_point_y(k, i);
        st.line_point_z(k, i + 1) = st.line_point_z(k, i);
    }
    st.line_point_count(k) = static_cast<std::int16_t>(n + 1);
    st.line_point_y(k, p) = st.grid_ymin;
    st.line_point_z(k, p) = st.base_z;
    widen_scroll_range(st);
    w.set_control_visible(xs::kPromptBar, false);
}

void xsedit_delete_point(State& st, GraphicPort& w) {
    // Only a point of the line: the empty row after it and an empty line have none.
    const int n = xsedit_current_count(st);
    const int p = st.current_point;
    if (p < 1 || p > n) return;
    const int k = st.current_line;
    st.line_point_count(k) = static_cast<std::int16_t>(n - 1);
    for (int i = p; i <= n - 1; ++i) {
        st.line_point_y(k, i) = st.line_point_y(k, i + 1);
        st.line_point_z(k, i) = st.line_point_z(k, i + 1);
    }
    xsedit_clear(w);
    xsedit_redraw(st, w);
    xsedit_table_place_editbox(st);
    xsedit_table_fill(st);
    w.set_control_visible(xs::kPromptBar, false);
}

void xsedit_table_edit_click(State& st, GraphicPort& w) {
    if (!xsedit_line_editable(st)) return;
    if (st.insert_mode == 1) {
        st.current_point = static_cast<std::int16_t>(std::min(xsedit_table(st).current_item(), 32767));
        insert_here(st, w, std::max(xsedit_table(st).cursor_field(), 1));
    } else if (st.delete_mode == 1) {
        st.current_point = static_cast<std::int16_t>(std::min(xsedit_table(st).current_item(), 32767));
        xsedit_delete_point(st, w);
        st.delete_mode = 0;
    }
}

}  // namespace vek
