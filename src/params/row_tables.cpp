/*
 * Backs the external forces and wedge planes windows with row lists over the project's 100-slot
 * arrays, mapping each 1-based column to one array. load copies the stored rows into the list, and
 * follow refreshes the values the user left as shown. Continue commits the list, drops untouched
 * rows and writes rows 1..n back field by field. The forces' Continue then rescales the force
 * arrows. The planes' Continue also checks codes, sets the surface type from the chain it ends,
 * builds, prepares and draws the surface, and sets the Solve menu. Cancel and the close box end
 * without storing.
 */
#include "params/row_tables.h"

#include <algorithm>
#include <cmath>

#include "analysis/sliding_surface.h"
#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/force_arrows.h"
#include "render/view_port.h"

namespace vek {

namespace {

DialogService& dialogs(State& st) { return dialogs_or_silent(st.services.dialogs); }

// The five force arrays in the order of the window's columns.
Fixed1<float, 100>& force_array(State& st, int field) {
    // Any field outside 1..4, 0 included, maps to the point Z array.
    switch (field) {
    case 1: return st.external_force_horizontal_component;
    case 2: return st.external_force_vertical_component;
    case 3: return st.external_force_point_x;
    case 4: return st.external_force_point_y;
    default: return st.external_force_point_z;
    }
}

// The six plane arrays in the order of the window's columns.
Fixed1<float, 100>& plane_array(State& st, int field) {
    // Any field outside 1..5 maps to the discontinuity codes, which is where column kFields = 6
    // lands.
    switch (field) {
    case 1: return st.plane_x;
    case 2: return st.plane_y;
    case 3: return st.plane_z;
    case 4: return st.plane_dip;
    case 5: return st.plane_dip_direction;
    default: return st.plane_discontinuity;
    }
}

// Every count is clamped or capped to this, so no row index passes an array's end.
constexpr int kArraySlots = 100;

}  // namespace

// ---- external forces ---------------------------------------------------------------

ExternalForcesTable::ExternalForcesTable(State& st)
    : st_(st), list_([&st] {
          RowListSpec s;
          s.fields = kFields;
          s.room = 111;
          s.heading_word = "Force ";
          s.limit_noun = "forces";
          // The limit is read each time the list asks for it, so a change to max_external_forces
          // while the window is open takes effect, kept within 0..100.
          s.limit = [&st] { return std::clamp<int>(st.max_external_forces, 0, kArraySlots); };
          s.dialogs = [&st] { return &dialogs(st); };
          return s;
      }()) {}

void ExternalForcesTable::load() {
    closed_ = false;
    // A negative stored count loads no row, and one above 100 loads 100.
    const int n = std::clamp<int>(st_.external_force_count, 0, kArraySlots);
    list_.load(n, [this](int item, int field) { return force_array(st_, field)(item); });
}

void ExternalForcesTable::follow() {
    if (closed_) return;
    list_.follow(st_.external_force_count, [this](int item, int field) { return force_array(st_, field)(item); });
}

void ExternalForcesTable::continue_store() {
    if (closed_ || refuse_while_running(st_)) return;
    follow();
    // A refused commit leaves the window open and the project unchanged.
    if (!list_.commit()) return;
    // A row the user never typed into (the blank row a Tab out of the last
    // cell appends) is no force.
    list_.drop_unfilled_rows();
    // Rows past 100 are not stored, even though the list may hold them.
    const int n = std::min(list_.count(), kArraySlots);
    st_.external_force_count = static_cast<std::int16_t>(n);
    for (int k = 1; k <= n; ++k)
        for (int field = 1; field <= kFields; ++field) force_array(st_, field)(k) = list_.value(k, field);
    // The blank row the window always shows is no force.
    if (n == 1 && st_.external_force_horizontal_component(1) == 0.0f &&
        st_.external_force_vertical_component(1) == 0.0f)
        st_.external_force_count = 0;
    compute_max_force(st_);
    closed_ = true;
    views_or_silent(st_.services.views).unload_window(kName);
}

void ExternalForcesTable::close_box() {
    if (closed_) return;
    // pending_action is cleared without storing. cancel does the same through here and then also
    // unloads the window.
    st_.pending_action = kPendingNone;
    closed_ = true;
}

void ExternalForcesTable::cancel() {
    if (closed_) return;
    close_box();
    views_or_silent(st_.services.views).unload_window(kName);
}

void ExternalForcesTable::help() { dialogs(st_).help(kTopicExternalForces); }

// ---- wedge planes ------------------------------------------------------------------

WedgePlanesTable::WedgePlanesTable(State& st)
    : st_(st),
      list_([&st] {
          RowListSpec s;
          s.fields = kFields;
          s.room = 61;
          s.heading_word = "Plane ";
          s.limit_noun = "wedge surfaces";
          s.limit = [&st] { return std::clamp<int>(st.max_wedge_planes, 0, kArraySlots); };
          s.dialogs = [&st] { return &dialogs(st); };
          return s;
      }()),
      hold_(st, Holder::WedgePlanes, false) {}

void WedgePlanesTable::load() {
    closed_ = false;
    // The chain is captured at load because another window's menu item may set pending_action
    // while this window is open.
    chain_ = st_.pending_action;
    hold_.declare();
    // Load and follow show at most 60 stored planes, while Continue stores up to 100.
    const int n = std::clamp<int>(st_.plane_count, 0, 60);
    list_.load(n, [this](int item, int field) { return plane_array(st_, field)(item); });
}

std::string WedgePlanesTable::code_refusal() const {
    const int nd = st_.discontinuity_count;
    for (int n = 1; n <= list_.count(); ++n) {
        const float code = list_.value(n, kFields);
        // A code passes when it is whole and within 0..discontinuity_count. With 3
        // discontinuities, 2 passes while 2.5, 4 and −1 are refused. NaN fails every comparison
        // and is refused. The first failing row is the one named.
        if (code >= 0.0f && code <= static_cast<float>(nd) && std::floor(code) == code) continue;
        return "Plane " + number_text(n) + ": the discontinuity code must be a whole number from 0 to " +
               number_text(nd) + " (the number of discontinuities).";
    }
    return {};
}

void WedgePlanesTable::opened() { chain_ = st_.pending_action; }

int WedgePlanesTable::help_context() const {
    // The help topic follows the chain captured at load or when the window was shown again, not
    // pending_action now.
    switch (chain_) {
    case kPendingCompositeEllipsoid:
    case kPendingCompositeGridSearch:
    case kPendingCompositeAutoSearch: return kTopicCompositeSurfaces;
    case kPendingCompositeGeneral: return kTopicCompositeGeneralWedge;
    default: return kTopicWedgePlanes;
    }
}

void WedgePlanesTable::help() { dialogs(st_).help(help_context()); }

void WedgePlanesTable::follow() {
    if (closed_) return;
    list_.follow(std::clamp<int>(st_.plane_count, 0, 60),
                 [this](int item, int field) { return plane_array(st_, field)(item); });
}

void WedgePlanesTable::continue_build() {
    if (closed_ || !may_change(st_, kEditProject | kSlidingSurface | kPlaneCodes, Holder::WedgePlanes)) return;
    follow();
    if (!list_.commit()) return;
    // The codes are checked after the commit and before any row is dropped, so the plane number in
    // the message is the row as shown.
    if (const std::string refusal = code_refusal(); !refusal.empty()) {
        dialogs(st_).message(refusal);
        return;
    }
    // A row the user never typed into (the blank row the window shows, or one
    // a Tab out of the last cell appends) is no plane; a plain wedge needs one.
    const bool composite_chain = is_composite_chain(chain_);
    bool any_filled = false;
    for (int n = 1; n <= list_.count(); ++n) any_filled = any_filled || list_.filled(n);
    if (!any_filled && !composite_chain) {
        dialogs(st_).message(kNoWedgePlaneMessage);
        return;
    }
    list_.drop_unfilled_rows();
    st_.sliding_surface_defined = kTrue;
    const int n = std::min(list_.count(), kArraySlots);
    st_.plane_count = static_cast<std::int16_t>(n);
    for (int k = 1; k <= n; ++k)
        for (int field = 1; field <= kFields; ++field) plane_array(st_, field)(k) = list_.value(k, field);
    // The window closes, releases its hold and unloads before the surface is built, so any later
    // step sees it closed.
    closed_ = true;
    hold_.release();
    auto& views = views_or_silent(st_.services.views);
    views.unload_window(kName);

    const int action = chain_;
    const bool composite = is_composite_chain(action);
    // Only the plain wedge clears the old surface. The composite chains build the planes over the
    // surface the window before them left.
    if (!composite) clear_sliding_surface(st_);
    switch (action) {
    case kPendingCompositeGeneral: st_.surface_type = kSurfaceCompositeGeneral; break;
    case kPendingCompositeEllipsoid:
    case kPendingCompositeGridSearch:
    case kPendingCompositeAutoSearch: st_.surface_type = kSurfaceCompositeEllipsoid; break;
    default: st_.surface_type = kSurfaceWedge; break;
    }
    build_wedge_surface(st_);

    auto& main = main_window_or_silent(st_.services.main_window);
    main.set_solve_menu_enabled(true);
    // Both search chains disable the single trial and rotation angle items, enable only their own
    // search item and caption the search picture. For other chains, the rotation angle item is
    // enabled only when the chain is not general and the grid has more than one row; otherwise it
    // is left as it was.
    const bool search = action == kPendingCompositeGridSearch || action == kPendingCompositeAutoSearch;
    main.set_solve_single_trial_enabled(!search);
    main.set_menu_item_enabled(menu_items::kSolveGridSearch, action == kPendingCompositeGridSearch);
    main.set_menu_item_enabled(menu_items::kSolveAutoSearch, action == kPendingCompositeAutoSearch);
    if (search) {
        main.set_menu_item_enabled(menu_items::kRotationAngle, false);
        views.set_window_caption(ViewWindow::PicSer, action == kPendingCompositeGridSearch ? "COMPOSITE GRID-SEARCH"
                                                                                           : "COMPOSITE AUTO-SEARCH");
    } else if (action != kPendingCompositeGeneral && st_.grid_rows > 1) {
        main.set_menu_item_enabled(menu_items::kRotationAngle, true);
    }

    // The surface is prepared before the force scale and rotation axis are computed, and drawn
    // last.
    prepare_sliding_surface(st_);
    compute_max_force(st_);
    compute_rotation_axis(st_);
    draw_surface_view(st_, st_.surface_count);
    // pending_action is cleared only here, so each early return above leaves the chain in force
    // while the window stays open.
    st_.pending_action = kPendingNone;
}

bool WedgePlanesTable::close_box() {
    if (closed_) return true;
    const bool composite = is_composite_chain(chain_);
    // Giving a composite chain up withdraws its surface: not under a run.
    if (composite && !may_change(st_, kEditProject)) return false;
    if (composite) {
        // A composite chain given up: the surface the window before built
        // stays in its slot, but it was never prepared as a whole surface
        // (its type and axis still those of the surface before it), so it is
        // not offered for solving until a sliding surface is built again.
        st_.sliding_surface_defined = kFalse;
        withhold_solving(main_window_or_silent(st_.services.main_window));
        forget_sliding_surface_drawings(st_);
    }
    st_.pending_action = kPendingNone;
    closed_ = true;
    hold_.release();
    return true;
}

void WedgePlanesTable::cancel() {
    if (closed_) return;
    // The window unloads only when close_box accepts.
    if (!close_box()) return;
    views_or_silent(st_.services.views).unload_window(kName);
}

}  // namespace vek
