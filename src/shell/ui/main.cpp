// BREVA-W: slope stability analysis by limit equilibrium.
#include <QApplication>
#include <memory>

#include "model/state.h"
#include "platform/clock.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/qt_pointer.h"
#include "platform/ui/window_registry.h"
#include "shell/ui/program.h"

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
        vek::Program program;
        program.make(*st);
        vek::vek_AMain& main = *program.main;
        vek::QtDialogs dialogs(&main);
        vek::QtBusyPointer pointer;
        st->services.dialogs = &dialogs;
        st->services.pointer = &pointer;
        // The solvers let the window system run at most every 20 ms.
        vek::SteadyTicker ticker;
        st->services.ticker = &ticker;
        program.install_windows(*st);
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
