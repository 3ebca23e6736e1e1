#pragma once
// When the results are compared with the project (model/project_revision.h),
// and the windows of a result withdrawn.
//
// A result is withdrawn when a value it read has changed: the data decide,
// not the commands. The tables that already say what each command and window
// changes (shell/menu_commands.h, model/project_holds.h) only say when the
// comparison is worth making, so that a command or a window added later cannot
// be forgotten:
//   - after a menu command, unless it changes nothing (menu_command_changes
//     0: the views, exports, reports, help) or it is one of the few named
//     below that change nothing a solution reads (the runs, which make and
//     stamp the results, the saves and Exit, the graphics options and
//     colours). A name that is no command is followed by one.
//   - after a window's command, unless the command only changes what the
//     window shows (Help, zooming) or the window is one of those the inventory
//     names as holding nothing that writes nothing through (the drawings,
//     reports, result windows, options). A window the inventory does not know
//     is compared after every command.
//   - when a window that may change the project closes (its close box, a
//     Cancel): a window that writes what is typed straight through is caught
//     there at the latest.
// The comparison runs once the command is over (a command run within another
// one: once the outer one is over), so that what a command takes apart and
// builds again the same (a sliding surface built again from the same set-up)
// moves nothing. Opening a window, Cancel, a refused command, a cancelled
// question and a Continue that stores the same values leave the data as they
// were: the results stay. The report, Tentative Critical Surface and the
// summary's Save As and Print compare before they use a result.
//
// Withdrawn means closed: the solution picture with its result panel, the
// acceptability indices, the warning list, the report preview and its chooser
// for a solution; the progress window, the summary, the isometry of the
// critical surface and the search picture of its result for a search.
#include <string>

namespace vek {

struct State;

bool menu_command_may_change_results(const std::string& item);
bool window_command_may_change_results(const std::string& window, const std::string& command);
bool window_close_may_change_results(const std::string& window);

// The windows that show a result's factor of safety, and of which result.
enum class ResultOf { Solution, Search };
struct ResultWindow {
    const char* window;
    ResultOf of;
    const char* caption;  // only while the window carries this caption ("" any)
};
const ResultWindow* result_windows();
int result_window_count();

// Closes the windows of the results that are not current.
void withdraw_stale_results(State& st);

// The results compared with the project as it is now (not while a solution
// or a search runs: it holds the project, and makes its own result), and the
// windows of the results not current closed: after a command.
void results_follow_project(State& st);

// The same before a result is used (the report, Tentative Critical Surface,
// the summary's Save As and Print), the windows closed only when the
// comparison withdrew a result. True when it did.
bool withdraw_results_whose_data_changed(State& st);

}  // namespace vek
