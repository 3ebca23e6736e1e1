/*
 * Resets the project before a file is read or a new project is started, then gives it the default
 * data and grid arrays sized for it. clear_data_set clears every per-entry value within the
 * current counts, disables the Solve menu and both searches, and only then sets the counts to 0.
 * It ends in set_default_data, which in turn uses derive_counts and allocate_grid_arrays. Because
 * clear_data_set leaves water_unit_weight at 0, the defaults after a reset always bring back one
 * layer.
 */
#include "model/reset.h"

#include <algorithm>
#include <string>

#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/state.h"

namespace vek {

namespace {

// A count as a loop bound that stays inside an array whose last index is `upper`.
int bounded(int count, int upper) { return std::clamp(count, 0, upper); }

// The last index of dimension D of a three-index array, as the array declares it.
template <int D, typename T, int U1, int U2, int U3>
constexpr int last_index(const Fixed3<T, U1, U2, U3>&) {
    static_assert(D >= 1 && D <= 3);
    // For section_point_y, dimension 1 is the section, dimension 2 is the point and dimension 3 is
    // the surface, as the section loop below uses them.
    return D == 1 ? U1 : D == 2 ? U2 : U3;
}

}  // namespace

void clear_data_set(State& st) {
    ++st.data_set_generation;
    move_project_revision(st);  // no result of the project cleared stays current
    // Everything below works with the counts of the project being cleared; the
    // counts themselves become 0 only after every per-entry clear.
    const std::string zero_text(1, '0');
    st.project_title = zero_text;
    st.data_set_title = zero_text;
    st.input_by = zero_text;

    st.interpolation_method = 0;
    st.axisymmetric_axis_x = 0;
    st.axisymmetric_axis_y = 0;
    // Leaving this at 0 is what makes set_default_data go back to one layer, no piezometric
    // surfaces and no discontinuities.
    st.water_unit_weight = 0;
    st.grid_ymin = 0;
    st.grid_dy = 0;
    st.grid_dx = 0;
    st.isometry_angle = 30.0f;

    // Every strength value goes, whatever the type: a hard layer's friction angle
    // of 90 left in a record would make that layer hard in the next project.
    const int materials = bounded(st.material_count, st.material_names.upper());
    for (int m = 1; m <= materials; ++m) {
        st.material_names(m) = zero_text;
        st.material_unit_weight(m) = 0;
        st.material_cohesion(m) = 0;
        st.material_cohesion_vertical(m) = 0;
        st.material_friction_angle(m) = 0;
        st.material_friction_angle_vertical(m) = 0;
        st.material_coefficient_a(m) = 0;
        st.material_coefficient_b(m) = 0;
        st.material_uniaxial_strength(m) = 0;
        st.material_coefficient_d(m) = 0;
        st.material_pore_pressure(m) = 0;
        st.material_bbar(m) = 0;
        st.material_type(m) = kCoulomb;
    }

    // Sections, and surfaces per section, are each bounded by their own dimension of
    // section_point_y.
    const int sections = bounded(st.section_count, last_index<1>(st.section_point_y));
    const int section_surfaces = bounded(st.surface_count, last_index<3>(st.section_point_y));
    for (int s = 1; s <= sections; ++s) {
        st.section_x(s) = 0;
        for (int k = 1; k <= section_surfaces; ++k) {
            // Each line's points are bounded by the points dimension; the line's count is zeroed
            // after its points.
            const int points = bounded(st.section_point_count(s, k), last_index<2>(st.section_point_y));
            for (int p = 1; p <= points; ++p) {
                st.section_point_y(s, p, k) = 0;
                st.section_point_z(s, p, k) = 0;
            }
            st.section_point_count(s, k) = 0;
        }
    }

    st.tension_crack_mode = kCrackNone;
    st.tension_crack_y = 0;
    st.tension_crack_depth = 0;
    st.tension_crack_water_percent = 0;
    st.ellipsoid_aspect_ratio = 0;
    st.ellipsoid_centre_x = 0;
    st.ellipsoid_centre_y = 0;
    st.ellipsoid_centre_z = 0;
    st.tangent_plane_elevation = 0;
    st.ellipsoid_radius = 0;
    st.earthquake_acceleration = 0;

    const int forces = bounded(st.external_force_count, st.external_force_point_x.upper());
    for (int f = 1; f <= forces; ++f) {
        st.external_force_horizontal_component(f) = 0;
        st.external_force_vertical_component(f) = 0;
        st.external_force_point_x(f) = 0;
        st.external_force_point_y(f) = 0;
        st.external_force_point_z(f) = 0;
    }

    const int planes = bounded(st.plane_count, st.plane_x.upper());
    for (int n = 1; n <= planes; ++n) {
        st.plane_x(n) = 0;
        st.plane_y(n) = 0;
        st.plane_z(n) = 0;
        st.plane_discontinuity(n) = 0;
        st.plane_dip(n) = 0;
        st.plane_dip_direction(n) = 0;
    }

    // set_default_data sets only grid_xmax and grid_ymax, so the default grid starts from these
    // zero minimums.
    st.grid_xmin = 0;
    st.grid_xmax = 0;
    st.grid_ymin = 0;
    st.grid_ymax = 0;

    // No search is set up for the project that follows: both searches wait
    // for a set-up accepted for it.
    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    main.set_solve_menu_enabled(false);
    main.set_menu_item_enabled(menu_items::kSolveGridSearch, false);
    main.set_menu_item_enabled(menu_items::kSolveAutoSearch, false);
    st.grid_search_accepted = kFalse;
    st.auto_search_accepted = kFalse;

    // Only the records within the current count are reset, but the unread flags are cleared over
    // the whole array.
    const int surfaces = bounded(st.surface_count, st.surface_input_method.upper());
    for (int k = 1; k <= surfaces; ++k) {
        st.surface_input_method(k) = kInputCrossSections;
        st.surface_depth(k) = 0;
        st.surface_grd_file(k).clear();
    }
    st.surface_grd_unread.fill(kFalse);

    // From here on the counts are 0; set_default_data rebuilds them from one layer.
    st.layer_count = 0;
    st.piezo_surface_count = 0;
    st.discontinuity_count = 0;
    st.layer_piezo_count = 0;
    st.surface_count = 0;
    st.material_count = 0;
    st.grid_cols = 0;
    st.grid_rows = 0;
    st.section_count = 0;
    st.external_force_count = 0;
    st.plane_count = 0;

    st.trial_aspect_ratio = 0;
    st.trial_centre_x = 0;
    st.trial_centre_y = 0;
    st.trial_centre_z = 0;
    st.lateral_balancing = 0;
    st.slide_weight = 0;
    st.sliding_surface_area = 0;
    st.slide_volume = 0;
    st.active_column_count = 0;
    st.unbalanced_lateral_force = 0;
    st.moment_centre_z = 0;
    st.moment_centre_y = 0;
    st.solution_message_count = 0;
    st.input_error_count = 0;
    st.grid_search_upper_left_y = 0;
    st.grid_search_upper_left_z = 0;
    st.grid_search_lower_right_y = 0;
    st.grid_search_lower_right_z = 0;
    st.grid_search_tangent_spacing = 0;
    st.grid_search_points_y = 0;
    st.grid_search_points_z = 0;
    st.common_point_y = 0;
    st.common_point_z = 0;
    st.auto_search_start_y = 0;
    st.auto_search_start_z = 0;
    st.auto_search_centre_spacing = 0;
    st.auto_search_tangent_spacing = 0;
    st.auto_search_skip_from = 0;
    st.auto_search_skip_to = 0;
    st.grid_search_common_point = 0;
    st.auto_search_common_point = 0;
    st.search_centre_last = 0;
    st.keep_scale = kFalse;
    st.search_pause_requested = kFalse;

    // Whole records are filled, cell 0 included.
    st.ellipsoid_record.fill(0);
    st.grid_search_record.fill(0);
    st.auto_search_record.fill(0);

    // The centre lists are cleared up to their first entry of Y = 0.
    for (int k = 0; k <= st.search_centre_y.upper(); ++k) {
        if (st.search_centre_y(k) == 0) break;
        st.search_centre_y(k) = 0;
        st.search_centre_z(k) = 0;
    }

    st.zoom_left.fill(0);
    st.zoom_bottom.fill(0);
    st.zoom_right.fill(0);
    st.zoom_top.fill(0);

    st.sliding_surface_defined = kFalse;
    st.sliding_surface_from_grid_file = kFalse;
    st.edit_sliding_surface_only = kFalse;
    st.best_trial_fs = 0;
    st.best_trial_number = 0;
    st.best_trial_centre_y = 0;
    st.best_trial_centre_z = 0;
    st.best_trial_radius = 0;
    st.best_trial_volume = 0;
    st.best_trial_column_count = 0;
    st.best_trial_message_count = 0;
    st.best_trial_unbalanced_force = 0;
    st.best_trial_weight = 0;
    st.current_trial_fs = 0;
    st.current_trial_number = 0;
    st.current_trial_centre_y = 0;
    st.current_trial_centre_z = 0;
    st.current_trial_radius = 0;
    st.current_trial_volume = 0;
    st.current_trial_column_count = 0;
    st.current_trial_message_count = 0;
    st.current_trial_unbalanced_force = 0;
    st.current_trial_weight = 0;
    st.fs_band_critical = 0;
    st.fs_band_negative = 0;
    st.fs_band_0_5 = 0;
    st.fs_band_1_0 = 0;
    st.fs_band_1_2 = 0;
    st.fs_band_1_4 = 0;
    st.fs_band_1_8 = 0;
    st.fs_band_2_3 = 0;
    st.fs_band_3_0 = 0;
    st.fs_band_above_3 = 0;
    st.grid_search_spacing_y = 0;
    st.grid_search_spacing_z = 0;
    st.field_x_low = 0;
    st.field_x_high = 0;
    st.field_y_low = 0;
    st.field_y_high = 0;

    // Must come last, because it reads the counts and water_unit_weight that were just zeroed.
    set_default_data(st);
}

void derive_counts(ModelState& m) {
    // For example, 3 layers, 1 piezometric surface and 2 discontinuities give layer_piezo_count 4,
    // surface_count 5 (the sliding surface is number 5) and material_count 5.
    m.layer_piezo_count = static_cast<std::int16_t>(m.layer_count + m.piezo_surface_count);
    m.surface_count = static_cast<std::int16_t>(m.layer_count + m.piezo_surface_count + 1);
    m.material_count = static_cast<std::int16_t>(m.layer_count + m.discontinuity_count);
}

void set_default_data(State& st) {
    st.max_sections = 25;
    st.max_line_points = 50;
    st.max_external_forces = 100;
    st.max_wedge_planes = 10;
    st.interpolation_method = 1;
    st.axisymmetric_axis_x = 0;
    st.axisymmetric_axis_y = 0;

    // A project that still has a unit weight of water keeps its counts; after the
    // reset and at start-up it is 0, so the defaults bring back one layer.
    if (st.water_unit_weight == 0) {
        st.water_unit_weight = 9.81f;
        st.layer_count = 1;
        st.piezo_surface_count = 0;
        st.discontinuity_count = 0;
    }
    // With the defaults (one layer and nothing else), this gives layer_piezo_count 1,
    // surface_count 2 and material_count 1.
    derive_counts(st);

    st.grid_rows = 50;
    st.grid_cols = 50;
    st.grid_xmax = 100;
    st.grid_ymax = 100;
    st.section_count = 2;
    st.base_z = 0;

    // Needs grid_rows, grid_cols and surface_count set first. If memory runs out, the old arrays
    // stay in place and the counts above stay as they were set.
    allocate_grid_arrays(st);

    st.current_section = 1;
    // With the defaults after a reset, (100 - 0) / (50 - 1) gives about 2.04 for both spacings.
    st.grid_dx = (st.grid_xmax - st.grid_xmin) / static_cast<float>(st.grid_rows - 1);
    st.grid_dy = (st.grid_ymax - st.grid_ymin) / static_cast<float>(st.grid_cols - 1);

    st.section_x(1) = 0;
    // With section_count 2, the two sections lie on the grid's edges, at X 0 and X 100.
    st.section_x(st.section_count) = st.grid_xmax;

    st.vertical_exaggeration = 1.0f;
    st.isometry_angle = 30.0f;

    // Only record 1 is given defaults; the other records keep what the clear left in them.
    st.material_type(1) = kCoulomb;
    st.surface_input_method(1) = kInputCrossSections;
    st.material_names(1) = "Material Name";
    st.project_title = "Project Title";
    st.data_set_title = "Data Set Title";
    st.input_by = "Name";

    st.deg_to_rad = static_cast<float>(3.14 / 180.0);

    st.max_materials = 50;
    st.rotation_angle = 0;
    // The default aspect ratio is 1, where the reset had left it at 0.
    st.ellipsoid_aspect_ratio = 1.0f;
}

}  // namespace vek
