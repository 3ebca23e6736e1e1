#pragma once
// The project files: the project data file (.VEK, read and written), the older
// single-file layout (.BRV, read and converted) and the two-dimensional section
// file cut from a project along one grid row.
//
// Layout of the project data file, one item after another in 14-column print
// zones, each line ended by CR LF:
//   1 project title                 2 data set title            3 input by
//   4 water unit weight, layers NL, piezometric surfaces NP, discontinuities ND
//   5 Y min, Y max, X min, X max    6 columns, rows, sections
//   7 interpolation method, axis X, axis Y
//   materials 1..NL+ND, three lines each: name; unit weight, type, cohesion,
//     vertical cohesion, friction angle, vertical friction angle; coefficients A,
//     B, uniaxial strength, coefficient D, pore pressure, B bar, pore pressure,
//     B bar
//   surfaces 1..NS (NS = NL+NP+1): input method, depth, grid file
//   sections: X; then for every surface the point count and one line Y, Z per point
//   8 base of Z                     9 ellipsoid centre X, Y, Z, tangent plane,
//                                     aspect ratio, radius
//  10 grid search (nine values)    11 automatic search (four values)
//  12 wedge planes: count, then X, Y, Z, discontinuity, dip, dip direction each
//  13 external forces: count, then horizontal, vertical, X, Y, Z each
//  14 tension crack mode, Y, depth, water percent
//  15 earthquake acceleration
//
// Reading is all or nothing: a file is read whole and checked before anything of
// the project changes, so a refused file (missing, truncated, a number where a
// text stands, a count beyond the project's arrays, a code outside its field's
// codes (material type 0..5, surface input method 0..2, interpolation method
// 1..3, tension crack mode 0..2), a grid too large for the memory) leaves the
// project in memory exactly as it was.
//
// Writing goes through a temporary file in the target's folder that replaces the
// target only when complete: a failed save leaves the old file as it was.
#include <filesystem>
#include <string>

namespace vek {

struct State;
class TextWriter;

// Outcome of a file operation: error_number 0 for success, otherwise the classic
// error number and its description, which the file commands show as
// "Error #" <number> " occured: " <description>.
struct FileStatus {
    int error_number = 0;
    std::string description;

    bool ok() const { return error_number == 0; }
    // "Error # 53 occured: ..." ("" for success).
    std::string message() const;
};

// Error numbers this layer gives besides those of the text-file layer.
namespace file_error_number {
inline constexpr int kInvalidArgument = 5;      // a value the file cannot hold
inline constexpr int kOutOfMemory = 7;          // the grid arrays could not be made
inline constexpr int kSubscriptOutOfRange = 9;  // a count beyond the project's arrays
}  // namespace file_error_number

// Largest counts a project file may bring: the bounds of the project's arrays.
namespace file_limits {
inline constexpr int kMaterials = 100;
inline constexpr int kSurfaces = 51;  // layer tops + piezometric surfaces + sliding surface
inline constexpr int kSections = 26;
inline constexpr int kLinePoints = 301;
inline constexpr int kPlanes = 100;
inline constexpr int kForces = 100;
inline constexpr int kGridLines = 3000;  // rows and columns
}  // namespace file_limits

// Writes the project to path in the layout above. Recomputes the derived counts
// from NL, NP and ND first, names an unnamed material "Material" and gives a
// grid-file surface without a file name the name "*.GRD", in the project itself.
// A grid-file name that holds a comma or blanks at its ends is written in
// quotation marks so that it reads back whole; a name that cannot be written so
// (it holds a quotation mark, or a line break), counts beyond the arrays and
// values that are not finite numbers are refused, and the file is then left as
// it was. Shows the busy pointer while it works. The calling command puts the
// path into the recent-file list.
FileStatus write_data_file(State& st, const std::filesystem::path& path);

// Reads a project data file into the project, which the caller has reset. On
// success the grid spacings follow from the extents, the grid arrays are made
// anew for the file's grid, every grid-file surface is read from its grid file
// (read_grd_values, looked for beside `path`; a sliding surface so read waits
// for the opening command to make it ready, see grid_file_surface_read), and
// the menus that need a data set are enabled with the three-dimensional ones
// set by the row count. On failure the project is left as it was.
FileStatus read_data_file(State& st, const std::filesystem::path& path);

// Reads and converts a project in the older single-file layout. On success every
// surface is cross-section based and filled from its sections, the sliding
// surface takes the ground line on every section where it has no points, the
// grid extents follow from the first Y and the spacings, the Solve menu is
// disabled and the data menus enabled. On failure the project is left as it was.
FileStatus read_brv_file(State& st, const std::filesystem::path& path);

// Writes the project in the data-file layout into w. With cut_row > 0 it writes
// the two-dimensional project of grid row cut_row instead: data_set_title
// followed by title_suffix, one row, one section at X = 1 holding every surface
// along the row (see write_section_file). Throws RunTimeError when the project
// cannot be written so that it reads back (a count beyond the arrays, a
// grid-file name that cannot be read back, a value that is not a finite number);
// what w holds then must not be saved.
void write_project_text(State& st, TextWriter& w, int cut_row = 0, const std::string& title_suffix = {});

// The two-dimensional section file of the longitudinal section at x, written into
// folder: named "Section" + number text of x + ".vek" ("Section 25.vek"), with
// "SECTION" and the same number text after the data set title. The row is the
// one nearest to x (section_row_for_x). A grid of more than 301 columns is
// refused: its section could not be read back. The project in memory changes only
// by the writer's two name substitutions. file_name receives the file's name.
// The section lies on X = 1 and is read back orthogonally: the ellipsoid centre,
// the wedge planes and the axisymmetric axis are moved along X as the cut row
// is, and only the external forces that act on the cut row are written, at X = 1.
FileStatus write_section_file(State& st, double x, const std::filesystem::path& folder, std::string* file_name);

// The Graphics > Export command: asks for X ("ENTER X COORDINATE", default "0";
// an empty answer or Cancel stops), writes the section file into
// section_file_folder and shows "FILE <whole path> WAS CREATED", or the error as
// the file commands do.
void write_two_dimensional_file(State& st);

// The folder of the project last opened or saved (data_file_path), when it
// exists; otherwise the current folder.
std::filesystem::path section_file_folder(const State& st);

}  // namespace vek
