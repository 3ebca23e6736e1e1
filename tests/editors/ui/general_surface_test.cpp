// The general sliding surface window and the sliding-surface chains, driven as
// a user drives them: from the Surface menu item through every window of the
// chain to its end (or to a Cancel), with the project's state checked at the
// end and the surface solved by Solve > Single Trial Surface against vek-solve
// on the project saved to a file. A general surface given by cross-sections
// goes through the cross-section editor, left by Continue or by Cancel.
//
// The slope (search_slope_project): 5 grid rows X 10..30, 41 columns Y
// 100..200, rock below Z 0..5, the ground flat at 10 up to Y 130, rising to 40
// at Y 170. The general sliding surface file: a cylinder of radius 52 about
// (Y 140, Z 60), deepening by 0.02 (X - 20)^2 away from the middle row.
// Screenshots (VEK_SCREENSHOT_DIR): general_window.png, general_field.png.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "editors/general_surface.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "model/data_file.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/discontinuity_field.h"
#include "params/ui/surface_param_windows.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/numtext.h"
#include "search/ui/search_setup_windows.h"
#include "search/ui/search_windows_fixture.h"
#include "shell/file_commands.h"
#include "shell/report_text.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/result_windows.h"
#include "support/solving_program_fixture.h"
#include "xsedit/graphic_port.h"
#include "xsedit/ui/vek_graphic.h"

namespace vek {
namespace {

using test::key_click;
using test::settle;

// The general surface of the file at (X, Y); above the ground away from the bowl.
double bowl(double x, double y) {
    const double d = y - 140.0;
    if (std::abs(d) >= 52.0) return 50.0;
    return 60.0 - std::sqrt(52.0 * 52.0 - d * d) + 0.02 * (x - 20.0) * (x - 20.0);
}

// A Surfer ASCII grid file over the project's grid (rows along X, columns along Y).
std::string grid_file_text(int rows, float xmin, float xmax) {
    std::ostringstream out;
    out << "DSAA\n41 " << rows << "\n100 200\n" << xmin << ' ' << xmax << "\n0 60\n";
    for (int i = 1; i <= rows; ++i) {
        const double x = rows > 1 ? xmin + (i - 1) * (xmax - xmin) / (rows - 1) : xmin;
        for (int j = 1; j <= 41; ++j) out << bowl(x, 100.0 + (j - 1) * 2.5) << (j % 10 == 0 ? "\n" : " ");
        out << "\n\n";
    }
    return out.str();
}

class SlidingSurfaceChains : public test::SolvingProgramFixture {
protected:
    void SetUp() override {
        start_program();
        install_solving_windows(true);
        main->load();
        show_program(1024, 768);
        main->activateWindow();
        grd = (dir / "bowl.grd").string();
        test::write_file(grd, grid_file_text(5, 10, 30));
    }

    // The slope written to a file and opened as File > Open does; `tweak`
    // changes the project before it is written.
    void open_slope(const std::function<void(State&)>& tweak = {}) {
        auto project = test::search_slope_project();
        if (tweak) tweak(*project);
        path = (dir / "slope.VEK").string();
        ASSERT_TRUE(write_data_file(*project, path).ok());
        ASSERT_TRUE(open_project_path(*st, path, false));
        settle();
    }
    // ... with the sliding surface named by the grid file (read as the project opens).
    void open_slope_with_file() {
        open_slope([this](State& p) {
            p.surface_input_method(3) = kInputGridFile;
            p.surface_grd_file(3) = grd;
        });
        ASSERT_EQ(st->sliding_surface_from_grid_file, kTrue);
    }

    template <class W>
    W* open_from(const char* item) {
        EXPECT_TRUE(main->item(item)->isEnabled()) << item;
        EXPECT_TRUE(main->click(item));
        settle();
        return registry.find<W>();
    }
    // Grid file chosen in the method list: Down on the list, as on the keyboard.
    void choose_grid_file(vek_general* w) {
        QComboBox* list = w->method_list(1);
        list->setFocus();
        key_click(list, Qt::Key_Down);
        settle();
    }
    // One horizontal wedge plane at Z 12 typed into the wedge planes window.
    void type_plane(vek_wedg* w) {
        QLineEdit* ed = w->table().edit_box();
        for (const char* v : {"20", "150", "12", "0", "0", "0"}) {
            type(ed, v);
            key_click(ed, Qt::Key_Tab);
        }
    }
    bool enabled(const char* item) { return main->item(item)->isEnabled(); }
    // The plane typed and the wedge planes window's Continue: the composite is
    // built over the surface before it and the chain ends.
    void continue_with_plane(vek_wedg* w, int surface_type) {
        type_plane(w);
        w->item(vek_wedg::kContinue)->trigger();
        settle();
        expect_chain_ended();
        EXPECT_EQ(st->surface_type, surface_type);
        EXPECT_EQ(st->sliding_surface_defined, kTrue);
    }

    // vek-solve on the project as saved now: its "name value" lines.
    std::map<std::string, std::string> vek_solve(const char* surface) {
        const std::string saved = (dir / "saved.VEK").string();
        EXPECT_TRUE(write_data_file(*st, saved).ok());
        std::ostringstream out, err;
        const char* argv[] = {"vek-solve", saved.c_str(), "--surface", surface};
        EXPECT_EQ(run_solve_command(4, argv, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        std::map<std::string, std::string> got;
        std::string name, value;
        while (lines >> name >> value) got.emplace(name, value);
        return got;
    }
    // The factor of safety of the menu's solution is vek-solve's on the saved file.
    void expect_as_vek_solve(const char* surface) {
        const float fs = solve_from_menu();
        ASSERT_GT(fs, 0.3f);
        const auto got = vek_solve(surface);
        EXPECT_EQ(got.at("factor_of_safety"), plain_text(fs)) << surface;
        EXPECT_EQ(got.at("active_column_count"), plain_text(st->active_column_count)) << surface;
        EXPECT_EQ(got.at("slide_volume"), plain_text(st->slide_volume)) << surface;
    }
    // The end of every chain: no window of the chain open, pending_action 0.
    void expect_chain_ended() {
        EXPECT_FALSE(registry.loaded<vek_general>());
        EXPECT_FALSE(registry.loaded<vek_wedg>());
        EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
        EXPECT_FALSE(registry.loaded<vek_gridsearch>());
        EXPECT_FALSE(registry.loaded<vek_autosearch>());
        EXPECT_EQ(st->pending_action, kPendingNone);
    }
    double sliding(int i, int j) const { return st->surface_elevation(i, j, st->surface_count); }
    bool surface_all_zero() const {
        for (int i = 1; i <= st->grid_rows; ++i)
            for (int j = 1; j <= st->grid_cols; ++j)
                if (sliding(i, j) != 0.0) return false;
        return true;
    }

    std::string path, grd;
};

// ---- the window ---------------------------------------------------------------------

TEST_F(SlidingSurfaceChains, TheWindowShowsOneRowAndLoadClearsTheSurfaceAndTheSolveMenu) {
    open_slope_with_file();
    // A surface that came from somewhere else: cross-section based now.
    st->surface_input_method(3) = kInputCrossSections;
    main->set_solve_menu_enabled(true);
    main->set_solve_single_trial_enabled(true);
    main->set_menu_item_enabled("gridsearchsolv", true);
    st->col_discontinuity(2, 20) = 1;
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_general");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle().toStdString(), "Assignment of General Sliding Surface Input Method");
    EXPECT_EQ(st->pending_action, kPendingGeneralSurface);
    QLabel* cell = w->table().cell(1);
    EXPECT_EQ(cell->objectName().toStdString(), "Label1(1)");
    EXPECT_EQ(cell->text().toStdString(), "General Sliding Surface");
    QLineEdit* ed = w->table().edit_box();
    EXPECT_EQ(ed->text().toStdString(), "General Sliding Surface");
    EXPECT_EQ(ed->geometry(), cell->geometry());
    EXPECT_EQ(ed->selectedText(), ed->text());
    QComboBox* list = w->method_list(1);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0).toStdString(), "Cross-section based ");
    EXPECT_EQ(list->itemText(1).toStdString(), "Elevation grid .GRD file ");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(w->change_button(1)->isVisible());
    EXPECT_FALSE(w->depth_cell(1)->isVisible());
    EXPECT_FALSE(w->item(vek_general::kAdd)->isVisible());
    EXPECT_FALSE(w->item(vek_general::kSpace)->isVisible());
    EXPECT_EQ(w->item(vek_general::kField)->text().toStdString(), "&Set a Discontinuity Field");
    // Typed text is taken, and nothing is stored from it.
    type(ed, "Slip");
    // The earlier surface is gone, and nothing is offered to solve.
    EXPECT_TRUE(surface_all_zero());
    EXPECT_EQ(st->col_discontinuity(2, 20), 0);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_FALSE(enabled("Solve"));
    EXPECT_FALSE(enabled("Solve_single_trial"));
    EXPECT_FALSE(enabled("gridsearchsolv"));
    save_shot("general_window.png");

    dialogs.expect_help(kTopicGeneralSurface);
    click_menu(w, vek_general::kHelp);
    // The field window opens beside it.
    click_menu(w, vek_general::kField);
    EXPECT_TRUE(registry.loaded<vek_Field>());
    EXPECT_TRUE(registry.loaded<vek_general>());
    save_shot("general_field.png");
    registry.unload<vek_Field>();
    settle();

    // Cancel closes it; Solve stays off.
    click_menu(w, vek_general::kCancel);
    EXPECT_FALSE(registry.loaded<vek_general>());
    EXPECT_EQ(st->surface_input_method(3), kInputCrossSections);
    EXPECT_EQ(st->material_names(2), "Clay");
    EXPECT_FALSE(enabled("Solve_single_trial"));
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
}

// The window a command opens or returns to is in front and has the keyboard:
// after each step of the chain, the active child window (on top of the others)
// and the window holding the focus are the ones the step leads to.
TEST_F(SlidingSurfaceChains, EachStepLeavesItsWindowInFrontWithTheFocus) {
    open_slope([](State& p) {
        p.discontinuity_count = 1;
        p.material_count = p.layer_count + 1;
        p.material_type(p.material_count) = kCoulomb;
        p.material_names(p.material_count) = "Joint";
    });
    auto in_front = [this](QWidget* w) {
        QMdiSubWindow* active = main->mdi_area()->activeSubWindow();
        const auto stack = main->mdi_area()->subWindowList(QMdiArea::StackingOrder);
        QWidget* focus = QApplication::focusWidget();
        return active && active->widget() == w && !stack.isEmpty() && stack.last() == active && focus &&
               w->isAncestorOf(focus);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<QWidget*()> expected;
    };
    auto general = [this]() -> QWidget* { return registry.find<vek_general>(); };
    auto field = [this]() -> QWidget* { return registry.find<vek_Field>(); };
    const std::vector<Step> steps = {
        {"Surface > General", [this] { open_from<vek_general>("Edit_Sliding_surface_general"); }, general},
        {"Set a Discontinuity Field", [&] { click_menu(general(), vek_general::kField); }, field},
        {"the field's Cancel", [&] { click_menu(field(), vek_Field::kCancel); }, general},
        {"the field again", [&] { click_menu(general(), vek_general::kField); }, field},
        {"the field's Continue",
         [&] {
             dialogs.expect_message(kFieldDefinedMessage);
             click_menu(field(), vek_Field::kContinue);
         },
         general},
    };
    for (const Step& step : steps) {
        step.act();
        settle();
        QWidget* w = step.expected();
        ASSERT_TRUE(w) << step.name;
        EXPECT_TRUE(in_front(w)) << step.name;
        EXPECT_EQ(dialogs.verify(), "") << step.name;
    }
}

TEST_F(SlidingSurfaceChains, HelpInTheCompositeChainAndTheCloseBoxLeavesTheChainCode) {
    open_slope();
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_comp_general");
    ASSERT_TRUE(w);
    EXPECT_EQ(st->pending_action, kPendingCompositeGeneral);
    dialogs.expect_help(kTopicCompositeGeneralWedge);
    click_menu(w, vek_general::kHelp);
    registry.unload<vek_general>();
    settle();
    EXPECT_EQ(st->pending_action, kPendingCompositeGeneral);
}

TEST_F(SlidingSurfaceChains, AMissingFileIsAskedOnceTheWindowIsShownAndACancelledDialogChangesNothing) {
    // Saved without a file, the surface is named "*.GRD": nothing to read.
    dialogs.expect_message("Grid file not found.\n\nSliding Surface: *.GRD\nIt was looked for at:");
    open_slope([](State& p) { p.surface_input_method(3) = kInputGridFile; });
    EXPECT_EQ(st->surface_grd_file(3), "*.GRD");
    dialogs.expect_open_file(std::nullopt);
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_general");
    ASSERT_TRUE(w);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->method_list(1)->currentIndex(), 1);
    EXPECT_TRUE(w->change_button(1)->isVisible());
    EXPECT_EQ(w->file_cell(1)->text().toStdString(), "*.GRD");
    EXPECT_EQ(st->surface_grd_file(3), "*.GRD");
    EXPECT_EQ(st->pending_action, kPendingGeneralSurface);
    // Change asks again; the file read ends the chain.
    dialogs.expect_open_file(grd);
    test::mouse_click(w->change_button(1), QPoint(5, 5));
    settle();
    EXPECT_FALSE(registry.loaded<vek_general>());
    EXPECT_EQ(st->surface_grd_file(3), grd);
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);
    expect_chain_ended();
}

// ---- pending_action 7 ---------------------------------------------------------------

// A grid file chosen in the window after an ellipsoid was built: the surface is
// a general one with its own axis, read, prepared and drawn, and the chain ends.
TEST_F(SlidingSurfaceChains, GeneralChainAGridFileChosenInTheWindowEndsTheChain) {
    open_slope();
    // What an ellipsoid leaves behind.
    st->surface_type = kSurfaceEllipsoid;
    st->moment_centre_y = 999;
    st->moment_centre_z = 999;
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_general");
    ASSERT_TRUE(w);
    dialogs.expect_open_file(grd);
    choose_grid_file(w);
    EXPECT_EQ(st->surface_input_method(3), kInputGridFile);
    EXPECT_EQ(st->surface_grd_file(3), grd);
    expect_chain_ended();
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_TRUE(enabled("Solve"));
    EXPECT_TRUE(enabled("Solve_single_trial"));
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3), "SLIDING SURFACE");
    // Its own axis of rotation: the centre of the circle through its crest, toe
    // and lowest point, all on the bowl's circle about (Y 140, Z 60) up to the
    // grid's spacing where it meets the ground.
    EXPECT_NEAR(st->moment_centre_y, 140.0f, 0.5f);
    EXPECT_NEAR(st->moment_centre_z, 60.0f, 0.6f);
    // The bottom of the bowl on the middle row, the ground where it lies above.
    EXPECT_NEAR(sliding(3, 17), bowl(20, 140), 1e-4);
    EXPECT_NEAR(sliding(3, 1), 10.0, 1e-4);
    expect_as_vek_solve("file");
    EXPECT_EQ(report_surface_kind_text(*st), "General sliding surface");
}

struct ReadBeforeCase {
    const char* name;
    bool ellipsoid_meanwhile;  // the ellipsoid window's Continue between the read and the window
    bool file_kept;            // the grid file still there at Continue
};

class GeneralChainWithTheFileReadBefore : public SlidingSurfaceChains,
                                          public ::testing::WithParamInterface<ReadBeforeCase> {};

TEST_P(GeneralChainWithTheFileReadBefore, ContinueUsesTheFileSurfaceOnlyWhenTheSlotHoldsIt) {
    const ReadBeforeCase& c = GetParam();
    open_slope_with_file();
    if (c.ellipsoid_meanwhile) {
        vek_ellipsoid* e = open_from<vek_ellipsoid>("Edit_Sliding_surface_ellipsoid");
        ASSERT_TRUE(e);
        test::mouse_click(e->menu_bar(), e->menu_bar()->actionGeometry(e->action(vek_ellipsoid::kContinue)).center());
        settle();
        ASSERT_EQ(st->surface_type, kSurfaceEllipsoid);
        ASSERT_EQ(st->sliding_surface_from_grid_file, kFalse);
    }
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_general");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->file_cell(1)->text().toStdString(), grd);
    EXPECT_TRUE(w->change_button(1)->isVisible());
    if (!c.file_kept) std::filesystem::remove(grd);
    const bool reads = c.ellipsoid_meanwhile;
    if (reads && !c.file_kept) dialogs.expect_message("Grid file not found.\n\nSliding Surface: ");
    click_menu(w, vek_general::kContinue);
    if (reads && !c.file_kept) {
        // Nothing read: the ellipsoid stays one, and the window stays open.
        EXPECT_TRUE(registry.loaded<vek_general>());
        EXPECT_EQ(st->surface_type, kSurfaceEllipsoid);
        EXPECT_EQ(st->pending_action, kPendingGeneralSurface);
        click_menu(w, vek_general::kCancel);
        return;
    }
    expect_chain_ended();
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_EQ(st->sliding_surface_from_grid_file, kTrue);
    EXPECT_TRUE(enabled("Solve_single_trial"));
    EXPECT_FALSE(enabled("gridsearchsolv"));
    EXPECT_FALSE(enabled("autosearchsolv"));
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3), "SLIDING SURFACE");
    EXPECT_NEAR(sliding(3, 17), bowl(20, 140), 1e-4);
    EXPECT_NEAR(sliding(1, 17), bowl(10, 140), 1e-4);
    if (c.file_kept) expect_as_vek_solve("file");
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneralChainWithTheFileReadBefore,
                         ::testing::Values(ReadBeforeCase{"SlotHoldsTheFile", false, false},
                                           ReadBeforeCase{"EllipsoidMeanwhileIsReplaced", true, true},
                                           ReadBeforeCase{"EllipsoidMeanwhileFileGone", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- cross-section based: on to the cross-section editor ------------------------------

struct SectionsCase {
    const char* name;
    const char* item;
    std::int16_t pending_action;
    bool lines;  // the sliding surface has its lines on the sections
    int rows;    // grid rows
};

class GeneralSurfaceBySections : public SlidingSurfaceChains, public ::testing::WithParamInterface<SectionsCase> {};

TEST_P(GeneralSurfaceBySections, ContinueOpensTheEditorOnTheSlidingSurfaceAlone) {
    const SectionsCase& c = GetParam();
    open_slope([&c](State& p) {
        if (c.rows == 1) test::set_grid(p, test::GridSpec{1, 41, 20, 20, 100, 200});
        if (!c.lines) return;
        for (int s = 1; s <= 2; ++s) test::set_line(p, s, 3, {{100, 20}, {110, 10}, {140, 7}, {165, 25}, {185, 50}});
    });
    ASSERT_EQ(st->grid_rows, c.rows);
    main->set_menu_item_enabled("Rotation_angle", false);
    vek_general* w = open_from<vek_general>(c.item);
    ASSERT_TRUE(w);
    click_menu(w, vek_general::kContinue);
    EXPECT_FALSE(registry.loaded<vek_general>());
    vek_graphic* editor = registry.find<vek_graphic>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(st->edit_sliding_surface_only, kTrue);
    EXPECT_EQ(st->current_section, 1);
    EXPECT_EQ(st->line_total, st->surface_count);  // the sliding surface is among the lines
    EXPECT_EQ(st->pending_action, c.pending_action);
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    // Solve offers the surface only when there was a line to build it from.
    EXPECT_EQ(enabled("Solve_single_trial"), c.lines);
    EXPECT_FALSE(enabled("gridsearchsolv"));
    // Turning the direction of sliding is offered for a surface in three dimensions.
    EXPECT_EQ(enabled("Rotation_angle"), c.rows > 1);
    if (c.lines) {
        // Interpolated between the two equal sections: (Y 140, Z 7) at every row.
        EXPECT_NEAR(sliding(1, 17), 7.0, 1e-4);
        EXPECT_NEAR(sliding(c.rows, 17), 7.0, 1e-4);
    }
    // Cancel in the editor ends the chain with the surface as it was built.
    editor->item(xs::kCancel)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    expect_chain_ended();
    EXPECT_EQ(st->edit_sliding_surface_only, kFalse);
    if (c.lines) expect_as_vek_solve("file");
    // Without its lines the surface is left undefined, with nothing to solve.
    if (!c.lines) {
        EXPECT_EQ(st->sliding_surface_defined, kFalse);
        EXPECT_FALSE(enabled("Solve_single_trial"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, GeneralSurfaceBySections,
    ::testing::Values(SectionsCase{"General", "Edit_Sliding_surface_general", 7, true, 5},
                      SectionsCase{"CompositeGeneral", "Edit_Sliding_surface_comp_general", 4, true, 5},
                      SectionsCase{"GeneralOnOneRow", "Edit_Sliding_surface_general", 7, true, 1},
                      SectionsCase{"GeneralWithoutLines", "Edit_Sliding_surface_general", 7, false, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Continue in the editor finishes the chain: the general surface built from
// the lines as they stand, or handed to the wedge planes.
class GeneralSurfaceThroughTheEditor : public GeneralSurfaceBySections {};

TEST_P(GeneralSurfaceThroughTheEditor, ContinueInTheEditorFinishesTheChain) {
    const SectionsCase& c = GetParam();
    open_slope([&c](State& p) {
        if (c.rows == 1) test::set_grid(p, test::GridSpec{1, 41, 20, 20, 100, 200});
        for (int s = 1; s <= 2; ++s) test::set_line(p, s, 3, {{100, 20}, {110, 10}, {140, 7}, {165, 25}, {185, 50}});
    });
    vek_general* w = open_from<vek_general>(c.item);
    ASSERT_TRUE(w);
    click_menu(w, vek_general::kContinue);
    vek_graphic* editor = registry.find<vek_graphic>();
    ASSERT_TRUE(editor);
    QAction* go_on = editor->item(xs::kContinue);
    ASSERT_TRUE(go_on);
    ASSERT_TRUE(go_on->isEnabled());
    go_on->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->edit_sliding_surface_only, kFalse);
    if (c.pending_action == kPendingCompositeGeneral) {
        vek_wedg* wedge = registry.find<vek_wedg>();
        ASSERT_TRUE(wedge);
        EXPECT_EQ(st->pending_action, kPendingCompositeGeneral);
        type_plane(wedge);
        wedge->item(vek_wedg::kContinue)->trigger();
        settle();
    }
    expect_chain_ended();
    EXPECT_EQ(st->surface_type,
              c.pending_action == kPendingCompositeGeneral ? kSurfaceCompositeGeneral : kSurfaceGeneral);
    EXPECT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_TRUE(enabled("Solve_single_trial"));
    if (c.rows > 1) EXPECT_EQ(views->window_caption(ViewWindow::Pic3), "SLIDING SURFACE");
    else EXPECT_EQ(views->window_caption(ViewWindow::Pic), "LONGITUDINAL SECTION");
    expect_as_vek_solve(c.pending_action == kPendingCompositeGeneral ? "file-wedge" : "file");
}

INSTANTIATE_TEST_SUITE_P(Chains, GeneralSurfaceThroughTheEditor,
                         ::testing::Values(SectionsCase{"General", "Edit_Sliding_surface_general", 7, true, 5},
                                           SectionsCase{"CompositeGeneral", "Edit_Sliding_surface_comp_general", 4,
                                                        true, 5},
                                           SectionsCase{"GeneralOnOneRow", "Edit_Sliding_surface_general", 7, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pending_action 4 ---------------------------------------------------------------

TEST_F(SlidingSurfaceChains, CompositeGeneralChainGoesOnToTheWedgePlanes) {
    open_slope_with_file();
    main->set_menu_item_enabled("Rotation_angle", false);
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_comp_general");
    ASSERT_TRUE(w);
    click_menu(w, vek_general::kContinue);
    EXPECT_FALSE(registry.loaded<vek_general>());
    vek_wedg* wedge = registry.find<vek_wedg>();
    ASSERT_TRUE(wedge);
    EXPECT_EQ(st->pending_action, kPendingCompositeGeneral);
    dialogs.expect_help(kTopicCompositeGeneralWedge);
    wedge->item(vek_wedg::kHelp)->trigger();
    continue_with_plane(wedge, 5);
    EXPECT_TRUE(enabled("Solve_single_trial"));
    EXPECT_FALSE(enabled("gridsearchsolv"));
    EXPECT_FALSE(enabled("autosearchsolv"));
    EXPECT_FALSE(enabled("Rotation_angle"));  // left as it was
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3), "SLIDING SURFACE");
    // The higher of the bowl and the plane at 12, never above the ground.
    EXPECT_NEAR(sliding(3, 17), 12.0, 1e-4);           // bowl 8 under the plane
    EXPECT_NEAR(sliding(3, 27), bowl(20, 165), 1e-4);  // bowl 14.4 above it
    EXPECT_NEAR(sliding(3, 5), 10.0, 1e-4);            // the plane above the toe: the ground
    expect_as_vek_solve("file-wedge");
}

TEST_F(SlidingSurfaceChains, CompositeGeneralChainEndsWhenTheFileIsReadInTheWindow) {
    open_slope();
    vek_general* w = open_from<vek_general>("Edit_Sliding_surface_comp_general");
    ASSERT_TRUE(w);
    dialogs.expect_open_file(grd);
    choose_grid_file(w);
    expect_chain_ended();
    EXPECT_EQ(st->surface_type, kSurfaceGeneral);
    EXPECT_TRUE(enabled("Solve_single_trial"));
}

// ---- pending_action 3, 5 and 6 --------------------------------------------------------

TEST_F(SlidingSurfaceChains, SingleCompositeChainBuildsTheEllipsoidWithThePlanes) {
    open_slope();
    vek_ellipsoid* e = open_from<vek_ellipsoid>("Edit_Sliding_surface_composite");
    ASSERT_TRUE(e);
    EXPECT_EQ(st->pending_action, kPendingCompositeEllipsoid);
    test::mouse_click(e->table().cell(1), QPoint(5, 5));
    settle();
    for (const char* v : {"20", "140", "60", "6", "1.5"}) {
        type(e->table().edit_box(), v);
        key_click(e->table().edit_box(), Qt::Key_Return);
    }
    test::mouse_click(e->menu_bar(), e->menu_bar()->actionGeometry(e->action(vek_ellipsoid::kContinue)).center());
    settle();
    vek_wedg* wedge = registry.find<vek_wedg>();
    ASSERT_TRUE(wedge);
    EXPECT_EQ(st->pending_action, kPendingCompositeEllipsoid);
    continue_with_plane(wedge, 3);
    EXPECT_TRUE(enabled("Solve_single_trial"));
    EXPECT_TRUE(enabled("Rotation_angle"));
    EXPECT_FALSE(enabled("gridsearchsolv"));
    // The sphere of radius 54 about (X 20, Y 140, Z 60) with its ends 1.5 x 54
    // across: 6 at its bottom, under the plane at 12.
    EXPECT_NEAR(sliding(3, 17), 12.0, 1e-4);
    const double z = 60.0 - 54.0 * std::sqrt(1.0 - (100.0 / (81.0 * 81.0)) - (30.0 * 30.0) / (54.0 * 54.0));
    EXPECT_NEAR(sliding(1, 29), z, 2e-3);  // X 10, Y 170: 15.6, above the plane
    expect_as_vek_solve("ellipsoid-wedge");
}

struct SearchChainCase {
    const char* name;
    const char* item;
    std::int16_t pending_action;
    const char* caption;
};

class CompositeSearchChain : public SlidingSurfaceChains, public ::testing::WithParamInterface<SearchChainCase> {};

TEST_P(CompositeSearchChain, TheSetUpThenThePlanesMakeTheStartingSurface) {
    const SearchChainCase& c = GetParam();
    // The Solve menu's search commands, as the program gives them.
    main->set_window_opener("grid_search_command", [] {});
    main->set_window_opener("auto_search_command", [] {});
    open_slope();
    QWidget* setup = c.pending_action == kPendingCompositeGridSearch
                         ? static_cast<QWidget*>(open_from<vek_gridsearch>(c.item))
                         : static_cast<QWidget*>(open_from<vek_autosearch>(c.item));
    ASSERT_TRUE(setup);
    EXPECT_EQ(st->pending_action, c.pending_action);
    click_menu(setup, SearchSetupWindow::kContinue);
    vek_wedg* wedge = registry.find<vek_wedg>();
    ASSERT_TRUE(wedge);
    dialogs.expect_help(kTopicCompositeSurfaces);
    wedge->item(vek_wedg::kHelp)->trigger();
    continue_with_plane(wedge, 3);
    EXPECT_EQ(views->window_caption(ViewWindow::PicSer), c.caption);
    EXPECT_TRUE(enabled("Solve"));
    EXPECT_FALSE(enabled("Solve_single_trial"));
    EXPECT_EQ(enabled("gridsearchsolv"), c.pending_action == kPendingCompositeGridSearch);
    EXPECT_EQ(enabled("autosearchsolv"), c.pending_action == kPendingCompositeAutoSearch);
    EXPECT_FALSE(enabled("Rotation_angle"));
    // At every node the higher of the starting ellipsoid and the plane at 12,
    // never above the ground, worked out here from the ellipsoid's parameters.
    const double xc = st->trial_centre_x, yc = st->trial_centre_y, zc = st->trial_centre_z;
    const double r = st->trial_radius, a = st->trial_aspect_ratio * r;
    ASSERT_GT(r, 0.0);
    int inside = 0;
    for (int i = 1; i <= st->grid_rows; ++i)
        for (int j = 1; j <= st->grid_cols; ++j) {
            const double x = 10.0 + 5.0 * (i - 1), y = 100.0 + 2.5 * (j - 1);
            const double ground = st->surface_elevation(i, j, 2);
            const double u = 1.0 - ((x - xc) / a) * ((x - xc) / a) - ((y - yc) / r) * ((y - yc) / r);
            double z = u > 0 ? zc - r * std::sqrt(u) : ground;
            if (u > 0 && z < ground) ++inside;
            z = std::min(std::max(z, 12.0), ground);
            EXPECT_NEAR(sliding(i, j), z, 2e-3) << "node " << i << ", " << j;
        }
    EXPECT_GT(inside, 0) << "the ellipsoid reaches under the ground";
}

INSTANTIATE_TEST_SUITE_P(
    Chains, CompositeSearchChain,
    ::testing::Values(SearchChainCase{"GridSearch", "Solve_grid_search_comp", 5, "COMPOSITE GRID-SEARCH"},
                      SearchChainCase{"AutoSearch", "Solve_auto_search_comp", 6, "COMPOSITE AUTO-SEARCH"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Cancel at every step -------------------------------------------------------------

struct CancelCase {
    const char* name;
    const char* item;
    const char* window;  // the chain's first window
    int step;            // the window cancelled: 1 the first of the chain, 2 the wedge planes
    bool surface_kept;   // the general surface read before is still offered for solving
    std::int16_t pending_after;
};

class CancelInAChain : public SlidingSurfaceChains, public ::testing::WithParamInterface<CancelCase> {};

// The project starts with the general surface read from its file, ready to solve.
TEST_P(CancelInAChain, LeavesAConsistentProject) {
    const CancelCase& c = GetParam();
    open_slope_with_file();
    main->set_solve_menu_enabled(true);
    main->set_solve_single_trial_enabled(true);
    ASSERT_TRUE(main->click(c.item));
    settle();
    QWidget* first = nullptr;
    for (QWidget* w : registry.loaded_windows())
        if (w->objectName() == c.window) first = w;
    ASSERT_TRUE(first) << c.window;
    if (c.step == 2) {
        click_menu(first, "continue");
        vek_wedg* wedge = registry.find<vek_wedg>();
        ASSERT_TRUE(wedge);
        type_plane(wedge);
        wedge->item(vek_wedg::kCancel)->trigger();
    } else {
        click_menu(first, "cancel");
    }
    settle();
    EXPECT_FALSE(registry.loaded<vek_general>());
    EXPECT_FALSE(registry.loaded<vek_wedg>());
    EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
    EXPECT_EQ(st->pending_action, c.pending_after);
    EXPECT_EQ(st->plane_count, 0);
    if (c.surface_kept) {
        EXPECT_EQ(st->surface_type, kSurfaceGeneral);
        EXPECT_EQ(st->sliding_surface_defined, kTrue);
        expect_as_vek_solve("file");
    } else {
        // Nothing half-built is offered for solving.
        EXPECT_EQ(st->sliding_surface_defined, kFalse);
        EXPECT_FALSE(enabled("Solve_single_trial"));
        EXPECT_FALSE(enabled("gridsearchsolv"));
        EXPECT_FALSE(enabled("autosearchsolv"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CancelInAChain,
    ::testing::Values(
        CancelCase{"GeneralWindowWithTheFile", "Edit_Sliding_surface_general", window_names::kGeneralSurface, 1, true,
                   7},
        CancelCase{"CompositeGeneralWindow", "Edit_Sliding_surface_comp_general", window_names::kGeneralSurface, 1,
                   true, 4},
        CancelCase{"CompositeGeneralWedge", "Edit_Sliding_surface_comp_general", window_names::kGeneralSurface, 2,
                   false, 0},
        CancelCase{"SingleCompositeEllipsoid", "Edit_Sliding_surface_composite", window_names::kSingleEllipsoid, 1,
                   true, 3},
        CancelCase{"SingleCompositeWedge", "Edit_Sliding_surface_composite", window_names::kSingleEllipsoid, 2, false,
                   0},
        CancelCase{"CompositeGridSearchSetUp", "Solve_grid_search_comp", window_names::kGridSearchSetup, 1, true, 5},
        CancelCase{"CompositeGridSearchWedge", "Solve_grid_search_comp", window_names::kGridSearchSetup, 2, false, 0},
        CancelCase{"CompositeAutoSearchSetUp", "Solve_auto_search_comp", window_names::kAutoSearchSetup, 1, true, 6},
        CancelCase{"CompositeAutoSearchWedge", "Solve_auto_search_comp", window_names::kAutoSearchSetup, 2, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vek
