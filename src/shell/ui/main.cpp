// BREVA-W: slope stability analysis by limit equilibrium.
#include <QApplication>
#include <memory>

#include "model/state.h"
#include "model/window_names.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/clock.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/qt_pointer.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/search_windows.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/report_windows.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_amain.h"
#include "xsedit/ui/vek_graphic.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The main window decides when the program ends (the exit question).
    app.setQuitOnLastWindowClosed(false);
    auto st = std::make_unique<vek::State>();
    // Every window of the program is made, found and unloaded through the one
    // registry; the main window, once made, is the parent of the others.
    vek::WindowRegistry registry;
    vek::install_window_registry(&registry);
    int status = 0;
    {
        vek::vek_AMain main(*st);
        vek::ProgramViews views(*st, main.mdi_area());
        vek::register_drawing_windows(views);
        vek::QtDialogs dialogs(&main);
        vek::QtBusyPointer pointer;
        st->services.dialogs = &dialogs;
        st->services.pointer = &pointer;
        st->services.main_window = &main;
        st->services.views = &views;
        // The solvers let the window system run at most every 20 ms.
        vek::SteadyTicker ticker;
        st->services.ticker = &ticker;
        // The solution picture's panels, the warning list and the solution printout,
        // for the single-trial solution and the solvers.
        vek::ResultWindows results(*st, views, &main);
        results.install();
        // The report: chooser, preview, printing and the text file of the Results menu.
        vek::ReportWindows reports(*st, &main);
        reports.install(main);
        // The data-entry windows.
        vek::install_editor_windows(*st, main);
        // Edit > Cross-sections and the end of the new-project chain.
        main.set_window_opener(vek::window_names::kSectionEditor, [&st] { vek::open_cross_section_editor(*st); });
        // The single-ellipsoid and search set-up windows of the Surface menu.
        main.set_window_opener(vek::window_names::kSingleEllipsoid, [&st] { vek::open_ellipsoid_window(*st); });
        main.set_window_opener(vek::window_names::kGridSearchSetup, [&st] { vek::open_grid_search_window(*st); });
        main.set_window_opener(vek::window_names::kAutoSearchSetup, [&st] { vek::open_auto_search_window(*st); });
        // Solve > Grid Search and Auto Search, the progress and summary windows.
        vek::SearchWindows searches(*st);
        searches.install(main);
        main.load();
        main.resize(1024, 768);
        main.show();
        main.activateWindow();
        status = app.exec();
        st->services = vek::Services{};
    }
    vek::install_window_registry(nullptr);
    return status;
}
