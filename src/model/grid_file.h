#pragma once
// Elevation grid files (Surfer ASCII grid, "DSAA") read into one surface: the
// layout and the reading; the commands that use them are in
// shell/grid_file_commands.h.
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
// What the reader says of a grid file that is in none of the places it is
// looked for (grid_file_not_found_text names the surface, the file and them).
inline constexpr const char* kGridFileNotFound = "Grid file not found.";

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

// The message for the grid file `name` of surface k found in none of the
// places locate_grid_file looks: kGridFileNotFound, a blank line, the surface
// and the name ("Sliding Surface: slip.grd"), then every place it was looked
// for, one a line.
std::string grid_file_not_found_text(const State& st, int k, const std::string& name, const std::string& project_file);

// Reads the values of grid file `file_name` into surface k (1..surface_count);
// the file is looked for beside the project file `project_file` as
// locate_grid_file says. The sliding surface so read is made ready to solve by
// the commands (shell/grid_file_commands.h), not here.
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
// is refused with "Incorrect .GRD file", a file in none of the places it is
// looked for with grid_file_not_found_text, an unreadable, malformed or
// truncated file with "Wrong .GRD file.  Use 'Edit Stratigraphic Layer Surfaces'
// to correct."; each refusal names the surface and the file after its text (a
// blank line, then "Ground: /path/ground.grd"), and both leave the project as it
// was but for the mark below. A value the reader refuses (text where a number
// stands, a number beyond a 4-byte float, the end of the file before a value)
// is named on a line of its own after them, with its line and the value found:
// "Type mismatch: expected a grid value on line 7 of ground.grd, found "2O"". Otherwise the project takes the file's
// grid (re-creating the grid arrays when the counts differ, which clears every surface) and surface k its values.
//
// True when the values were read; surface_grd_unread(k) is then False, and True
// after any other end (a declined question included). When the file's counts
// re-create the grid arrays, every other grid-file surface is marked unread
// too: its elevations are gone.
bool read_grd_values(State& st, const std::string& file_name, int k, const std::string& project_file);

// After a read of its grid file: true when surface k is given by a grid file
// and the read gave it the file's values. So, once a project was read, whether
// its sliding surface came from its file and waits to be made ready.
bool grid_file_surface_read(const State& st, int k);

}  // namespace vek
