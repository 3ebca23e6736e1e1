// Solve > Grid Search and Auto Search as a command with fakes: the data check,
// the search picture, the progress window and its pause protocol, the menus,
// the isometry, and the main window closing during a search.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/column_fixture.h"
#include "model/main_window_port.h"
#include "model/project_holds.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/numtext.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "search/search_command.h"
#include "search/search_fakes.h"
#include "search/search_progress.h"
#include "shell/main_commands.h"
#include "shell/result_windows_port.h"

namespace vek {
namespace {

// The mark of the sliding surface on the grid changes with any node of it and
// with the grid's counts; the other surfaces do not enter it.
TEST(SlidingSurfaceMark, FollowsTheSlidingSurfaceAndTheGrid) {
    auto st = std::make_unique<State>();
    set_default_data(*st);
    const int ns = st->surface_count;
    st->surface_elevation(7, 9, ns) = 12.5f;
    const std::uint64_t m = sliding_surface_mark(*st);
    EXPECT_EQ(sliding_surface_mark(*st), m);
    st->surface_elevation(7, 9, 1) = 3.0f;  // the ground
    EXPECT_EQ(sliding_surface_mark(*st), m);
    st->surface_elevation(st->grid_rows, st->grid_cols, ns) = 0.25f;  // its last node
    EXPECT_NE(sliding_surface_mark(*st), m);
    st->surface_elevation(st->grid_rows, st->grid_cols, ns) = 0.0f;
    EXPECT_EQ(sliding_surface_mark(*st), m);
    st->grid_cols = static_cast<std::int16_t>(st->grid_cols - 1);  // a smaller grid over the same arrays
    EXPECT_NE(sliding_surface_mark(*st), m);
}

using test::FakeEvaluator;

// The progress window as the command sees it: its controls, loaded and shown,
// and a log of what was asked of it. A use of its controls loads it hidden, as
// the program's window is loaded by a use of a control. At a pause `on_modal`
// plays the user (Continue, Exit, or another Pause).
class FakeSearchInfo final : public SearchInfoPort {
public:
    explicit FakeSearchInfo(State& st) : st_(st) {}
    bool loaded() const override { return loaded_; }
    SearchInfoControls& controls() override {
        if (!loaded_) load("load hidden");
        return c_;
    }
    void controls_changed() override {}
    void show() override {
        if (!loaded_) load("load");
        visible = true;
        log.push_back("show");
    }
    void show_modal() override {
        if (modal) {
            log.push_back("modal refused");
            return;
        }
        if (loaded_) unload();
        load("load");
        modal = true;
        visible = true;
        log.push_back("modal");
        at_modal.push_back(c_);
        if (on_modal) on_modal();
        modal = false;
        EXPECT_FALSE(loaded_) << "a pause ends only when the window is unloaded";
    }
    void bring_to_front() override {
        if (!loaded_) return;
        visible = true;
        log.push_back("front");
    }
    void unload() override {
        if (!loaded_) return;
        loaded_ = false;
        visible = false;
        search_info_unloaded_event(st_, 0, 0, 0, 0);
        log.push_back("unload");
    }
    void show_summary() override { log.push_back("summary"); }
    void close_main_window() override {
        log.push_back("close main");
        running_at_close = st_.search_running != kFalse;
    }

    std::vector<std::string> log;
    std::vector<SearchInfoControls> at_modal;  // the controls as each pause showed them
    std::function<void()> on_modal;
    bool visible = false;
    bool modal = false;
    bool running_at_close = true;

private:
    void load(const char* what) {
        loaded_ = true;
        search_info_loaded_event(st_, c_);
        log.push_back(what);
    }
    State& st_;
    SearchInfoControls c_;
    bool loaded_ = false;
};

// Three grid rows X 0, 10, 20 and 11 columns Y 0..100; one soil, ground
// z = 10 + y / 5. Grid search over 3 x 2 centres from (Y 20, Z 60) to
// (Y 60, Z 50), radii to the tangent plane at 5, no descent; centre X 10.
std::unique_ptr<State> three_row_slope() {
    test::Grid g;
    g.rows = 3;
    g.cols = 11;
    g.xmin = 0;
    g.xmax = 20;
    g.ymin = 0;
    g.ymax = 100;
    return test::make_project(g);
}

struct Fixture {
    Fixture() : results(*st), info(*st) {
        test::set_surface(*st, 1, [](double, double y) { return 10 + y / 5; });
        test::set_surface(*st, 2, [](double, double y) { return 10 + y / 5; });
        test::set_material(*st, 1, 20, 10, 30);
        st->project_title = "Slope";
        st->input_by = "Tester";
        st->sliding_surface_defined = kTrue;
        auto& r = st->grid_search_record;
        r(1) = 10;  // centre X
        r(2) = 20;
        r(3) = 60;
        r(4) = 5;
        r(5) = 1;
        r(6) = 60;
        r(7) = 50;
        r(8) = 0;
        r(9) = 3;
        r(10) = 2;
        EXPECT_TRUE(accept_search_setup(*st, SearchKind::Grid));
        auto& a = st->auto_search_record;
        a(1) = 10;
        a(2) = 40;
        a(3) = 60;
        a(4) = 10;
        a(5) = 5;
        a(6) = 0;
        a(7) = 1;
        EXPECT_TRUE(accept_search_setup(*st, SearchKind::Automatic));  // both searches set up
        st->services.views = &views;
        st->services.main_window = &main;
        st->services.results = &results;
        st->services.dialogs = &dialogs;
        st->services.search_info = &info;
        main.set_solve_menu_enabled(true);
    }
    ~Fixture() {
        EXPECT_EQ(dialogs.verify(), "");
        st->services = Services{};
    }
    void run(SearchKind kind = SearchKind::Grid) {
        if (!evaluator) evaluator = std::make_unique<FakeEvaluator>(log, fs);
        run_search_from_menu(*st, kind, evaluator.get());
    }
    bool yellow_on_picture() {
        for (const CanvasRecord& r : views.recording(ViewWindow::PicSer)->records())
            if ((r.op == CanvasOp::Box || r.op == CanvasOp::Line) && r.colour == 0x00FFFF) return true;
        return false;
    }
    // The plot window carries the best factor of safety once the isometry of
    // the critical surface is drawn.
    bool isometry_drawn() { return views.window_caption(ViewWindow::Plot).rfind("SLIDING SURFACE, FS=", 0) == 0; }

    std::unique_ptr<State> st = three_row_slope();
    RecordedViews views;
    RecordedMainWindow main;
    RecordedResultWindows results;
    ScriptedDialogs dialogs;
    FakeSearchInfo info;
    std::vector<std::string> log;
    // Lowest at the middle of the lower row (Y 40, Z 50).
    FakeEvaluator::Fs fs = [](float y, float z, float) { return 1.0 + std::abs(y - 40) / 100.0 + (z - 50) / 50.0; };
    std::unique_ptr<FakeEvaluator> evaluator;
};

std::vector<std::string> solves(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind("solve ", 0) == 0) out.push_back(l);
    return out;
}

TEST(SearchFromMenu, GridSearchEndsWithTheTentativeCriticalSurface) {
    Fixture f;
    bool running_seen = false, readouts_hidden = false;
    f.evaluator = std::make_unique<FakeEvaluator>(f.log, f.fs);
    f.evaluator->on_solve = [&](float, float, float) {
        if (running_seen) return;
        running_seen = true;
        // While the search runs, commands that change the project are refused.
        f.dialogs.expect_message(kRefusedWhileSearching);
        EXPECT_TRUE(refuse_while_running(*f.st));
        readouts_hidden = !f.views.control_visible(ViewWindow::PicSer, "Label3");
        EXPECT_EQ(f.info.log.front(), "load") << "the progress window is open before the first trial";
    };
    f.run();

    EXPECT_TRUE(running_seen);
    EXPECT_TRUE(readouts_hidden);
    EXPECT_EQ(f.st->search_running, kFalse);
    // Six centres, top row first; the best is (Y 40, Z 50), trial 5.
    EXPECT_EQ(solves(f.log), (std::vector<std::string>{"solve 20 60 55", "solve 40 60 55", "solve 60 60 55",
                                                       "solve 20 50 45", "solve 40 50 45", "solve 60 50 45"}));
    EXPECT_EQ(f.st->best_trial_number, 5);
    EXPECT_EQ(f.st->search_history_count, 6);
    // The picture: captioned, the set-up windows closed, the section drawn
    // through row 2 (X 10), the best cell yellow, the axes; the read-outs back.
    EXPECT_EQ(f.views.window_caption(ViewWindow::PicSer), "GRID SEARCH RESULT");
    for (const char* w : {"unload vek_gridsearch", "unload vek_autosearch", "unload vek_ellipsoid"})
        EXPECT_NE(std::find(f.views.calls.begin(), f.views.calls.end(), w), f.views.calls.end()) << w;
    EXPECT_EQ(f.st->current_section, 2);
    EXPECT_EQ(f.st->view_code, kViewGridSearch);
    EXPECT_EQ(f.st->keep_scale, kFalse);
    EXPECT_TRUE(f.yellow_on_picture());
    EXPECT_TRUE(f.views.control_visible(ViewWindow::PicSer, "Label3"));
    EXPECT_TRUE(f.views.control_visible(ViewWindow::PicSer, "Label4"));
    // The progress window: the best trial with the end buttons, in front.
    ASSERT_TRUE(f.info.loaded());
    const SearchInfoControls& c = f.info.controls();
    EXPECT_EQ(c.caption, "   Ellipsoid # 5");
    EXPECT_EQ(c.values[0], "1.000");
    EXPECT_EQ(c.values[1], "40.00");
    EXPECT_EQ(c.values[2], "50.00");
    EXPECT_EQ(c.values[3], "45.00");
    EXPECT_EQ(c.values[4], "450.00");  // the fake's volume, 10 r
    EXPECT_EQ(c.values[5], "7");
    EXPECT_EQ(c.values[6], "3");
    EXPECT_EQ(c.values[7], "5.00%");  // 2 of 40
    EXPECT_EQ(c.command1_caption, kTentativeCaption);
    EXPECT_TRUE(c.command1_visible);
    EXPECT_TRUE(c.summary_visible);
    EXPECT_FALSE(c.continue_exit_visible);
    EXPECT_EQ(f.info.log.back(), "front");
    // A three-dimensional model: the isometry of the critical surface.
    EXPECT_TRUE(f.isometry_drawn());
    EXPECT_EQ(f.views.window_caption(ViewWindow::Plot), "SLIDING SURFACE, FS= 1");
    EXPECT_FALSE(f.main.solve_menu_enabled);
}

TEST(SearchFromMenu, DataCheckFindingsAreListedFirst) {
    struct Case {
        const char* name;
        bool fatal;
    };
    for (const Case& k : {Case{"warning only: the search runs", false}, Case{"fatal: nothing else", true}}) {
        Fixture f;
        if (k.fatal) {
            f.st->material_unit_weight(1) = 0;
        } else {
            // A piezometric surface no material uses: a warning.
            f.st->piezo_surface_count = 1;
        }
        bool list_before_search = false;
        f.results.on_message_list = [&] { list_before_search = f.log.empty() && f.info.log.empty(); };
        f.run();
        ASSERT_EQ(f.results.lists.size(), 1u) << k.name;
        EXPECT_TRUE(f.results.lists[0].modal) << k.name;
        EXPECT_TRUE(f.results.lists[0].input_errors) << k.name;
        EXPECT_TRUE(list_before_search) << k.name;
        if (k.fatal) {
            EXPECT_TRUE(f.log.empty()) << k.name;
            EXPECT_TRUE(f.info.log.empty()) << k.name;
            EXPECT_EQ(f.views.window_caption(ViewWindow::PicSer), "") << k.name;
            EXPECT_TRUE(f.main.solve_menu_enabled) << k.name;
        } else {
            EXPECT_EQ(solves(f.log).size(), 6u) << k.name;
            EXPECT_FALSE(f.main.solve_menu_enabled) << k.name;
        }
    }
}

// Pause during trial 3, then Continue: the search goes on with trial 4, which
// it stopped before, and finds what it finds without a pause.
TEST(SearchFromMenu, PauseThenContinueResumesWithTheNextTrial) {
    Fixture plain;
    plain.run();

    Fixture f;
    f.evaluator = std::make_unique<FakeEvaluator>(f.log, f.fs);
    f.evaluator->on_solve = [&](float, float, float) {
        if (f.evaluator->solves == 3) search_info_command1(*f.st);  // Pause, as the button goes down
    };
    f.info.on_modal = [&] {
        EXPECT_EQ(solves(f.log).size(), 3u);
        // A second Pause while the pause is shown does nothing.
        search_info_command1(*f.st);
        EXPECT_TRUE(f.info.loaded());
        search_info_continue(*f.st);
    };
    f.run();

    EXPECT_EQ(solves(f.log), solves(plain.log));
    EXPECT_EQ(f.st->best_trial_number, plain.st->best_trial_number);
    EXPECT_EQ(f.st->best_trial_fs, plain.st->best_trial_fs);
    EXPECT_EQ(f.st->best_trial_radius, plain.st->best_trial_radius);
    ASSERT_EQ(f.info.at_modal.size(), 1u);
    const SearchInfoControls& paused = f.info.at_modal[0];
    EXPECT_FALSE(paused.command1_visible);
    EXPECT_TRUE(paused.continue_exit_visible);
    // The pause shows the trial recorded last, as the history keeps it.
    ASSERT_EQ(paused.caption.rfind("   Ellipsoid #", 0), 0u) << paused.caption;
    const int shown = std::stoi(paused.caption.substr(paused.caption.find('#') + 1));
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 3);
    EXPECT_EQ(paused.values[0], pattern_text(f.st->trial_history_fs(shown), "###0.000"));
    EXPECT_EQ(paused.values[1], pattern_text(f.st->trial_history_y(shown), "###0.00"));
    // Pause unloaded it; the pause loaded it; Continue unloaded it; the search
    // showed it again with Pause.
    const std::vector<std::string> expected_tail = {"unload", "load", "modal", "unload", "load", "show"};
    auto it = std::search(f.info.log.begin(), f.info.log.end(), expected_tail.begin(), expected_tail.end());
    EXPECT_NE(it, f.info.log.end());
    EXPECT_EQ(std::count(f.info.log.begin(), f.info.log.end(), "modal refused"), 0);
    EXPECT_EQ(f.info.controls().command1_caption, kTentativeCaption);
    EXPECT_EQ(f.st->search_pause_requested, kFalse);
    EXPECT_TRUE(f.isometry_drawn());
}

// Pause, then Exit: no yellow cell, no legend, no isometry; the progress window
// stays closed; the Solve menu is disabled.
TEST(SearchFromMenu, PauseThenExitEndsWithoutACriticalSurface) {
    for (SearchKind kind : {SearchKind::Grid, SearchKind::Automatic}) {
        Fixture f;
        f.evaluator = std::make_unique<FakeEvaluator>(f.log, f.fs);
        f.evaluator->on_solve = [&](float, float, float) {
            if (f.evaluator->solves == 2) search_info_command1(*f.st);
        };
        f.info.on_modal = [&] { search_info_exit(*f.st); };
        f.run(kind);

        EXPECT_EQ(solves(f.log).size(), 2u);
        EXPECT_EQ(f.st->search_end_reason, SearchEnd::Stopped);
        EXPECT_FALSE(f.yellow_on_picture());
        // The legend's "FS" is the only text a search draws on the picture.
        for (const CanvasRecord& r : f.views.recording(ViewWindow::PicSer)->records_of(CanvasOp::Text))
            EXPECT_NE(r.text, "FS");
        EXPECT_FALSE(f.isometry_drawn());
        EXPECT_FALSE(f.info.loaded()) << "the window closed with Exit does not come back";
        EXPECT_EQ(f.info.log.back(), "unload");
        EXPECT_FALSE(f.main.solve_menu_enabled);
        EXPECT_EQ(f.st->search_pause_requested, kFalse);
        EXPECT_EQ(f.st->search_running, kFalse);
    }
}

// A Pause pressed during the last trial, after the last check, leaves no
// request behind: the next search starts without a pause.
TEST(SearchFromMenu, PauseAfterTheLastCheckLeavesNoStrayRequest) {
    Fixture f;
    f.evaluator = std::make_unique<FakeEvaluator>(f.log, f.fs);
    f.evaluator->on_solve = [&](float, float, float) {
        if (f.evaluator->solves == 6) search_info_command1(*f.st);
    };
    f.info.on_modal = [&] {
        ADD_FAILURE() << "no pause after the last trial";
        search_info_continue(*f.st);
    };
    f.run();
    EXPECT_EQ(f.st->search_pause_requested, kFalse);
    EXPECT_EQ(f.st->search_end_reason, SearchEnd::Normal);
    // The end of the search loaded the window again with its end buttons.
    EXPECT_TRUE(f.info.loaded());
    EXPECT_EQ(f.info.controls().command1_caption, kTentativeCaption);

    f.evaluator->on_solve = nullptr;
    f.log.clear();
    f.info.log.clear();
    f.main.set_solve_menu_enabled(true);
    f.run();
    EXPECT_EQ(solves(f.log).size(), 6u);
    EXPECT_EQ(std::count(f.info.log.begin(), f.info.log.end(), "modal"), 0);
}

TEST(SearchFromMenu, PauseOutsideARunningSearchDoesNothing) {
    Fixture f;
    f.info.show();
    search_info_command1(*f.st);  // no search runs
    EXPECT_TRUE(f.info.loaded());
    EXPECT_EQ(f.st->search_pause_requested, kFalse);
}

// The main window closing during a search: the search stops at its next check
// without showing the pause, and the window is closed again once it is over.
TEST(SearchFromMenu, ClosingTheMainWindowStopsTheSearchFirst) {
    struct Case {
        const char* name;
        bool at_pause;  // closed while the pause is on display
    };
    for (const Case& k : {Case{"while running", false}, Case{"at a pause", true}}) {
        Fixture f;
        f.evaluator = std::make_unique<FakeEvaluator>(f.log, f.fs);
        f.evaluator->on_solve = [&](float, float, float) {
            if (f.evaluator->solves != 2) return;
            if (k.at_pause) search_info_command1(*f.st);
            else EXPECT_TRUE(stop_search_for_exit(*f.st));
        };
        f.info.on_modal = [&] { EXPECT_TRUE(stop_search_for_exit(*f.st)); };
        f.run();
        EXPECT_EQ(solves(f.log).size(), 2u) << k.name;
        EXPECT_EQ(f.st->search_end_reason, SearchEnd::Stopped) << k.name;
        EXPECT_EQ(std::count(f.info.log.begin(), f.info.log.end(), "modal"), k.at_pause ? 1 : 0) << k.name;
        EXPECT_EQ(f.info.log.back(), "close main") << k.name;
        EXPECT_FALSE(f.info.running_at_close) << k.name;
        EXPECT_FALSE(f.info.loaded()) << k.name;
        EXPECT_FALSE(f.isometry_drawn()) << k.name;
        EXPECT_EQ(f.st->search_close_requested, kFalse) << k.name;
    }
    Fixture idle;
    EXPECT_FALSE(stop_search_for_exit(*idle.st));
}

// The section row through the centre X: rounded half to even, plus 1, and kept
// on the grid (rows at X 0, 10, 20).
TEST(SearchFromMenu, SectionRowOfTheCentreStaysOnTheGrid) {
    struct Case {
        float x;
        int row;
    };
    for (const Case& k : {Case{0, 1}, Case{15, 3}, Case{5, 1}, Case{14.9f, 2}, Case{80, 3}, Case{-40, 1}}) {
        Fixture f;
        f.st->grid_search_record(1) = k.x;
        ASSERT_TRUE(accept_search_setup(*f.st, SearchKind::Grid));
        f.run();
        EXPECT_EQ(f.st->current_section, k.row) << k.x;
    }
}

TEST(SearchFromMenu, OneRowModelAndSearchWithoutResult) {
    {
        // An automatic search whose start centre fails: no trial, the progress
        // window closed, no isometry.
        Fixture f;
        f.fs = [](float, float, float) { return test::kCheckFails; };
        f.dialogs.expect_message("THE SEARCH FOUND NO CRITICAL SURFACE");
        f.run(SearchKind::Automatic);
        EXPECT_EQ(f.st->search_end_reason, SearchEnd::NoResult);
        EXPECT_FALSE(f.info.loaded());
        EXPECT_FALSE(f.isometry_drawn());
        EXPECT_EQ(f.views.window_caption(ViewWindow::PicSer), "AUTO SEARCH RESULT");
        EXPECT_FALSE(f.main.solve_menu_enabled);
    }
    {
        Fixture f;
        f.st->grid_rows = 1;
        f.run();
        EXPECT_EQ(f.st->search_end_reason, SearchEnd::Normal);
        EXPECT_EQ(f.info.controls().command1_caption, kTentativeCaption);
        EXPECT_FALSE(f.isometry_drawn()) << "no isometry of a one-row model";
    }
}

// Trials solved without a factor of safety are counted and said once, at the
// end, in the program's dialogs.
TEST(SearchFromMenu, FailedTrialsAreSaidAtTheEnd) {
    Fixture f;
    const auto fs = f.fs;
    f.fs = [fs](float y, float z, float r) { return y == 20 && z == 60 ? test::kSolutionFails : fs(y, z, r); };
    f.dialogs.expect_message("1 TRIAL OF THIS SEARCH GAVE NO FACTOR OF SAFETY");
    f.run();
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->search_failed_trial_count, 1);
    EXPECT_EQ(f.st->best_trial_number, 5);
}

// A search that keeps no trial at all says so at its end: the empty legend of
// a grid search alone would read as a factor of safety of 0.00.
TEST(SearchFromMenu, ASearchWithoutResultSaysSo) {
    for (const SearchKind kind : {SearchKind::Grid, SearchKind::Automatic}) {
        Fixture f;
        f.fs = [](float, float, float) { return test::kCheckFails; };
        f.dialogs.expect_message("THE SEARCH FOUND NO CRITICAL SURFACE");
        f.run(kind);
        EXPECT_EQ(f.st->search_end_reason, SearchEnd::NoResult);
        EXPECT_EQ(f.dialogs.verify(), "") << static_cast<int>(kind);
    }
    // Trials that were solved without a factor of safety are counted after it.
    const std::string both = search_end_message(SearchEnd::NoResult, 2);
    EXPECT_EQ(both.rfind("THE SEARCH FOUND NO CRITICAL SURFACE", 0), 0u) << both;
    EXPECT_NE(both.find("\n2 TRIALS OF THIS SEARCH GAVE NO FACTOR OF SAFETY"), std::string::npos) << both;
    EXPECT_EQ(search_end_message(SearchEnd::Normal, 0), "");
}

TEST(SearchFromMenu, TrialValuesInTheProgressWindow) {
    SearchInfoControls c;
    show_trial_record(c, 1.23456f, 5, 120.005f, -3.5f, 12, 1234.567f, 40, 2, 3, 0);
    EXPECT_EQ(c.caption, "   Ellipsoid # 5");
    EXPECT_EQ(c.values[0], "1.235");
    EXPECT_EQ(c.values[1], "120.01");
    EXPECT_EQ(c.values[2], "-3.50");
    EXPECT_EQ(c.values[4], "1234.57");
    EXPECT_EQ(c.values[5], "40");
    EXPECT_EQ(c.values[7], "0.00%") << "no weight: 0 per cent";
    show_trial_record(c, 0.5f, 17, 0, 0, 0, 0, 0, 0, 5, 8);
    EXPECT_EQ(c.caption, "   Ellipsoid # 17");
    EXPECT_EQ(c.values[7], "62.50%");
}

}  // namespace
}  // namespace vek
