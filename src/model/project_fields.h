#pragma once
// Every field of the project (ModelState and its grid arrays), each named
// once with what reads it: the list model/project_revision.cpp takes its
// digests of the solved data from. A field added to ModelState or GridArrays
// and not named here stops the build (project_revision.cpp counts the fields
// of both and compares), so that nothing a solution may read is left out of
// the digests unseen.
//
// What reads a field:
//   Both      a solution and a search read it (the grid, the surfaces below
//             the sliding surface, the materials, the loads, the crack, the
//             method, the single ellipsoid's set-up, ...)
//   Solution  the sliding surface a solution solves, as it was built and
//             prepared (a search builds each trial anew and writes these)
//   Search    a search's set-up, as the set-up windows' Continue stored it
//   Special   read in part, or only in some conditions: taken by the digest
//             itself. surface_elevation: the layer tops and piezometric
//             surfaces for both, the sliding surface for a solution, the
//             interslice function a solution writes for neither.
//             tension_crack_y: what the crack by depth works out for itself,
//             an input otherwise. The surfaces' counts and records (input
//             method, depth, grid file and its state, the lines of every
//             cross-section up to their counts): those of surfaces 1 to
//             surface_count, for both. A piezometric surface that the
//             piezometric surfaces window added to a project without any only
//             to show a row to fill (piezo_surface_unused, no material taking
//             water from it) is no part of the project: the counts, records
//             and elevations are taken as if it were not there, as a save
//             writes the project then.
// and what no solution or search reads, in no digest:
//   Result    written by a solution or a search: its results
//   View      how the project is shown
//   Text      the titles and names a report prints as they are now
//   File      the file commands' and the configuration's own state
//   Working   a window's working copy, a run's own control, values a
//             set-up's Continue derives from the fields named Search (and a
//             search then overwrites), the tension crack's water thrusts
//             (every preparation works them out from the sliding surface, the
//             ground, the crack and the unit weight of water, all read; the
//             sliding-surface items of the menus clear them for the
//             drawings, and Solve prepares the surface again), or the
//             project's own bookkeeping (its generation, its revision, the
//             results' digests)
//
// Field F(name, Role) per field, in the order they are declared.

#define VEK_GRID_ARRAY_FIELDS(F)           \
    F(surface_elevation, Special)          \
    F(col_local_fs, Result)                \
    F(col_internal_strength_ratio, Result) \
    F(col_normal_stress, Result)           \
    F(col_base_material, Result)           \
    F(col_discontinuity, Solution)         \
    F(row_toe_thrust, Result)              \
    F(row_toe_thrust_z, Result)            \
    F(row_toe_thrust_y, Result)            \
    F(row_crack_thrust, Working)           \
    F(row_crack_thrust_z, Working)         \
    F(col_base_inclination_x, Solution)    \
    F(col_base_inclination_y, Solution)    \
    F(col_base_slope_x, Solution)          \
    F(col_base_slope_y, Solution)          \
    F(col_normal_component_x, Result)      \
    F(col_moment_arm_y, Result)            \
    F(col_weight, Result)                  \
    F(row_toe_thrust_height, Result)       \
    F(col_interslice_force, Result)        \
    F(row_balance_coefficient, Result)     \
    F(col_cohesion, Result)                \
    F(col_base_area, Result)               \
    F(col_pore_pressure, Result)           \
    F(col_friction_angle, Result)          \
    F(col_base_dip_cosine, Result)         \
    F(col_result_spans, Result)

#define VEK_MODEL_FIELDS(F)                      \
    F(layer_count, Both)                         \
    F(piezo_surface_count, Special)              \
    F(discontinuity_count, Both)                 \
    F(material_count, Both)                      \
    F(layer_piezo_count, Special)                \
    F(surface_count, Special)                    \
    F(max_materials, Both)                       \
    F(max_sections, Both)                        \
    F(max_line_points, Both)                     \
    F(max_external_forces, Both)                 \
    F(max_wedge_planes, Both)                    \
    F(grid_rows, Both)                           \
    F(grid_cols, Both)                           \
    F(grid_xmin, Both)                           \
    F(grid_xmax, Both)                           \
    F(grid_ymin, Both)                           \
    F(grid_ymax, Both)                           \
    F(grid_dx, Both)                             \
    F(grid_dy, Both)                             \
    F(base_z, Both)                              \
    F(grd_blank_value, Both)                     \
    F(water_unit_weight, Both)                   \
    F(earthquake_acceleration, Both)             \
    F(interpolation_method, Both)                \
    F(axisymmetric_axis_x, Both)                 \
    F(axisymmetric_axis_y, Both)                 \
    F(deg_to_rad, Both)                          \
    F(rotation_angle, Solution)                  \
    F(node_x, Working)                           \
    F(node_y, Working)                           \
    F(project_title, Text)                       \
    F(data_set_title, Text)                      \
    F(input_by, Text)                            \
    F(data_file_path, File)                      \
    F(data_set_loaded, Both)                     \
    F(data_set_generation, Working)              \
    F(project_revision, Working)                 \
    F(solution_digest, Working)                  \
    F(solution_stamped, Working)                 \
    F(search_digest, Working)                    \
    F(search_stamped, Working)                   \
    F(piezo_surface_unused, Special)             \
    F(config_text, File)                         \
    F(layer_colours, View)                       \
    F(piezo_colours, View)                       \
    F(colour_selected_layer, View)               \
    F(colour_sliding_surface, View)              \
    F(recent_files, File)                        \
    F(recent_file_count, File)                   \
    F(open_recent_file, File)                    \
    F(save_cancelled, File)                      \
    F(surface_input_method, Special)             \
    F(surface_depth, Special)                    \
    F(surface_grd_file, Special)                 \
    F(surface_grd_unread, Special)               \
    F(section_count, Both)                       \
    F(section_x, Both)                           \
    F(section_point_count, Special)              \
    F(section_point_y, Special)                  \
    F(section_point_z, Special)                  \
    F(material_names, Text)                      \
    F(material_type, Both)                       \
    F(material_unit_weight, Both)                \
    F(material_cohesion, Both)                   \
    F(material_cohesion_vertical, Both)          \
    F(material_friction_angle, Both)             \
    F(material_friction_angle_vertical, Both)    \
    F(material_coefficient_a, Both)              \
    F(material_coefficient_b, Both)              \
    F(material_uniaxial_strength, Both)          \
    F(material_coefficient_d, Both)              \
    F(material_pore_pressure, Both)              \
    F(material_bbar, Both)                       \
    F(external_force_count, Both)                \
    F(external_force_horizontal_component, Both) \
    F(external_force_vertical_component, Both)   \
    F(external_force_point_x, Both)              \
    F(external_force_point_y, Both)              \
    F(external_force_point_z, Both)              \
    F(external_force_vertical_skipped, Result)   \
    F(external_force_horizontal_skipped, Result) \
    F(plane_count, Both)                         \
    F(plane_x, Both)                             \
    F(plane_y, Both)                             \
    F(plane_z, Both)                             \
    F(plane_discontinuity, Both)                 \
    F(plane_dip, Both)                           \
    F(plane_dip_direction, Both)                 \
    F(tension_crack_mode, Both)                  \
    F(tension_crack_y, Special)                  \
    F(tension_crack_depth, Both)                 \
    F(tension_crack_water_percent, Both)         \
    F(ellipsoid_centre_x, Both)                  \
    F(ellipsoid_centre_y, Both)                  \
    F(ellipsoid_centre_z, Both)                  \
    F(tangent_plane_elevation, Both)             \
    F(ellipsoid_aspect_ratio, Both)              \
    F(ellipsoid_radius, Both)                    \
    F(grid_search_upper_left_y, Search)          \
    F(grid_search_upper_left_z, Search)          \
    F(grid_search_lower_right_y, Search)         \
    F(grid_search_lower_right_z, Search)         \
    F(grid_search_tangent_spacing, Search)       \
    F(grid_search_points_y, Search)              \
    F(grid_search_points_z, Search)              \
    F(common_point_y, Search)                    \
    F(common_point_z, Search)                    \
    F(auto_search_start_y, Search)               \
    F(auto_search_start_z, Search)               \
    F(auto_search_centre_spacing, Search)        \
    F(auto_search_tangent_spacing, Search)       \
    F(trial_centre_x, Solution)                  \
    F(trial_centre_y, Solution)                  \
    F(trial_centre_z, Solution)                  \
    F(trial_aspect_ratio, Solution)              \
    F(trial_radius, Solution)                    \
    F(surface_type, Both)                        \
    F(sliding_surface_defined, Both)             \
    F(sliding_surface_from_grid_file, Solution)  \
    F(ellipsoid_record, Working)                 \
    F(grid_search_record, Working)               \
    F(auto_search_record, Working)               \
    F(grid_search_common_point, Search)          \
    F(auto_search_common_point, Search)          \
    F(grid_search_accepted, Search)              \
    F(auto_search_accepted, Search)              \
    F(search_centre_y, Working)                  \
    F(search_centre_z, Working)                  \
    F(search_centre_last, Working)               \
    F(auto_search_skip_from, Working)            \
    F(auto_search_skip_to, Working)              \
    F(grid_search_spacing_y, Working)            \
    F(grid_search_spacing_z, Working)            \
    F(search_pause_requested, Working)           \
    F(best_trial_fs, Result)                     \
    F(best_trial_number, Result)                 \
    F(best_trial_centre_y, Result)               \
    F(best_trial_centre_z, Result)               \
    F(best_trial_radius, Result)                 \
    F(best_trial_volume, Result)                 \
    F(best_trial_column_count, Result)           \
    F(best_trial_message_count, Result)          \
    F(best_trial_unbalanced_force, Result)       \
    F(best_trial_weight, Result)                 \
    F(current_trial_fs, Result)                  \
    F(current_trial_number, Result)              \
    F(current_trial_centre_y, Result)            \
    F(current_trial_centre_z, Result)            \
    F(current_trial_radius, Result)              \
    F(current_trial_volume, Result)              \
    F(current_trial_column_count, Result)        \
    F(current_trial_message_count, Result)       \
    F(current_trial_unbalanced_force, Result)    \
    F(current_trial_weight, Result)              \
    F(fs_band_critical, Result)                  \
    F(fs_band_negative, Result)                  \
    F(fs_band_0_5, Result)                       \
    F(fs_band_1_0, Result)                       \
    F(fs_band_1_2, Result)                       \
    F(fs_band_1_4, Result)                       \
    F(fs_band_1_8, Result)                       \
    F(fs_band_2_3, Result)                       \
    F(fs_band_3_0, Result)                       \
    F(fs_band_above_3, Result)                   \
    F(trial_history_fs, Result)                  \
    F(trial_history_y, Result)                   \
    F(trial_history_z, Result)                   \
    F(trial_history_radius, Result)              \
    F(trial_history_volume, Result)              \
    F(search_history_count, Result)              \
    F(field_x_low, Both)                         \
    F(field_x_high, Both)                        \
    F(field_y_low, Both)                         \
    F(field_y_high, Both)                        \
    F(lateral_balancing, Result)                 \
    F(slide_weight, Result)                      \
    F(sliding_surface_area, Result)              \
    F(slide_volume, Result)                      \
    F(active_column_count, Result)               \
    F(unbalanced_lateral_force, Result)          \
    F(moment_centre_z, Solution)                 \
    F(moment_centre_y, Solution)                 \
    F(factor_of_safety, Result)                  \
    F(lambda_coefficient, Result)                \
    F(solution_messages, Result)                 \
    F(solution_message_count, Result)            \
    F(input_error_messages, Result)              \
    F(input_error_count, Result)                 \
    F(input_error_fatal, Result)                 \
    F(vertical_exaggeration, View)               \
    F(isometry_angle, View)                      \
    F(current_section, View)                     \
    F(keep_scale, View)                          \
    F(zoom_left, View)                           \
    F(zoom_top, View)                            \
    F(zoom_right, View)                          \
    F(zoom_bottom, View)                         \
    F(edit_sliding_surface_only, View)           \
    F(view_code, View)                           \
    F(section_fill_style, View)                  \
    F(analysis_method, Both)                     \
    F(pending_action, Working)
