#pragma once
// The input method of a surface, as the layer, piezometric and general sliding
// surface windows offer it: a method list per row, a grid file chosen in a file
// dialog and read at once, a constant depth asked in an input box, and the
// surface derived at once from the surface above it when that one's
// elevations are already known.
#include <array>
#include <string>

#include "model/project_codes.h"

namespace vek {

struct State;

namespace input_method {
inline constexpr int kCrossSections = kInputCrossSections;
inline constexpr int kGridFile = kInputGridFile;
inline constexpr int kConstantDepth = kInputConstantDepth;
// The method list's items; the list index is the method's code.
inline constexpr std::array<const char*, 3> kMethodTexts = {"Cross-section based ", "Elevation grid .GRD file ",
                                                            "At constant depth"};
inline constexpr const char* kGridFileFilter = "SURFER(TM) Files (*.grd)|*.grd";
// The name a project file gives a grid-file surface that has no file yet.
inline constexpr const char* kNoGridFileName = "*.GRD";
}  // namespace input_method

// Whether a surface's stored grid file name names a file to read: not empty,
// and not the placeholder a project file gives a surface without a file.
bool names_grid_file(const std::string& name);

// What one row of a surface table shows.
struct SurfaceRow {
    bool empty = true;  // no surface in this row: background colour, no texts
    std::string heading;
    std::string name;             // layer window only
    std::string file;             // grid file cell
    std::string depth;            // depth cell
    int method = -1;              // the list's index, -1 for no item
    bool file_applies = false;    // the file cell is in use (teal)
    bool depth_applies = false;   // the depth cell is in use (teal)
    bool change_visible = false;  // the "Change" button
};

// The method-dependent cells of surface k: the method, the file and depth
// cells and the Change button. The stored file name and depth stay as they are
// whatever the method; a cell that does not apply is empty.
void show_surface_method(const State& st, int k, SurfaceRow& row);

// The depth cell's text of a depth: the signed form, empty for 0.
std::string depth_cell_text(float depth);

// The grid-file dialog for surface k: a returned name is stored as the
// surface's file name and read into the surface. False when the dialog was
// cancelled (nothing changes).
bool ask_grid_file(State& st, int k);

// The depth input box for surface k: a non-empty answer is read leniently
// into the surface's depth; `cell` takes the answer as typed. False when the
// box was cancelled or answered empty (the stored depth stays).
bool ask_depth(State& st, int k, const std::string& prompt, const std::string& title, std::string& cell);

// The two rules of derivation. After a depth asked by a table's refresh the
// surface is derived at once only below a grid-file surface; after a depth
// entered with the Change button, below a grid-file or a constant-depth
// surface. Any other surface is derived when the surfaces are rebuilt.
enum class DepthSource { Refresh, ChangeButton };
// Elevation(k) = elevation(above) - depth(k) at every grid node when the
// surface above qualifies; true when it did.
bool derive_below(State& st, int k, int above, DepthSource source);

}  // namespace vek
