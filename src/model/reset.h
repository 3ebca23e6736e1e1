#pragma once
// Reset, defaults and the sizing of the grid arrays.
namespace vek {

struct State;

// Re-creates every grid array from grid_rows, grid_cols and surface_count; every
// element starts at 0. When the memory cannot be had, the old arrays and counts
// stay as they were... see allocate_grid_arrays_checked.
void allocate_grid_arrays(State& st);

// Same, but reports whether the arrays could be made. On failure every grid array
// keeps its old size and contents, a message is shown through the dialog service
// (when one is set), and the caller must put the counts back.
bool allocate_grid_arrays_checked(State& st);

void clear_data_set(State& st);
void set_default_data(State& st);

}  // namespace vek
