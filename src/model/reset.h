#pragma once
// Reset, defaults and the sizing of the grid arrays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vek {

struct State;
struct ModelState;
struct GridArrays;

// Sets the counts that follow from the layers NL, the piezometric surfaces NP
// and the discontinuities ND: layer_piezo_count NL + NP, surface_count
// NL + NP + 1 (the sliding surface last) and material_count NL + ND.
void derive_counts(ModelState& m);

// Re-creates every grid array from grid_rows, grid_cols and surface_count; every
// element starts at 0. When the memory cannot be had, a message is shown and the
// old arrays stay as they were, but the counts are not put back: callers that can
// meet a very large grid use allocate_grid_arrays_checked.
void allocate_grid_arrays(State& st);

// Same, but reports whether the arrays could be made. On failure every grid array
// keeps its old size and contents, a message is shown through the dialog service
// (when one is set and show_message is true), and the caller must put the counts
// back.
bool allocate_grid_arrays_checked(State& st, bool show_message = true);

// A copy of the whole state but its grid arrays, which are left empty (for a
// copy that makes its own). The state's arrays are set aside while it is
// copied and put back, also when the copy throws.
std::unique_ptr<State> copy_without_grid_arrays(State& st);

// Asks the system to back the grid arrays with ordinary pages rather than huge
// ones, for a copy of the project that writes only a few rows and columns: it
// then costs memory in proportion to them.
void use_small_pages(GridArrays& g);

// The bytes every node takes in the per-column grid arrays together, and every
// row in the per-row ones (the elevations apart).
std::size_t column_grid_bytes_per_node();
std::size_t row_grid_bytes_per_row();

// Makes the grid arrays ready to be written (see make_pages_ready) at the nodes
// of rows first_row..last_row and columns first_col..last_col: every per-column
// array (the interslice force and internal strength ratio, which only the
// rigorous solutions write, when `interslice`), and surfaces
// first_surface..last_surface of the elevations; and every per-row array whole
// (unless not `row_arrays`: bands of rows made ready side by side leave those
// to one call). For a copy of the project about to write there.
void make_grid_arrays_ready(GridArrays& g, int first_row, int last_row, int first_col, int last_col, int first_surface,
                            int last_surface, bool interslice, bool row_arrays = true);
// The grid arrays make_grid_arrays_ready would make ready over the same nodes
// in one stretch (most of each row, or short rows) offered huge pages within
// that stretch, before it is made ready in bands of rows side by side (a band
// alone is too small for a huge page): memory made and reached a huge page at
// a time rather than a page at a time.
void offer_grid_arrays_huge_pages(GridArrays& g, int first_row, int last_row, int first_col, int last_col,
                                  int first_surface, int last_surface, bool interslice);

// For a check that a copy of the project that holds only part of the grid (a
// search's trial context) is read nowhere else: rows first_row..last_row,
// columns first_col..last_col hold what the copy holds there when made (every
// per-column value zero, the ground as the sliding surface), the nodes of
// `ground_nodes` (row, column) the ground as the sliding surface only, and
// every other node of the per-column arrays and of surfaces `surface` (the
// sliding surface) and `surface` + 1 of the elevations holds `unheld` (a
// discontinuity code the largest there is), read from surface `ground`; every
// per-row array zero in rows first_row..last_row and `unheld` elsewhere.
// Writes every node: for a check, never for a search's own work.
struct HeldBox {
    int first_row = 1, last_row = 0, first_col = 1, last_col = 0;
};
void hold_grid_nodes(GridArrays& g, int surface, int ground, const HeldBox& box,
                     const std::vector<std::pair<int, int>>& ground_nodes, float unheld);

// Reset of the project before a file is read or a new project is started: clears
// the project values within the current counts (every strength value of every
// material, whatever its type), the set-up and search state, then sets the
// defaults. Leaves the file name, the loaded flag, colours, recent files, the
// method, the view code, the message texts and the search history.

void clear_data_set(State& st);

// The default project: limits, one layer (when water_unit_weight is 0), a 50 x 50
// grid over 0..100, two sections, one material "Material Name", the default
// titles, and grid arrays of that size.
void set_default_data(State& st);

}  // namespace vek
