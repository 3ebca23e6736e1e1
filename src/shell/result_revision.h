#pragma once
// Which change moves the project's revision on (model/project_revision.h), and
// the results withdrawn when it has moved.
//
// What moves it is read from the tables that already say what each command and
// window changes (shell/menu_commands.h, model/project_holds.h), so that a
// command or a window added later cannot be forgotten:
//   - a menu command moves it unless it changes nothing (menu_command_changes
//     0: the views, exports, reports, help) or it is one of the few named below
//     that change nothing a solution reads (the runs, which make the results,
//     the saves and Exit, the graphics options and colours). A name that is no
//     command moves it too.
//   - a window's command moves it unless the command only changes what the
//     window shows (Help, zooming) or the window is one of those the inventory
//     names as holding nothing that writes nothing through (the drawings,
//     reports, result windows, options). A window the inventory does not know
//     moves it at every command.
//   - a window that writes what is typed straight through moves it at its load
//     too, and at every command.
// A command that is refused before it runs (a run or a window holds the
// project) moves nothing. A command that moves it may yet change nothing (a
// Cancel, a window opened and closed): its results are withdrawn all the same.
//
// Withdrawn means closed: the solution picture with its result panel, the
// acceptability indices, the warning list, the report preview and its chooser
// for a solution; the progress window, the summary, the isometry of the
// critical surface and the search picture of its result for a search. The
// report's result block and the report graphics ask solution_current and
// search_current themselves, as do Tentative Critical Surface and the
// summary's Save As and Print.
#include <string>

namespace vek {

struct State;

bool menu_command_moves_revision(const std::string& item);
bool window_command_moves_revision(const std::string& window, const std::string& command);
bool window_load_moves_revision(const std::string& window);

// The windows that show a result's factor of safety, and of which result.
enum class ResultOf { Solution, Search };
struct ResultWindow {
    const char* window;
    ResultOf of;
    const char* caption;  // only while the window carries this caption ("" any)
};
const ResultWindow* result_windows();
int result_window_count();

// Closes the windows of the results that are no longer current.
void withdraw_stale_results(State& st);

// The project changed in something a solution reads: the revision moved on and
// the results of the project before withdrawn.
void project_changed(State& st);

}  // namespace vek
