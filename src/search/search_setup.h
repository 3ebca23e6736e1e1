#pragma once
// The grid-search and automatic-search set-up windows (vek_gridsearch,
// vek_autosearch) apart from their controls: the working records loaded and
// committed cell by cell, the redraw on the search picture, Continue and Cancel.
// The windows hold the cell captions, the cursor and the zoom (EllipsoidZoom).
//
// Grid search, cells 1..10 of the window and the record cell each commits into:
//   1 centre X, 2 upper-left Y, 3 upper-left Z, 4 tangent plane elevation
//   (common point Y with the common point: record cell 11), 5 aspect ratio,
//   6 lower-right Y, 7 lower-right Z, 8 tangent-plane spacing (common point Z:
//   record cell 12), 9 points along Y, 10 points along Z.
// Automatic search, rows 1..7: 1 centre X, 2 start Y, 3 start Z, 4 centre
//   spacing, 5 tangent plane elevation (common point Y: record cell 8),
//   6 tangent-plane spacing (common point Z: record cell 9), 7 aspect ratio.
#include <string>

#include "search/search_engine.h"

namespace vek {

struct State;

inline constexpr int kGridSearchCells = 10;
inline constexpr int kAutoSearchCells = 7;

// The record cell a window cell shows and commits into.
int grid_setup_record_cell(int cell, bool common_point);
int auto_setup_record_cell(int row, bool common_point);

// Load: the record from the lasting values; the lowest centres raised to the
// tangent plane, numbers of points of 0 shown as 5. vek-search sets its search
// up through these too, so that a file searches alike in both.
void load_grid_search_setup(State& st);
void load_auto_search_setup(State& st);

// Commits the text of a cell into its record cell: the number at the start of
// the text (0 when none). Numbers of points are whole numbers of at least 1.
void commit_grid_search_cell(State& st, int cell, const std::string& text);
void commit_auto_search_cell(State& st, int row, const std::string& text);

// The redraw after every change: the section through the centre X (the caption
// of cell 1) without the sliding surface, defaults for a record never set, the
// set-up drawing (which writes the cells); for the grid search the centres laid
// out and marked (a layout too large is left unmarked).
void redraw_grid_search_setup(State& st, const std::string& centre_x_caption);
void redraw_auto_search_setup(State& st, const std::string& centre_x_caption);
// The grid-search drawing chosen by the common point and the extremity shown,
// without section or centres (the Extremities toggle, a drag's release).
void draw_grid_search_setup_chosen(State& st);

// What Continue makes of a record before a search: the lasting values written
// back, the grid of centres laid out (grid search; false with `message` when
// the layout is refused) and the starting ellipsoid (centre X, aspect ratio)
// fixed. The surface type stays a composite (3) when it is one, and becomes
// the single ellipsoid (1) otherwise.
bool accept_search_setup(State& st, SearchKind kind, std::string* message = nullptr);

// Continue once the cells are committed: the record stored, the radius and the
// trial ellipsoid set, the starting surface built. With pending_action 5 (grid)
// or 6 (automatic) the wedge planes window takes over; otherwise the surface
// becomes the single ellipsoid, is drawn, and Solve with its search item is
// enabled. False (nothing stored, `message` says why) when the grid layout is
// refused or the wedge planes window is missing.
bool continue_grid_search_setup(State& st, std::string* message = nullptr);
bool continue_auto_search_setup(State& st, std::string* message = nullptr);

// Cancel: the record put back from the lasting values and, for the grid search,
// the centre list laid out again from them, so that a cancelled edit never
// reaches the next search.
void cancel_grid_search_setup(State& st);
void cancel_auto_search_setup(State& st);

}  // namespace vek
