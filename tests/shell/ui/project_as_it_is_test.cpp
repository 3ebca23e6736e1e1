// A factor of safety is the project's as it is now. Each loss once met, as a
// user met it through the windows: a tension crack set or taken away after the
// sliding surface was built reached no solution (the next Solve gave the old
// factor); the report printed the rotation angle the solution had set back to
// 0, not the one it solved with; a look into a data window (opened, left by
// Cancel or its close box) threw the results away; and a cancelled File > New
// or File > Open closed them before the question was answered. The factors are
// vek-solve's on a copy saved with File > Save As at that moment.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/data_file.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/window_names.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "platform/numtext.h"
#include "platform/ui/picture_widget.h"
#include "render/ui/drawing_window.h"
#include "search/search_command.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/search_windows_fixture.h"
#include "shell/main_commands.h"
#include "support/results_program_fixture.h"
#include "support/table_input.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

// vek-solve on examples/slope-3d-layers.VEK as the issue met them: the stored
// ellipsoid by Bishop's method without a tension crack, with a crack at Y 40
// half full of water, and by Janbu's method with a crack 3 deep full of water.
constexpr const char* kLayersBishop = "1.632309";
constexpr const char* kCrackAtY40Bishop = "1.785479";
constexpr const char* kCrackAtY40Columns = "1163";
constexpr const char* kCrackAtY40Thrust = "1628.48";  // the water thrust in the crack, "####0.00"
constexpr const char* kCrackDepth3Janbu = "1.475573";

class ProjectAsItIs : public test::ResultsProgramFixture {
protected:
    // Edit > Tension Crack: option `option` (1 none, 2 by its Y, 3 by its
    // depth), the cells typed, Continue.
    void tension_crack(int option, const char* first = nullptr, const char* water = nullptr) {
        ASSERT_TRUE(main->click("tension_crack"));
        settle();
        auto* w = registry.find<vek_tencrack>();
        ASSERT_TRUE(w);
        test::mouse_click(w->option(option), QPoint(5, 5));
        settle();
        if (first) test::fill_cell(w->table(), 1, first);
        if (water) test::fill_cell(w->table(), 2, water);
        w->item(vek_tencrack::kContinueItem)->trigger();
        settle();
        ASSERT_FALSE(registry.find<vek_tencrack>());
    }
    // Solve > Set Rotation Angle: `angle` typed, OK.
    void rotation_angle(const char* angle) {
        ASSERT_TRUE(main->click("Rotation_angle"));
        settle();
        auto* w = registry.find<vek_rotation>();
        ASSERT_TRUE(w);
        QLineEdit* text = w->text_box();
        text->setFocus();
        text->selectAll();
        type(text, angle);
        test::key_click(text, Qt::Key_Return);
        test::mouse_click(w->findChild<QWidget*>(vek_rotation::kOk), QPoint(5, 5));
        settle();
        ASSERT_FALSE(registry.find<vek_rotation>());
    }
    // The picture of the isometry window.
    QImage isometry() {
        settle();
        DrawingWindow* w = views->existing(ViewWindow::Pic3);
        EXPECT_TRUE(w);
        return w ? w->picture()->picture() : QImage();
    }
    // The factor shown, as vek-solve prints a factor.
    std::string shown_factor() const { return plain_text(st->factor_of_safety); }
    // The solution shown is the project's own: the factor and the columns of
    // vek-solve on a copy saved now.
    void expect_own_solution(const char* method, const char* surface = "") {
        const auto own = vek_solve_on_a_copy(method, surface);
        ASSERT_TRUE(own.count("factor_of_safety"));
        EXPECT_EQ(shown_factor(), own.at("factor_of_safety"));
        EXPECT_EQ(plain_text(st->active_column_count), own.at("active_column_count"));
    }
    // Nothing shows or writes the solution before.
    void expect_withdrawn(const char* why) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(solution_on_show());
        EXPECT_EQ(report_value(saved_report(), "Factor of Safety:"), "");
    }
};

// ---- a tension crack set after the surface was built ------------------------------

TEST_F(ProjectAsItIs, ACrackSetAfterTheSurfaceWasBuiltIsSolved) {
    open_project("slope-3d-layers.VEK");
    choose_method(kMethodBishop);
    continue_single_ellipsoid();
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kLayersBishop);
    EXPECT_EQ(plain_text(st->active_column_count), "1368");
    expect_own_solution("bishop");

    tension_crack(2, "40", "50");
    expect_withdrawn("a tension crack at Y 40");
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kCrackAtY40Bishop);
    EXPECT_EQ(plain_text(st->active_column_count), kCrackAtY40Columns);
    EXPECT_EQ(pattern_text(st->crack_water_thrust, "####0.00"), kCrackAtY40Thrust);
    expect_own_solution("bishop");
    const std::string report = saved_report();
    EXPECT_EQ(report_value(report, "Factor of Safety:"), "1.79");
    EXPECT_EQ(report_value(report, "Total water thrust (tension crack):"), kCrackAtY40Thrust);
    EXPECT_EQ(report_value(report, "Y-coordinate:"), "40.00");
    EXPECT_EQ(report_value(report, "% Filled by Water:"), "50.00");

    // A look into the ellipsoid's set-up (its menu item clears the crack's
    // water thrusts for the drawings), left by Cancel, keeps the solution, and
    // Solve gives it again, thrust and all.
    ASSERT_TRUE(main->click("Edit_Sliding_surface_ellipsoid"));
    settle();
    auto* e = registry.find<vek_ellipsoid>();
    ASSERT_TRUE(e);
    click_menu(e, vek_ellipsoid::kCancel);
    EXPECT_TRUE(solution_current(*st));
    EXPECT_TRUE(views->window_loaded(ViewWindow::PicSol));
    EXPECT_EQ(report_value(saved_report(), "Factor of Safety:"), "1.79");
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kCrackAtY40Bishop);
    EXPECT_EQ(pattern_text(st->crack_water_thrust, "####0.00"), kCrackAtY40Thrust);
}

// The reverse: the crack set first, the ellipsoid built and solved with its
// water thrust; then the crack taken away (or set by its depth, or set after a
// solution by another method): each next Solve gives the project's factor.
TEST_F(ProjectAsItIs, ACrackTakenAwayOrChangedAfterTheSurfaceWasBuiltIsSolved) {
    open_project("slope-3d-layers.VEK");
    choose_method(kMethodBishop);
    tension_crack(2, "40", "50");
    continue_single_ellipsoid();
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kCrackAtY40Bishop);
    EXPECT_EQ(pattern_text(st->crack_water_thrust, "####0.00"), kCrackAtY40Thrust);

    const QImage cut = isometry();

    tension_crack(1);
    expect_withdrawn("no tension crack");
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kLayersBishop);
    EXPECT_EQ(st->crack_water_thrust, 0.0f);
    expect_own_solution("bishop");
    EXPECT_EQ(report_value(saved_report(), "Tension Crack:"), "") << "no crack listed";
    // The isometry of the sliding surface (the report's picture) shows the
    // surface solved: the one the ellipsoid's Continue draws now.
    const QImage solved = isometry();
    EXPECT_NE(solved, cut);
    continue_single_ellipsoid();
    EXPECT_EQ(isometry(), solved);

    // By its depth, Janbu's method: set after the surface solved without it,
    // then taken away again.
    choose_method(kMethodJanbu);
    solve_from_menu();
    expect_own_solution("janbu");
    tension_crack(3, "3", "100");
    expect_withdrawn("a tension crack 3 deep");
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kCrackDepth3Janbu);
    expect_own_solution("janbu");
    EXPECT_EQ(report_value(saved_report(), "Depth:"), "3.00");
    tension_crack(1);
    solve_from_menu();
    expect_own_solution("janbu");
}

// The Morgenstern-Price method on the layered slope with an earthquake and an
// external force: a crack set first, then taken away, and set again by its
// depth: each Solve gives the project's factor.
TEST_F(ProjectAsItIs, ACrackChangedUnderAnEarthquakeAndAForceIsSolved) {
    // The example with an earthquake of 0.1 g and a force on the slope, saved
    // as a project of its own and opened.
    {
        State project;
        ASSERT_TRUE(read_data_file(project, (kExamples / "slope-3d-layers.VEK").string()).ok());
        project.earthquake_acceleration = 0.1f;
        project.external_force_count = 1;
        project.external_force_horizontal_component(1) = -2000;
        project.external_force_vertical_component(1) = 3000;
        project.external_force_point_x(1) = 40;
        project.external_force_point_y(1) = 40;
        project.external_force_point_z(1) = 8;
        project.tension_crack_mode = kCrackAtY;
        project.tension_crack_y = 40;
        project.tension_crack_water_percent = 50;
        ASSERT_TRUE(write_data_file(project, (dir / "loaded.VEK").string()).ok());
    }
    user.open_path = (dir / "loaded.VEK").string();
    ASSERT_TRUE(main->click("File_open"));
    settle();
    choose_method(kMethodMorgensternPrice);
    continue_single_ellipsoid();
    solve_from_menu();
    expect_own_solution("morgenstern-price");
    const std::string with_crack = shown_factor();
    EXPECT_NE(st->crack_water_thrust, 0.0f);

    tension_crack(1);
    expect_withdrawn("no tension crack");
    solve_from_menu();
    expect_own_solution("morgenstern-price");
    EXPECT_NE(shown_factor(), with_crack);
    EXPECT_EQ(st->crack_water_thrust, 0.0f);

    tension_crack(3, "3", "100");
    solve_from_menu();
    expect_own_solution("morgenstern-price");
}

// The general surface read from its grid file as the project opens, a
// tension crack placed by its depth set afterwards: Solve makes the surface
// ready again from what the file gave, with the crack, once (a second
// preparation would find the crack further down the slope); vek-solve on a
// copy gives the same. Taken away again, the same.
TEST_F(ProjectAsItIs, AGeneralSurfaceFromItsGridFileIsSolvedWithTheCrackAsItIs) {
    open_project("general-surface.VEK");
    ASSERT_EQ(st->surface_type, kSurfaceGeneral);
    solve_from_menu();
    expect_own_solution("bishop", "file");
    const std::string without = shown_factor();
    for (const char* depth : {"1", "2"}) {
        SCOPED_TRACE(depth);
        tension_crack(3, depth, "100");
        expect_withdrawn("a crack by its depth");
        solve_from_menu();
        EXPECT_NE(shown_factor(), without);
        expect_own_solution("bishop", "file");
    }
    tension_crack(1);
    solve_from_menu();
    EXPECT_EQ(shown_factor(), without);
    expect_own_solution("bishop", "file");
}

// A search builds each of its trials anew from the project as it is: a
// tension crack set after the grid search was set up (its first surface built
// without the crack) reaches every trial, as vek-search finds on a copy saved
// then.
TEST_F(ProjectAsItIs, ASearchRunAfterACrackWasSetSearchesWithIt) {
    open_project("search-3d.VEK");
    ASSERT_TRUE(main->click("Solve_grid_search"));
    settle();
    auto* setup = registry.find<vek_gridsearch>();
    ASSERT_TRUE(setup);
    setup->action(SearchSetupWindow::kContinue)->trigger();
    settle();
    tension_crack(2, "30", "100");
    ASSERT_TRUE(main->item("gridsearchsolv")->isEnabled());
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    const fs::path copy = dir / "searched.VEK";
    user.save_path = copy.string();
    ASSERT_TRUE(main->click("File_save_as"));
    settle();
    const test::ToolRun own = test::run_tool(run_search_command, "vek-search", {copy.string(), "--grid"});
    ASSERT_TRUE(own.values.count("best_factor_of_safety"));
    EXPECT_EQ(plain_text(st->best_trial_fs), own.values.at("best_factor_of_safety"));
    const test::ToolRun without =
        test::run_tool(run_search_command, "vek-search", {(kExamples / "search-3d.VEK").string(), "--grid"});
    EXPECT_NE(own.values.at("best_factor_of_safety"), without.values.at("best_factor_of_safety")) << "the crack counts";
}

// ---- the rotation angle the report prints ----------------------------------------

// A solution turned by 10 degrees: the angle is set back to 0 after it, as
// intended, but the panel, the saved report and its preview print the 10 the
// factor was solved with (at 0 the factor is another).
TEST_F(ProjectAsItIs, TheReportPrintsTheRotationAngleSolved) {
    open_project("slope-3d-layers.VEK");
    choose_method(kMethodBishop);
    continue_single_ellipsoid();
    rotation_angle("10");
    ASSERT_EQ(st->rotation_angle, 10.0f);
    solve_from_menu();
    const std::string turned = pattern_text(st->factor_of_safety, "####0.00");
    EXPECT_EQ(turned, "1.66");
    EXPECT_EQ(st->rotation_angle, 0.0f) << "the angle applies to one solution";
    EXPECT_TRUE(solution_on_show());

    const std::string report = saved_report();
    EXPECT_EQ(report_value(report, "Factor of Safety:"), turned);
    EXPECT_EQ(report_value(report, "Rotation angle:"), "10");
    const std::vector<std::string> preview = preview_texts();
    EXPECT_EQ(after(preview, "Factor of Safety:"), turned);
    EXPECT_EQ(after(preview, "Rotation angle:"), "10.00");

    // Solved again at 0 (its set-up continued again: the Solve menu waits
    // for it after a turned solution), the factor and the angle printed are
    // those of the solution at 0.
    continue_single_ellipsoid();
    solve_from_menu();
    EXPECT_EQ(shown_factor(), kLayersBishop);
    EXPECT_EQ(report_value(saved_report(), "Rotation angle:"), "0");
}

// ---- a look throws nothing away ---------------------------------------------------

// After Spencer's solution (the plan with its result panel and the
// acceptability indices open), each data window opened from the menus and
// left without typing, by Cancel and by its close box: the plan, its panel
// and the indices stay, the report writes the factor, and Solve gives it
// again.
TEST_F(ProjectAsItIs, ALookIntoADataWindowKeepsTheSolution) {
    open_project("slope-3d-layers.VEK");
    choose_method(kMethodSpencer);
    continue_single_ellipsoid();
    solve_from_menu();
    const std::string solved = shown_factor();
    ASSERT_TRUE(registry.find<vek_solprintout>());
    const struct {
        const char* item;
        const char* window;
    } looks[] = {
        {"Edit_control_parameters", window_names::kControlParameters},
        {"Edit_material_properties", window_names::kMaterialEditor},
        {"layersurfaces", window_names::kLayerSurfaces},
        {"piezometric_surfaces", window_names::kPiezoSurfaces},
        {"extforces", window_names::kExternalForces},
        {"tension_crack", window_names::kTensionCrack},
        {"Edit_crosssection_positions", window_names::kSectionPositions},
        {"Edit_Sliding_surface_ellipsoid", window_names::kSingleEllipsoid},
    };
    for (const auto& look : looks)
        for (const bool close_box : {false, true}) {
            SCOPED_TRACE(std::string(look.item) + (close_box ? ", the close box" : ", Cancel"));
            ASSERT_TRUE(main->click(look.item));
            settle();
            QWidget* w = registry.find(look.window);
            ASSERT_TRUE(w);
            if (close_box) {
                registry.frame_of(w)->close();
            } else {
                QAction* cancel = nullptr;
                for (QAction* a : w->findChildren<QAction*>())
                    if (a->objectName().compare("cancel", Qt::CaseInsensitive) == 0) cancel = a;
                ASSERT_TRUE(cancel);
                cancel->trigger();
            }
            settle();
            ASSERT_FALSE(registry.find(look.window));
            EXPECT_TRUE(solution_current(*st));
            EXPECT_TRUE(views->window_visible(ViewWindow::PicSol)) << "the plan and its result panel";
            EXPECT_TRUE(registry.find<vek_solprintout>()) << "the acceptability indices";
            EXPECT_EQ(report_value(saved_report(), "Factor of Safety:"),
                      pattern_text(st->factor_of_safety, "####0.00"));
        }
    solve_from_menu();
    EXPECT_EQ(shown_factor(), solved);
    expect_own_solution("spencer");
}

// After a grid search, Edit > Material Properties opened and left by Cancel:
// the progress window with its Summary and Tentative Critical Surface, the
// summary and the isometry of the critical surface stay, and Tentative
// Critical Surface solves the best trial.
TEST_F(ProjectAsItIs, ALookIntoADataWindowKeepsTheSearch) {
    const fs::path path = dir / "slope.VEK";
    ASSERT_TRUE(write_data_file(*test::search_slope_project(), path.string()).ok());
    user.open_path = path.string();
    ASSERT_TRUE(main->click("File_open"));
    settle();
    ASSERT_TRUE(main->click("Solve_grid_search"));
    settle();
    auto* setup = registry.find<vek_gridsearch>();
    ASSERT_TRUE(setup);
    setup->action(SearchSetupWindow::kContinue)->trigger();
    settle();
    ASSERT_TRUE(main->click("gridsearchsolv"));
    settle();
    ASSERT_EQ(st->search_end_reason, SearchEnd::Normal);
    auto* info = registry.find<vek_searchinfo>();
    ASSERT_TRUE(info);
    info->button(vek_searchinfo::kSummary)->click();
    settle();
    ASSERT_TRUE(registry.find<vek_searchsummary>());
    const float best = st->best_trial_fs;

    ASSERT_TRUE(main->click("Edit_material_properties"));
    settle();
    auto* mat = registry.find<VEK_MAT>();
    ASSERT_TRUE(mat);
    mat->item(VEK_MAT::kCancel)->trigger();
    settle();
    EXPECT_TRUE(search_current(*st));
    ASSERT_TRUE(registry.find<vek_searchinfo>()) << "the progress window";
    EXPECT_TRUE(registry.find<vek_searchinfo>()->button(vek_searchinfo::kSummary)->isVisible());
    EXPECT_TRUE(registry.find<vek_searchinfo>()->button(vek_searchinfo::kCommand1)->isVisible());
    EXPECT_TRUE(registry.find<vek_searchsummary>()) << "the summary";
    EXPECT_TRUE(views->window_loaded(ViewWindow::Plot)) << "the isometry of the critical surface";
    registry.find<vek_searchinfo>()->button(vek_searchinfo::kCommand1)->click();
    settle();
    EXPECT_TRUE(views->window_visible(ViewWindow::PicSol));
    EXPECT_NEAR(st->factor_of_safety, best, 1e-5f * best) << "the best trial solved";
}

// ---- File > New and File > Open cancelled ------------------------------------------

// The two-dimensional slope solved; File > New and File > Open answered by
// Cancel at the save question, and File > Open by No, then Cancel in its file
// dialog: the results are on show while the question is asked, and stay.
TEST_F(ProjectAsItIs, ACancelledNewOrOpenKeepsTheResults) {
    open_project("slope-2d.VEK");
    continue_single_ellipsoid();
    solve_from_menu();
    const std::string solved = pattern_text(st->factor_of_safety, "####0.00");
    ASSERT_EQ(solved, "2.08");
    bool on_show_at_the_question = false;
    user.on_message = [&](const std::string& text) {
        if (text.find("Do you want to save changes") != std::string::npos)
            on_show_at_the_question = solution_on_show() && views->window_visible(ViewWindow::PicSol);
    };
    const struct {
        const char* name;
        const char* item;
        MessageAnswer answer;
    } cases[] = {{"File > New, Cancel", "file_new", MessageAnswer::Cancel},
                 {"File > Open, Cancel", "File_open", MessageAnswer::Cancel},
                 {"File > Open, No, Cancel in the file dialog", "File_open", MessageAnswer::No}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        on_show_at_the_question = false;
        user.save_answer = c.answer;
        user.open_path.reset();
        user.texts.clear();
        ASSERT_TRUE(main->click(c.item));
        settle();
        EXPECT_TRUE(user.said("Do you want to save changes"));
        EXPECT_TRUE(on_show_at_the_question) << "the results are on show while the question is asked";
        EXPECT_TRUE(solution_current(*st));
        EXPECT_TRUE(views->window_visible(ViewWindow::PicSol));
        EXPECT_EQ(report_value(saved_report(), "Factor of Safety:"), solved);
    }
    user.save_answer = MessageAnswer::No;
    user.on_message = nullptr;
    solve_from_menu();
    expect_own_solution("bishop");
}

}  // namespace
}  // namespace vek
