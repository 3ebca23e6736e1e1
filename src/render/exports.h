#pragma once
// Exports of the model's surfaces for other programs: section tables (.DAT) and
// Surfer ASCII grid files (.GRD, "DSAA"), and the Graphics > Export commands that
// ask for the section coordinate and the file name.
//
// Every file is written item by item through the print-zone writer (numbers as
// their exact number text, which reads back as the same 4-byte value, with a
// blank for the sign and one blank after), lines ended by
// CR LF, and saved safely: a file that cannot be written leaves an earlier file
// of that name as it was.
//
// Grid file, lines in order:
//   "DSAA"
//   nY = grid_cols, nX = grid_rows                 (comma: next 14-column zone)
//   grid_ymin, grid_ymax (grid_ymin for a single column)
//   grid_xmin, grid_xmax (grid_xmin for a single row)
//   zmin, zmax of the values written (grid-file blank nodes left out)
//   for each grid row i = 1..nX: Z(i, 1..nY, k) joined, then an empty line.
// The file's x axis (columns, varying fastest) is the project's Y, its y axis
// the project's X.
//
// Section tables, no header: one line per grid row (lateral table, at a Y) or per
// grid column (longitudinal table, at an X): the abscissa, then for every surface
// 1..surface_count three blanks and its elevation, all joined.
//   lateral:      (i - 1) grid_dx, the distance from the first row
//   longitudinal: grid_ymin + (j - 1) grid_dy, the column's Y
// The section is the grid column or row nearest to the coordinate, counted from
// grid_ymin or grid_xmin and held within the grid.
#include <string>

namespace vek {

struct State;

// The grid column of a lateral section at y: (y - grid_ymin) / grid_dy rounded
// (halves to even), plus 1, held within 1..grid_cols.
int section_column_for_y(const State& st, double y);
// The grid row of a longitudinal section at x (the same rule along X).
int section_row_at_x(const State& st, double x);

// The lateral section table at export_section_y. Throws FileError when the file
// cannot be written, RunTimeError when the project has no grid.
void export_lateral_section_dat(State& st, const std::string& path);

// The longitudinal section table at export_section_x. Throws as above.
void export_longitudinal_section_dat(State& st, const std::string& path);

// Surface k (1..surface_count) as a grid file, with the busy pointer while it is
// written; then the message "FILE " path " WAS CREATED". Throws FileError when the
// file cannot be written (no message then), RunTimeError (9, "Subscript out of
// range") for a k outside 1..surface_count or a project without a grid.
void export_surface_grd(State& st, int k, const std::string& path);

// ---- the Graphics > Export commands --------------------------------------------
// Each asks what it needs through the dialog service and ends without writing
// anything when an answer is empty or a dialog is cancelled. A file that cannot be
// written is reported as "Error #" number " occured: " description.

// Input box "ENTER Y COORDINATE" (default "0"); the Y goes to export_section_y
// (the moment axis of the solvers is not touched); save dialog titled "Export"
// with the name "CX" Y ".DAT"; then the lateral table.
void export_lateral_section_command(State& st);

// On a one-row grid the X is grid_xmin without a question; otherwise input box
// "ENTER X COORDINATE" (default "0"). The X goes to export_section_x; save dialog
// with the name "CY" X ".DAT"; then the longitudinal table.
void export_longitudinal_section_command(State& st);

// Item `item` (counted from 0) of the Isometry .GRD File submenu: surface item + 1,
// save dialog with the name "G" number ".GRD"; then the grid file.
void export_surface_grd_command(State& st, int item);

}  // namespace vek
