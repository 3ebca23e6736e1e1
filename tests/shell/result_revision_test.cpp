// When the results are compared with the project, read from the tables of what
// each command and window changes, and the result windows a comparison that
// finds their data changed closes.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/project_holds.h"
#include "model/project_revision.h"
#include "model/state.h"
#include "model/window_names.h"
#include "render/view_port.h"
#include "shell/menu_commands.h"
#include "shell/result_revision.h"

namespace vek {
namespace {

// Every menu command that changes the project is followed by a comparison, but
// for the runs (they make the results), the saves and Exit, the graphics
// options and the colours; a command that changes nothing by none; a name that
// is no command by one.
TEST(ResultRevision, EveryMenuCommandThatChangesWhatASolutionReadsIsFollowedByAComparison) {
    const std::set<std::string> keep = {cmd::kSolveSingleTrial, cmd::kSolveGridSearch, cmd::kSolveAutoSearch,
                                        cmd::kFileSave,         cmd::kFileSaveAs,      cmd::kBrvSaveAs,
                                        cmd::kFileExit,         cmd::kGraphicsOptions, cmd::kColours};
    int moving = 0;
    for (int i = 0; i < menu_command_count(); ++i) {
        const MenuCommand& c = menu_commands()[i];
        const std::string item = c.array ? std::string(c.id) + "(0)" : std::string(c.id);
        SCOPED_TRACE(item);
        const bool expected = c.changes != 0 && keep.count(c.id) == 0;
        EXPECT_EQ(menu_command_may_change_results(item), expected);
        moving += expected;
    }
    EXPECT_GT(moving, 20);
    for (const char* named : {cmd::kMirror, cmd::kFileNew, cmd::kFileOpen, cmd::kMaterials, cmd::kGeneral,
                              cmd::kMethod2, cmd::kMethod3, cmd::kMethod4})
        EXPECT_TRUE(menu_command_may_change_results(named)) << named;
    for (const char* view : {cmd::kPlan, cmd::kLongitudinalSection, cmd::kPreviewReport, cmd::kSaveReport, cmd::kGrid})
        EXPECT_FALSE(menu_command_may_change_results(view)) << view;
    EXPECT_TRUE(menu_command_may_change_results("no_such_command"));
}

// A window that holds or writes the project is followed by a comparison after
// every command but those that only change what it shows, and when it closes
// (a window that writes straight through is caught there); the windows that
// only show are not; a window nobody named is, after every command and at its
// close.
TEST(ResultRevision, WindowCommandsAndClosesAreComparedUnlessTheWindowOnlyShows) {
    for (int h = 0; h < kHolderCount; ++h) {
        const HolderEntry& e = holder_entries()[h];
        if (!*e.window) continue;
        SCOPED_TRACE(e.window);
        EXPECT_TRUE(window_command_may_change_results(e.window, "continue"));
        EXPECT_TRUE(window_command_may_change_results(e.window, "cancel"));
        EXPECT_FALSE(window_command_may_change_results(e.window, "help"));
        EXPECT_FALSE(window_command_may_change_results(e.window, "zoomin"));
        EXPECT_TRUE(window_close_may_change_results(e.window));
    }
    for (const char* w : {window_names::kLayerSurfaces, window_names::kPiezoSurfaces, window_names::kGeneralSurface}) {
        EXPECT_TRUE(window_command_may_change_results(w, "continue")) << w;
        EXPECT_TRUE(window_close_may_change_results(w)) << w;
    }
    for (const char* w : {window_names::kGraphOptions, window_names::kColumns, window_names::kSectionView,
                          window_names::kIsometry, window_names::kSearchInfo, window_names::kSearchSummary,
                          window_names::kPrintPreview, window_names::kReportChooser, window_names::kHelp}) {
        EXPECT_FALSE(window_command_may_change_results(w, "Command1")) << w;
        EXPECT_FALSE(window_close_may_change_results(w)) << w;
    }
    EXPECT_TRUE(window_command_may_change_results("vek_no_such_window", "Command1"));
    EXPECT_TRUE(window_close_may_change_results("vek_no_such_window"));
}

// Every result window is one the inventory names as holding nothing: closing
// it loses nothing of the project.
TEST(ResultRevision, ResultWindowsHoldNothing) {
    for (int i = 0; i < result_window_count(); ++i)
        EXPECT_TRUE(window_holds_nothing(result_windows()[i].window)) << result_windows()[i].window;
}

// A comparison that finds what a result read changed closes the windows of
// that result; one that finds it unchanged keeps them.
TEST(ResultRevision, AComparisonClosesTheWindowsOfTheResultsWhoseDataChanged) {
    State st;
    RecordedViews views;
    st.services.views = &views;
    EXPECT_FALSE(solution_current(st)) << "no solution yet";
    stamp_solution(st);
    stamp_search(st);
    const auto show_results = [&views] {
        views.set_window_caption(ViewWindow::PicSol, "PLAN OF ACTIVE COLUMNS");
        views.set_window_caption(ViewWindow::Plot, "SLIDING SURFACE, FS=1.5");
        views.set_window_caption(ViewWindow::PicSer, "GRID SEARCH RESULT");
        views.set_window_caption(ViewWindow::Pic3, "SLIDING SURFACE");
    };
    show_results();
    st.view_code = 4;  // a view: read by nothing
    results_follow_project(st);
    EXPECT_TRUE(solution_current(st));
    EXPECT_TRUE(search_current(st));
    EXPECT_TRUE(views.window_loaded(ViewWindow::PicSol)) << "current: kept";
    EXPECT_TRUE(views.window_loaded(ViewWindow::Plot));

    st.trial_radius = 12;  // the sliding surface's: a solution's alone
    results_follow_project(st);
    EXPECT_FALSE(solution_current(st));
    EXPECT_TRUE(search_current(st));
    EXPECT_FALSE(views.window_loaded(ViewWindow::PicSol));
    EXPECT_TRUE(views.window_loaded(ViewWindow::Plot));

    st.material_cohesion(1) = 8;  // read by both
    results_follow_project(st);
    EXPECT_FALSE(search_current(st));
    EXPECT_FALSE(views.window_loaded(ViewWindow::Plot));
    EXPECT_FALSE(views.window_loaded(ViewWindow::PicSer));
    EXPECT_TRUE(views.window_loaded(ViewWindow::Pic3)) << "the isometry carries no factor";
    // A search picture showing a set-up stays.
    stamp_search(st);
    views.set_window_caption(ViewWindow::PicSer, "ELLIPSOIDAL GRID-SEARCH");
    st.material_cohesion(1) = 9;
    results_follow_project(st);
    EXPECT_FALSE(search_current(st));
    EXPECT_TRUE(views.window_loaded(ViewWindow::PicSer));
    // While a run holds the project nothing is compared: it makes its own result.
    stamp_solution(st);
    show_results();
    st.search_running = kTrue;
    st.material_cohesion(1) = 10;
    results_follow_project(st);
    EXPECT_TRUE(solution_current(st));
    st.search_running = kFalse;
    results_follow_project(st);
    EXPECT_FALSE(solution_current(st));
    EXPECT_FALSE(views.window_loaded(ViewWindow::PicSol));
    st.services = Services{};
}

}  // namespace
}  // namespace vek
