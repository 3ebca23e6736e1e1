#include "shell/ui/result_windows.h"

#include <QCoreApplication>

#include "model/state.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/solution_printout.h"
#include "shell/ui/vek_errors.h"
#include "shell/ui/vek_picsol.h"
#include "shell/ui/vek_solprintout.h"

namespace vek {

ResultWindows::ResultWindows(State& st, ProgramViews& views, QWidget* owner)
    : st_(st), views_(views), owner_(owner), solution_(st) {}

ResultWindows::~ResultWindows() {
    if (st_.services.results == this) st_.services.results = nullptr;
    if (st_.services.solution == &solution_) st_.services.solution = nullptr;
    // Windows of their own without an owner go with this object.
    if (!owner_) {
        delete errors();
        delete printout();
    }
}

void ResultWindows::install() {
    st_.services.results = this;
    st_.services.solution = &solution_;
}

vek_errors* ResultWindows::errors() const { return windows().find<vek_errors>(); }
vek_solprintout* ResultWindows::printout() const { return windows().find<vek_solprintout>(); }

vek_picsol* ResultWindows::picsol() { return qobject_cast<vek_picsol*>(views_.window(ViewWindow::PicSol)); }

Canvas* ResultWindows::summary_panel() {
    vek_picsol* w = picsol();
    return w ? &w->summary_panel()->canvas() : nullptr;
}

Canvas* ResultWindows::column_panel() {
    vek_picsol* w = picsol();
    return w ? &w->column_panel()->canvas() : nullptr;
}

void ResultWindows::show_message_list(bool modal) {
    // A list loaded before is unloaded (deleted at the next turn of the event loop).
    windows().unload<vek_errors>();
    vek_errors& w = windows().the<vek_errors>(st_, owner_.data());
    if (modal) {
        w.exec();  // until the user closes it
    } else {
        windows().show(&w);
    }
}

void ResultWindows::close_message_list() { windows().unload<vek_errors>(); }

void ResultWindows::show_solution_printout() {
    // A solution without a printout of its own (Bishop's or Janbu's without
    // the lateral balancing) closes the one of the solution before.
    if (solution_printout_text(st_).lines.empty()) {
        windows().unload<vek_solprintout>();
        return;
    }
    vek_solprintout& w = windows().show<vek_solprintout>(st_, owner_.data());
    w.write_text();
}

void ResultWindows::bring_solution_printout_to_front() {
    // Asking about the window never makes it: one that is not open (never
    // shown by this solution, or closed with the results before) stays closed.
    vek_solprintout* w = printout();
    if (!w || !w->isVisible()) return;
    if (solution_printout_text(st_).lines.empty()) {
        windows().unload(w);
        return;
    }
    windows().bring_to_front(w);
    w->write_text();
}

void ResultWindows::process_events() { QCoreApplication::processEvents(); }

}  // namespace vek
