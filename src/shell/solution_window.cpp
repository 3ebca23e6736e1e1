/*
 * Implements the solution port for vek_picsol: each method looks up the views, result-window or
 * dialog service in st.services at the time of the call, and a method that draws or prints does
 * nothing when its canvas or panel is absent. The solvers drive it through a fixed set of calls:
 * clearing, drawing columns on the window's surface, printing iteration text into the summary
 * panel, asking one question and pumping events.
 */
#include "shell/solution_window.h"

#include "model/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "render/plan_view.h"
#include "render/view_port.h"
#include "shell/result_windows_port.h"

namespace vek {

void clear_solution_window(State& st) {
    ResultWindowsPort& results = results_or_silent(st.services.results);
    ViewPort& views = views_or_silent(st.services.views);
    if (Canvas* c = results.summary_panel()) c->clear();
    if (Canvas* c = results.column_panel()) c->clear();
    views.set_control_visible(ViewWindow::PicSol, kColumnHint, true);
    views.set_control_visible(ViewWindow::PicSol, kReadoutX, false);
    views.set_control_visible(ViewWindow::PicSol, kReadoutY, false);
}

void SolutionWindow::clear_solution_window() { vek::clear_solution_window(st_); }

void SolutionWindow::draw_active_columns_frame() { vek::draw_active_columns_frame(st_); }

double SolutionWindow::scale_height() const {
    Canvas* c = views_or_silent(st_.services.views).canvas(ViewWindow::PicSol);
    // Without a canvas the height is 0.0, so any scaling derived from it collapses to zero.
    return c ? c->scale_height() : 0.0;
}

void SolutionWindow::draw_column(double y1, double x1, double y2, double x2, long colour) {
    // Only the low 24 bits of the colour are kept, so 0x01FF0000 is drawn as 0xFF0000.
    if (Canvas* c = views_or_silent(st_.services.views).canvas(ViewWindow::PicSol))
        c->filled_box(y1, x1, y2, x2, static_cast<Colour>(colour) & 0xFFFFFF);
}

void SolutionWindow::print_iteration(const std::vector<std::string>& lines) {
    Canvas* c = results_or_silent(st_.services.results).summary_panel();
    if (!c) return;
    // Clearing before printing makes each iteration's lines replace the previous ones rather than
    // pile up beneath them.
    c->clear();
    c->set_font_size(10);
    c->set_current(c->scale_left(), c->scale_top());
    for (const std::string& line : lines) c->print_wrapped(line);
}

bool SolutionWindow::ask_balance_lateral_forces(const std::string& text) {
    // Only an explicit Yes means the forces are balanced; any other answer counts as No.
    return dialogs_or_silent(st_.services.dialogs).message(text, MessageButtons::YesNo, MessageIcon::None, "WARNING") ==
           MessageAnswer::Yes;
}

void SolutionWindow::show_solution_printout() { results_or_silent(st_.services.results).show_solution_printout(); }

void SolutionWindow::process_events() { results_or_silent(st_.services.results).process_events(); }

}  // namespace vek
