#pragma once
// The project: every field of the program-wide project state with its width and
// bounds. The grid arrays are sized by allocate_grid_arrays.
#include <cstdint>
#include <string>

#include "model/arrays.h"
#include "model/project_codes.h"

namespace vek {

// The arrays whose size follows the grid (and, for the elevations, the surface
// count): made anew as a whole by allocate_grid_arrays, and set aside as a whole
// where a copy of the project does not need them.
struct GridArrays {
    SurfaceGrid surface_elevation;  // (0..grid_rows, 0..grid_cols, 0..surface_count+1)

    // Per column (0..rows, 0..cols) and per row (0..rows).
    ColumnGrid<float> col_local_fs;
    ColumnGrid<double> col_internal_strength_ratio;
    ColumnGrid<float> col_normal_stress;
    ColumnGrid<float> col_base_material;
    ColumnGrid<std::int16_t> col_discontinuity;
    RowGrid<float> row_toe_thrust, row_toe_thrust_z, row_toe_thrust_y;
    RowGrid<float> row_crack_thrust, row_crack_thrust_z;
    ColumnGrid<float> col_base_inclination_x, col_base_inclination_y;
    // The tangents of the base inclinations (the slopes of the sliding surface
    // across X and along Y), as the builders work them out: what the solutions
    // take the base geometry from.
    ColumnGrid<float> col_base_slope_x, col_base_slope_y;
    ColumnGrid<float> col_normal_component_x;
    ColumnGrid<float> col_moment_arm_y;
    ColumnGrid<float> col_weight;
    RowGrid<float> row_toe_thrust_height;
    ColumnGrid<float> col_interslice_force;
    RowGrid<float> row_balance_coefficient;
    ColumnGrid<float> col_cohesion, col_base_area, col_pore_pressure, col_friction_angle, col_base_dip_cosine;
    // Where the solutions' per-column results (the ten grids an inactive
    // column has cleared: col_weight ... col_local_fs) may be other than zero.
    ColumnSpans col_result_spans;
};

struct ModelState : GridArrays {
    // Counts and limits (2-byte integers).
    std::int16_t layer_count = 0;
    std::int16_t piezo_surface_count = 0;
    std::int16_t discontinuity_count = 0;
    std::int16_t material_count = 0;
    std::int16_t layer_piezo_count = 0;
    std::int16_t surface_count = 0;
    std::int16_t max_materials = 0;
    std::int16_t max_sections = 0;
    std::int16_t max_line_points = 0;
    std::int16_t max_external_forces = 0;
    std::int16_t max_wedge_planes = 0;

    // Grid and general project values.
    std::int16_t grid_rows = 0;
    std::int16_t grid_cols = 0;
    float grid_xmin = 0, grid_xmax = 0;
    float grid_ymin = 0, grid_ymax = 0;
    float grid_dx = 0, grid_dy = 0;
    float base_z = 0;
    float grd_blank_value = 0;  // blank node of elevation grid files, set by the surface rebuild
    float water_unit_weight = 0;
    float earthquake_acceleration = 0;
    std::int16_t interpolation_method = 0;
    float axisymmetric_axis_x = 0, axisymmetric_axis_y = 0;
    float deg_to_rad = 0;
    float rotation_angle = 0;

    // Coordinates of the grid node being processed (4-byte floats).
    float node_x = 0, node_y = 0;

    // Project texts and file state.
    std::string project_title;
    std::string data_set_title;
    std::string input_by;
    std::string data_file_path;
    Flag data_set_loaded = kFalse;
    // Counts the projects this state has held: clear_data_set makes it one more,
    // so a window's working copy can tell that its project was replaced.
    std::uint32_t data_set_generation = 0;
    // The revision of the project, moved on whenever the results computed
    // before were found to belong to another project (see
    // model/project_revision.h), and the digests of what the shown solution and
    // the last search read, taken when they were computed: each result is
    // current while it is stamped (its digest is dropped once the data differ).
    std::uint64_t project_revision = 1;
    std::uint64_t solution_digest = 0;
    bool solution_stamped = false;
    std::uint64_t search_digest = 0;
    bool search_stamped = false;
    // The piezometric surface the piezometric surfaces window added to a project
    // without any, only so as to show a row to fill: kTrue while nobody has used
    // it. Such a surface is no part of the project a save writes.
    Flag piezo_surface_unused = kFalse;
    std::string config_text;

    // Colours, configuration and file-command state.
    Fixed1<std::string, 51> layer_colours;
    Fixed1<std::string, 51> piezo_colours;
    std::string colour_selected_layer;
    std::string colour_sliding_surface;
    Fixed1<std::string, 4> recent_files;
    std::int16_t recent_file_count = 0;
    Flag open_recent_file = kFalse;
    Flag save_cancelled = kFalse;

    // Surfaces (per-surface arrays 1..100).
    Fixed1<std::int16_t, 100> surface_input_method;
    Fixed1<float, 100> surface_depth;
    Fixed1<std::string, 100> surface_grd_file;
    // True while surface k, given by a grid file, does not hold that file's
    // elevations: the last read of its file failed or was declined, or a grid
    // file of other counts cleared it since. Not saved; the data check reports it.
    Fixed1<Flag, 100> surface_grd_unread;
    // surface_elevation (0..grid_rows, 0..grid_cols, 0..surface_count+1): see GridArrays.

    // Cross-sections.
    std::int16_t section_count = 0;
    Fixed1<float, 26> section_x;
    Fixed2<std::int16_t, 26, 301> section_point_count;  // (s, k)
    Fixed3<float, 26, 301, 51> section_point_y;         // (s, m, k)
    Fixed3<float, 26, 301, 51> section_point_z;         // (s, m, k)

    // Materials (1..100): layers 1..NL, then discontinuities.
    Fixed1<std::string, 100> material_names;
    Fixed1<std::int16_t, 100> material_type;
    Fixed1<float, 100> material_unit_weight;
    Fixed1<float, 100> material_cohesion;
    Fixed1<float, 100> material_cohesion_vertical;
    Fixed1<float, 100> material_friction_angle;
    Fixed1<float, 100> material_friction_angle_vertical;
    Fixed1<float, 100> material_coefficient_a;
    Fixed1<float, 100> material_coefficient_b;
    Fixed1<float, 100> material_uniaxial_strength;
    Fixed1<float, 100> material_coefficient_d;
    Fixed1<float, 100> material_pore_pressure;
    Fixed1<float, 100> material_bbar;

    // External forces (0..100).
    std::int16_t external_force_count = 0;
    Fixed1<float, 100> external_force_horizontal_component;
    Fixed1<float, 100> external_force_vertical_component;
    Fixed1<float, 100> external_force_point_x;
    Fixed1<float, 100> external_force_point_y;
    Fixed1<float, 100> external_force_point_z;
    Fixed1<std::int16_t, 100> external_force_vertical_skipped;
    Fixed1<std::int16_t, 100> external_force_horizontal_skipped;

    // Wedge planes (1..100).
    std::int16_t plane_count = 0;
    Fixed1<float, 100> plane_x, plane_y, plane_z;
    Fixed1<float, 100> plane_discontinuity;
    Fixed1<float, 100> plane_dip, plane_dip_direction;

    // Tension crack.
    std::int16_t tension_crack_mode = kCrackNone;
    float tension_crack_y = 0, tension_crack_depth = 0, tension_crack_water_percent = 0;

    // Sliding-surface definition.
    float ellipsoid_centre_x = 0, ellipsoid_centre_y = 0, ellipsoid_centre_z = 0;
    float tangent_plane_elevation = 0;
    float ellipsoid_aspect_ratio = 0;
    float ellipsoid_radius = 0;
    float grid_search_upper_left_y = 0, grid_search_upper_left_z = 0;
    float grid_search_lower_right_y = 0, grid_search_lower_right_z = 0;
    float grid_search_tangent_spacing = 0;
    float grid_search_points_y = 0, grid_search_points_z = 0;
    float common_point_y = 0, common_point_z = 0;
    float auto_search_start_y = 0, auto_search_start_z = 0;
    float auto_search_centre_spacing = 0, auto_search_tangent_spacing = 0;

    // Working state of the sliding surface and its set-up.
    float trial_centre_x = 0, trial_centre_y = 0, trial_centre_z = 0, trial_aspect_ratio = 0;
    float trial_radius = 0;
    std::int16_t surface_type = kSurfaceNone;
    Flag sliding_surface_defined = kFalse;
    // True while the sliding-surface slot holds the surface read from its grid
    // file (every other builder of the slot clears it).
    Flag sliding_surface_from_grid_file = kFalse;
    Fixed1<float, 5> ellipsoid_record;
    Fixed1<float, 12> grid_search_record;
    Fixed1<float, 9> auto_search_record;
    std::int16_t grid_search_common_point = 0;
    std::int16_t auto_search_common_point = 0;
    // Whether a grid-search and an automatic-search set-up were accepted
    // (Continue) for this project: a search runs only on one. A new or opened
    // project starts without.
    Flag grid_search_accepted = kFalse;
    Flag auto_search_accepted = kFalse;
    Fixed1<float, 100000> search_centre_y;
    Fixed1<float, 100000> search_centre_z;
    std::int16_t search_centre_last = 0;
    std::int16_t auto_search_skip_from = 0, auto_search_skip_to = 0;
    float grid_search_spacing_y = 0, grid_search_spacing_z = 0;
    Flag search_pause_requested = kFalse;

    float best_trial_fs = 0;
    std::int16_t best_trial_number = 0;
    float best_trial_centre_y = 0, best_trial_centre_z = 0, best_trial_radius = 0, best_trial_volume = 0;
    float best_trial_column_count = 0, best_trial_message_count = 0, best_trial_unbalanced_force = 0;
    float best_trial_weight = 0;
    float current_trial_fs = 0;
    std::int16_t current_trial_number = 0;
    float current_trial_centre_y = 0, current_trial_centre_z = 0, current_trial_radius = 0, current_trial_volume = 0;
    float current_trial_column_count = 0, current_trial_message_count = 0, current_trial_unbalanced_force = 0;
    float current_trial_weight = 0;

    std::int16_t fs_band_critical = 0, fs_band_negative = 0, fs_band_0_5 = 0, fs_band_1_0 = 0, fs_band_1_2 = 0;
    std::int16_t fs_band_1_4 = 0, fs_band_1_8 = 0, fs_band_2_3 = 0, fs_band_3_0 = 0, fs_band_above_3 = 0;

    Fixed1<float, 100000> trial_history_fs, trial_history_y, trial_history_z, trial_history_radius,
        trial_history_volume;
    std::int16_t search_history_count = 0;

    float field_x_low = 0, field_x_high = 0, field_y_low = 0, field_y_high = 0;

    // Results touched by the reset (the solvers own the rest).
    float lateral_balancing = 0, slide_weight = 0, sliding_surface_area = 0, slide_volume = 0;
    float active_column_count = 0, unbalanced_lateral_force = 0;
    float moment_centre_z = 0, moment_centre_y = 0;
    float factor_of_safety = 0, lambda_coefficient = 0;

    // Message lists (1..5000).
    Fixed1<std::string, 5000> solution_messages;
    std::int16_t solution_message_count = 0;
    Fixed1<std::string, 5000> input_error_messages;
    std::int16_t input_error_count = 0;
    Flag input_error_fatal = kFalse;

    // View state touched by the reset.
    float vertical_exaggeration = 0;
    float isometry_angle = 0;
    std::int16_t current_section = 0;
    Flag keep_scale = kFalse;
    Fixed1<double, 10> zoom_left, zoom_top, zoom_right, zoom_bottom;
    Flag edit_sliding_surface_only = kFalse;
    std::int16_t view_code = 0;
    std::int16_t section_fill_style = 0;
    std::int16_t analysis_method = 0;
    std::int16_t pending_action = 0;
};

}  // namespace vek
