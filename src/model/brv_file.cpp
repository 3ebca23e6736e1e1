// The older single-file project layout (.BRV): read and converted to the current
// project model. It stores the grid by its first Y and two spacings, no surface
// input methods, only the strength values of each material's own type, and
// several groups the current model has no use for, which are read and dropped.
#include <algorithm>

#include "model/data_file.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_file_parts.h"
#include "model/state.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/textfile.h"

namespace vek {

namespace {

using namespace project_file;

// The most entries of the dropped table and lists.
constexpr int kMaxDroppedEntries = 10;

// Refuses the spacing of a grid of more than one line along an axis unless it
// is above 0, naming the value and its line.
void check_spacing(float spacing, int lines, const char* axis, const char* line_name, int line,
                   const std::string& source) {
    if (lines <= 1 || spacing > 0.0f) return;
    std::string text = "Invalid procedure call or argument: the grid spacing along " + std::string(axis) + " on line " +
                       std::to_string(line);
    if (!source.empty()) text += " of " + source;
    text += " is " + exact_plain_text(spacing) + ", where a grid of " + std::to_string(lines) + " " + line_name +
            " needs a spacing above 0";
    throw FileFormatError(file_error_number::kInvalidArgument, text, line);
}

// Reads the whole older file into the stage and converts it there.
void parse_brv_file(TextReader& r, ModelState& f, const std::string& source) {
    read_titles(r, f);

    skip_item(r);
    skip_item(r);
    const bool extra_list = r.read_int16("the section list flag") == -1;

    skip_item(r);
    f.axisymmetric_axis_x = r.read_float("the X of the axis");
    f.axisymmetric_axis_y = r.read_float("the Y of the axis");

    const int ns = read_layer_counts(r, f, source);

    f.grid_ymin = r.read_float("the first Y of the grid");
    skip_item(r);
    const int dy_line = r.line_number();
    f.grid_dy = r.read_float("the grid spacing along Y");
    skip_item(r);
    const int dx_line = r.line_number();
    f.grid_dx = r.read_float("the grid spacing along X");

    read_grid_counts(r, f, source);
    // A grid of several lines along a direction steps forward along it: the
    // extents, areas, weights and volumes all follow from the spacing.
    check_spacing(f.grid_dx, f.grid_rows, "X", "rows", dx_line, source);
    check_spacing(f.grid_dy, f.grid_cols, "Y", "columns", dy_line, source);

    skip_item(r);
    skip_item(r);

    for (int m = 1; m <= f.material_count; ++m) read_material(r, f, m, MaterialLayout::OlderFile, source);

    // With the flag set, every section holds one list more after the sliding
    // surface; it is kept in the section arrays where they have room for it.
    read_sections(r, f, extra_list ? ns + 1 : ns, source);

    f.tension_crack_y = r.read_float("the tension crack Y");
    f.ellipsoid_aspect_ratio = r.read_float("the ellipsoid aspect ratio");
    f.ellipsoid_centre_x = r.read_float("the ellipsoid centre X");
    f.ellipsoid_centre_y = r.read_float("the ellipsoid centre Y");
    f.ellipsoid_centre_z = r.read_float("the ellipsoid centre Z");
    f.tangent_plane_elevation = r.read_float("the tangent plane elevation");

    f.earthquake_acceleration = r.read_float("the earthquake acceleration");
    f.external_force_count =
        static_cast<std::int16_t>(read_count(r, "the number of external forces", 0, file_limits::kForces, source));
    (void)r.read_text();
    (void)r.read_text();
    read_forces(r, f);

    skip_item(r);
    f.plane_count =
        static_cast<std::int16_t>(read_count(r, "the number of wedge planes", 0, file_limits::kPlanes, source));
    int line = r.line_number();
    const int table = r.read_int16("a number of table entries");
    check_count(std::max(table, 0), 0, kMaxDroppedEntries, "the number of table entries", line, source);
    read_planes(r, f);

    (void)r.read_text();
    for (int e = 1; e <= table; ++e) {
        for (int v = 0; v < 4; ++v) (void)r.read_float("a table value");
        (void)r.read_int16("a table value");
    }

    for (int i = 0; i < 7; ++i) skip_item(r);
    line = r.line_number();
    int first_list = r.read_int16("a list length");
    const int second_list = r.read_int16("a list length");
    if (first_list == 0) first_list = 2;
    check_count(std::max(first_list, 0), 0, kMaxDroppedEntries, "the length of a list", line, source);
    check_count(std::max(second_list, 0), 0, kMaxDroppedEntries, "the length of a list", line, source);
    for (int i = 1; i <= first_list; ++i) (void)r.read_float("a list value");
    for (int i = 1; i <= second_list; ++i) (void)r.read_float("a list value");

    for (int i = 0; i < 5; ++i) skip_item(r);

    // The sliding surface takes the ground line on every section where it has no
    // points of its own.
    const int ground = f.layer_count;
    for (int s = 1; s <= f.section_count; ++s) {
        if (f.section_point_count(s, ns) != 0) continue;
        const int n = f.section_point_count(s, ground);
        f.section_point_count(s, ns) = static_cast<std::int16_t>(n);
        for (int p = 1; p <= n; ++p) {
            f.section_point_y(s, p, ns) = f.section_point_y(s, p, ground);
            f.section_point_z(s, p, ns) = f.section_point_z(s, p, ground);
        }
    }

    // Extents from the first Y and the spacings; a single row or column has the
    // spacing 1.0, as every grid of one line does.
    f.grid_xmin = 0;
    f.grid_xmax = static_cast<float>(f.grid_rows - 1) * f.grid_dx;
    f.grid_ymax = static_cast<float>(f.grid_cols - 1) * f.grid_dy + f.grid_ymin;
    if (f.grid_rows == 1) f.grid_dx = 1.0f;
    if (f.grid_cols == 1) f.grid_dy = 1.0f;
}

void commit_brv_file(State& st, const ModelState& f, int lists, const std::string& source) {
    commit_grid(st, f.grid_rows, f.grid_cols, f.surface_count, source);
    commit_heading(st, f);
    commit_materials(st, f, f.material_count);
    commit_sections(st, f, f.section_count, lists);

    st.tension_crack_y = f.tension_crack_y;
    st.ellipsoid_aspect_ratio = f.ellipsoid_aspect_ratio;
    st.ellipsoid_centre_x = f.ellipsoid_centre_x;
    st.ellipsoid_centre_y = f.ellipsoid_centre_y;
    st.ellipsoid_centre_z = f.ellipsoid_centre_z;
    st.tangent_plane_elevation = f.tangent_plane_elevation;
    st.earthquake_acceleration = f.earthquake_acceleration;
    commit_forces(st, f);
    commit_planes(st, f);
}

}  // namespace

FileStatus read_brv_file(State& st, const std::filesystem::path& path) {
    auto& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    const FileStatus status = read_staged(path, parse_brv_file, [&](const ModelState& f, const std::string& source) {
        // The list after the sliding surface, when the file has one, is kept
        // where the section arrays have room for it.
        commit_brv_file(st, f, std::min(f.surface_count + 1, file_limits::kSurfaces), source);
    });
    if (status.ok()) {
        auto& window = main_window_or_silent(st.services.main_window);
        window.set_solve_menu_enabled(false);
        for (int k = 1; k <= st.surface_count; ++k) st.surface_input_method(k) = kInputCrossSections;
        interpolate_surfaces_from_sections(st, st.surface_count);
        window.set_data_menus_enabled(true);
        window.update_3d_menus();
    }
    pointer.restore();
    return status;
}

}  // namespace vek
