/*
 * Carries out the Results menu's report commands: preview and print set st.report_destination and
 * show the chooser, while save writes the text file at once. The chooser and preview are found or
 * made through the window registry, given the state and this object to call back into, and shown
 * over owner_. print_whole_report asks for a printer, draws the whole report on a PrinterCanvas
 * under the busy pointer and reports any failure in a message.
 */
#include "shell/ui/report_windows.h"

#include <QPrinter>
#include <QWidget>

#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/ui/printer_canvas.h"
#include "platform/ui/qt_dialogs.h"
#include "platform/ui/window_registry.h"
#include "shell/report_commands.h"
#include "shell/ui/vek_amain.h"
#include "shell/ui/vek_prntpreview.h"
#include "shell/ui/vek_reportmess.h"

namespace vek {

ReportWindows::ReportWindows(State& st, QWidget* owner, QObject* parent) : QObject(parent), st_(st), owner_(owner) {}

ReportWindows::~ReportWindows() {
    // The windows act on this object: they go with it.
    delete chooser();
    delete preview();
}

vek_reportmess* ReportWindows::chooser() const { return windows().find<vek_reportmess>(); }

vek_prntpreview* ReportWindows::preview() const { return windows().find<vek_prntpreview>(); }

void ReportWindows::install(vek_AMain& main) {
    // Each opener captures this, so the main window's open_window calls back into this object.
    main.set_window_opener("preview_report", [this] { preview_report(); });
    main.set_window_opener("print_report", [this] { print_report(); });
    main.set_window_opener("save_report", [this] { save_report(); });
}

void ReportWindows::preview_report() {
    st_.report_destination = kReportToPreview;
    show_chooser();
}

void ReportWindows::print_report() {
    st_.report_destination = kReportToPrinter;
    show_chooser();
}

bool ReportWindows::save_report() { return vek::save_report(st_); }

vek_reportmess* ReportWindows::show_chooser() { return &windows().show<vek_reportmess>(st_, *this, owner_.data()); }

vek_prntpreview* ReportWindows::show_preview() { return &windows().show<vek_prntpreview>(st_, *this, owner_.data()); }

QPrinter* ReportWindows::printer() const {
    if (printer_) return printer_;
    // Only a QtDialogs service owns a printer; any other dialog service leaves null.
    if (auto* qt = dynamic_cast<QtDialogs*>(st_.services.dialogs)) return &qt->printer();
    return nullptr;
}

bool ReportWindows::print_whole_report(bool* cancelled) {
    // Cleared first, so the flag always describes this call.
    if (cancelled) *cancelled = false;
    DialogService& dialogs = dialogs_or_silent(st_.services.dialogs);
    if (!dialogs.choose_printer()) {
        if (cancelled) *cancelled = true;
        return false;
    }
    BusyPointer& pointer = pointer_or_silent(st_.services.pointer);
    pointer.show_busy();
    bool printed = false;
    if (QPrinter* p = printer()) {
        PrinterCanvas canvas(*p);
        // Success needs both the report drawn and no error recorded on the canvas; with no
        // printer, printed stays false and the failure message follows.
        printed = print_report_document(st_, canvas) && !canvas.failed();
    }
    pointer.restore();
    // A report that did not reach the printer is never passed over in silence.
    if (!printed) dialogs.message(kReportNotPrintedMessage, MessageButtons::Ok, MessageIcon::Critical);
    return printed;
}

}  // namespace vek
