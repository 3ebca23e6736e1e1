#pragma once
// The program put together: the one routine the program's main and the window
// tests both use, so that the tests drive the program as it is wired.
//
//     Program program;
//     program.make(st);               // the main window, the views and their drawing windows
//     (st.services.dialogs, pointer, ticker set)
//     program.install_windows(st);    // every window of the other parts given to the main window
//     program.main->load();
//
// The window registry (windows()) is installed before make(); the parts are
// taken down in the reverse order of their making.
#include <memory>

#include "render/ui/program_views.h"
#include "search/ui/search_windows.h"
#include "shell/ui/report_windows.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_amain.h"

namespace vek {

struct State;

struct Program {
    // The main window over `st` (the registry's main window), the views of its
    // client area with the drawing windows registered (unless
    // `drawing_windows` is false), and both given to the services.
    void make(State& st, bool drawing_windows = true);
    // The result windows (the solution picture's panels, the warning list and
    // the printout), the report windows, the data-entry windows, the
    // cross-section editor, the single-ellipsoid and search set-up windows and
    // the search run windows, each given to the main window.
    void install_windows(State& st);

    std::unique_ptr<vek_AMain> main;
    std::unique_ptr<ProgramViews> views;
    std::unique_ptr<ResultWindows> results;
    std::unique_ptr<ReportWindows> reports;
    std::unique_ptr<SearchWindows> searches;
};

}  // namespace vek
