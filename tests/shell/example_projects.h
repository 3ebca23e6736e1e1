#pragma once
// The example projects of examples/, as a user enters them after File > New:
// control parameters, materials, layer and piezometric surfaces by their lines
// on the cross-sections, the sliding-surface set-up; then saved as File > Save
// writes them. The general-surface example also has its sliding surface
// exported as a grid file (Graphics > Export > Isometry .GRD File), which the
// project then names.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/rebuild.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "render/exports.h"

namespace vek::examples {

struct ExampleMaterial {
    const char* name;
    float unit_weight, cohesion, friction_angle;
    float pore_pressure;  // a pore-pressure ratio, or minus the piezometric surface
};

// File > New, then the control parameters: titles, unit weight of water, the
// counts and the grid, and the cross-sections at `sections`.
inline std::unique_ptr<State> new_project(const char* project, const char* data_set, float water, int layers,
                                          int piezos, const test::GridSpec& g, std::vector<float> sections) {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    clear_data_set(*st);
    st->project_title = project;
    st->data_set_title = data_set;
    st->input_by = "BREVA-W examples";
    st->water_unit_weight = water;
    st->layer_count = static_cast<std::int16_t>(layers);
    st->piezo_surface_count = static_cast<std::int16_t>(piezos);
    st->discontinuity_count = 0;
    derive_counts(*st);
    test::set_grid(*st, g);
    st->interpolation_method = 1;
    st->section_count = static_cast<std::int16_t>(sections.size());
    for (std::size_t s = 0; s < sections.size(); ++s) st->section_x(static_cast<int>(s) + 1) = sections[s];
    for (int k = 1; k <= st->surface_count; ++k) {
        st->surface_input_method(k) = kInputCrossSections;
        st->surface_grd_file(k) = "*.GRD";
    }
    return st;
}

// Material m (Coulomb) as the material editor takes it.
inline void set_material(State& st, int m, const ExampleMaterial& e) {
    st.material_names(m) = e.name;
    st.material_type(m) = kCoulomb;
    st.material_unit_weight(m) = e.unit_weight;
    st.material_cohesion(m) = e.cohesion;
    st.material_cohesion_vertical(m) = e.cohesion;
    st.material_friction_angle(m) = e.friction_angle;
    st.material_friction_angle_vertical(m) = e.friction_angle;
    st.material_pore_pressure(m) = e.pore_pressure;
}

// The single ellipsoid: centre, tangent plane and aspect ratio (the radius is
// the centre's height above the tangent plane).
inline void set_ellipsoid(State& st, float x, float y, float z, float tangent, float aspect) {
    st.ellipsoid_centre_x = x;
    st.ellipsoid_centre_y = y;
    st.ellipsoid_centre_z = z;
    st.tangent_plane_elevation = tangent;
    st.ellipsoid_aspect_ratio = aspect;
    st.ellipsoid_radius = z - tangent;
}

// ---- the examples ---------------------------------------------------------------

// A two-dimensional slope: the 2:1 slope of Fredlund and Krahn (1977), 40 ft
// high, in feet and pounds, one homogeneous layer (120 pcf, c' 600 psf, phi'
// 20 degrees) without water, and their circle of radius 80 ft, drawn so that
// the slope faces -Y. One grid row of 341 columns, 0.5 ft apart.
inline std::unique_ptr<State> slope_2d() {
    auto st = new_project("Two-dimensional slope", "2:1 slope, Fredlund and Krahn (1977), dry", 62.4f, 1, 0,
                          test::GridSpec{1, 341, 0, 0, 0, 170}, {0});
    set_material(*st, 1, {"Silty clay", 120, 600, 20, 0});
    test::set_line(*st, 1, 1, {{0, 20}, {30, 20}, {110, 60}, {170, 60}});
    set_ellipsoid(*st, 0, 50, 90, 10, 1);
    return st;
}

// A three-dimensional slope of two layers with a piezometric surface: a 10 m
// cutting whose face is steeper in the middle (X = 30) than at its ends (X = 0
// and 60), silty sand over clay, both under the water table, and an ellipsoid
// half again as long along X as across.
inline std::unique_ptr<State> slope_3d_layers() {
    auto st = new_project("Three-dimensional slope", "Cutting, sand over clay, water table", 9.81f, 2, 1,
                          test::GridSpec{61, 81, 0, 60, 0, 80}, {0, 30, 60});
    set_material(*st, 1, {"Clay", 20, 12, 22, -1});
    set_material(*st, 2, {"Silty sand", 19, 4, 32, -1});
    for (int s = 1; s <= 3; ++s) {
        test::set_line(*st, s, 1, {{0, -2}, {30, -2}, {80, 4}});         // top of the clay
        test::set_line(*st, s, 3, {{0, 0}, {20, 0}, {50, 6}, {80, 7}});  // water table
    }
    test::set_line(*st, 1, 2, {{0, 0}, {20, 0}, {44, 10}, {80, 10}});  // ground: a 2.4:1 face at the ends
    test::set_line(*st, 2, 2, {{0, 0}, {20, 0}, {36, 10}, {80, 10}});  // and 1.6:1 in the middle
    test::set_line(*st, 3, 2, {{0, 0}, {20, 0}, {44, 10}, {80, 10}});
    set_ellipsoid(*st, 30, 22, 24, -3, 1.5f);
    return st;
}

// A project with the searches set up: a homogeneous 10 m slope of 2:1 whose
// face steepens to 1.5:1 in the middle (X = 30), dry, with the grid search's
// box of 5 x 5 centres and the automatic search's start around the stored
// ellipsoid.
inline std::unique_ptr<State> search_3d() {
    auto st = new_project("Search", "Homogeneous slope, grid and automatic search", 9.81f, 1, 0,
                          test::GridSpec{61, 61, 0, 60, 0, 60}, {0, 30, 60});
    set_material(*st, 1, {"Sandy clay", 19, 10, 25, 0});
    test::set_line(*st, 1, 1, {{0, 0}, {15, 0}, {35, 10}, {60, 10}});
    test::set_line(*st, 2, 1, {{0, 0}, {15, 0}, {30, 10}, {60, 10}});
    test::set_line(*st, 3, 1, {{0, 0}, {15, 0}, {35, 10}, {60, 10}});
    set_ellipsoid(*st, 30, 18, 22, -1, 1.2f);
    st->grid_search_upper_left_y = 12;
    st->grid_search_upper_left_z = 28;
    st->grid_search_lower_right_y = 24;
    st->grid_search_lower_right_z = 16;
    st->grid_search_tangent_spacing = 1;
    st->grid_search_points_y = 5;
    st->grid_search_points_z = 5;
    st->auto_search_start_y = 18;
    st->auto_search_start_z = 22;
    st->auto_search_centre_spacing = 2;
    st->auto_search_tangent_spacing = 1;
    return st;
}

// A general sliding surface from a grid file: a 10 m slope of 2:1 in silty
// clay, and a translational slide drawn on four cross-sections (a flat base
// 1.5 m below the toe, a steep back scarp behind the crest; nothing at the
// end sections), exported as general-surface.GRD, which the project names
// without a folder.
inline std::unique_ptr<State> general_surface() {
    auto st = new_project("General surface", "Translational slide from a grid file", 9.81f, 1, 0,
                          test::GridSpec{41, 61, 0, 40, 0, 60}, {0, 15, 25, 40});
    set_material(*st, 1, {"Silty clay", 19, 8, 24, 0});
    const int ns = st->surface_count;
    for (int s = 1; s <= 4; ++s) {
        test::set_line(*st, s, 1, {{0, 0}, {16, 0}, {36, 10}, {60, 10}});
        if (s == 1 || s == 4) test::set_line(*st, s, ns, {{0, 0}, {16, 0}, {36, 10}, {60, 10}});
        else test::set_line(*st, s, ns, {{0, 0}, {10, 0}, {18, -1.5f}, {30, -1.5f}, {38, 3}, {44, 10}, {60, 10}});
    }
    set_ellipsoid(*st, 20, 20, 24, -1, 1);
    return st;
}

inline constexpr const char* kGeneralSurfaceGrid = "general-surface.GRD";

// Writes an example into `folder` as File > Save does; the general-surface
// example first exports its sliding surface, interpolated from its lines, and
// names the grid file. Throws when a file cannot be written.
inline void save_example(State& st, const std::filesystem::path& folder, const std::string& file) {
    if (file == "general-surface.VEK") {
        const int ns = st.surface_count;
        rebuild_all_surfaces(st);
        export_surface_grd(st, ns, (folder / kGeneralSurfaceGrid).string());
        st.surface_input_method(ns) = kInputGridFile;
        st.surface_grd_file(ns) = kGeneralSurfaceGrid;
    }
    const FileStatus status = write_data_file(st, folder / file);
    if (!status.ok()) throw std::runtime_error(file + ": " + status.message());
}

// The projects in examples/, by file name, and the files each writes.
struct Example {
    const char* file;
    std::unique_ptr<State> (*make)();
    std::vector<std::string> files;
};

inline const std::vector<Example>& example_projects() {
    static const std::vector<Example> list = {
        {"slope-2d.VEK", slope_2d, {"slope-2d.VEK"}},
        {"slope-3d-layers.VEK", slope_3d_layers, {"slope-3d-layers.VEK"}},
        {"search-3d.VEK", search_3d, {"search-3d.VEK"}},
        {"general-surface.VEK", general_surface, {"general-surface.VEK", kGeneralSurfaceGrid}},
    };
    return list;
}

}  // namespace vek::examples
