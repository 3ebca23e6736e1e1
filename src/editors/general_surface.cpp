#include "editors/general_surface.h"

#include "analysis/sliding_surface.h"
#include "editors/section_editor_port.h"
#include "model/help_topics.h"
#include "model/interpolation.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/pointer.h"
#include "render/view_port.h"
#include "shell/grid_file_commands.h"
#include "shell/main_commands.h"

namespace vek {

using namespace input_method;

GeneralSurfaceTable::GeneralSurfaceTable(State& st) : SurfaceTable(st, kRows, kName, kTopicGeneralSurface) {
    CellTableConfig c = base_config("");
    c.past_last = PastLast::Stop;
    c.scrolls = false;
    // No key moves the edit box: the table has one cell.
    c.keys = KeyMap{};
    // What is typed is taken and not used: the surface has no name.
    c.char_rule = [](int, int) { return CharRule::Free; };
    c.text = [](int, int) { return std::string(kGeneralSurfaceHeading); };
    c.commit = [](int, int, const std::string&) { return CommitResult::Stored; };
    c.item_heading = nullptr;
    editor_.config() = std::move(c);
}

int GeneralSurfaceTable::surface_of(int) const { return st_.surface_count; }

int GeneralSurfaceTable::method() const {
    return st_.surface_input_method(st_.surface_count) == kGridFile ? kGridFile : kCrossSections;
}

int GeneralSurfaceTable::help_context() const {
    return st_.pending_action == kPendingCompositeGeneral ? kTopicCompositeGeneralWedge : kTopicGeneralSurface;
}

void GeneralSurfaceTable::load() {
    editor_.set_dialogs(st_.services.dialogs);
    if (method() != kGridFile) {
        // Any earlier sliding surface is gone, and nothing is left to solve
        // until a surface is built again.
        clear_sliding_surface(st_);
        st_.sliding_surface_defined = kFalse;
        withhold_solving(main_window_or_silent(st_.services.main_window));
        forget_sliding_surface_drawings(st_);
    }
    editor_.init();
    update_scroll_range();
    editor_.start();
}

bool GeneralSurfaceTable::ask_file() {
    if (!ask_grid_file(st_, st_.surface_count)) return false;
    if (st_.sliding_surface_from_grid_file != kFalse) {
        // The read has completed the surface and closed the window.
        closed_ = true;
        changed();
    }
    return true;
}

bool GeneralSurfaceTable::ask_for_row(int i, int) {
    const SurfaceRow& r = row_at(i);
    if (r.method == kGridFile && !names_grid_file(r.file)) (void)ask_file();
    return false;
}

void GeneralSurfaceTable::method_chosen(int i, int index) {
    if (closed_ || i != 1 || index < kCrossSections || index >= kMethods) return;
    if (!may_change(st_, kEditProject | kSlidingSurface)) {
        changed();  // the list shows the method in force again
        return;
    }
    editor_.click_cell(1);
    st_.surface_input_method(st_.surface_count) = static_cast<std::int16_t>(index);
    editor_.refresh();
}

void GeneralSurfaceTable::change_clicked(int i) {
    if (closed_ || i != 1 || !may_change(st_, kEditProject | kSlidingSurface)) return;
    editor_.move();
    if (method() == kGridFile) (void)ask_file();
    changed();
}

bool GeneralSurfaceTable::read_file_again() {
    const int ns = st_.surface_count;
    if (!names_grid_file(st_.surface_grd_file(ns))) {
        (void)ask_file();
    } else {
        read_grd_file(st_, st_.surface_grd_file(ns), ns);
    }
    return st_.sliding_surface_from_grid_file != kFalse;
}

void GeneralSurfaceTable::offer_single_trial(bool rotation) {
    MainWindowPort& main = main_window_or_silent(st_.services.main_window);
    main.set_solve_menu_enabled(true);
    main.set_solve_single_trial_enabled(true);
    // A general surface is not searched.
    main.set_menu_item_enabled(menu_items::kSolveGridSearch, false);
    main.set_menu_item_enabled(menu_items::kSolveAutoSearch, false);
    if (rotation && st_.grid_rows > 1) main.set_menu_item_enabled(menu_items::kRotationAngle, true);
}

void GeneralSurfaceTable::continue_chain() {
    if (closed_ || !may_change(st_, kEditProject | kRebuildSurfaces | kSlidingSurface)) return;
    editor_.commit_current();
    // A cross-section editor open beside this window keeps what it shows: its
    // section is stored before the surface is interpolated from the sections.
    store_open_section_editor(st_);
    const int action = st_.pending_action;
    const bool from_file = method() == kGridFile;
    MainWindowPort& main = main_window_or_silent(st_.services.main_window);
    BusyPointer& pointer = pointer_or_silent(st_.services.pointer);

    bool built = from_file;
    if (from_file) {
        if (st_.sliding_surface_from_grid_file == kFalse) {
            // Another surface was built in the slot since the file was read (or
            // it was never read): the file is read again, and a read that fails
            // or is declined leaves the window open and the project as it was.
            if (!read_file_again()) return;
            // The read has ended the chain; Continue carries it on.
            closed_ = true;
            changed();
            st_.pending_action = static_cast<std::int16_t>(action);
        }
    } else {
        interpolate_surface_from_sections(st_, st_.surface_count);
        // Made ready at once, so that what the Solve menu offers is a whole
        // surface even when the cross-section editor is left by Cancel.
        if (section_without_sliding_line(st_) == 0) {
            make_general_surface_ready(st_);
            built = true;
        }
    }
    st_.surface_type = kSurfaceGeneral;
    st_.sliding_surface_defined = kTrue;

    if (!from_file) {
        st_.edit_sliding_surface_only = kTrue;
        (void)open_section_editor_on(st_, 1);
    } else if (action == kPendingGeneralSurface) {
        close_window();
        offer_single_trial(false);
        draw_surface_view(st_, st_.surface_count);
        pointer.restore();
        st_.pending_action = kPendingNone;
        return;
    } else if (action == kPendingCompositeGeneral) {
        close_window();
        compute_base_inclinations(st_);
        if (main.show_data_window(window_names::kWedgePlanes)) {
            pointer.restore();
            return;
        }
    }
    pointer.restore();
    if (built) {
        offer_single_trial(true);
    } else {
        // No line to build the surface from yet: the editor's Continue builds it.
        main.set_solve_menu_enabled(false);
        main.set_solve_single_trial_enabled(false);
        if (st_.grid_rows > 1) main.set_menu_item_enabled(menu_items::kRotationAngle, true);
    }
    close_window();
}

void GeneralSurfaceTable::field() {
    if (closed_) return;
    (void)main_window_or_silent(st_.services.main_window).show_data_window(window_names::kDiscontinuityField);
}

}  // namespace vek
