#pragma once
// The cross-section editor: one cross-section at a time, the lines that the
// cross-section based surfaces have on it (line k is surface k: the layer tops
// from the bottom up, the piezometric surfaces, the sliding surface), edited in
// a working copy that reaches the project only when the section is stored.
// Surfaces taken from grid files or constant depths are shown as orange
// reference profiles along the section's grid row.
//
// The window (GraphicPort) is thin: each of its events calls one routine here.
// Drawing units: Y across, elevation x vertical_exaggeration up.
//
// Life of the window:
//   xsedit_form_load      when the window is made (current_section set by the opener)
//   ... menu, table and mouse events ...
//   xsedit_form_unload    when it closes (the main window's caption is put back)
// A change of section stores the section, closes the window and makes it again.
#include <string>

namespace vek {

struct State;
class GraphicPort;

// Mouse buttons and the SHIFT state of the window's mouse and key events.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShiftOnly = 1;

// The window's load, in its order: line count, modes, zoom level 3, the current
// line, the per-project menu item arrays, the first view fitted to the project,
// the working copy, captions, the reference profiles, the point table, the
// drawing, the menu states and the main window's caption.
void xsedit_form_load(State& st, GraphicPort& w);
// The window closes: the pointer back to the default, the main window's caption
// back to what it was before the editor opened.
void xsedit_form_unload(State& st, GraphicPort& w);
// The main window's caption names the section being edited (also when the
// editor comes to the front again, after another window changed the caption).
void xsedit_main_caption(State& st);
// Another window or a command stored into what the editor shows around its
// working copy (a layer renamed, a surface given by a grid file or a depth, a
// section moved, the grid): the captions, the section button, the reference
// profiles and the drawing are the project's now. The working copy stays: the
// lines of the section on show are the editor's while it is open (commands
// that would renumber them are refused, model/project_holds.h).
void xsedit_follow(State& st, GraphicPort& w);

// Section current_section of the project into the working copy (lines
// 1..line_total), and the point table back to its first row.
void xsedit_load_section(State& st);
// The working copy back into section current_section, every line, also an
// empty one; the Solve menu is disabled (the geometry has changed).
void xsedit_store_section(State& st);

// The editor open (it holds its working copy): the value being typed in the
// point table and the working copy stored into the section on show, as a change
// of section does. Nothing when the editor is not open.
void xsedit_store_open_section(State& st);

// Draws every cross-section based line of the working copy, the reference
// profiles and the axes, in the current view (cleared first when
// clear_on_redraw is set).
void xsedit_redraw(State& st, GraphicPort& w);
// Clears the window's picture.
void xsedit_clear(GraphicPort& w);

// The current line is a line of the section that can be edited: 1..line_total
// and cross-section based. Without one, editing, table and line commands do nothing.
bool xsedit_line_editable(const State& st);
// The number of points of the current line (0 without an editable line).
int xsedit_current_count(const State& st);

// Captions of the line button (Command1) and the line label (Label5) for line k.
std::string xsedit_line_button_caption(const State& st, int k);
std::string xsedit_line_label_caption(const State& st, int k);

// The grid row of section s: the distance from grid_xmin rounded, divided by
// grid_dx, plus 1, rounded (halves to even), limited to 1..grid_rows.
int xsedit_section_row(const State& st, int s);

// ---- zoom ----
// Zoom In arms the next press (zoom_pending); the press zooms.
void xsedit_zoom_in(State& st, GraphicPort& w);
void xsedit_zoom_click(State& st, GraphicPort& w, double x, double y);
void xsedit_zoom_out(State& st, GraphicPort& w);
void xsedit_fit_to_screen(State& st, GraphicPort& w);
// Makes zoom level L the view: the scale box and the marker sizes.
void xsedit_show_level(State& st, GraphicPort& w, int level);

// ---- change of section and closing ----
// Stores the section (the value being typed in the point table first) and opens
// the window again on section s (1..section_count; another s does nothing).
void xsedit_goto_section(State& st, GraphicPort& w, int s);
// The section button: the next section, after the last the first.
void xsedit_next_section(State& st, GraphicPort& w);
// Cancel: nothing stored, the chain ends (pending_action 0), the window closes.
// Left from the sliding surface alone while a section has no line for it, the
// general sliding surface is left undefined and the Solve menu disabled.
void xsedit_cancel(State& st, GraphicPort& w);
// The window closed by the user (its close box), not by Continue, Cancel or
// its own remaking: left from the sliding surface alone, it ends as Cancel
// does (the next editor opened is on the layers again, and a sliding surface
// without a line on every section is left undefined); nothing is stored.
void xsedit_closed_by_user(State& st);

// ---- mouse (drawing units) ----
// The window's press, move and release, tried in this order: a drag of the
// point-table panel; SHIFT with the left button pans the view until the
// release; a pending Zoom In zooms at the press; the right button hides or
// shows the panel; otherwise (left or middle button, on a cross-section based
// current line) the press picks the first point of the current line within
// half a marker, deletes it in delete mode, or appends a point (at or right of
// the last one) or inserts one in insert mode; a delete-mode press that picks
// nothing adds nothing. The move shows the cursor position and, while a point
// is held, the slope label. The release places the point: snapped to the line
// above, then the line below (within snap_tolerance, unless snapping_off),
// kept between its neighbours, coincident points of the other layer lines
// moved along when clusters are on; then both modes end.
void xsedit_mouse_press(State& st, GraphicPort& w, int button, int shift, double x, double y);
void xsedit_mouse_move(State& st, GraphicPort& w, int buttons, int shift, double x, double y);
void xsedit_mouse_release(State& st, GraphicPort& w, int button, int shift, double x, double y);
// A press on the point-table panel, (x, y) from its top-left corner in drawing
// units (y downward): the right button hides it, another starts a drag.
void xsedit_frame_press(State& st, GraphicPort& w, int button, double x, double y);

// Insert Point and Delete Point: the next click (on the drawing or on a cell of
// the point table) inserts or deletes a point; the prompt bar says so.
void xsedit_arm_insert(State& st, GraphicPort& w);
void xsedit_arm_delete(State& st, GraphicPort& w);
inline constexpr const char* kInsertPrompt = "Click where you want to insert point";
inline constexpr const char* kDeletePrompt = "Click on the point to be deleted";

// The prompt bar's Cancel: the armed modes and a pending zoom are dropped.
void xsedit_prompt_cancel(State& st, GraphicPort& w);

}  // namespace vek
