/*
 * Reads one surface's values from its grid file and, for the sliding surface only, makes that
 * surface ready to solve, enables solving and draws its isometry. Any std::exception thrown while
 * finishing is caught and shown as a wrong-grid message; it does not reach the caller.
 */
#include "shell/grid_file_commands.h"

#include <exception>

#include "analysis/sliding_surface.h"
#include "model/grid_file.h"
#include "model/main_window_port.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/dialogs.h"
#include "render/force_arrows.h"
#include "render/view_port.h"

namespace vek {

void read_grd_file(State& st, const std::string& file_name, int k) {
    // Finishing runs only when the read succeeded and k is the sliding surface's slot. Reading a
    // layer or piezometric surface leaves the menus and windows as they were.
    if (read_grd_values(st, file_name, k, st.data_file_path) && k == st.surface_count) finish_grid_sliding_surface(st);
}

void finish_grid_sliding_surface(State& st) {
    try {
        ready_sliding_surface_from_grid_file(st);
        compute_max_force(st);
        MainWindowPort& main = main_window_or_silent(st.services.main_window);
        main.set_solve_menu_enabled(true);
        main.set_solve_single_trial_enabled(true);
        ViewPort& views = views_or_silent(st.services.views);
        views.unload_window(window_names::kGeneralSurface);
        views.draw_isometry(st.surface_count);
    } catch (const std::exception&) {
        dialogs_or_silent(st.services.dialogs).message(kWrongGrid, MessageButtons::Ok);
    }
}

// Unlike finish_grid_sliding_surface, this enables no menu and draws nothing.
void make_general_surface_ready(State& st) {
    ready_general_surface(st);
    compute_max_force(st);
}

}  // namespace vek
