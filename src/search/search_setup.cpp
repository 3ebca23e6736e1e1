/*
 * Runs the two search set-up windows through working records in State. Load copies the lasting
 * values into a record, and commits write window cells into it. Redraw draws the section and the
 * set-up picture and, for the grid search, lays out and marks the centres. Continue asks
 * may_change, then accept_search_setup checks the aspect ratio, writes the lasting values and
 * fixes the starting ellipsoid. finish_setup then builds the surface and either opens the wedge
 * planes window or enables Solve. Cancel reloads the record from the lasting values.
 */
#include "search/search_setup.h"

#include <cmath>

#include "analysis/sliding_surface.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/setup_records.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/numtext.h"
#include "render/force_arrows.h"
#include "render/sections.h"
#include "render/view_port.h"
#include "search/search_drawings.h"
#include "search/search_records.h"
#include "search/setup_drawings.h"
#include "search/setup_view.h"

namespace vek {

namespace {

// The working records filled from the lasting values.
void load_grid_search_record(State& st) {
    // Centre X, tangent elevation, aspect ratio and the common point are lasting fields shared
    // with the automatic record.
    auto& r = st.grid_search_record;
    r(kGridCentreX) = st.ellipsoid_centre_x;
    r(kGridUpperLeftY) = st.grid_search_upper_left_y;
    r(kGridUpperLeftZ) = st.grid_search_upper_left_z;
    r(kGridTangentElevation) = st.tangent_plane_elevation;
    r(kGridAspectRatio) = st.ellipsoid_aspect_ratio;
    r(kGridLowerRightY) = st.grid_search_lower_right_y;
    r(kGridLowerRightZ) = st.grid_search_lower_right_z;
    r(kGridTangentSpacing) = st.grid_search_tangent_spacing;
    r(kGridPointsY) = st.grid_search_points_y;
    r(kGridPointsZ) = st.grid_search_points_z;
    r(kGridCommonPointY) = st.common_point_y;
    r(kGridCommonPointZ) = st.common_point_z;
}

void load_auto_search_record(State& st) {
    auto& r = st.auto_search_record;
    r(kAutoCentreX) = st.ellipsoid_centre_x;
    r(kAutoStartY) = st.auto_search_start_y;
    r(kAutoStartZ) = st.auto_search_start_z;
    r(kAutoCentreSpacing) = st.auto_search_centre_spacing;
    r(kAutoTangentElevation) = st.tangent_plane_elevation;
    r(kAutoTangentSpacing) = st.auto_search_tangent_spacing;
    r(kAutoAspectRatio) = st.ellipsoid_aspect_ratio;
    r(kAutoCommonPointY) = st.common_point_y;
    r(kAutoCommonPointZ) = st.common_point_z;
}

float cell_value(const std::string& text) { return static_cast<float>(lenient_value(text)); }

void draw_section_for(State& st, const std::string& centre_x_caption) {
    // The row comes from the caption text of cell 1, not from the record's centre X.
    st.current_section = search_section_row(st, lenient_value(centre_x_caption));
    // Set only around the drawing, then cleared to kFalse rather than to its earlier value.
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
    // In the composite chain the window's opening decides the result; no surface flags or menus
    // are changed here.
    if (st.pending_action == chain) {
        if (main.show_data_window(window_names::kWedgePlanes)) return true;
        if (message) *message = kWedgeWindowMissing;
        return false;
    }
    // Outside the chain, the isometric view replaces any view code the caller set.
    st.sliding_surface_defined = kTrue;
    st.surface_type = kSurfaceEllipsoid;
    st.view_code = kViewIsometry;
    prepare_sliding_surface(st);
    compute_max_force(st);
    draw_surface_view(st, st.surface_count);
    // Only this search's Solve item is enabled; single trial, the other search and the rotation
    // angle are disabled.
    main.set_solve_menu_enabled(true);
    main.set_menu_item_enabled(search_item, true);
    main.set_solve_single_trial_enabled(false);
    main.set_menu_item_enabled(other_item, false);
    main.set_menu_item_enabled(menu_items::kRotationAngle, false);
    return true;
}

}  // namespace

int grid_setup_record_cell(int cell, bool common_point) {
    // With the common point on, window cells 4 and 8 edit the common point Y and Z; every other
    // cell maps to itself.
    if (common_point && cell == kGridTangentElevation) return kGridCommonPointY;
    if (common_point && cell == kGridTangentSpacing) return kGridCommonPointZ;
    return cell;
}

int auto_setup_record_cell(int row, bool common_point) {
    if (common_point && row == kAutoTangentElevation) return kAutoCommonPointY;
    if (common_point && row == kAutoTangentSpacing) return kAutoCommonPointZ;
    return row;
}

bool accept_search_setup(State& st, SearchKind kind, std::string* message) {
    const bool grid = kind == SearchKind::Grid;
    // An empty string means the ratio is accepted. Otherwise it becomes the message and nothing is
    // written.
    const std::string refusal =
        aspect_ratio_refusal(grid ? "Aspect Ratio" : "Ellipsoid Aspect Ratio",
                             grid ? st.grid_search_record(kGridAspectRatio) : st.auto_search_record(kAutoAspectRatio));
    if (!refusal.empty()) {
        if (message) *message = refusal;
        return false;
    }
    if (kind == SearchKind::Grid) {
        auto& r = st.grid_search_record;
        // Counts are rounded in the record first, so the stored values are whole and match the
        // layout; 5.5 becomes 6.
        r(kGridPointsY) = static_cast<float>(grid_search_point_count(r(kGridPointsY)));
        r(kGridPointsZ) = static_cast<float>(grid_search_point_count(r(kGridPointsZ)));
        // A refused layout returns before any lasting value is written, so the lasting values and
        // the centre list stay as they were.
        if (!build_grid_search_centres(st, r(kGridUpperLeftY), r(kGridUpperLeftZ), r(kGridLowerRightY),
                                       r(kGridLowerRightZ), r(kGridPointsY), r(kGridPointsZ), message))
            return false;
        st.ellipsoid_centre_x = r(kGridCentreX);
        st.grid_search_upper_left_y = r(kGridUpperLeftY);
        st.grid_search_upper_left_z = r(kGridUpperLeftZ);
        st.tangent_plane_elevation = r(kGridTangentElevation);
        st.ellipsoid_aspect_ratio = r(kGridAspectRatio);
        st.grid_search_lower_right_y = r(kGridLowerRightY);
        st.grid_search_lower_right_z = r(kGridLowerRightZ);
        st.grid_search_tangent_spacing = r(kGridTangentSpacing);
        st.grid_search_points_y = r(kGridPointsY);
        st.grid_search_points_z = r(kGridPointsZ);
        st.common_point_y = r(kGridCommonPointY);
        st.common_point_z = r(kGridCommonPointZ);
    } else {
        const auto& r = st.auto_search_record;
        st.ellipsoid_centre_x = r(kAutoCentreX);
        st.auto_search_start_y = r(kAutoStartY);
        st.auto_search_start_z = r(kAutoStartZ);
        st.auto_search_centre_spacing = r(kAutoCentreSpacing);
        st.tangent_plane_elevation = r(kAutoTangentElevation);
        st.auto_search_tangent_spacing = r(kAutoTangentSpacing);
        st.ellipsoid_aspect_ratio = r(kAutoAspectRatio);
        st.common_point_y = r(kAutoCommonPointY);
        st.common_point_z = r(kAutoCommonPointZ);
    }
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    if (st.surface_type != kSurfaceCompositeEllipsoid) st.surface_type = kSurfaceEllipsoid;
    st.sliding_surface_defined = kTrue;
    (kind == SearchKind::Grid ? st.grid_search_accepted : st.auto_search_accepted) = kTrue;
    return true;
}

void load_grid_search_setup(State& st) {
    load_grid_search_record(st);
    auto& r = st.grid_search_record;
    // Example: with the plane at 30, a stored lower-right Z of 25 loads as 30.
    if (r(kGridLowerRightZ) < r(kGridTangentElevation)) r(kGridLowerRightZ) = r(kGridTangentElevation);
    if (r(kGridPointsY) == 0.0f) r(kGridPointsY) = 5;
    if (r(kGridPointsZ) == 0.0f) r(kGridPointsZ) = 5;
}

void load_auto_search_setup(State& st) { load_auto_search_record(st); }

void commit_grid_search_cell(State& st, int cell, const std::string& text) {
    // Cells outside 1..10 are ignored. Cells 9 and 10 hold point counts: "4.5" commits 4, and "0"
    // or text with no number commits 1.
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
    // These are references into the record. With the lower extremity shown, the second ellipse
    // uses the lower-right corner; otherwise it uses the upper-left Z at the lower-right Y.
    const float& y2 = r(kGridLowerRightY);
    const float& z2 = lower ? r(kGridLowerRightZ) : r(kGridUpperLeftZ);
    if (st.grid_search_common_point == 1) {
        if (lower) draw_grid_search_setup_common_lower(st, y2, z2);
        else draw_grid_search_setup_common_upper(st, y2, z2);
    } else if (lower) {
        draw_grid_search_setup_lower(st, y2, z2);
    } else {
        draw_grid_search_setup_upper(st, y2, z2);
    }
}

void redraw_grid_search_setup(State& st, const std::string& centre_x_caption) {
    draw_section_for(st, centre_x_caption);
    auto& r = st.grid_search_record;
    // Defaults apply only when both corners and the tangent spacing are all 0. They overwrite the
    // tangent elevation, corners, counts and common point, and leave centre X, aspect ratio and
    // tangent spacing.
    if (r(kGridUpperLeftY) == 0.0f && r(kGridUpperLeftZ) == 0.0f && r(kGridLowerRightY) == 0.0f &&
        r(kGridLowerRightZ) == 0.0f && r(kGridTangentSpacing) == 0.0f) {
        const float e = setup_exaggeration(st);
        const float h = st.view_top - st.view_bottom;
        // Heights are fractions of the view height divided by the exaggeration. Example: a view of
        // 0..120 with e = 1 gives a plane at 33.6, an upper Z of 100 and a lower Z of 85. With
        // grid Y 0..50, the upper Y is 10 and the lower Y 25, making a 15 by 15 square.
        r(kGridTangentElevation) = (st.view_bottom + 7.0f * h / 25.0f) / e;
        r(kGridUpperLeftZ) = (st.view_bottom + 5.0f * h / 6.0f) / e;
        r(kGridLowerRightZ) = r(kGridUpperLeftZ) - (h / 8.0f) / e;
        r(kGridUpperLeftY) = st.grid_ymin + (st.grid_ymax - st.grid_ymin) / 5.0f;
        r(kGridLowerRightY) = r(kGridUpperLeftY) + (r(kGridUpperLeftZ) - r(kGridLowerRightZ));
        r(kGridPointsY) = 6;
        r(kGridPointsZ) = 5;
        // The common point starts directly below the upper-left centre on the tangent plane, so
        // its radius equals the one the tangent plane gives.
        r(kGridCommonPointY) = r(kGridUpperLeftY);
        r(kGridCommonPointZ) = r(kGridTangentElevation);
    }
    draw_grid_search_setup_chosen(st);
    // No message is passed: a layout over kMaxSearchCentres is not marked, and the centre list
    // keeps its previous layout.
    if (build_grid_search_centres(st, r(kGridUpperLeftY), r(kGridUpperLeftZ), r(kGridLowerRightY), r(kGridLowerRightZ),
                                  r(kGridPointsY), r(kGridPointsZ)))
        mark_grid_search_centres(st);
}

void redraw_auto_search_setup(State& st, const std::string& centre_x_caption) {
    draw_section_for(st, centre_x_caption);
    auto& r = st.auto_search_record;
    // Only start Y, start Z and both spacings are tested. The tangent spacing gets no default and
    // stays 0.
    if (r(kAutoStartY) == 0.0f && r(kAutoStartZ) == 0.0f && r(kAutoCentreSpacing) == 0.0f &&
        r(kAutoTangentSpacing) == 0.0f) {
        const float e = setup_exaggeration(st);
        const float h = st.view_top - st.view_bottom;
        r(kAutoTangentElevation) = (st.view_bottom + 7.0f * h / 25.0f) / e;
        r(kAutoStartZ) = (st.view_bottom + 5.0f * h / 6.0f) / e;
        r(kAutoStartY) = st.grid_ymin + (st.grid_ymax - st.grid_ymin) / 5.0f;
        // One seventieth of the view width, for example 7 for a view 490 wide; the absolute value
        // keeps it positive if left exceeds right.
        r(kAutoCentreSpacing) = std::fabs(st.view_right - st.view_left) / 70.0f;
        r(kAutoCommonPointY) = r(kAutoStartY);
        r(kAutoCommonPointZ) = r(kAutoTangentElevation);
    }
    if (st.auto_search_common_point != 0) draw_auto_search_setup_common(st);
    else draw_auto_search_setup(st);
}

bool continue_grid_search_setup(State& st, std::string* message) {
    // It changes the sliding surface: asked first (the user is told by the rule).
    if (!may_change(st, kEditProject | kSlidingSurface, Holder::GridSearchSetup)) return false;
    // Saved before accept_search_setup overwrites them, so the composite chain can put them back
    // below.
    const Flag defined = st.sliding_surface_defined;
    const std::int16_t type = st.surface_type;
    if (!accept_search_setup(st, SearchKind::Grid, message)) return false;
    if (st.grid_search_common_point == 0) {
        // The radius is the height of the upper-left centre above the tangent plane or, with the
        // common point, its distance to that point: offsets of 3 in Y and 4 in Z give 5. Any other
        // common point value keeps the previous radius.
        st.ellipsoid_radius = st.grid_search_upper_left_z - st.tangent_plane_elevation;
    } else if (st.grid_search_common_point == 1) {
        const float dy = st.grid_search_upper_left_y - st.common_point_y;
        const float dz = st.grid_search_upper_left_z - st.common_point_z;
        st.ellipsoid_radius = std::sqrt(dz * dz + dy * dy);
    }
    st.trial_centre_x = st.ellipsoid_centre_x;
    // The first trial is centred on grid index 0, the upper-left corner.
    st.trial_centre_y = st.grid_search_upper_left_y;
    st.trial_centre_z = st.grid_search_upper_left_z;
    st.view_code = kViewGridSearch;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    st.trial_radius = st.ellipsoid_radius;
    if (st.pending_action == kPendingCompositeGridSearch) {
        // The wedge planes window settles the surface type and the Solve menu.
        st.sliding_surface_defined = defined;
        st.surface_type = type;
    }
    return finish_setup(st, kPendingCompositeGridSearch, menu_items::kSolveGridSearch, menu_items::kSolveAutoSearch,
                        message);
}

bool continue_auto_search_setup(State& st, std::string* message) {
    if (!may_change(st, kEditProject | kSlidingSurface, Holder::AutoSearchSetup)) return false;
    const Flag defined = st.sliding_surface_defined;
    const std::int16_t type = st.surface_type;
    if (!accept_search_setup(st, SearchKind::Automatic, message)) return false;
    const auto& r = st.auto_search_record;
    // Unlike the grid branch, any value other than 1, including 0, takes the tangent-plane radius.
    if (st.auto_search_common_point == 1) {
        const float dz = r(kAutoStartZ) - r(kAutoCommonPointZ);
        const float dy = r(kAutoStartY) - r(kAutoCommonPointY);
        st.ellipsoid_radius = std::sqrt(dz * dz + dy * dy);
    } else {
        st.ellipsoid_radius = r(kAutoStartZ) - r(kAutoTangentElevation);
    }
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_centre_y = st.auto_search_start_y;
    st.trial_centre_z = st.auto_search_start_z;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    st.trial_radius = st.ellipsoid_radius;
    if (st.pending_action == kPendingCompositeAutoSearch) {
        st.sliding_surface_defined = defined;
        st.surface_type = type;
    }
    return finish_setup(st, kPendingCompositeAutoSearch, menu_items::kSolveAutoSearch, menu_items::kSolveGridSearch,
                        message);
}

void cancel_grid_search_setup(State& st) {
    // The refused-layout result is ignored, so an oversized lasting grid keeps the old centre
    // list.
    st.keep_scale = kFalse;
    load_grid_search_setup(st);
    auto& r = st.grid_search_record;
    build_grid_search_centres(st, r(kGridUpperLeftY), r(kGridUpperLeftZ), r(kGridLowerRightY), r(kGridLowerRightZ),
                              r(kGridPointsY), r(kGridPointsZ));
}

void cancel_auto_search_setup(State& st) {
    st.keep_scale = kFalse;
    load_auto_search_setup(st);
}

}  // namespace vek
