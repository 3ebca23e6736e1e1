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

}  // namespace

bool menu_command_may_change_results(const std::string& item) {
    const MenuCommand* c = find_menu_command(item);
    if (!c) return true;  // not known: it may change anything
    if (c->changes == 0) return false;
    return !keeps_results(c->id);
}

bool window_command_may_change_results(const std::string& window, const std::string& command) {
    // A window the inventory does not know counts as one that changes the
    // project (window_changes_project fails closed).
    return !window_command_only_shows(command) && window_changes_project(window);
}

bool window_close_may_change_results(const std::string& window) { return window_changes_project(window); }

const ResultWindow* result_windows() { return kResultWindows; }

int result_window_count() { return static_cast<int>(std::size(kResultWindows)); }

void withdraw_stale_results(State& st) {
    ViewPort& views = views_or_silent(st.services.views);
    // A running solution or search makes its own result: its windows stay.
    const bool solution = solution_current(st) || st.solution_running != kFalse;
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

namespace {

bool compare_unless_running(State& st) {
    return st.solution_running == kFalse && st.search_running == kFalse && compare_results_with_project(st);
}

}  // namespace

void results_follow_project(State& st) {
    compare_unless_running(st);
    withdraw_stale_results(st);
}

bool withdraw_results_whose_data_changed(State& st) {
    if (!compare_unless_running(st)) return false;
    withdraw_stale_results(st);
    return true;
}

}  // namespace vek
