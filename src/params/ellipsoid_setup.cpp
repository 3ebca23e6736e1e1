/*
 * Supports the single-ellipsoid setup. load_ellipsoid_record copies the project's ellipsoid
 * centre, tangent plane elevation and aspect ratio into ellipsoid_record. redraw_ellipsoid_setup
 * draws the longitudinal section and the ellipsoid from that record. continue_ellipsoid checks the
 * record, copies it back and builds the sliding surface. The record is the working copy that the
 * setup edits; the project's own ellipsoid fields change only in continue_ellipsoid, after its
 * checks pass.
 */
#include "params/ellipsoid_setup.h"

#include <cmath>

#include "analysis/sliding_surface.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/section_row.h"
#include "model/setup_records.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "render/force_arrows.h"
#include "render/sections.h"
#include "render/view_port.h"
#include "search/setup_drawings.h"

namespace vek {

void load_ellipsoid_record(State& st) {
    st.ellipsoid_record(kEllipsoidCentreX) = st.ellipsoid_centre_x;
    st.ellipsoid_record(kEllipsoidCentreY) = st.ellipsoid_centre_y;
    st.ellipsoid_record(kEllipsoidCentreZ) = st.ellipsoid_centre_z;
    st.ellipsoid_record(kEllipsoidTangentElevation) = st.tangent_plane_elevation;
    st.ellipsoid_record(kEllipsoidAspectRatio) = st.ellipsoid_aspect_ratio;
}

void redraw_ellipsoid_setup(State& st, const std::string& centre_x_caption) {
    // The section shown is the grid row that section_row_for_x picks for the centre X caption,
    // from the grid's X origin, spacing and row count.
    st.current_section = static_cast<std::int16_t>(
        section_row_for_x(lenient_value(centre_x_caption), st.grid_xmin, st.grid_dx, st.grid_rows));
    // The section is drawn without the sliding surface, and the flag is left kFalse afterwards.
    st.hide_sliding_surface = kTrue;
    draw_search_longitudinal_section(st);
    st.hide_sliding_surface = kFalse;

    auto& r = st.ellipsoid_record;
    // A record whose centre Y and Z are both zero gets defaults from the drawn view, divided by
    // the exaggeration. With view_bottom 0, view_top 100 and v 2, the tangent plane lies at 10 and
    // centre Z at 25; centre Y is the midpoint of the grid's Y range.
    if (r(kEllipsoidCentreY) == 0.0f && r(kEllipsoidCentreZ) == 0.0f) {
        const float v = setup_exaggeration(st);
        const float height = st.view_top - st.view_bottom;
        r(kEllipsoidTangentElevation) = (st.view_bottom + height / 5.0f) / v;
        r(kEllipsoidCentreZ) = (st.view_bottom + height / 2.0f) / v;
        r(kEllipsoidCentreY) = st.grid_ymin + (st.grid_ymax - st.grid_ymin) / 2.0f;
    }
    draw_ellipsoid_setup(st);
}

bool continue_ellipsoid(State& st) {
    // It builds the sliding surface anew: not under a run, nor under a window
    // that is building another one.
    if (!may_change(st, kEditProject | kSlidingSurface, Holder::SingleEllipsoid)) return false;
    const auto& r = st.ellipsoid_record;
    if (const std::string why = aspect_ratio_refusal("Ellipsoid Aspect Ratio", r(kEllipsoidAspectRatio));
        !why.empty()) {
        dialogs_or_silent(st.services.dialogs).message(why, MessageButtons::Ok, MessageIcon::Exclamation);
        return false;
    }
    st.ellipsoid_centre_x = r(kEllipsoidCentreX);
    st.ellipsoid_centre_y = r(kEllipsoidCentreY);
    st.ellipsoid_centre_z = r(kEllipsoidCentreZ);
    st.tangent_plane_elevation = r(kEllipsoidTangentElevation);
    st.ellipsoid_aspect_ratio = r(kEllipsoidAspectRatio);
    // The radius is the height of the centre above the tangent plane: centre Z 25 and tangent 10
    // give 15.
    st.ellipsoid_radius = st.ellipsoid_centre_z - st.tangent_plane_elevation;

    // The trial values start from the chosen ellipsoid before the surface is built.
    st.trial_centre_x = st.ellipsoid_centre_x;
    st.trial_centre_y = st.ellipsoid_centre_y;
    st.trial_centre_z = st.ellipsoid_centre_z;
    st.trial_aspect_ratio = st.ellipsoid_aspect_ratio;
    st.trial_radius = st.ellipsoid_radius;
    clear_sliding_surface(st);
    build_ellipsoid_surface(st);

    MainWindowPort& main = main_window_or_silent(st.services.main_window);
    // For a composite ellipsoid, the wedge planes window continues the setup. The surface is not
    // yet marked defined and the solve menus are left untouched; false is returned when that
    // window cannot be shown.
    if (st.pending_action == kPendingCompositeEllipsoid) {
        if (main.show_data_window(window_names::kWedgePlanes)) return true;
        dialogs_or_silent(st.services.dialogs)
            .message(kWedgeWindowMissing, MessageButtons::Ok, MessageIcon::Information);
        return false;
    }

    st.sliding_surface_defined = kTrue;
    st.surface_type = kSurfaceEllipsoid;
    prepare_sliding_surface(st);
    compute_max_force(st);
    draw_surface_view(st, st.surface_count);
    pointer_or_silent(st.services.pointer).restore();
    main.set_solve_menu_enabled(true);
    // Only a single trial can be solved on this surface, so the two searches stay disabled.
    main.set_menu_item_enabled(menu_items::kSolveAutoSearch, false);
    main.set_menu_item_enabled(menu_items::kSolveGridSearch, false);
    main.set_solve_single_trial_enabled(true);
    // The rotation angle is offered only for a grid of more than one row.
    if (st.grid_rows > 1) main.set_menu_item_enabled(menu_items::kRotationAngle, true);
    return true;
}

}  // namespace vek
