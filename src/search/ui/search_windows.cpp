/*
 * Connects the Solve menu's search commands to their windows and serves as the state's search
 * progress port. install() records this object in st_.services.search_info and registers the two
 * openers, after which search code calls the port methods. Those methods reach the progress and
 * summary windows through the window registry: find() where a missing window is to be left alone,
 * window() where one is needed. The destructor clears the state's pointer and deletes any open
 * summary, so nothing is left calling into a destroyed object.
 */
#include "search/ui/search_windows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include "model/state.h"
#include "platform/clock.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/window_openers.h"
#include "platform/ui/window_registry.h"
#include "search/ui/vek_searchinfo.h"
#include "search/ui/vek_searchsummary.h"

namespace vek {

SearchWindows::SearchWindows(State& st, QObject* parent) : QObject(parent), st_(st) {}

SearchWindows::~SearchWindows() {
    // The port is cleared only while it is still this object, so another port installed later
    // keeps its entry.
    if (st_.services.search_info == this) st_.services.search_info = nullptr;
    // The windows act on this object: they go with it.
    delete windows().find<vek_searchsummary>();
}

void SearchWindows::install(WindowOpeners& main) {
    st_.services.search_info = this;
    main.set_window_opener("grid_search_command", [this] { run_search_from_menu(st_, SearchKind::Grid); });
    main.set_window_opener("auto_search_command", [this] { run_search_from_menu(st_, SearchKind::Automatic); });
}

vek_searchinfo& SearchWindows::window() { return windows().the<vek_searchinfo>(st_); }

bool SearchWindows::loaded() const { return windows().loaded<vek_searchinfo>(); }

SearchInfoControls& SearchWindows::controls() { return window().controls(); }

void SearchWindows::controls_changed() {
    if (vek_searchinfo* w = windows().find<vek_searchinfo>()) w->show_controls();
}

// At most every 20 ms on the program's ticker; every time without one.
void SearchWindows::let_events_run() {
    // With a ticker, events run only once kEventsInterval ms have passed since the last run.
    // last_events_ starts at -20, so a first call at time 0 runs: 0 - (-20) = 20, which is not
    // below 20.
    if (const Ticker* ticker = st_.services.ticker) {
        const long long now = ticker->milliseconds();
        if (now - last_events_ < kEventsInterval) return;
        last_events_ = now;
    }
    QCoreApplication::processEvents();
}

void SearchWindows::show() {
    vek_searchinfo& w = window();
    // A window kept open from the search before floats above again.
    if (st_.search_running != kFalse) w.set_kept_above(true);
    w.show_controls();
    windows().show(&w);
}

void SearchWindows::show_modal() {
    // A modal pause needs the window built with its pause controls, so a non-modal one already
    // open is unloaded first.
    if (vek_searchinfo* open = windows().find<vek_searchinfo>()) {
        if (open->modal()) return;  // already at a pause
        windows().unload(open);     // made again below with the pause's buttons
    }
    vek_searchinfo& w = window();
    // The window can be destroyed while the loop runs; the guard turns null then, and the pause
    // flag is reset only on a window that still exists.
    QPointer<vek_searchinfo> guard(&w);
    w.set_modal_pause(true);
    w.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The nested loop ends on either unload or destruction, so it cannot wait on a window that is
    // gone.
    connect(&w, &vek_searchinfo::unloaded, &loop, &QEventLoop::quit);
    connect(&w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w.show_controls();
    windows().show(&w);
    // Blocks here, still handling events, until the window leaves.
    loop.exec();
    if (guard) guard->set_modal_pause(false);
}

void SearchWindows::bring_to_front() {
    if (vek_searchinfo* w = windows().find<vek_searchinfo>()) windows().show(w);
}

void SearchWindows::unload() { windows().unload<vek_searchinfo>(); }

void SearchWindows::show_summary() {
    // The table is read at the window's load: one open from before is made anew.
    windows().unload<vek_searchsummary>();
    windows().show<vek_searchsummary>(st_, *this);
}

void SearchWindows::search_started() { windows().unload<vek_searchsummary>(); }

void SearchWindows::search_ended() {
    // Drops the kept-above flag that show() sets while a search is running.
    if (vek_searchinfo* w = windows().find<vek_searchinfo>()) w->set_kept_above(false);
}

void SearchWindows::close_main_window() {
    if (QWidget* main = windows().main_window()) main->close();
}

QPrinter* SearchWindows::printer() const {
    // A printer set through set_printer takes precedence. Otherwise the printer comes from the
    // dialogs service, but only when that service is a QtDialogs.
    if (printer_) return printer_;
    if (auto* qt = dynamic_cast<QtDialogs*>(st_.services.dialogs)) return &qt->printer();
    return nullptr;
}

}  // namespace vek
