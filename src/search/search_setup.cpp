#include "search/search_setup.h"

#include <cmath>

#include "analysis/sliding_surface.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "search/setup_view.h"
#include "platform/numtext.h"
#include "render/force_arrows.h"
#include "render/sections.h"
#include "render/view_port.h"
#include "search/search_drawings.h"
#include "search/search_records.h"
#include "search/setup_drawings.h"

namespace vek {

namespace {

// The working records filled from the lasting values.
void load_grid_search_record(State& st) {
    auto& r = st.grid_search_record;
    r(1) = st.ellipsoid_centre_x;
    r(2) = st.grid_search_upper_left_y;
    r(3) = st.grid_search_upper_left_z;
    r(4) = st.tangent_plane_elevation;
    r(5) = st.ellipsoid_aspect_ratio;
    r(6) = st.grid_search_lower_right_y;
    r(7) = st.grid_search_lower_right_z;
    r(8) = st.grid_search_tangent_spacing;
    r(9) = st.grid_search_points_y;
    r(10) = st.grid_search_points_z;
    r(11) = st.common_point_y;
    r(12) = st.common_point_z;
}

void load_auto_search_record(State& st) {
    auto& r = st.auto_search_record;
    r(1) = st.ellipsoid_centre_x;
    r(2) = st.auto_search_start_y;
    r(3) = st.auto_search_start_z;
    r(4) = st.auto_search_centre_spacing;
    r(5) = st.tangent_plane_elevation;
    r(6) = st.auto_search_tangent_spacing;
    r(7) = st.ellipsoid_aspect_ratio;
    r(8) = st.common_point_y;
    r(9) = st.common_point_z;
}

float cell_value(const std::string& text) { return static_cast<float>(lenient_value(text)); }

void draw_section_for(State& st, const std::string& centre_x_caption) {
    st.current_section = search_section_row(st, lenient_value(centre_x_caption));
    st.hide_sliding_surface = kTrue;
    draw_search_longitudinal_section(st);
    st.hide_sliding_surface = kFalse;
}

// The starting ellipsoid as the sliding surface; with the composite chain the
// wedge planes window goes on with it.
bool finish_setup(State& st, std::int16_t chain, const char* search_item, const char* other_item,
                  std::string* message) {
    clear_sliding_surface(st);
    build_ellipsoid_surface(st);
    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    if (st.pending_action == chain) {
        if (main.show_data_window("vek_wedg")) return true;
        if (message) *message = kWedgeWindowMissing;
        return false;
    }
    st.sliding_surface_defined = kTrue;
    st.surface_type = 1;
    st.view_code = 5;
    prepare_sliding_surface(st);
    compute_max_force(st);
    draw_surface_view(st, st.surface_count);
    main.set_solve_menu_enabled(true);
    main.set_menu_item_enabled(search_item, true);
    main.set_solve_single_trial_enabled(false);
    main.set_menu_item_enabled(other_item, false);
    main.set_menu_item_enabled("Rotation_angle", false);
    return true;
}

}  // namespace

int grid_setup_record_cell(int cell, bool common_point) {
    if (common_point && cell == 4) return 11;
    if (common_point && cell == 8) return 12;
    return cell;
}

int auto_setup_record_cell(int row, bool common_point) {
    if (common_point && row == 5) return 8;
    if (common_point && row == 6) return 9;
    return row;
}

bool accept_search_setup(State& st, SearchKind kind, std::string* message) {
    const bool grid = kind == SearchKind::Grid;
    const std::string refusal = aspect_ratio_refusal(grid ? "Aspect Ratio" : "Ellipsoid Aspect Ratio",
                                                     grid ? st.grid_search_record(5) : st.auto_search_record(7));
    if (!refusal.empty()) {
        if (message) *message = refusal;
        return false;
    }
    if (kind == SearchKind::Grid) {
        auto& r = st.grid_search_record;
        r(9) = static_cast<float>(grid_search_point_count(r(9)));
        r(10) = static_cast<float>(grid_search_point_count(r(10)));
        if (!build_grid_search_centres(st, r(2), r(3), r(6), r(7), r(9), r(10), message)) return false;
        st.ellipsoid_centre_x = r(1);
        st.grid_search_upper_left_y = r(2);
        st.grid_search_upper_left_z = r(3);
        st.tangent_plane_elevation = r(4);
        st.ellipsoid_aspect_ratio = r(5);
        st.grid_search_lower_right_y = r(6);
        st.grid_search_lower_right_z = r(7);
        st.grid_search_tangent_spacing = r(8);
        st.grid_search_points_y = r(9);
        st.grid_search_points_z = r(10);
        st.common_point_y = r(11);
        st.common_point_z = r(12);
    } else {
        const auto& r = st.auto_search_record;
        st.ellipsoid_centre_x = r(1);
        st.auto_search_start_y = r(2);
        st.auto_search_start_z = r(3);
        st.auto_search_centre_spacing = r(4);
        st.tangent_plane_elevation = r(5);
        st.auto_search_tangent_spacing = r(6);
        st.ellipsoid_aspect_ratio = r(7);
        st.common_point_y = r(8);
        st.common_point_z = r(9);
    }
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    if (st.surface_type != 3) st.surface_type = 1;
    st.sliding_surface_defined = kTrue;
    (kind == SearchKind::Grid ? st.grid_search_accepted : st.auto_search_accepted) = kTrue;
    return true;
}

void load_grid_search_setup(State& st) {
    load_grid_search_record(st);
    auto& r = st.grid_search_record;
    if (r(7) < r(4)) r(7) = r(4);
    if (r(9) == 0.0f) r(9) = 5;
    if (r(10) == 0.0f) r(10) = 5;
}

void load_auto_search_setup(State& st) { load_auto_search_record(st); }

void commit_grid_search_cell(State& st, int cell, const std::string& text) {
    if (cell < 1 || cell > kGridSearchCells) return;
    float v = cell_value(text);
    if (cell == 9 || cell == 10) v = static_cast<float>(grid_search_point_count(v));
    st.grid_search_record(grid_setup_record_cell(cell, st.grid_search_common_point == 1)) = v;
}

void commit_auto_search_cell(State& st, int row, const std::string& text) {
    if (row < 1 || row > kAutoSearchCells) return;
    st.auto_search_record(auto_setup_record_cell(row, st.auto_search_common_point == 1)) = cell_value(text);
}

void draw_grid_search_setup_chosen(State& st) {
    auto& r = st.grid_search_record;
    const bool lower = st.lower_extremity_shown != kFalse;
    const float& y2 = r(6);
    const float& z2 = lower ? r(7) : r(3);
    if (st.grid_search_common_point == 1) {
        if (lower)
            draw_grid_search_setup_common_lower(st, y2, z2);
        else
            draw_grid_search_setup_common_upper(st, y2, z2);
    } else if (lower) {
        draw_grid_search_setup_lower(st, y2, z2);
    } else {
        draw_grid_search_setup_upper(st, y2, z2);
    }
}

void redraw_grid_search_setup(State& st, const std::string& centre_x_caption) {
    draw_section_for(st, centre_x_caption);
    auto& r = st.grid_search_record;
    if (r(2) == 0.0f && r(3) == 0.0f && r(6) == 0.0f && r(7) == 0.0f && r(8) == 0.0f) {
        const float e = setup_exaggeration(st);
        const float h = st.view_top - st.view_bottom;
        r(4) = (st.view_bottom + 7.0f * h / 25.0f) / e;
        r(3) = (st.view_bottom + 5.0f * h / 6.0f) / e;
        r(7) = r(3) - (h / 8.0f) / e;
        r(2) = st.grid_ymin + (st.grid_ymax - st.grid_ymin) / 5.0f;
        r(6) = r(2) + (r(3) - r(7));
        r(9) = 6;
        r(10) = 5;
        r(11) = r(2);
        r(12) = r(4);
    }
    draw_grid_search_setup_chosen(st);
    if (build_grid_search_centres(st, r(2), r(3), r(6), r(7), r(9), r(10))) mark_grid_search_centres(st);
}

void redraw_auto_search_setup(State& st, const std::string& centre_x_caption) {
    draw_section_for(st, centre_x_caption);
    auto& r = st.auto_search_record;
    if (r(2) == 0.0f && r(3) == 0.0f && r(4) == 0.0f && r(6) == 0.0f) {
        const float e = setup_exaggeration(st);
        const float h = st.view_top - st.view_bottom;
        r(5) = (st.view_bottom + 7.0f * h / 25.0f) / e;
        r(3) = (st.view_bottom + 5.0f * h / 6.0f) / e;
        r(2) = st.grid_ymin + (st.grid_ymax - st.grid_ymin) / 5.0f;
        r(4) = std::fabs(st.view_right - st.view_left) / 70.0f;
        r(8) = r(2);
        r(9) = r(5);
    }
    if (st.auto_search_common_point != 0)
        draw_auto_search_setup_common(st);
    else
        draw_auto_search_setup(st);
}

bool continue_grid_search_setup(State& st, std::string* message) {
    // It changes the sliding surface: asked first (the user is told by the rule).
    if (!may_change(st, kEditProject | kSlidingSurface, Holder::GridSearchSetup)) return false;
    const Flag defined = st.sliding_surface_defined;
    const std::int16_t type = st.surface_type;
    if (!accept_search_setup(st, SearchKind::Grid, message)) return false;
    if (st.grid_search_common_point == 0) {
        st.ellipsoid_radius = st.grid_search_upper_left_z - st.tangent_plane_elevation;
    } else if (st.grid_search_common_point == 1) {
        const float dy = st.grid_search_upper_left_y - st.common_point_y;
        const float dz = st.grid_search_upper_left_z - st.common_point_z;
        st.ellipsoid_radius = std::sqrt(dz * dz + dy * dy);
    }
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_centre_y = st.grid_search_upper_left_y;
    st.trial_centre_z = st.grid_search_upper_left_z;
    st.view_code = 9;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    st.trial_radius = st.ellipsoid_radius;
    if (st.pending_action == 5) {
        // The wedge planes window settles the surface type and the Solve menu.
        st.sliding_surface_defined = defined;
        st.surface_type = type;
    }
    return finish_setup(st, 5, "gridsearchsolv", "autosearchsolv", message);
}

bool continue_auto_search_setup(State& st, std::string* message) {
    if (!may_change(st, kEditProject | kSlidingSurface, Holder::AutoSearchSetup)) return false;
    const Flag defined = st.sliding_surface_defined;
    const std::int16_t type = st.surface_type;
    if (!accept_search_setup(st, SearchKind::Automatic, message)) return false;
    const auto& r = st.auto_search_record;
    if (st.auto_search_common_point == 1) {
        const float dz = r(3) - r(9);
        const float dy = r(2) - r(8);
        st.ellipsoid_radius = std::sqrt(dz * dz + dy * dy);
    } else {
        st.ellipsoid_radius = r(3) - r(5);
    }
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_centre_y = st.auto_search_start_y;
    st.trial_centre_z = st.auto_search_start_z;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    st.trial_radius = st.ellipsoid_radius;
    if (st.pending_action == 6) {
        st.sliding_surface_defined = defined;
        st.surface_type = type;
    }
    return finish_setup(st, 6, "autosearchsolv", "gridsearchsolv", message);
}

void cancel_grid_search_setup(State& st) {
    st.keep_scale = kFalse;
    load_grid_search_setup(st);
    auto& r = st.grid_search_record;
    build_grid_search_centres(st, r(2), r(3), r(6), r(7), r(9), r(10));
}

void cancel_auto_search_setup(State& st) {
    st.keep_scale = kFalse;
    load_auto_search_setup(st);
}

}  // namespace vek
