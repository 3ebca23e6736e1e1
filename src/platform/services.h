#pragma once
// The outside world as the core sees it: dialogs, the mouse pointer, today's date,
// and the windows of the program. Each pointer is set by the program (or by a test);
// a null pointer means the service is absent and the accessor in the owning area
// falls back to a silent default. Nothing here is saved with a project.
namespace vek {

class DialogService;      // platform/dialogs.h
class BusyPointer;        // platform/pointer.h
class Clock;              // platform/clock.h
class Ticker;             // platform/clock.h: spaces the solvers' yields to the event loop
class MainWindowPort;     // model/main_window_port.h: caption, menus of the main window
class SolutionPort;       // analysis/solution_port.h: what a shown solution asks of its window
class ViewPort;           // render/view_port.h: the drawing windows
class ResultWindowsPort;  // shell/result_windows_port.h: solution panels, printout, warning list
class SearchInfoPort;     // search/search_progress.h: the search progress window
class RowHelp;            // analysis/row_help.h: threads that do rows of a solution ahead of it
class SectionEditorPort;  // editors/section_editor_port.h: the cross-section editor while open

struct Services {
    DialogService* dialogs = nullptr;
    BusyPointer* pointer = nullptr;
    Clock* clock = nullptr;
    Ticker* ticker = nullptr;
    MainWindowPort* main_window = nullptr;
    SolutionPort* solution = nullptr;
    ViewPort* views = nullptr;
    ResultWindowsPort* results = nullptr;
    SearchInfoPort* search_info = nullptr;
    RowHelp* row_help = nullptr;
    SectionEditorPort* section_editor = nullptr;
    // The most threads the core's own large steps (the surfaces rebuilt when a
    // project is read, the check of their elevations) may run on; 0: as many as
    // the processors and the work pay for (platform/work_threads.h).
    int work_threads = 0;
};

}  // namespace vek
