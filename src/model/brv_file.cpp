// The older single-file project layout (.BRV): read and converted to the current
// project model. It stores the grid by its first Y and two spacings, no surface
// input methods, only the strength values of each material's own type, and
// several groups the current model has no use for, which are read and dropped.
#include <algorithm>
#include <new>

#include "model/data_file.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_file_parts.h"
#include "model/state.h"
#include "platform/pointer.h"
#include "platform/textfile.h"

namespace vek {

namespace {

using namespace project_file;

// The most entries of the dropped table and lists.
constexpr int kMaxDroppedEntries = 10;

// Reads the whole older file into the stage and converts it there.
void parse_brv_file(TextReader& r, ModelState& f, const std::string& source) {
    f.project_title = r.read_line("the project title");
    f.data_set_title = r.read_line("the data set title");
    f.input_by = r.read_line("the name of the author");

    skip_item(r);
    skip_item(r);
    const bool extra_list = r.read_int16("the section list flag") == -1;

    skip_item(r);
    f.axisymmetric_axis_x = r.read_float("the X of the axis");
    f.axisymmetric_axis_y = r.read_float("the Y of the axis");

    f.water_unit_weight = r.read_float("the unit weight of water");
    int line = r.line_number();
    f.layer_count = r.read_int16("the number of layers");
    f.piezo_surface_count = r.read_int16("the number of piezometric surfaces");
    f.discontinuity_count = r.read_int16("the number of discontinuities");
    const int ns = check_layer_counts(f.layer_count, f.piezo_surface_count, f.discontinuity_count, line, source);
    f.layer_piezo_count = static_cast<std::int16_t>(f.layer_count + f.piezo_surface_count);
    f.surface_count = static_cast<std::int16_t>(ns);
    f.material_count = static_cast<std::int16_t>(f.layer_count + f.discontinuity_count);

    f.grid_ymin = r.read_float("the first Y of the grid");
    skip_item(r);
    f.grid_dy = r.read_float("the grid spacing along Y");
    skip_item(r);
    f.grid_dx = r.read_float("the grid spacing along X");

    line = r.line_number();
    f.grid_cols = r.read_int16("the number of grid columns");
    f.grid_rows = r.read_int16("the number of grid rows");
    f.section_count = r.read_int16("the number of cross-sections");
    check_grid_counts(f.grid_cols, f.grid_rows, f.section_count, line, source);

    skip_item(r);
    skip_item(r);

    for (int m = 1; m <= f.material_count; ++m) {
        f.material_names(m) = r.read_line("the name of a material");
        f.material_unit_weight(m) = r.read_float("a unit weight");
        f.material_type(m) = r.read_int16("a material type");
        if (f.material_type(m) == 3) {
            f.material_coefficient_a(m) = r.read_float("coefficient A");
            f.material_coefficient_b(m) = r.read_float("coefficient B");
            f.material_uniaxial_strength(m) = r.read_float("a uniaxial strength");
            f.material_coefficient_d(m) = r.read_float("coefficient D");
        } else {
            f.material_cohesion(m) = r.read_float("a cohesion");
            f.material_cohesion_vertical(m) = r.read_float("a cohesion");
            f.material_friction_angle(m) = r.read_float("a friction angle");
            f.material_friction_angle_vertical(m) = r.read_float("a friction angle");
        }
        f.material_pore_pressure(m) = r.read_float("a pore pressure");
        f.material_bbar(m) = r.read_float("a B bar coefficient");
    }

    // With the flag set, every section holds one list more after the sliding
    // surface; it is kept in the section arrays where they have room for it.
    const int lists = extra_list ? ns + 1 : ns;
    for (int s = 1; s <= f.section_count; ++s) {
        f.section_x(s) = r.read_float("the X of a cross-section");
        for (int k = 1; k <= lists; ++k) {
            line = r.line_number();
            const int n = r.read_int16("a number of points");
            check_count(n, 0, file_limits::kLinePoints,
                        "the number of points of surface " + std::to_string(k) + " on section " + std::to_string(s),
                        line, source);
            const bool kept = k <= file_limits::kSurfaces;
            if (kept) f.section_point_count(s, k) = static_cast<std::int16_t>(n);
            for (int p = 1; p <= n; ++p) {
                const float y = r.read_float("the Y of a point");
                const float z = r.read_float("the Z of a point");
                if (kept) {
                    f.section_point_y(s, p, k) = y;
                    f.section_point_z(s, p, k) = z;
                }
            }
        }
    }

    f.tension_crack_y = r.read_float("the tension crack Y");
    f.ellipsoid_aspect_ratio = r.read_float("the ellipsoid aspect ratio");
    f.ellipsoid_centre_x = r.read_float("the ellipsoid centre X");
    f.ellipsoid_centre_y = r.read_float("the ellipsoid centre Y");
    f.ellipsoid_centre_z = r.read_float("the ellipsoid centre Z");
    f.tangent_plane_elevation = r.read_float("the tangent plane elevation");

    f.earthquake_acceleration = r.read_float("the earthquake acceleration");
    line = r.line_number();
    f.external_force_count = r.read_int16("the number of external forces");
    check_count(f.external_force_count, 0, file_limits::kForces, "the number of external forces", line, source);
    (void)r.read_text();
    (void)r.read_text();
    for (int k = 1; k <= f.external_force_count; ++k) {
        f.external_force_horizontal_component(k) = r.read_float("an external force value");
        f.external_force_vertical_component(k) = r.read_float("an external force value");
        f.external_force_point_x(k) = r.read_float("an external force value");
        f.external_force_point_y(k) = r.read_float("an external force value");
        f.external_force_point_z(k) = r.read_float("an external force value");
    }

    skip_item(r);
    line = r.line_number();
    f.plane_count = r.read_int16("the number of wedge planes");
    check_count(f.plane_count, 0, file_limits::kPlanes, "the number of wedge planes", line, source);
    line = r.line_number();
    const int table = r.read_int16("a number of table entries");
    check_count(std::max(table, 0), 0, kMaxDroppedEntries, "the number of table entries", line, source);
    for (int n = 1; n <= f.plane_count; ++n) {
        f.plane_x(n) = r.read_float("a wedge plane value");
        f.plane_y(n) = r.read_float("a wedge plane value");
        f.plane_z(n) = r.read_float("a wedge plane value");
        f.plane_discontinuity(n) = r.read_float("a wedge plane value");
        f.plane_dip(n) = r.read_float("a wedge plane value");
        f.plane_dip_direction(n) = r.read_float("a wedge plane value");
    }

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

    st.project_title = f.project_title;
    st.data_set_title = f.data_set_title;
    st.input_by = f.input_by;
    st.axisymmetric_axis_x = f.axisymmetric_axis_x;
    st.axisymmetric_axis_y = f.axisymmetric_axis_y;
    st.water_unit_weight = f.water_unit_weight;
    st.layer_count = f.layer_count;
    st.piezo_surface_count = f.piezo_surface_count;
    st.discontinuity_count = f.discontinuity_count;
    st.layer_piezo_count = f.layer_piezo_count;
    st.material_count = f.material_count;
    st.grid_ymin = f.grid_ymin;
    st.grid_ymax = f.grid_ymax;
    st.grid_xmin = f.grid_xmin;
    st.grid_xmax = f.grid_xmax;
    st.grid_dx = f.grid_dx;
    st.grid_dy = f.grid_dy;
    st.section_count = f.section_count;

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
    FileStatus status;
    try {
        TextReader r = TextReader::open(path);
        const std::string source = path.filename().string();
        auto stage = new_stage();
        parse_brv_file(r, *stage, source);
        // The list after the sliding surface, when the file has one, is kept
        // where the section arrays have room for it.
        commit_brv_file(st, *stage, std::min(stage->surface_count + 1, file_limits::kSurfaces), source);
    } catch (const RunTimeError& e) {
        status = {e.number(), e.what()};
    } catch (const std::bad_alloc&) {
        status = {file_error_number::kOutOfMemory, "Out of memory"};
    }
    if (status.ok()) {
        auto& window = main_window_or_silent(st.services.main_window);
        window.set_solve_menu_enabled(false);
        for (int k = 1; k <= st.surface_count; ++k) {
            st.surface_input_method(k) = 0;
            interpolate_surface_from_sections(st, k);
        }
        window.set_data_menus_enabled(true);
        window.update_3d_menus();
    }
    pointer.restore();
    return status;
}

}  // namespace vek
