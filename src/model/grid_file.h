#pragma once
// Elevation grid files (Surfer ASCII grid, "DSAA") read into one surface.
#include <filesystem>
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
// What the reader says of a grid file it could not open or read whole.
inline constexpr const char* kWrongGrid = "Wrong .GRD file.  Use 'Edit Stratigraphic Layer Surfaces' to correct.";

// Where the grid file `name` of the project file `project_file` is read from. A
// name with a folder from the root is taken as it is; a relative name (a bare
// name above all: a project and its grids kept in one folder) is looked for
// beside the project file first, then in the current folder. When it is in
// neither, the place beside the project file is given, for the message. Without
// a project file (or an empty name) the name is taken as it is.
std::filesystem::path locate_grid_file(const std::string& name, const std::string& project_file);

// How messages name surface k: "Layer k" for a layer top below the ground,
// "Ground", "Piezometric Surface p", "Sliding Surface".
std::string surface_heading(const State& st, int k);

// Reads the values of grid file `file_name` (located by locate_grid_file beside
// `project_file`) into surface k (1..surface_count): the questions, refusals and
// the taking of the file's grid described at read_grd_file, without the work
// for the sliding surface. The refusals name the surface and the file after the
// text ("Wrong .GRD file.  Use 'Edit Stratigraphic Layer Surfaces' to correct."
// a blank line, then "Ground: /path/ground.grd"). True when the values were read;
// surface_grd_unread(k) is then False, and True after any other end (a declined
// question included). When the file's counts re-create the grid arrays, every
// other grid-file surface is marked unread too: its elevations are gone.
bool read_grd_values(State& st, const std::string& file_name, int k, const std::string& project_file);

// Reads the grid file `file_name` into surface k (1..surface_count): the file
// is looked for beside the project file (data_file_path) as locate_grid_file
// says, and read by read_grd_values.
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

// The work for the sliding surface after its grid file was read (see
// read_grd_file); a failure in it is reported as a wrong grid file.
void finish_grid_sliding_surface(State& st);

// The sliding surface in its slot made ready as a general surface: surface_type
// 4, prepared (hard layers, tension crack), the force scale computed, the
// surface clipped to the ground with its base inclinations, and its own axis
// of rotation.
void make_general_surface_ready(State& st);

}  // namespace vek
