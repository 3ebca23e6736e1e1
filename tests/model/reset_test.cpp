/*
 * Checks the model's reset routines: clear_data_set, set_default_data and the grid allocators
 * allocate_grid_arrays and allocate_grid_arrays_checked. Each test takes a fresh default State and
 * often loads it with fill_project. It then runs one routine and compares fields with
 * expect_default_project or with the values it set. Together the tests fix which values a reset
 * clears (entries up to the counts it finds) and which it keeps (file, settings, colours, message
 * texts and history). They also fix how the grid arrays are sized and laid out from grid_rows,
 * grid_cols and surface_count. A RecordedMainWindow and a MessageRecorder set on st->services
 * capture the menu change and the allocation message.
 */
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_file_fixtures.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "support/message_recorder.h"

namespace vek {
namespace {

// Each test gets its own State from the shared fixture, so no test sees another's changes;
// expect_default_project describes what this start-up project must hold.
std::unique_ptr<State> started() { return test::default_project(); }

// The default project as the defaults describe it, checked field by field.
void expect_default_project(const State& st) {
    // The counts derive from each other: layer_piezo_count is layers plus piezometric surfaces (1
    // + 0), surface_count adds one (2), and material_count is layers plus discontinuities (1 + 0).
    EXPECT_EQ(st.layer_count, 1);
    EXPECT_EQ(st.piezo_surface_count, 0);
    EXPECT_EQ(st.discontinuity_count, 0);
    EXPECT_EQ(st.material_count, 1);
    EXPECT_EQ(st.layer_piezo_count, 1);
    EXPECT_EQ(st.surface_count, 2);
    EXPECT_EQ(st.max_materials, 50);
    EXPECT_EQ(st.max_sections, 25);
    EXPECT_EQ(st.max_line_points, 50);
    EXPECT_EQ(st.max_external_forces, 100);
    EXPECT_EQ(st.max_wedge_planes, 10);

    // Rows and columns count grid nodes, not cells, which is why the spacing checked below divides
    // the 100-unit span by one less than 50.
    EXPECT_EQ(st.grid_rows, 50);
    EXPECT_EQ(st.grid_cols, 50);
    EXPECT_EQ(st.grid_xmin, 0.0f);
    EXPECT_EQ(st.grid_xmax, 100.0f);
    EXPECT_EQ(st.grid_ymin, 0.0f);
    EXPECT_EQ(st.grid_ymax, 100.0f);
    // 100 / 49 = 2.04081632..., held as a 4-byte float.
    EXPECT_NEAR(st.grid_dx, 2.0408163, 1e-6);
    EXPECT_NEAR(st.grid_dy, 2.0408163, 1e-6);
    EXPECT_EQ(st.base_z, 0.0f);
    // The default unit weight of water is 9.81, and the Reset tests expect it back even after a
    // project set 62.4.
    EXPECT_EQ(st.water_unit_weight, 9.81f);
    EXPECT_EQ(st.earthquake_acceleration, 0.0f);
    EXPECT_EQ(st.interpolation_method, 1);
    EXPECT_EQ(st.axisymmetric_axis_x, 0.0f);
    EXPECT_EQ(st.axisymmetric_axis_y, 0.0f);
    // 3.14 / 180 = 0.0174444...
    EXPECT_NEAR(st.deg_to_rad, 0.017444444, 1e-9);
    EXPECT_EQ(st.rotation_angle, 0.0f);

    EXPECT_EQ(st.project_title, "Project Title");
    EXPECT_EQ(st.data_set_title, "Data Set Title");
    EXPECT_EQ(st.input_by, "Name");

    // The two default sections sit at the ends of the default X range, 0 and 100, and carry no
    // points on either surface.
    EXPECT_EQ(st.section_count, 2);
    EXPECT_EQ(st.section_x(1), 0.0f);
    EXPECT_EQ(st.section_x(2), 100.0f);
    for (int s = 1; s <= 2; ++s)
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(st.section_point_count(s, k), 0) << s << "," << k;

    EXPECT_EQ(st.material_names(1), "Material Name");
    EXPECT_EQ(st.material_type(1), kCoulomb);
    EXPECT_EQ(st.surface_input_method(1), kInputCrossSections);

    EXPECT_EQ(st.ellipsoid_aspect_ratio, 1.0f);
    EXPECT_EQ(st.vertical_exaggeration, 1.0f);
    EXPECT_EQ(st.isometry_angle, 30.0f);
    EXPECT_EQ(st.current_section, 1);
    EXPECT_EQ(st.tension_crack_mode, kCrackNone);
    EXPECT_EQ(st.external_force_count, 0);
    EXPECT_EQ(st.plane_count, 0);

    // Grid arrays for 50 x 50 nodes and the surfaces 0..NS+1, all 0.
    EXPECT_EQ(st.surface_elevation.rows(), 50);
    EXPECT_EQ(st.surface_elevation.cols(), 50);
    EXPECT_EQ(st.surface_elevation.surfaces(), 3);
    EXPECT_EQ(st.col_local_fs.rows(), 50);
    EXPECT_EQ(st.col_base_dip_cosine.cols(), 50);
    // Row arrays hold rows + 1 entries, 50 + 1 = 51, for indexes 0..50.
    EXPECT_EQ(st.row_balance_coefficient.size(), 51u);
    // ASSERT_EQ leaves this function at the first non-zero node, so a dirty grid gives one failure
    // instead of up to 4 x 51 x 51 = 10404.
    for (int k = 0; k <= 3; ++k)
        for (int i = 0; i <= 50; ++i)
            for (int j = 0; j <= 50; ++j) ASSERT_EQ(st.surface_elevation(i, j, k), 0.0f);
}

// A project that uses much of the state, with counts well above the defaults.
void fill_project(State& st) {
    // The counts keep the derived sums: 3 layers + 1 piezometric surface = 4, plus one gives 5
    // surfaces, and 3 layers + 2 discontinuities give 5 materials.
    st.layer_count = 3;
    st.piezo_surface_count = 1;
    st.discontinuity_count = 2;
    st.material_count = 5;
    st.layer_piezo_count = 4;
    st.surface_count = 5;
    st.water_unit_weight = 62.4f;
    st.grid_rows = 7;
    st.grid_cols = 9;
    st.grid_xmin = 10;
    st.grid_xmax = 40;
    st.grid_ymin = -5;
    st.grid_ymax = 75;
    st.grid_dx = 5;
    st.grid_dy = 10;
    st.base_z = -20;
    st.interpolation_method = 3;
    st.axisymmetric_axis_x = 3;
    st.axisymmetric_axis_y = 4;
    st.earthquake_acceleration = 0.15f;
    st.project_title = "Dam, east abutment";
    st.data_set_title = "Case 2";
    st.input_by = "J. Doe";
    st.isometry_angle = 45;
    st.vertical_exaggeration = 2;
    st.current_section = 3;
    st.rotation_angle = 12;
    for (int m = 1; m <= 5; ++m) {
        st.material_names(m) = "Clay " + std::to_string(m);
        st.material_type(m) = static_cast<std::int16_t>(m);  // one of each type
        st.material_unit_weight(m) = 18;
        st.material_cohesion(m) = 5;
        st.material_cohesion_vertical(m) = 6;
        // Material 4 gets a friction angle of 90, the value the strength test below gives every
        // material of the hard-layer type.
        st.material_friction_angle(m) = m == 4 ? 90.0f : 30.0f;
        st.material_friction_angle_vertical(m) = 31;
        st.material_coefficient_a(m) = 1;
        st.material_coefficient_b(m) = 2;
        st.material_uniaxial_strength(m) = 3;
        st.material_coefficient_d(m) = 4;
        st.material_pore_pressure(m) = -1;
        st.material_bbar(m) = 0.5f;
    }
    st.section_count = 3;
    for (int s = 1; s <= 3; ++s) {
        // Sections at X 10, 20 and 30 have two points on each of the five surfaces: Y is the point
        // number and Z the surface number, all non-zero so that clearing shows.
        st.section_x(s) = 10.0f * static_cast<float>(s);
        for (int k = 1; k <= 5; ++k) {
            st.section_point_count(s, k) = 2;
            for (int p = 1; p <= 2; ++p) {
                st.section_point_y(s, p, k) = static_cast<float>(p);
                st.section_point_z(s, p, k) = static_cast<float>(k);
            }
        }
    }
    for (int k = 1; k <= 5; ++k) {
        st.surface_input_method(k) = kInputGridFile;
        st.surface_depth(k) = 2;
        st.surface_grd_file(k) = "s.grd";
    }
    st.tension_crack_mode = kCrackByDepth;
    st.tension_crack_y = 1;
    st.tension_crack_depth = 2;
    st.tension_crack_water_percent = 50;
    st.ellipsoid_centre_x = 1;
    st.ellipsoid_centre_y = 2;
    st.ellipsoid_centre_z = 3;
    st.tangent_plane_elevation = 4;
    st.ellipsoid_aspect_ratio = 5;
    st.ellipsoid_radius = 6;
    st.external_force_count = 2;
    for (int f = 1; f <= 2; ++f) {
        st.external_force_horizontal_component(f) = 1;
        st.external_force_vertical_component(f) = 2;
        st.external_force_point_x(f) = 3;
        st.external_force_point_y(f) = 4;
        st.external_force_point_z(f) = 5;
        // The skip flags are set to 1 so the reset test can show that they survive while the force
        // values beside them are cleared.
        st.external_force_vertical_skipped(f) = 1;
    }
    st.plane_count = 2;
    for (int n = 1; n <= 2; ++n) {
        st.plane_x(n) = 1;
        st.plane_y(n) = 2;
        st.plane_z(n) = 3;
        st.plane_discontinuity(n) = 1;
        st.plane_dip(n) = 40;
        st.plane_dip_direction(n) = 10;
    }
    st.trial_centre_x = 1;
    st.trial_centre_y = 2;
    st.trial_centre_z = 3;
    st.trial_aspect_ratio = 4;
    st.lateral_balancing = 1;
    st.slide_weight = 100;
    st.sliding_surface_area = 10;
    st.slide_volume = 5;
    st.active_column_count = 20;
    st.unbalanced_lateral_force = 3;
    st.moment_centre_y = 7;
    st.moment_centre_z = 8;
    st.solution_message_count = 2;
    st.input_error_count = 1;
    st.grid_search_upper_left_y = 1;
    st.grid_search_upper_left_z = 2;
    st.grid_search_lower_right_y = 3;
    st.grid_search_lower_right_z = 4;
    st.grid_search_tangent_spacing = 5;
    st.grid_search_points_y = 6;
    st.grid_search_points_z = 7;
    st.common_point_y = 8;
    st.common_point_z = 9;
    st.auto_search_start_y = 1;
    st.auto_search_start_z = 2;
    st.auto_search_centre_spacing = 3;
    st.auto_search_tangent_spacing = 4;
    st.auto_search_skip_from = 2;
    st.auto_search_skip_to = 3;
    st.grid_search_common_point = 1;
    st.auto_search_common_point = 1;
    st.search_centre_last = 4;
    st.keep_scale = kTrue;
    st.search_pause_requested = kTrue;
    // Single entries of the record and zoom arrays, index 0 of zoom_top among them, show how far
    // clearing reaches.
    st.ellipsoid_record(5) = 1;
    st.grid_search_record(12) = 1;
    st.auto_search_record(9) = 1;
    st.zoom_left(10) = 1;
    st.zoom_top(0) = 1;
    st.sliding_surface_defined = kTrue;
    st.edit_sliding_surface_only = kTrue;
    st.best_trial_fs = 1.2f;
    st.best_trial_number = 4;
    st.current_trial_fs = 1.3f;
    st.current_trial_weight = 9;
    st.fs_band_1_2 = 1;
    st.fs_band_above_3 = 1;
    st.grid_search_spacing_y = 1;
    st.grid_search_spacing_z = 1;
    st.field_x_low = 1;
    st.field_y_high = 2;
}

TEST(Defaults, StartUpGivesTheDefaultProject) {
    auto st = started();
    expect_default_project(*st);
}

TEST(Defaults, ResetGivesTheSameProjectAsStartUp) {
    auto st = started();
    fill_project(*st);
    // The grid is allocated for 7 x 9 nodes and 5 surfaces before the reset.
    // expect_default_project therefore also proves that the reset brings it back to 50 x 50 with 3
    // and zeroes the elevation written below.
    allocate_grid_arrays(*st);
    st->surface_elevation(1, 1, 1) = 5;
    clear_data_set(*st);
    expect_default_project(*st);
}

TEST(Defaults, NonZeroUnitWeightKeepsTheCounts) {
    auto st = started();
    st->water_unit_weight = 62.4f;
    st->layer_count = 3;
    st->piezo_surface_count = 2;
    st->discontinuity_count = 1;
    // set_default_data keeps the non-zero weight and the three input counts and derives the rest:
    // 3 + 2 = 5, then 5 + 1 = 6 surfaces, 3 + 1 = 4 materials, and 6 + 1 = 7 in surfaces().
    set_default_data(*st);
    EXPECT_EQ(st->water_unit_weight, 62.4f);
    EXPECT_EQ(st->layer_piezo_count, 5);
    EXPECT_EQ(st->surface_count, 6);
    EXPECT_EQ(st->material_count, 4);
    EXPECT_EQ(st->surface_elevation.surfaces(), 7);
}

TEST(Reset, ImperialProjectComesBackInSiUnits) {
    auto st = started();
    st->water_unit_weight = 62.4f;
    // A full reset sets the weight back to 9.81, whereas set_default_data alone keeps a non-zero
    // weight, as the previous test shows.
    clear_data_set(*st);
    EXPECT_EQ(st->water_unit_weight, 9.81f);
}

TEST(Reset, ClearsEveryProjectValueWithinTheOldCounts) {
    auto st = started();
    fill_project(*st);
    clear_data_set(*st);

    // Materials 2..5 read "0" after the reset, while material 1 gets the default name again, as
    // the strength test checks.
    for (int m = 2; m <= 5; ++m) EXPECT_EQ(st->material_names(m), "0") << m;
    EXPECT_EQ(st->section_point_count(3, 5), 0);
    EXPECT_EQ(st->section_point_y(3, 2, 5), 0.0f);
    EXPECT_EQ(st->section_point_z(1, 1, 1), 0.0f);
    EXPECT_EQ(st->section_x(3), 0.0f);  // beyond the new count of 2, cleared all the same
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(st->surface_input_method(k), kInputCrossSections);
        EXPECT_EQ(st->surface_depth(k), 0.0f);
        EXPECT_EQ(st->surface_grd_file(k), "");
    }
    for (int f = 1; f <= 2; ++f) {
        EXPECT_EQ(st->external_force_horizontal_component(f), 0.0f);
        EXPECT_EQ(st->external_force_vertical_component(f), 0.0f);
        EXPECT_EQ(st->external_force_point_x(f), 0.0f);
        EXPECT_EQ(st->external_force_point_y(f), 0.0f);
        EXPECT_EQ(st->external_force_point_z(f), 0.0f);
        EXPECT_EQ(st->external_force_vertical_skipped(f), 1);  // the solver's flags are left
    }
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(st->plane_x(n), 0.0f);
        EXPECT_EQ(st->plane_discontinuity(n), 0.0f);
        EXPECT_EQ(st->plane_dip(n), 0.0f);
        EXPECT_EQ(st->plane_dip_direction(n), 0.0f);
    }
    EXPECT_EQ(st->tension_crack_y, 0.0f);
    EXPECT_EQ(st->tension_crack_depth, 0.0f);
    EXPECT_EQ(st->tension_crack_water_percent, 0.0f);
    EXPECT_EQ(st->ellipsoid_centre_x, 0.0f);
    EXPECT_EQ(st->ellipsoid_radius, 0.0f);
    EXPECT_EQ(st->tangent_plane_elevation, 0.0f);
    EXPECT_EQ(st->trial_centre_y, 0.0f);
    EXPECT_EQ(st->trial_aspect_ratio, 0.0f);
    EXPECT_EQ(st->slide_weight, 0.0f);
    EXPECT_EQ(st->active_column_count, 0.0f);
    EXPECT_EQ(st->moment_centre_y, 0.0f);
    EXPECT_EQ(st->moment_centre_z, 0.0f);
    // The message counts are cleared while the message texts stay, as
    // KeepsFileStateSettingsAndHistory checks.
    EXPECT_EQ(st->solution_message_count, 0);
    EXPECT_EQ(st->input_error_count, 0);
    EXPECT_EQ(st->grid_search_points_z, 0.0f);
    EXPECT_EQ(st->common_point_z, 0.0f);
    EXPECT_EQ(st->auto_search_tangent_spacing, 0.0f);
    EXPECT_EQ(st->auto_search_skip_to, 0);
    EXPECT_EQ(st->grid_search_common_point, 0);
    EXPECT_EQ(st->search_centre_last, 0);
    EXPECT_EQ(st->keep_scale, kFalse);
    EXPECT_EQ(st->search_pause_requested, kFalse);
    EXPECT_EQ(st->ellipsoid_record(5), 0.0f);
    EXPECT_EQ(st->grid_search_record(12), 0.0f);
    EXPECT_EQ(st->auto_search_record(9), 0.0f);
    EXPECT_EQ(st->zoom_left(10), 0.0);
    EXPECT_EQ(st->zoom_top(0), 0.0);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_EQ(st->edit_sliding_surface_only, kFalse);
    EXPECT_EQ(st->best_trial_fs, 0.0f);
    EXPECT_EQ(st->best_trial_number, 0);
    EXPECT_EQ(st->current_trial_fs, 0.0f);
    EXPECT_EQ(st->current_trial_weight, 0.0f);
    EXPECT_EQ(st->fs_band_1_2, 0);
    EXPECT_EQ(st->fs_band_above_3, 0);
    EXPECT_EQ(st->grid_search_spacing_y, 0.0f);
    EXPECT_EQ(st->field_x_low, 0.0f);
    EXPECT_EQ(st->field_y_high, 0.0f);
    EXPECT_EQ(st->earthquake_acceleration, 0.0f);
    EXPECT_EQ(st->base_z, 0.0f);
}

// Every strength value of every material goes, whatever its type: a hard layer
// (friction angle 90) or a water material must not leave its values in the
// record for the next project.
TEST(Reset, ClearsEveryStrengthValueWhateverTheType) {
    // Each type gets a fresh project: the loop walks the type codes from kCoulomb to kWater, and
    // SCOPED_TRACE names the type in any failure.
    for (std::int16_t type = kCoulomb; type <= kWater; ++type) {
        SCOPED_TRACE("material type " + std::to_string(type));
        auto st = started();
        fill_project(*st);
        for (int m = 1; m <= 5; ++m) {
            st->material_type(m) = type;
            if (type == kHardLayer) st->material_friction_angle(m) = 90;
        }
        clear_data_set(*st);
        for (int m = 1; m <= 5; ++m) {
            SCOPED_TRACE("material " + std::to_string(m));
            // Every type comes back as kCoulomb, the default type.
            EXPECT_EQ(st->material_type(m), kCoulomb);
            EXPECT_EQ(st->material_unit_weight(m), 0.0f);
            EXPECT_EQ(st->material_cohesion(m), 0.0f);
            EXPECT_EQ(st->material_cohesion_vertical(m), 0.0f);
            EXPECT_EQ(st->material_friction_angle(m), 0.0f);
            EXPECT_EQ(st->material_friction_angle_vertical(m), 0.0f);
            EXPECT_EQ(st->material_coefficient_a(m), 0.0f);
            EXPECT_EQ(st->material_coefficient_b(m), 0.0f);
            EXPECT_EQ(st->material_uniaxial_strength(m), 0.0f);
            EXPECT_EQ(st->material_coefficient_d(m), 0.0f);
            EXPECT_EQ(st->material_pore_pressure(m), 0.0f);
            EXPECT_EQ(st->material_bbar(m), 0.0f);
        }
        // Name 1 is the default name again, while name 5, within the old count of 5, reads "0".
        EXPECT_EQ(st->material_names(1), "Material Name");
        EXPECT_EQ(st->material_names(5), "0");
    }
}

TEST(Reset, LeavesEntriesBeyondTheOldCounts) {
    auto st = started();
    fill_project(*st);
    // Each entry lies past its old count: material 7 beyond 5, force 3 beyond 2, plane 3 beyond 2
    // and surface 6 beyond 5. The reset clears only up to the counts it finds, so these survive.
    st->material_names(7) = "left over";
    st->material_friction_angle(7) = 25;
    st->external_force_point_x(3) = 9;
    st->plane_dip(3) = 9;
    st->surface_grd_file(6) = "other.grd";
    clear_data_set(*st);
    EXPECT_EQ(st->material_names(7), "left over");
    EXPECT_EQ(st->material_friction_angle(7), 25.0f);
    EXPECT_EQ(st->external_force_point_x(3), 9.0f);
    EXPECT_EQ(st->plane_dip(3), 9.0f);
    EXPECT_EQ(st->surface_grd_file(6), "other.grd");
}

TEST(Reset, KeepsFileStateSettingsAndHistory) {
    auto st = started();
    fill_project(*st);
    // None of the file, configuration, display, method, result, message and history fields set
    // below is touched by clear_data_set.
    st->data_file_path = "C:/slopes/dam.VEK";
    st->data_set_loaded = kTrue;
    st->config_text = "cfg";
    st->layer_colours(3) = "255";
    st->piezo_colours(13) = "16711680";
    st->colour_sliding_surface = "65280";
    st->recent_files(1) = "a.VEK";
    st->recent_file_count = 1;
    st->analysis_method = kAnalysisSpencer;
    st->surface_type = kSurfaceWedge;
    st->pending_action = kPendingNewDataSet;
    st->view_code = kViewIsometry;
    st->section_fill_style = 2;
    st->trial_radius = 33;
    st->factor_of_safety = 1.25f;
    st->lambda_coefficient = 0.3f;
    st->solution_messages(1) = "warning";
    st->input_error_messages(1) = "error";
    st->input_error_fatal = kTrue;
    st->trial_history_fs(1) = 1.1f;
    st->search_history_count = 1;
    clear_data_set(*st);
    EXPECT_EQ(st->data_file_path, "C:/slopes/dam.VEK");
    EXPECT_EQ(st->data_set_loaded, kTrue);
    EXPECT_EQ(st->config_text, "cfg");
    EXPECT_EQ(st->layer_colours(3), "255");
    EXPECT_EQ(st->piezo_colours(13), "16711680");
    EXPECT_EQ(st->colour_sliding_surface, "65280");
    EXPECT_EQ(st->recent_files(1), "a.VEK");
    EXPECT_EQ(st->recent_file_count, 1);
    EXPECT_EQ(st->analysis_method, kAnalysisSpencer);
    EXPECT_EQ(st->surface_type, kSurfaceWedge);
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_EQ(st->section_fill_style, 2);
    EXPECT_EQ(st->trial_radius, 33.0f);
    EXPECT_EQ(st->factor_of_safety, 1.25f);
    EXPECT_EQ(st->lambda_coefficient, 0.3f);
    EXPECT_EQ(st->solution_messages(1), "warning");
    EXPECT_EQ(st->input_error_messages(1), "error");
    EXPECT_EQ(st->input_error_fatal, kTrue);
    EXPECT_EQ(st->trial_history_fs(1), 1.1f);
    EXPECT_EQ(st->search_history_count, 1);
}

TEST(Reset, DisablesTheSolveMenu) {
    auto st = started();
    // clear_data_set reaches the window through st->services.main_window and switches the solve
    // menu off.
    RecordedMainWindow window;
    window.solve_menu_enabled = true;
    st->services.main_window = &window;
    clear_data_set(*st);
    EXPECT_FALSE(window.solve_menu_enabled);
}

// Clearing walks search_centre_y and search_centre_z from entry 0 and stops at the first Y that is
// exactly 0, leaving that entry and all after it. In the first case entries 0..2 become 0, entry 3
// keeps its Z of 103, and entry 4 keeps Y 9 and Z 104.
TEST(Reset, SearchCentresClearedUpToTheFirstZeroY) {
    struct Case {
        const char* name;
        std::vector<float> ys;  // entries 0.. of search_centre_y
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"all cleared before a zero", {5, 6, 7, 0, 9}, {0, 0, 0, 0, 9}},
        {"entry 0 zero: untouched", {0, 6, 7}, {0, 6, 7}},
        {"a negative Y is not zero", {-1, 2, 0, 4}, {0, 0, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = started();
        for (std::size_t k = 0; k < c.ys.size(); ++k) {
            st->search_centre_y(static_cast<int>(k)) = c.ys[k];
            st->search_centre_z(static_cast<int>(k)) = 100.0f + static_cast<float>(k);
        }
        clear_data_set(*st);
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            const int i = static_cast<int>(k);
            EXPECT_EQ(st->search_centre_y(i), c.expected[k]) << "entry " << k;
            // An entry whose Y the case leaves as it was keeps its Z of 100 + k, and a cleared one
            // has Z 0; the stopping zero entry counts as unchanged.
            const float z = c.expected[k] == c.ys[k] ? 100.0f + static_cast<float>(k) : 0.0f;
            EXPECT_EQ(st->search_centre_z(i), z) << "entry " << k;
        }
    }
}

TEST(Reset, FullCentreListIsClearedToTheEnd) {
    auto st = started();
    // With no zero Y anywhere, the clearing runs on through both arrays, and entry 100000 is
    // cleared too.
    st->search_centre_y.fill(1.0f);
    st->search_centre_z.fill(2.0f);
    clear_data_set(*st);
    EXPECT_EQ(st->search_centre_y(0), 0.0f);
    EXPECT_EQ(st->search_centre_y(100000), 0.0f);
    EXPECT_EQ(st->search_centre_z(100000), 0.0f);
}

// Counts beyond the fixed arrays (a damaged state) must not reach outside them.
TEST(Reset, CountsBeyondTheArraysStayInside) {
    // The counts are set far above the arrays. Clearing still reaches material_names(100) and
    // section_point_count(26, 51), and the test then expects the full default project.
    auto st = started();
    st->material_count = 32000;
    st->section_count = 500;
    st->surface_count = 400;
    st->external_force_count = 1000;
    st->plane_count = 1000;
    st->section_point_count(26, 51) = 5000;
    st->material_names(100) = "last";
    clear_data_set(*st);
    EXPECT_EQ(st->material_names(100), "0");
    EXPECT_EQ(st->section_point_count(26, 51), 0);
    expect_default_project(*st);
}

TEST(GridArrays, GrowingTheSurfaceCountEmptiesEverySurface) {
    auto st = started();
    // Values on the old surfaces 1 and 2 and in a column and a row array show that reallocating
    // for a new surface count zeroes everything, not only the added surface.
    st->surface_elevation(3, 4, 1) = 12.5f;
    st->surface_elevation(50, 50, 2) = 3.0f;
    st->col_weight(2, 2) = 9;
    st->row_toe_thrust(4) = 9;
    st->layer_count = 2;
    st->layer_piezo_count = 2;
    // A surface_count of 3 gives 3 + 1 = 4 in surfaces(), so index 4 now exists and must read 0.
    st->surface_count = 3;
    allocate_grid_arrays(*st);
    ASSERT_EQ(st->surface_elevation.surfaces(), 4);
    EXPECT_EQ(st->surface_elevation(3, 4, 1), 0.0f);
    EXPECT_EQ(st->surface_elevation(50, 50, 2), 0.0f);
    EXPECT_EQ(st->surface_elevation(50, 50, 4), 0.0f);
    EXPECT_EQ(st->col_weight(2, 2), 0.0f);
    EXPECT_EQ(st->row_toe_thrust(4), 0.0f);
}

TEST(GridArrays, OneRowAndOneColumnGrids) {
    struct Case {
        std::int16_t rows, cols;
    };
    for (const Case c : {Case{1, 50}, Case{50, 1}, Case{1, 1}}) {
        auto st = started();
        st->grid_rows = c.rows;
        st->grid_cols = c.cols;
        ASSERT_TRUE(allocate_grid_arrays_checked(*st));
        EXPECT_EQ(st->surface_elevation.rows(), c.rows);
        EXPECT_EQ(st->surface_elevation.cols(), c.cols);
        // Each surface is one block of surface_stride values with node (rows, cols) last; for 1 x
        // 50 the stride is 2 x 51 = 102, so the write lands at index 101 of surface 3.
        st->surface_elevation(c.rows, c.cols, 3) = 1.0f;
        EXPECT_EQ(st->surface_elevation.surface(3)[st->surface_elevation.surface_stride() - 1], 1.0f);
        EXPECT_EQ(st->row_toe_thrust.size(), static_cast<std::size_t>(c.rows) + 1);
    }
}

// The largest grid: 3000 x 3000 nodes with 50 surfaces (about 2 GB of elevations).
TEST(GridArrays, LargestGridAllocates) {
    auto st = started();
    st->grid_rows = 3000;
    st->grid_cols = 3000;
    st->surface_count = 51;
    ASSERT_TRUE(allocate_grid_arrays_checked(*st));
    auto& g = st->surface_elevation;
    ASSERT_EQ(g.surfaces(), 52);
    // 3001 * 3001 nodes per surface, surfaces one after the other.
    EXPECT_EQ(g.surface_stride(), std::size_t{3001} * 3001);
    // Writing both ends checks the layout: the last node is element 3001 x 3001 - 1 of
    // surface(52), and row(52, 1) starts row 1, so column 1 is its element 1.
    g(3000, 3000, 52) = 4.0f;
    g(1, 1, 52) = 3.0f;
    EXPECT_EQ(g.surface(52)[std::size_t{3001} * 3001 - 1], 4.0f);
    EXPECT_EQ(g.row(52, 1)[1], 3.0f);
    // Surface 51 next to it stays 0, so neighbouring surface blocks do not overlap.
    EXPECT_EQ(g(3000, 3000, 51), 0.0f);
    EXPECT_EQ(st->col_base_dip_cosine.rows(), 3000);
    // Back to a small grid: the memory goes.
    clear_data_set(*st);
    EXPECT_EQ(st->surface_elevation.rows(), 50);
}

// Reads the Linux overcommit mode: 0 (heuristic) and 2 (strict) refuse a request far beyond
// memory, while 1 grants any request. If the file is missing, the read fails, mode stays -1 and
// the result is false.
bool overcommit_refuses_huge_requests() {
    std::ifstream f("/proc/sys/vm/overcommit_memory");
    int mode = -1;
    f >> mode;
    return mode == 0 || mode == 2;
}

TEST(GridArrays, FailedAllocationIsReportedAndKeepsTheArrays) {
    // The test skips where an impossible allocation could still succeed.
    if (!overcommit_refuses_huge_requests()) GTEST_SKIP() << "this system grants any request";
    auto st = started();
    test::MessageRecorder log;
    st->services.dialogs = &log;
    st->surface_elevation(2, 3, 1) = 7.0f;
    // 32767 is the largest std::int16_t: 32768 x 32768 = 1073741824 nodes per surface, times 52
    // surfaces of 4-byte floats, comes to about 223 GB.
    st->grid_rows = 32767;
    st->grid_cols = 32767;
    st->surface_count = 51;
    EXPECT_FALSE(allocate_grid_arrays_checked(*st));
    // Exactly one message, mentioning memory, goes out through st->services.dialogs, and the
    // earlier arrays and the value 7 survive the failed attempt.
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find("memory"), std::string::npos);
    EXPECT_EQ(st->surface_elevation.rows(), 50);
    EXPECT_EQ(st->surface_elevation(2, 3, 1), 7.0f);
    EXPECT_EQ(st->col_local_fs.rows(), 50);
}

}  // namespace
}  // namespace vek
