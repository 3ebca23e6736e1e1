#pragma once
// The result windows of the running program behind the result windows port and
// the solution port: the panels of vek_picsol (reached through the drawing
// windows of ProgramViews), the warning and error list vek_errors and the
// solution printout vek_solprintout, each one instance made on its first use
// and found through the window registry; and the event-loop turn that a solution
// takes once per grid row.
//
//     ResultWindows results(*st, views, &main);
//     results.install();   // st->services.results and st->services.solution
#include <QObject>
#include <QPointer>

#include "shell/result_windows_port.h"
#include "shell/solution_window.h"

class QWidget;

namespace vek {

struct State;
class ProgramViews;
class vek_errors;
class vek_picsol;
class vek_solprintout;

class ResultWindows : public QObject, public ResultWindowsPort {
    Q_OBJECT
public:
    // `owner` owns the windows of their own (the list and the printout): the
    // main window; null makes them windows without an owner.
    ResultWindows(State& st, ProgramViews& views, QWidget* owner = nullptr);
    ~ResultWindows() override;

    // Sets st.services.results and st.services.solution to these windows; the
    // destructor takes them back when they still point here.
    void install();

    Canvas* summary_panel() override;
    Canvas* column_panel() override;
    // A list loaded before (shown without blocking after a search) is closed and
    // loaded afresh, so that the list on display is always the one chosen now.
    void show_message_list(bool modal) override;
    void close_message_list() override;
    void show_solution_printout() override;
    void bring_solution_printout_to_front() override;
    void process_events() override;

    vek_picsol* picsol();
    vek_errors* errors() const;
    vek_solprintout* printout() const;

private:
    State& st_;
    ProgramViews& views_;
    QPointer<QWidget> owner_;
    SolutionWindow solution_;
};

}  // namespace vek
