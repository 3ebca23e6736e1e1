// A factor of safety on show belongs to the project as it is now. After a
// solution or a search, every change to what they read (Mirror, a data
// window's Continue, the sliding surface withdrawn, File > New) withdraws the
// result from every window that shows it and from the report; what changes
// nothing a solution reads (the graphics options, the colours, another view)
// keeps it. The factor shown is checked against the project's own factor now:
// vek-solve on a copy of the project in memory, and Solve again.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/data_file.h"
#include "model/project_revision.h"
#include "model/window_names.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "render/ui/vek_cols.h"
#include "render/ui/vek_graphops.h"
#include "search/search_progress.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/search_windows.h"
#include "search/ui/search_windows_fixture.h"
#include "search/ui/vek_searchinfo.h"
#include "search/ui/vek_searchsummary.h"
#include "shell/main_commands.h"
#include "shell/ui/report_windows.h"
#include "shell/ui/vek_errors.h"
#include "shell/ui/vek_prntpreview.h"
#include "shell/ui/vek_reportmess.h"
#include "shell/ui/vek_solprintout.h"
#include "support/command_project.h"
#include "support/results_program_fixture.h"
#include "support/solving_program_fixture.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

// The layered example's stored ellipsoid by Spencer's method, as the README
// lists it, and as vek-solve gives it with the silty sand's cohesion 8, then
// with layer 1 at a constant depth of 3 below the ground as well.
constexpr float kLayersSpencer = 1.628f;
constexpr float kCohesion8 = 1.790756f;
constexpr float kCohesion8Depth3 = 1.536068f;
constexpr float kThousandth = 0.001f;

class ResultsOfTheProject : public test::ExamplesProgramFixture {
protected:
    void SetUp() override {
        test::ExamplesProgramFixture::SetUp();
        st->services.clock = &clock;
        main->set_window_opener(window_names::kGridSearchSetup, [this] { open_grid_search_window(*st); });
        main->set_window_opener(window_names::kAutoSearchSetup, [this] { open_auto_search_window(*st); });
        reports = std::make_unique<ReportWindows>(*st, main.get());
        reports->install(*main);
        searches = std::make_unique<SearchWindows>(*st);
        searches->install(*main);
        settle();
    }
    void TearDown() override {
        registry.unload_all_except();
        settle();
        searches.reset();
        reports.reset();
        test::ExamplesProgramFixture::TearDown();
    }

    // ---- the results ----

    // The layered example's ellipsoid continued and solved by Spencer's method,
    // with the report preview open.
    void solve_layers() {
        open_example("slope-3d-layers.VEK");
        choose_method(kMethodSpencer);
        ASSERT_TRUE(main->click("Edit_Sliding_surface_ellipsoid"));
        settle();
        auto* e = registry.find<vek_ellipsoid>();
        ASSERT_TRUE(e);
        click_menu(e, vek_ellipsoid::kContinue);
        ASSERT_NEAR(solve_from_menu(), kLayersSpencer, kThousandth);
        open_preview();
        ASSERT_TRUE(solution_on_show());
    }
    // Results > Preview Report, its first graphic, Continue.
    void open_preview() {
        ASSERT_TRUE(main->click("preview_report"));
        settle();
        auto* chooser = registry.find<vek_reportmess>();
        ASSERT_TRUE(chooser);
        chooser->findChild<QPushButton*>("Command1")->click();
        settle();
        ASSERT_TRUE(registry.find<vek_prntpreview>());
    }
    // The small slope of the search windows' tests, opened, and its grid
    // search (the set-up's defaults) run to its end.
    void search_slope() {
        const fs::path path = dir / "slope.VEK";
        ASSERT_TRUE(write_data_file(*test::search_slope_project(), path.string()).ok());
        dialogs.expect_open_file(path.string());
        ASSERT_TRUE(main->click("File_open"));
        settle();
        ASSERT_TRUE(main->click("Solve_grid_search"));
        settle();
        auto* w = registry.find<vek_gridsearch>();
        ASSERT_TRUE(w);
        w->action(SearchSetupWindow::kContinue)->trigger();
        settle();
        ASSERT_TRUE(main->click("gridsearchsolv"));
        settle();
        ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
        auto* info = registry.find<vek_searchinfo>();
        ASSERT_TRUE(info);
        info->button(vek_searchinfo::kSummary)->click();
        settle();
        ASSERT_TRUE(search_on_show());
    }

    bool solution_on_show() { return test::solution_on_show(registry, *views); }
    bool search_on_show() { return test::search_on_show(registry, *views); }
    // What nothing shows nor writes once a result is withdrawn.
    void expect_nothing_on_show(const char* why) {
        SCOPED_TRACE(why);
        auto* indices = registry.find<vek_solprintout>();
        EXPECT_FALSE(views->window_visible(ViewWindow::PicSol)) << "the plan's result panel";
        EXPECT_FALSE(indices && indices->isVisible()) << "the acceptability indices";
        EXPECT_FALSE(registry.find<vek_errors>()) << "the warning list";
        EXPECT_FALSE(registry.find<vek_prntpreview>()) << "the report preview";
        EXPECT_FALSE(search_on_show()) << "the search's windows";
        EXPECT_EQ(report_factor(), std::nullopt) << "Save Report";
        // The report chooser offers no graphic of a result that is gone.
        ASSERT_TRUE(main->click("preview_report"));
        settle();
        if (auto* chooser = registry.find<vek_reportmess>()) {
            for (int k : {2, 3, 4})
                EXPECT_FALSE(chooser->findChild<QRadioButton*>(QString("Option%1").arg(k))->isEnabled()) << k;
            chooser->close();
            settle();
        }
    }

    // Results > Save Report in .txt File...: the factor of safety it writes,
    // if any.
    std::optional<std::string> report_factor() {
        const fs::path file = dir / ("report" + std::to_string(++reports_saved) + ".txt");
        dialogs.expect_save_file(file.string());
        EXPECT_TRUE(main->click("save_report"));
        settle();
        const std::string text = test::read_file(file);
        EXPECT_FALSE(text.empty());
        const auto at = text.find("Factor of Safety:");
        if (at == std::string::npos) return std::nullopt;
        const auto end = text.find('\n', at);
        std::string value = text.substr(at + 17, end - at - 17);
        while (!value.empty() && (value.front() == ',' || value.front() == ' ')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value;
    }

    // The project's own factor now, by vek-solve on a copy of the project in
    // memory: none when it does not converge (exit status other than 0).
    std::optional<float> own_factor_now() {
        const fs::path copy = dir / ("copy" + std::to_string(++copies) + ".VEK");
        EXPECT_TRUE(write_data_file(*st, copy.string()).ok());
        const test::ToolRun r = test::run_tool(run_solve_command, "vek-solve", {copy.string(), "--method", "spencer"});
        if (r.status != 0 || !r.values.count("factor_of_safety")) return std::nullopt;
        return std::stof(r.values.at("factor_of_safety"));
    }

    // ---- the changes ----

    void mirror() {
        ASSERT_TRUE(main->click("Edit_GeomOptions_Mirror"));
        settle();
    }
    // The material editor: `text` typed into the cell of material `column`
    // and field `row`, then Continue.
    void material_cell(int column, int row, const QString& text) {
        ASSERT_TRUE(main->click("Edit_material_properties"));
        settle();
        auto* mat = registry.find<VEK_MAT>();
        ASSERT_TRUE(mat);
        test::mouse_click(mat->table().cell(row, column), QPoint(4, 4));
        QLineEdit* ed = mat->table().edit_box();
        ed->selectAll();
        type(ed, text);
        mat->item(VEK_MAT::kContinue)->trigger();
        settle();
        ASSERT_FALSE(registry.find<VEK_MAT>());
    }
    // The layer surfaces window: layer 1 at a constant depth, Continue.
    void layer_one_at_depth(const char* depth) {
        ASSERT_TRUE(main->click("layersurfaces"));
        settle();
        auto* w = registry.find<vek_inputm>();
        ASSERT_TRUE(w);
        dialogs.expect_input("Enter value of constant depth beneath the next higher surface", depth);
        choose(w->method_list(1), 2);
        click_menu(w, SurfaceWindow::kContinue);
        ASSERT_FALSE(registry.find<vek_inputm>());
    }
    // The piezometric surfaces window: surface 1 at a constant depth below
    // the ground, Continue.
    void piezo_one_at_depth(const char* depth) {
        ASSERT_TRUE(main->click("piezometric_surfaces"));
        settle();
        auto* w = registry.find<vek_piezom>();
        ASSERT_TRUE(w);
        dialogs.expect_input("Enter value of constant depth beneath the ground surface", depth);
        choose(w->method_list(1), 2);
        click_menu(w, SurfaceWindow::kContinue);
        ASSERT_FALSE(registry.find(window_names::kPiezoSurfaces));
    }
    // A window opened from the Edit menu, then its Continue.
    void continue_window(const char* item, const char* window, const char* continue_item) {
        ASSERT_TRUE(main->click(item));
        settle();
        QWidget* w = registry.find(window);
        ASSERT_TRUE(w) << window;
        click_menu(w, continue_item);
        settle();
    }

    FixedClock clock{Date{2026, 3, 4}};
    std::unique_ptr<ReportWindows> reports;
    std::unique_ptr<SearchWindows> searches;
    int reports_saved = 0;
    int copies = 0;
};

// ---- the faults, each as a user met it ----------------------------------------------

TEST_F(ResultsOfTheProject, MirrorAfterASolutionWithdrawsItEverywhere) {
    solve_layers();
    ASSERT_EQ(report_factor(), "1.63");
    mirror();
    EXPECT_FALSE(main->item("Solve_single_trial")->isEnabled());
    expect_nothing_on_show("Mirror");
    EXPECT_EQ(own_factor_now(), std::nullopt) << "the mirrored project has no such factor";
}

TEST_F(ResultsOfTheProject, MirrorAfterASearchWithdrawsItEverywhere) {
    search_slope();
    mirror();
    expect_nothing_on_show("Mirror");
    // Nothing reaches Tentative Critical Surface of the search before.
    search_info_command1(*st);
    EXPECT_FALSE(views->window_visible(ViewWindow::PicSol));
}

TEST_F(ResultsOfTheProject, MaterialChangedAfterASolutionThenALayer) {
    solve_layers();
    material_cell(2, 3, "8");  // the silty sand's cohesion 4 -> 8
    ASSERT_EQ(st->material_cohesion(2), 8.0f);
    expect_nothing_on_show("the silty sand's cohesion");
    const std::optional<float> own = own_factor_now();
    ASSERT_TRUE(own);
    EXPECT_NEAR(*own, kCohesion8, 1e-5f);
    // Solved again, every window shows the project's own factor.
    EXPECT_NEAR(solve_from_menu(), *own, 1e-5f);
    EXPECT_EQ(report_factor(), pattern_text(*own, "####0.00"));

    layer_one_at_depth("3");
    expect_nothing_on_show("layer 1 at a constant depth");
    const std::optional<float> own2 = own_factor_now();
    ASSERT_TRUE(own2);
    EXPECT_NEAR(*own2, kCohesion8Depth3, 1e-5f);
    EXPECT_NEAR(solve_from_menu(), *own2, 1e-5f);
    EXPECT_EQ(report_factor(), pattern_text(*own2, "####0.00"));
}

TEST_F(ResultsOfTheProject, MaterialChangedAfterASearchLeavesNoIsometryOfTheSearchBefore) {
    search_slope();
    const float best = st->best_trial_fs;
    ASSERT_EQ(views->window_caption(ViewWindow::Plot), "SLIDING SURFACE, FS=" + pattern_number(best, "#0.00#"));
    material_cell(2, 3, "15");  // the clay's cohesion 10 -> 15
    ASSERT_EQ(st->material_cohesion(2), 15.0f);
    expect_nothing_on_show("the clay's cohesion");
    EXPECT_FALSE(search_current(*st));
    // Tentative Critical Surface is out of reach, and refuses if called.
    search_info_command1(*st);
    EXPECT_FALSE(views->window_visible(ViewWindow::PicSol));
    EXPECT_FALSE(views->window_loaded(ViewWindow::Plot));
}

TEST_F(ResultsOfTheProject, SlidingSurfaceWithdrawnWithdrawsTheSolution) {
    solve_layers();
    ASSERT_TRUE(main->click("Edit_Sliding_surface_general"));
    settle();
    auto* w = registry.find<vek_general>();
    ASSERT_TRUE(w);
    click_menu(w, SurfaceWindow::kCancel);
    EXPECT_FALSE(main->item("Solve_single_trial")->isEnabled());
    expect_nothing_on_show("Surface > General, Cancel");
}

TEST_F(ResultsOfTheProject, FileNewKeepsNoResultOfTheProjectDiscarded) {
    solve_layers();
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click("file_new"));
    settle();
    // The control parameters window of the new project, cancelled.
    if (QWidget* control = registry.find(window_names::kControlParameters)) registry.unload(control);
    settle();
    expect_nothing_on_show("File > New");
}

// ---- the table: each kind of change against every result ------------------------------

class EachChange;
struct Change {
    const char* name;
    std::function<void(EachChange&)> make;
};

class EachChange : public ResultsOfTheProject {
protected:
    std::vector<Change> changes() {
        return {
            {"Mirror", [](EachChange& t) { t.mirror(); }},
            {"materials Continue", [](EachChange& t) { t.material_cell(2, 3, "12"); }},
            {"layer surfaces Continue, layer 1 at a depth", [](EachChange& t) { t.layer_one_at_depth("3"); }},
            {"piezometric surfaces Continue, surface 1 at a depth", [](EachChange& t) { t.piezo_one_at_depth("2"); }},
            {"sliding surface withdrawn",
             [](EachChange& t) {
                 t.continue_window("Edit_Sliding_surface_general", window_names::kGeneralSurface,
                                   SurfaceWindow::kCancel);
             }},
            {"method", [](EachChange& t) { t.choose_method(kMethodBishop); }},
        };
    }
};

TEST_F(EachChange, AfterASolutionWithdrawsIt) {
    for (const Change& c : changes()) {
        SCOPED_TRACE(c.name);
        if (st->data_set_loaded != kFalse) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        solve_layers();
        c.make(*this);
        expect_nothing_on_show(c.name);
        // What the project gives now is what Solve shows.
        if (main->item("Solve_single_trial")->isEnabled() && c.name != std::string("method")) {
            const std::optional<float> own = own_factor_now();
            const float shown = solve_from_menu();
            if (own) EXPECT_NEAR(shown, *own, 1e-5f);
        }
        registry.unload_all_except();
        settle();
    }
}

TEST_F(EachChange, AfterASearchWithdrawsIt) {
    for (const Change& c : changes()) {
        if (c.name == std::string("method")) continue;  // the set-up slope's search is Bishop's already
        SCOPED_TRACE(c.name);
        if (st->data_set_loaded != kFalse) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        search_slope();
        c.make(*this);
        expect_nothing_on_show(c.name);
        registry.unload_all_except();
        settle();
    }
}

// The graphics options, the colours and the views change nothing a solution
// reads: the result stays on show, and the report writes the factor shown.
TEST_F(EachChange, ThatChangesNothingSolvedKeepsTheResult) {
    solve_layers();
    const std::optional<std::string> before = report_factor();
    ASSERT_EQ(before, "1.63");
    const std::vector<std::pair<const char*, std::function<void()>>> keeps = {
        {"Graphics Options",
         [this] {
             ASSERT_TRUE(main->click("Graphics_Options"));
             settle();
             if (auto* w = registry.find<vek_graphops>()) registry.frame_of(w)->close();
             settle();
         }},
        {"Colours",
         [this] {
             ASSERT_TRUE(main->click("colors"));
             settle();
             if (auto* w = registry.find<vek_cols>()) registry.frame_of(w)->close();
             settle();
         }},
        {"Plan",
         [this] {
             ASSERT_TRUE(main->click("Graphics_plan"));
             settle();
         }},
        {"Longitudinal Section",
         [this] {
             ASSERT_TRUE(main->click("Graphics_Longitudinal_Section"));
             settle();
         }},
        {"Grid",
         [this] {
             ASSERT_TRUE(main->click("grid"));
             settle();
         }},
    };
    for (const auto& [name, make] : keeps) {
        SCOPED_TRACE(name);
        make();
        EXPECT_TRUE(solution_current(*st));
        EXPECT_TRUE(registry.find<vek_solprintout>() && registry.find<vek_solprintout>()->isVisible());
        EXPECT_TRUE(views->window_loaded(ViewWindow::PicSol));
        EXPECT_EQ(report_factor(), before);
        const std::optional<float> own = own_factor_now();
        ASSERT_TRUE(own);
        EXPECT_EQ(pattern_text(*own, "####0.00"), *before);
    }
}

TEST_F(EachChange, ThatChangesNothingSearchedKeepsTheSearch) {
    search_slope();
    for (const char* item : {"Graphics_plan", "Graphics_Longitudinal_Section", "grid"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(main->click(item));
        settle();
        EXPECT_TRUE(search_current(*st));
        EXPECT_TRUE(registry.find<vek_searchinfo>());
        EXPECT_TRUE(registry.find<vek_searchsummary>());
        EXPECT_TRUE(views->window_loaded(ViewWindow::Plot));
    }
}

}  // namespace
}  // namespace vek
