/*
 * Falls back to a recording main window when none is given, and disables every solving menu entry
 * in one call.
 */
#include "model/main_window_port.h"

namespace vek {

MainWindowPort& main_window_or_silent(MainWindowPort* port) {
    // One recorder is shared by all null callers, so what they ask of it accumulates in it.
    static RecordedMainWindow silent;
    return port ? *port : silent;
}

void withhold_solving(MainWindowPort& main) {
    main.set_solve_menu_enabled(false);
    main.set_solve_single_trial_enabled(false);
    main.set_menu_item_enabled(menu_items::kSolveGridSearch, false);
    main.set_menu_item_enabled(menu_items::kSolveAutoSearch, false);
}

}  // namespace vek
