#pragma once
// Elevation grid files (Surfer ASCII grid, "DSAA") read into one surface.
#include <string>

#include "model/data_file.h"

namespace vek {

struct State;

// The blank value that marks an undefined node of a grid file: 1.70141E+38 as a
// 4-byte float (bits 7EFFFFEE).
inline constexpr float kGrdBlankValue = 1.70141E+38f;

// The most rows and the most columns a project grid has: the most a project
// file holds, so that a grid read from a grid file can be saved.
inline constexpr int kMaxGridLines = file_limits::kGridLines;

// What the readers say of a grid whose counts or extents no project grid can have.
inline constexpr const char* kIncorrectGrid = "Incorrect .GRD file";

// Reads the grid file `file_name` into surface k (1..surface_count).
//
// The file's x axis is the project's Y axis and its y axis the project's X axis:
// header items signature, nx (columns), ny (rows), xlo, xhi (Y range), ylo, yhi
// (X range), zlo, zhi; then ny rows of nx values. A row may be wrapped over
// several lines, and the empty line after a row may be there or not.
//
// When the file's X or Y grid differs from the project's, the user is asked
// whether to go on (any answer but Yes leaves everything as it was). The file is
// read whole before anything changes: a file with fewer than two (or more than
// kMaxGridLines) rows or columns, or whose lowest x or y is not below its highest,
// is refused with "Incorrect .GRD file", a missing,
// unreadable, malformed or truncated file with "Wrong .GRD file.  Use 'Edit
// Stratigraphic Layer Surfaces' to correct."; both leave the project as it was.
// Otherwise the project takes the file's grid (re-creating the grid arrays when
// the counts differ, which clears every surface) and surface k its values.
//
// For the sliding surface (k = surface_count) the layer tops and piezometric
// surfaces are first brought up to date, then the surface is prepared (hard
// layers, tension crack), the force scale computed, the surface clipped to the
// ground with its base inclinations, the axis of rotation computed, the Solve menu
// and its Single Trial Surface item enabled, sliding_surface_defined set, the
// general sliding-surface window closed, the isometry of the surface drawn and
// pending_action set to 0; the slot is then marked as holding the file's surface
// (sliding_surface_from_grid_file).
void read_grd_file(State& st, const std::string& file_name, int k);

// The sliding surface in its slot made ready as a general surface: surface_type
// 4, prepared (hard layers, tension crack), the force scale computed, the
// surface clipped to the ground with its base inclinations, and its own axis
// of rotation.
void make_general_surface_ready(State& st);

}  // namespace vek
