/*
 * Finds the drawing window that the report chooser names, prints the report from its first page,
 * and saves the report as a text file. find_report_graphic first checks that the project still has
 * what the graphic shows: a defined sliding surface, a current solution or a current search. It
 * then checks that the window is loaded and carries the exact caption. Printing goes through
 * printrep and saving goes through saveprvw.
 */
#include "shell/report_commands.h"

#include "model/project_revision.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "render/section_window.h"
#include "shell/report_pages.h"
#include "shell/report_text.h"

namespace vek {

namespace {

// Loaded is tested first, so the caption of a window that is not loaded is never read.
bool shows(ViewPort& views, ViewWindow w, const char* caption) {
    return views.window_loaded(w) && views.window_caption(w) == caption;
}

}  // namespace

std::optional<ViewWindow> find_report_graphic(State& st, ReportGraphic graphic) {
    ViewPort& views = views_or_silent(st.services.views);
    ViewWindow w = ViewWindow::Pic3;
    const char* caption = "";
    switch (graphic) {
    case ReportGraphic::SlidingSurface:
        // A surface withdrawn is no longer the project's, whatever is drawn.
        if (st.sliding_surface_defined == kFalse) return std::nullopt;
        // On a one-row grid, a longitudinal section shown in Pic counts as the sliding surface.
        // Otherwise, or when Pic shows something else, the isometry in Pic3 is looked for.
        if (st.grid_rows == 1 && shows(views, ViewWindow::Pic, kPicLongitudinal)) return ViewWindow::Pic;
        w = ViewWindow::Pic3;
        caption = kSlidingSurfaceIsometryCaption;
        break;
    case ReportGraphic::ActiveColumns:
        if (!solution_current(st)) return std::nullopt;
        w = ViewWindow::PicSol;
        caption = "PLAN OF ACTIVE COLUMNS";
        break;
    case ReportGraphic::AutoSearch:
        if (!search_current(st)) return std::nullopt;
        w = ViewWindow::PicSer;
        caption = "AUTO SEARCH RESULT";
        break;
    case ReportGraphic::GridSearch:
        if (!search_current(st)) return std::nullopt;
        w = ViewWindow::PicSer;
        caption = "GRID SEARCH RESULT";
        break;
    case ReportGraphic::XrayView:
        w = ViewWindow::PicXray;
        caption = "X-RAY";
        break;
    // Any value outside 1..5 finds no window.
    default: return std::nullopt;
    }
    if (!shows(views, w, caption)) return std::nullopt;
    return w;
}

bool print_report_document(State& st, Canvas& printer) {
    // Starting from page 1 makes printrep print the whole report, whatever page report_page held
    // before.
    st.report_page = 1;
    printrep(st, printer, kReportOnPrinter);
    return printer.end_document();
}

bool save_report(State& st) {
    // The destination is set before the dialog, so it stays set even when the dialog is cancelled.
    st.report_destination = kReportToTextFile;
    return save_text_file_as(dialogs_or_silent(st.services.dialogs),
                             [&st](const std::string& path) { saveprvw(st, path); });
}

}  // namespace vek
