#include "shell/ui/program.h"

#include "model/state.h"
#include "model/window_names.h"
#include "params/ui/vek_ellipsoid.h"
#include "search/ui/search_setup_windows.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/program_windows.h"
#include "xsedit/ui/vek_graphic.h"

namespace vek {

void Program::make(State& st, bool drawing_windows) {
    main = std::make_unique<vek_AMain>(st);
    views = std::make_unique<ProgramViews>(st, main->mdi_area());
    if (drawing_windows) register_drawing_windows(*views);
    st.services.main_window = main.get();
    st.services.views = views.get();
}

void Program::install_windows(State& st) {
    State* s = &st;
    // The solution picture's panels, the warning list and the solution printout,
    // for the single-trial solution and the solvers.
    results = std::make_unique<ResultWindows>(st, *views, main.get());
    results->install();
    // The report: chooser, preview, printing and the text file of the Results menu.
    reports = std::make_unique<ReportWindows>(st, main.get());
    reports->install(*main);
    // The data-entry windows.
    install_editor_windows(st, *main);
    // Edit > Cross-sections and the end of the new-project chain.
    main->set_window_opener(window_names::kSectionEditor, [s] { open_cross_section_editor(*s); });
    // The single-ellipsoid and search set-up windows of the Surface menu.
    main->set_window_opener(window_names::kSingleEllipsoid, [s] { open_ellipsoid_window(*s); });
    main->set_window_opener(window_names::kGridSearchSetup, [s] { open_grid_search_window(*s); });
    main->set_window_opener(window_names::kAutoSearchSetup, [s] { open_auto_search_window(*s); });
    // Solve > Grid Search and Auto Search, the progress and summary windows.
    searches = std::make_unique<SearchWindows>(st);
    searches->install(*main);
}

}  // namespace vek
