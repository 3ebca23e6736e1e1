#pragma once
// The cross-section editor's point table: the points of the current line, five
// rows at a time (row r shows point table_first_point + r - 1), column 1 the Y
// and column 2 the Z of each point, in cells gridlab(1..10) under one edit box.
// It follows the cell table pattern: a move commits the cell being left, settles
// the cursor, refills when the view scrolled and lays the edit box; landing on
// the empty row after the last point by a key or a click appends a point.
//
// Every change goes into the editor's working copy and the section is redrawn.
// Without an editable current line the table shows empty rows and its commands
// do nothing.
#include <string>

namespace vek {

struct State;
class GraphicPort;

// Windows key codes of the keys the table handles.
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;

// Format of a value cell.
inline constexpr const char* kPointCellPattern = "########0.00";

// The table's cursor back to its first row (each section load).
void xsedit_table_reset(State& st);
// Makes the cells and sizes the scroll bar (maximum: points + 10).
void xsedit_table_build(State& st, GraphicPort& w);
// Refills the visible rows from the working copy.
void xsedit_table_fill(State& st, GraphicPort& w);
// The move: commit, settle the cursor, refill when scrolled, lay the edit box,
// append at the end.
void xsedit_table_apply_edit(State& st, GraphicPort& w);
// Shows current_point in the table after another part of the editor chose it.
void xsedit_table_place_editbox(State& st, GraphicPort& w);
// Inserts a point at (grid_ymin, base_z) before current_point (at the end when
// current_point lies past the last point).
void xsedit_insert_row(State& st, GraphicPort& w);
// Deletes point current_point of the current line; a point that does not exist
// (the empty row after the last point, an empty line) is not deleted.
void xsedit_delete_point(State& st, GraphicPort& w);

// "Only  50 points allowed." for the limit in force.
std::string xsedit_points_limit_text(const State& st);

// ---- events of the table ----
// A key pressed in the edit box (Windows key code, shift state); true when the
// table handled it (the key is consumed).
bool xsedit_table_key_down(State& st, GraphicPort& w, int key, int shift);
void xsedit_table_key_up(State& st, GraphicPort& w);
// The edit box's text changed: the current cell shows it.
void xsedit_table_edit_changed(State& st, const std::string& text);
// A click into the edit box: a pending insert or delete at the table's point.
void xsedit_table_edit_click(State& st, GraphicPort& w);
// A click on cell n (1..10).
void xsedit_table_cell_click(State& st, GraphicPort& w, int n);
// The user moved the scroll bar to `value`.
void xsedit_table_scrolled(State& st, GraphicPort& w, int value);

}  // namespace vek
