#include "shell/result_revision.h"

#include <algorithm>
#include <iterator>

#include "model/project_holds.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "model/window_names.h"
#include "render/view_port.h"
#include "shell/menu_commands.h"

namespace vek {

namespace {

using namespace cmd;

// The commands that change the project (menu_command_changes other than 0) yet
// nothing a solution or a search reads.
constexpr const char* kKeepResults[] = {
    kSolveSingleTrial,  // the runs: they make the results
    kSolveGridSearch,  kSolveAutoSearch,
    kFileSave,  // the project written out as it is
    kFileSaveAs,       kBrvSaveAs,       kFileExit,
    kGraphicsOptions,  // how the drawings look
    kColours,
};

constexpr ResultWindow kResultWindows[] = {
    {window_names::kSolution, ResultOf::Solution, ""},          // the plan of active columns and its result panel
    {window_names::kSolutionPrintout, ResultOf::Solution, ""},  // the acceptability indices
    {window_names::kErrors, ResultOf::Solution, ""},            // the warnings of the solution (or the data check's)
    {window_names::kPrintPreview, ResultOf::Solution, ""},      // the report preview
    {window_names::kReportChooser, ResultOf::Solution, ""},     // the report chooser, about to write one
    {window_names::kSearchInfo, ResultOf::Search, ""},          // the best trial and Tentative Critical Surface
    {window_names::kSearchSummary, ResultOf::Search, ""},       // the history, its Save As and Print
    {window_names::kPlot, ResultOf::Search, ""},                // "SLIDING SURFACE, FS=" of the best trial
    {window_names::kSearchPicture, ResultOf::Search, "GRID SEARCH RESULT"},
    {window_names::kSearchPicture, ResultOf::Search, "AUTO SEARCH RESULT"},
};

bool keeps_results(const std::string& id) {
    return std::any_of(std::begin(kKeepResults), std::end(kKeepResults), [&](const char* k) { return id == k; });
}

// A window that stores what is typed into the project as it is typed (the
// layer and piezometric surfaces' names and input methods, the general
// surface's input method and grid file), whether or not it also holds a copy
// of something until its Continue.
bool is_write_through(const std::string& window) {
    if (!window_changes_project(window)) return false;
    const HolderEntry* held = holder_of_window(window);
    if (held == nullptr) return true;
    switch (held->holder) {
    case Holder::LayerSurfaces:
    case Holder::PiezoSurfaces:
    case Holder::GeneralSurface: return true;
    default: return false;
    }
}

}  // namespace

bool menu_command_moves_revision(const std::string& item) {
    const MenuCommand* c = find_menu_command(item);
    if (!c) return true;  // not known: it may change anything
    if (c->changes == 0) return false;
    return !keeps_results(c->id);
}

bool window_command_moves_revision(const std::string& window, const std::string& command) {
    // A window the inventory does not know counts as one that changes the
    // project (window_changes_project fails closed).
    return !window_command_only_shows(command) && window_changes_project(window);
}

bool window_load_moves_revision(const std::string& window) { return is_write_through(window); }

const ResultWindow* result_windows() { return kResultWindows; }

int result_window_count() { return static_cast<int>(std::size(kResultWindows)); }

void withdraw_stale_results(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    const bool solution = solution_current(st);
    // A running search holds the project: nothing changes under it.
    const bool search = search_current(st) || st.search_running != kFalse;
    for (const ResultWindow& r : kResultWindows) {
        if ((r.of == ResultOf::Solution ? solution : search)) continue;
        if (*r.caption) {
            const ViewWindow w = ViewWindow::PicSer;
            if (std::string(r.window) != view_window_name(w) || !views.window_loaded(w) ||
                views.window_caption(w) != r.caption)
                continue;
        }
        if (views.named_window_loaded(r.window)) views.unload_window(r.window);
    }
}

void project_changed(State& st) {
    move_project_revision(st);
    withdraw_stale_results(st);
}

}  // namespace vek
