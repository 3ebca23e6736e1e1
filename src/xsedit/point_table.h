#pragma once
// The cross-section editor's point table: the points of the current line, five
// rows at a time, column 1 the Y and column 2 the Z of each point, in cells
// gridlab(1..10) under one edit box. It is a use of the cell table editor
// (editors/cell_table_editor.h): items as rows, kRowItemKeys, numeric cells,
// the view scrolling to ten places past the last point; landing on the empty
// row after the last point by a key or a click appends a point at
// (grid_ymin, base_z) without a question; typing into that row of an empty
// line makes its first point.
//
// The table's own rules, beside the editor's: a key that would reach point
// max_line_points + 1 shows the limit message and stays; after every key the
// section is redrawn; a click on a cell while Insert Point or Delete Point is
// armed inserts a point before the clicked row's point or deletes it.
//
// Every change goes into the editor's working copy. Without an editable
// current line the table shows empty rows and its commands do nothing.
#include <string>

#include "editors/cell_table_editor.h"

namespace vek {

struct State;
class GraphicPort;

// Format of a value cell.
inline constexpr const char* kPointCellPattern = "########0.00";
inline constexpr int kPointTableRows = 5;

// Makes the table's editor over the current line for the window `w` (each
// window load), asks the window to build its cells, and puts the cursor on the
// first point. The next landing on the empty row appends nothing.
void xsedit_table_build(State& st, GraphicPort& w);
// The table's editor (made by the build; a silent one before).
CellTableEditor& xsedit_table(State& st);
// The table shown afresh from the working copy (a text typed and not committed
// is dropped).
void xsedit_table_fill(State& st);
// The move: commit the cell being left, settle the cursor, lay the edit box,
// append on the empty row after the last point.
void xsedit_table_apply_edit(State& st);
// Stores the value being typed into the point table, appending no point (before
// the section is written back). When nothing was typed the point is left as it
// is, not rounded to what its cell shows. False when the typed number was
// refused as beyond range (the user was told; the point keeps its value).
bool xsedit_table_store_typed(State& st);
// Shows current_point in the table after another part of the editor chose it:
// no commit, nothing appended.
void xsedit_table_place_editbox(State& st);
// Inserts a point at (grid_ymin, base_z) before current_point (at the end when
// current_point lies past the last point).
void xsedit_insert_row(State& st, GraphicPort& w);
// Deletes point current_point of the current line and shows the table again; a
// point that does not exist (the empty row after the last point, an empty
// line) is not deleted.
void xsedit_delete_point(State& st, GraphicPort& w);

// "Only  50 points allowed." for the limit in force.
std::string xsedit_points_limit_text(const State& st);

// A click into the edit box: a pending insert or delete at the table's point.
void xsedit_table_edit_click(State& st, GraphicPort& w);

}  // namespace vek
