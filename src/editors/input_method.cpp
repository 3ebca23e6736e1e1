/*
 * Turns a surface's stored input method into what a table row shows, and stores what the user
 * gives through the dialog service. show_surface_method only reads the project. ask_grid_file
 * stores the chosen name and reads the file at once, while ask_depth stores only the depth.
 * derive_below then writes a surface's elevations from the surface above it, using that stored
 * depth.
 */
#include "editors/input_method.h"

#include "model/project_holds.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "shell/grid_file_commands.h"

namespace vek {

using namespace input_method;

std::string depth_cell_text(float depth) {
    const std::string text = exact_number_text(depth);
    // Any text that reads as 0 leaves the cell empty: a depth of 0 shows "", while a depth of -4.5
    // shows its exact text.
    return lenient_value(text) == 0 ? std::string() : text;
}

void show_surface_method(const State& st, int k, SurfaceRow& row) {
    const int method = st.surface_input_method(k);
    // A stored code outside the list shows as cross-section based; the stored code itself is left
    // unchanged.
    row.method = method >= kCrossSections && method <= kConstantDepth ? method : kCrossSections;
    row.file_applies = row.method == kGridFile;
    row.depth_applies = row.method == kConstantDepth;
    row.change_visible = row.method != kCrossSections;
    row.file = row.file_applies ? st.surface_grd_file(k) : std::string();
    row.depth = row.depth_applies ? depth_cell_text(st.surface_depth(k)) : std::string();
}

bool names_grid_file(const std::string& name) { return !name.empty() && name != kNoGridFileName; }

bool ask_grid_file(State& st, int k) {
    // A file read into the sliding surface's slot replaces the sliding surface.
    if (k == st.surface_count && !may_change(st, kEditProject | kSlidingSurface)) return false;
    FileDialogRequest request;
    request.filter = kGridFileFilter;
    request.must_exist = true;
    const std::optional<std::string> name = dialogs_or_silent(st.services.dialogs).open_file(request);
    // A cancelled dialog or an empty name stores nothing and returns false, so the slot keeps its
    // file name and its surface.
    if (!name || name->empty()) return false;
    st.surface_grd_file(k) = *name;
    // The sliding surface no longer holds the surface of the file it names.
    if (k == st.surface_count) st.sliding_surface_from_grid_file = kFalse;
    // The name stays stored even when the read is declined or fails.
    read_grd_file(st, st.surface_grd_file(k), k);
    // True once a name was chosen, whether or not the read succeeded.
    return true;
}

bool ask_depth(State& st, int k, const std::string& prompt, const std::string& title, std::string& cell) {
    const std::optional<std::string> answer = dialogs_or_silent(st.services.dialogs).input(prompt, title);
    if (!answer || answer->empty()) return false;
    // The cell keeps the answer as typed, and the depth is its lenient reading: "-4.5" stores
    // -4.5.
    cell = *answer;
    st.surface_depth(k) = static_cast<float>(lenient_value(cell));
    return true;
}

bool derive_below(State& st, int k, int above, DepthSource source) {
    // Only an existing surface 1..surface_count can be derived from.
    if (above < 1 || above > st.surface_count) return false;
    const int method = st.surface_input_method(above);
    const bool qualifies = method == kGridFile || (source == DepthSource::ChangeButton && method == kConstantDepth);
    // The elevation grid must already be allocated; an empty grid derives nothing.
    if (!qualifies || st.surface_elevation.empty()) return false;
    const float depth = st.surface_depth(k);
    for (int i = 1; i <= st.grid_rows; ++i) {
        const float* z_above = st.surface_elevation.row(above, i);
        float* z = st.surface_elevation.row(k, i);
        // Nodes are 1-based. An elevation of 120 above with a depth of 5 gives 115; a negative
        // depth lifts the surface.
        for (int j = 1; j <= st.grid_cols; ++j) z[j] = z_above[j] - depth;
    }
    return true;
}

}  // namespace vek
