// The windows that keep a copy of the project, driven as a user drives them on
// one project (the layered three-dimensional slope of the examples): each one
// from the inventory opened, every menu command that changes what it holds
// refused while it holds it, then its Continue; every command of it refused
// while a solution runs; and the losses once met through the windows: Mirror
// under an open copy, windows kept by File > New, a surface started while the
// cross-section editor builds the sliding surface, a set-up's Continue under a
// running solution, and section lines stored without the layers built again.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "model/data_file.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/axis_windows.h"
#include "params/discontinuity_field.h"
#include "params/param_text.h"
#include "params/row_tables.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/pointer.h"
#include "search/ui/search_setup_windows.h"
#include "shell/menu_commands.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/menu_windows_fixture.h"
#include "shell/ui/result_windows.h"
#include "support/solving_program_fixture.h"
#include "support/table_input.h"
#include "support/ui_events.h"
#include "xsedit/point_table.h"
#include "xsedit/ui/vek_graphic.h"
#include "xsedit/xsedit_project.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

const fs::path kExamples = VEK_EXAMPLES;
using test::GoingOnDialogs;
using test::HoldsInTheProgram;

// How a user opens each window of the inventory on the open slope.
using Opener = std::function<void(HoldsInTheProgram&)>;

// ---- the inventory covers every window --------------------------------------------

// Every window the program's registry can make, by name: each either holds
// nothing of the project or is in the inventory with what it holds.
TEST(HoldsInventory, EveryWindowEitherHoldsNothingOrIsInTheInventory) {
    const char* const every_window[] = {
        window_names::kLayerSurfaces,
        window_names::kPiezoSurfaces,
        window_names::kMaterialEditor,
        window_names::kGeneralSurface,
        window_names::kSectionPositions,
        window_names::kHelp,
        window_names::kDiscontinuityField,
        window_names::kSingleEllipsoid,
        window_names::kControlParameters,
        window_names::kInterpolation,
        window_names::kTensionCrack,
        window_names::kExternalForces,
        window_names::kWedgePlanes,
        window_names::kRotationAngle,
        window_names::kSearchInfo,
        window_names::kGridSearchSetup,
        window_names::kAutoSearchSetup,
        window_names::kSearchPicture,
        window_names::kSearchSummary,
        window_names::kSolution,
        window_names::kSolutionPrintout,
        window_names::kStart,
        window_names::kErrors,
        window_names::kPrintPreview,
        window_names::kTitle,
        window_names::kReportChooser,
        window_names::kGraphOptions,
        window_names::kXray,
        window_names::kSectionView,
        window_names::kColumns,
        window_names::kIsometry,
        window_names::kPlot,
        window_names::kScale,
        window_names::kScale2,
        window_names::kSectionEditor,
    };
    int holders = 0;
    for (const char* w : every_window) {
        const HolderEntry* e = holder_of_window(w);
        EXPECT_NE(e != nullptr, window_holds_nothing(w)) << w;
        if (e) {
            ++holders;
            EXPECT_NE(e->holds | 1u, 0u);
            EXPECT_STRNE(e->what, "") << w;
        }
    }
    // Every window of the inventory is one the program makes.
    for (const HolderEntry* e = holder_entries(); e != holder_entries() + kHolderCount; ++e) {
        if (!*e->window) continue;
        EXPECT_NE(std::find_if(std::begin(every_window), std::end(every_window),
                               [&](const char* w) { return std::string(w) == e->window; }),
                  std::end(every_window))
            << e->window;
    }
    EXPECT_EQ(holders, 16);
}

// Every item of the menu bar that runs a command is in the command table, and
// every command of the table is an item: a command cannot go unasked.
TEST_F(HoldsInTheProgram, EveryMenuItemIsInTheCommandTable) {
    int items = 0;
    for (QAction* a : main->menuBar()->findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || a->menu() || a->isSeparator() || name == "a") continue;
        if (a->parent() == main->menu("window")) continue;  // the list of open windows
        ++items;
        EXPECT_NE(find_menu_command(name.toStdString()), nullptr) << name.toStdString();
    }
    EXPECT_GT(items, 40);
    for (int i = 0; i < menu_command_count(); ++i) {
        const MenuCommand& c = menu_commands()[i];
        const QString item = c.array ? QString("%1(0)").arg(c.id) : QString(c.id);
        EXPECT_NE(main->item(item), nullptr) << c.id;
    }
}

// ---- the matrix: each holding window against each command that changes what it holds

const std::map<std::string, Opener>& openers() {
    static const std::map<std::string, Opener> kOpeners = {
        {window_names::kMaterialEditor,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kMaterials, window_names::kMaterialEditor); }},
        {window_names::kSectionEditor,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kCrossSections, window_names::kSectionEditor); }},
        {window_names::kWedgePlanes,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kWedge, window_names::kWedgePlanes); }},
        {window_names::kExternalForces,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kExternalForces, window_names::kExternalForces); }},
        {window_names::kTensionCrack,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kTensionCrack, window_names::kTensionCrack); }},
        {window_names::kInterpolation,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kInterpolation, window_names::kInterpolation); }},
        {window_names::kControlParameters,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kControlParameters, window_names::kControlParameters); }},
        {window_names::kSingleEllipsoid,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kSingleEllipsoid, window_names::kSingleEllipsoid); }},
        {window_names::kGridSearchSetup,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kEllipsoidGridSearch, window_names::kGridSearchSetup); }},
        {window_names::kAutoSearchSetup,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kEllipsoidAutoSearch, window_names::kAutoSearchSetup); }},
        {window_names::kSectionPositions,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kSectionPositions, window_names::kSectionPositions); }},
        {window_names::kRotationAngle,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kRotationAngle, window_names::kRotationAngle); }},
        {window_names::kLayerSurfaces,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kLayerSurfaces, window_names::kLayerSurfaces); }},
        {window_names::kPiezoSurfaces,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kPiezoSurfaces, window_names::kPiezoSurfaces); }},
        {window_names::kGeneralSurface,
         [](HoldsInTheProgram& t) { t.open_window(cmd::kGeneral, window_names::kGeneralSurface); }},
        {window_names::kDiscontinuityField,
         [](HoldsInTheProgram& t) {
             t.open_window(cmd::kGeneral, window_names::kGeneralSurface);
             if (QWidget* g = t.the_registry().find(window_names::kGeneralSurface))
                 for (QAction* a : g->findChildren<QAction*>(vek_general::kField)) a->trigger();
             settle();
         }},
    };
    return kOpeners;
}

// For each window of the inventory: opened, every menu command that changes a
// part it holds is refused with the message naming it (the project unchanged),
// then its Continue; the same command then goes through and changes the project.
TEST_F(HoldsInTheProgram, EveryCommandThatChangesWhatAWindowHoldsWaitsForIt) {
    int cases = 0;
    for (const HolderEntry* e = holder_entries(); e != holder_entries() + kHolderCount; ++e) {
        if (!*e->window || e->holder == Holder::SlidingSurfaceEditor) continue;  // its own scenario below
        SCOPED_TRACE(e->window);
        const auto opener = openers().find(e->window);
        ASSERT_NE(opener, openers().end()) << "no way to open " << e->window;
        for (int i = 0; i < menu_command_count(); ++i) {
            const MenuCommand& c = menu_commands()[i];
            if (!(c.changes & e->holds) || c.array) continue;
            SCOPED_TRACE(c.id);
            ++cases;
            opener->second(*this);
            ASSERT_NE(registry.find(e->window), nullptr);
            ASSERT_TRUE(holds(*st, e->holder));
            const std::string before = project();
            dialogs.expect_message(refusal_message(e->holder, c.changes));
            EXPECT_TRUE(main->click(c.id));
            settle();
            EXPECT_EQ(dialogs.verify(), "");
            EXPECT_EQ(project(), before);
            // What the Continue of a window says on this project.
            if (e->holder == Holder::DiscontinuityField) dialogs.expect_message(kNoDiscontinuityForField);
            if (e->holder == Holder::WedgePlanes) dialogs.expect_message(kNoWedgePlaneMessage);  // no plane typed
            EXPECT_TRUE(press_continue(e->window));
            registry.unload(e->window);
            // And a window its Continue opened (the general surface's editor).
            for (QWidget* w : registry.loaded_windows())
                if (holder_of_window(w->objectName().toStdString())) registry.unload(w);
            settle();
            EXPECT_FALSE(holds(*st, e->holder));
            const std::string stored = project();
            EXPECT_TRUE(main->click(c.id));
            settle();
            EXPECT_NE(project(), stored);
            EXPECT_EQ(dialogs.verify(), "");
            registry.unload_all_except();
            settle();
            open_slope();
        }
    }
    EXPECT_GE(cases, 10);
}

// While a solution runs, no command of a window that changes the project goes
// through (Help and zooming do): every item and button of each window of the
// inventory is tried, the project is unchanged, and the run's refusal is shown
// for each.
TEST_F(HoldsInTheProgram, ARunningSolutionRefusesEveryCommandOfEveryHoldingWindow) {
    for (const auto& [window, open] : openers()) {
        SCOPED_TRACE(window);
        open(*this);
        QWidget* w = registry.find(QString::fromStdString(window));
        ASSERT_NE(w, nullptr);
        const std::string before = project();
        st->solution_running = kTrue;
        int tried = 0;
        for (QAction* a : w->findChildren<QAction*>()) {
            if (a->menu() || a->isSeparator() || !a->isEnabled() || a->objectName().isEmpty()) continue;
            if (window_command_only_shows(a->objectName().toStdString())) continue;
            dialogs.expect_message(kRefusedWhileRunning);
            a->trigger();
            settle();
            ++tried;
            ASSERT_EQ(registry.find(QString::fromStdString(window)), w) << a->objectName().toStdString();
        }
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!b->isEnabled() || !b->isVisible() || b->objectName().isEmpty()) continue;
            dialogs.expect_message(kRefusedWhileRunning);
            b->click();
            settle();
            ++tried;
        }
        EXPECT_GT(tried, 0);
        EXPECT_EQ(dialogs.verify(), "");
        st->solution_running = kFalse;
        EXPECT_EQ(project(), before);
        registry.unload_all_except();
        settle();
    }
}

// ---- the losses once met -----------------------------------------------------------

// Mirror with the external forces window open on a force pushing toward +Y:
// refused (it names the window); after its Continue, Mirror turns the force and
// its point with the model, and nothing writes the unmirrored one back.
TEST_F(HoldsInTheProgram, MirrorWaitsForTheForcesWindowAndTurnsTheForce) {
    st->external_force_count = 1;
    st->external_force_horizontal_component(1) = 100;
    st->external_force_vertical_component(1) = -50;
    st->external_force_point_x(1) = 30;
    st->external_force_point_y(1) = 20;
    st->external_force_point_z(1) = 8;
    ASSERT_NE(open_window(cmd::kExternalForces, window_names::kExternalForces), nullptr);
    const float ymax = st->grid_ymax;
    dialogs.expect_message(
        "The External Forces window is open. Close it with Continue or Cancel before mirroring the model.");
    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(st->external_force_point_y(1), 20.0f);
    EXPECT_EQ(st->grid_ymax, ymax);
    ASSERT_TRUE(press_continue(window_names::kExternalForces));
    EXPECT_FALSE(registry.loaded<vek_ext>());
    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(st->external_force_point_y(1), ymax - 20.0f);
    EXPECT_EQ(st->external_force_horizontal_component(1), -100.0f);
    EXPECT_EQ(st->external_force_vertical_component(1), -50.0f);
}

// Mirror with the cross-section editor open: refused; the editor's Continue
// writes its lines back where they were, and Mirror then turns them. Mirrored
// twice (every coordinate a whole number, so each mirror is exact), the slope
// and its ellipsoid are the slope opened: the same factor of safety.
TEST_F(HoldsInTheProgram, MirrorWaitsForTheCrossSectionEditorAndTwiceGivesTheSameFactor) {
    const float before = solve();
    ASSERT_GT(before, 0.5f);
    const float ymax = st->grid_ymax;
    const int n = st->section_point_count(1, 2);
    const float ground_y2 = st->section_point_y(1, 2, 2);
    ASSERT_NE(open_window(cmd::kCrossSections, window_names::kSectionEditor), nullptr);
    dialogs.expect_message(
        "The cross-section editor is open. Close it with Continue or Cancel before mirroring the model.");
    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(st->section_point_y(1, 2, 2), ground_y2);
    ASSERT_TRUE(press_continue(window_names::kSectionEditor));
    EXPECT_EQ(st->section_point_y(1, 2, 2), ground_y2);

    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(st->section_point_y(1, n - 1, 2), ymax - ground_y2);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(st->section_point_y(1, 2, 2), ground_y2);
    ASSERT_NE(open_window(cmd::kSingleEllipsoid, window_names::kSingleEllipsoid), nullptr);
    ASSERT_TRUE(press_continue(window_names::kSingleEllipsoid));
    EXPECT_EQ(solve(), before);
}

// File > New with the cross-section editor loaded last (the one window kept):
// the new project's Control Parameters are not refused by the old editor's
// hold, and the editor's Continue writes nothing of the old project into the
// new one: it is closed with a message.
TEST_F(HoldsInTheProgram, ACrossSectionEditorKeptByNewWritesNothingIntoTheNewProject) {
    ASSERT_NE(open_window(cmd::kCrossSections, window_names::kSectionEditor), nullptr);
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_TRUE(registry.loaded<vek_graphic>());
    EXPECT_FALSE(holds(*st, Holder::SectionEditor));
    EXPECT_TRUE(hold_replaced(*st, Holder::SectionEditor));
    // (The new project's Control Parameters window holds its grid.)
    EXPECT_TRUE(may_change_quietly(*st, kRenumberSurfaces | kRenumberSections | kSlidingSurface));
    const int sections = st->section_count;
    const std::string fresh = project();

    dialogs.expect_message(replaced_hold_message(Holder::SectionEditor));
    ASSERT_TRUE(registry.find<vek_graphic>()->click("continue"));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_FALSE(registry.loaded<vek_graphic>());
    EXPECT_EQ(st->section_count, sections);
    EXPECT_EQ(project(), fresh);
}

// File > New with the wedge planes window, then with the external forces
// window, loaded last: their Continue adds no plane, builds no surface, enables
// no Solve and adds no force in the new project.
TEST_F(HoldsInTheProgram, RowWindowsKeptByNewWriteNothingIntoTheNewProject) {
    struct Case {
        const char* item;
        const char* window;
        Holder holder;
    };
    for (const Case& c : {Case{cmd::kWedge, window_names::kWedgePlanes, Holder::WedgePlanes},
                          Case{cmd::kExternalForces, window_names::kExternalForces, Holder::ExternalForces}}) {
        SCOPED_TRACE(c.window);
        if (c.holder == Holder::ExternalForces) {
            st->external_force_count = 1;
            st->external_force_horizontal_component(1) = 100;
        }
        QWidget* w = open_window(c.item, c.window);
        ASSERT_NE(w, nullptr);
        dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        ASSERT_TRUE(main->click(cmd::kFileNew));
        settle();
        ASSERT_EQ(registry.find(c.window), w);
        const std::string fresh = project();
        dialogs.expect_message(replaced_hold_message(c.holder));
        ASSERT_TRUE(press_continue(c.window));
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(registry.find(c.window), nullptr);
        EXPECT_EQ(project(), fresh);
        EXPECT_EQ(st->plane_count, 0);
        EXPECT_EQ(st->external_force_count, 0);
        EXPECT_EQ(st->sliding_surface_defined, kFalse);
        EXPECT_FALSE(main->item("Solve")->isEnabled());
        registry.unload_all_except();
        settle();
        open_slope();
    }
}

// The general surface by cross-sections: its Continue opens the editor on the
// sliding surface alone. Until that editor is closed no other sliding surface
// is started (Surface > General, whose grid file would be replaced by the
// editor's Continue, nor an ellipsoid): refused, naming the editor. Its
// Continue builds the surface from the sections, and the factor solved is the
// one of the saved and reopened project.
TEST_F(HoldsInTheProgram, NoOtherSurfaceIsStartedWhileTheEditorBuildsTheSlidingSurface) {
    put_sliding_surface_on_sections();
    ASSERT_NE(open_window(cmd::kGeneral, window_names::kGeneralSurface), nullptr);
    ASSERT_TRUE(press_continue(window_names::kGeneralSurface));
    ASSERT_TRUE(registry.loaded<vek_graphic>());
    ASSERT_TRUE(holds(*st, Holder::SlidingSurfaceEditor));
    const std::string before = project();
    for (const char* item : {cmd::kGeneral, cmd::kSingleEllipsoid, cmd::kMirror}) {
        SCOPED_TRACE(item);
        dialogs.expect_message(
            item == cmd::kMirror
                ? "The cross-section editor is open. Close it with Continue or Cancel before mirroring the model."
                : "The cross-section editor on the sliding surface is open. Close it with Continue or Cancel "
                  "before building, reading or clearing another sliding surface.");
        ASSERT_TRUE(main->click(item));
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_FALSE(registry.loaded<vek_general>());
        EXPECT_FALSE(registry.loaded<vek_ellipsoid>());
    }
    EXPECT_EQ(project(), before);
    ASSERT_TRUE(registry.find<vek_graphic>()->click("continue"));
    settle();
    EXPECT_FALSE(holds(*st, Holder::SlidingSurfaceEditor));
    ASSERT_EQ(st->surface_type, 4);
    const float solved = solve();
    ASSERT_GT(solved, 0.1f);
    EXPECT_EQ(solve_general_after_reopening(dir / "general.VEK"), solved);
}

// While a single-trial solution runs (it lets the window system run between
// rows), the single-ellipsoid window's Continue and the grid search set-up's
// Continue are refused: the sliding surface under the solution stays the one
// it began on, and solved again it gives the same factor.
TEST_F(HoldsInTheProgram, ASetUpsContinueWaitsForARunningSolution) {
    const float before = solve();
    for (const char* item : {cmd::kSingleEllipsoid, cmd::kEllipsoidGridSearch}) {
        SCOPED_TRACE(item);
        QWidget* w = open_window(
            item, item == cmd::kSingleEllipsoid ? window_names::kSingleEllipsoid : window_names::kGridSearchSetup);
        ASSERT_NE(w, nullptr);
        const std::string held = project();
        const float centre = st->ellipsoid_centre_y;
        st->solution_running = kTrue;
        dialogs.expect_message(kRefusedWhileRunning);
        ASSERT_TRUE(press_continue(item == cmd::kSingleEllipsoid ? window_names::kSingleEllipsoid
                                                                 : window_names::kGridSearchSetup));
        EXPECT_EQ(dialogs.verify(), "");
        st->solution_running = kFalse;
        EXPECT_EQ(registry.find(w->objectName()), w);
        EXPECT_EQ(project(), held);
        EXPECT_EQ(st->ellipsoid_centre_y, centre);
        EXPECT_EQ(st->sliding_surface_defined, kTrue);
        registry.unload(w);
        settle();
        EXPECT_EQ(solve(), before);
    }
}

// The general surface's Continue by cross-sections while the editor shows an
// edit of a layer line: the edit is stored and the layers built from it before
// Solve is offered; the factor solved is the one of the project saved and
// reopened.
TEST_F(HoldsInTheProgram, SectionLinesStoredByTheGeneralWindowRebuildTheLayers) {
    put_sliding_surface_on_sections();
    auto* editor = static_cast<vek_graphic*>(open_window(cmd::kCrossSections, window_names::kSectionEditor));
    ASSERT_NE(editor, nullptr);
    const test::LinePoints raised = raise_first_line(*st, *editor);
    ASSERT_EQ(test::line_points(*st, 1), raised);

    ASSERT_NE(open_window(cmd::kGeneral, window_names::kGeneralSurface), nullptr);
    ASSERT_TRUE(press_continue(window_names::kGeneralSurface));
    ASSERT_TRUE(registry.loaded<vek_graphic>());
    ASSERT_TRUE(registry.find<vek_graphic>()->click("continue"));
    settle();
    ASSERT_EQ(st->surface_type, 4);
    const float solved = solve();
    EXPECT_EQ(solve_general_after_reopening(dir / "raised.VEK"), solved);
}

// The same edit stored by going on to the next section in the editor: the
// layers are built from it at once, so a solution run while the editor stays
// open gives the factor of the layers it shows: the one of the project saved
// and reopened.
TEST_F(HoldsInTheProgram, ASectionStoredByTheEditorsSectionButtonRebuildsTheLayers) {
    const float opened = solve();
    auto* editor = static_cast<vek_graphic*>(open_window(cmd::kCrossSections, window_names::kSectionEditor));
    ASSERT_NE(editor, nullptr);
    const test::LinePoints raised = raise_first_line(*st, *editor);
    test::mouse_click(static_cast<QPushButton*>(editor->control(xs::kSectionButton)), QPoint(5, 5));
    settle();
    ASSERT_EQ(st->current_section, 2);
    const float shown = solve();
    EXPECT_NE(shown, opened);
    save_as_and_open_again(dir / "stored.VEK");
    EXPECT_EQ(st->section_point_z(1, 1, 1), raised[0].second);
    ASSERT_NE(open_window(cmd::kSingleEllipsoid, window_names::kSingleEllipsoid), nullptr);
    ASSERT_TRUE(press_continue(window_names::kSingleEllipsoid));
    EXPECT_EQ(solve(), shown);
}

// The cross-section editor open on section 1, a line typed in its table; then
// a window whose drawing of the longitudinal section moves to the row of its
// own centre (the ellipsoid and both search set-ups) opened and continued;
// then the editor's Continue. The lines typed reach section 1, and no other
// section changes. The editor used to store its copy into the section the
// drawing had moved to: the typing lost, another section overwritten by a
// copy of section 1.
TEST_F(HoldsInTheProgram, TheEditorStoresItsSectionWhateverADrawingShowedMeanwhile) {
    for (const auto& [item, window] : {std::pair{cmd::kSingleEllipsoid, window_names::kSingleEllipsoid},
                                       std::pair{cmd::kEllipsoidGridSearch, window_names::kGridSearchSetup},
                                       std::pair{cmd::kEllipsoidAutoSearch, window_names::kAutoSearchSetup}}) {
        SCOPED_TRACE(item);
        open_slope();
        auto* editor = static_cast<vek_graphic*>(open_window(cmd::kCrossSections, window_names::kSectionEditor));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(st->current_section, 1);
        ASSERT_GE(st->section_count, 3);
        // Every point of every section as it is before.
        std::vector<float> before;
        for (int sec = 2; sec <= st->section_count; ++sec)
            for (int k = 1; k < st->surface_count; ++k)
                for (int i = 1; i <= st->section_point_count(sec, k); ++i) {
                    before.push_back(st->section_point_y(sec, i, k));
                    before.push_back(st->section_point_z(sec, i, k));
                }
        const test::LinePoints raised = raise_first_line(*st, *editor);
        ASSERT_NE(open_window(item, window), nullptr);
        ASSERT_TRUE(press_continue(window));
        ASSERT_EQ(registry.find<vek_graphic>(), editor);
        ASSERT_TRUE(editor->click("continue"));
        settle();
        EXPECT_EQ(registry.find<vek_graphic>(), nullptr);
        ASSERT_EQ(st->section_point_count(1, 1), static_cast<int>(raised.size()));
        for (std::size_t i = 0; i < raised.size(); ++i) {
            EXPECT_EQ(st->section_point_y(1, static_cast<int>(i) + 1, 1), raised[i].first) << i;
            EXPECT_EQ(st->section_point_z(1, static_cast<int>(i) + 1, 1), raised[i].second) << i;
        }
        std::vector<float> after;
        for (int sec = 2; sec <= st->section_count; ++sec)
            for (int k = 1; k < st->surface_count; ++k)
                for (int i = 1; i <= st->section_point_count(sec, k); ++i) {
                    after.push_back(st->section_point_y(sec, i, k));
                    after.push_back(st->section_point_z(sec, i, k));
                }
        EXPECT_EQ(after, before);
    }
}

// ---- a window that held more than the inventory said --------------------------------

// Mirror while the general surface window is open on a surface read from a grid
// file: refused, naming the window. Let through, the window's Continue read
// the file again (the mirror had cleared the surface) and offered the file's Y
// range for the grid, undoing the mirror of the grid but not of the sections.
TEST_F(HoldsInTheProgram, MirrorWaitsForTheGeneralSurfaceWindowOnAGridFile) {
    open_copy_of("general-surface.VEK", "general-surface.GRD");
    ASSERT_EQ(st->surface_type, 4);
    ASSERT_EQ(st->surface_input_method(st->surface_count), 1);
    ASSERT_NE(open_window(cmd::kGeneral, window_names::kGeneralSurface), nullptr);
    const std::string before = project();
    const float ground_y = st->section_point_y(1, 2, st->layer_count);
    dialogs.expect_message(
        "The General Sliding Surface window is open. Close it with Continue or Cancel before mirroring the model.");
    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(project(), before);
    EXPECT_EQ(st->section_point_y(1, 2, st->layer_count), ground_y);
    EXPECT_EQ(st->sliding_surface_from_grid_file, kTrue);
    // Its Continue keeps the surface read; Mirror then goes through.
    ASSERT_TRUE(press_continue(window_names::kGeneralSurface));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_FALSE(registry.loaded<vek_general>());
    ASSERT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_NE(st->section_point_y(1, 2, st->layer_count), ground_y);
}

// The layer surfaces window kept by File > New (not saved) with "777" typed over
// layer 1's name: its Continue is refused, the window closed with the
// replaced-project message, and the new project keeps its own names.
TEST_F(HoldsInTheProgram, ALayerNameTypedInTheOldProjectIsNotWrittenIntoTheNewOne) {
    auto* w = static_cast<vek_inputm*>(open_window(cmd::kLayerSurfaces, window_names::kLayerSurfaces));
    ASSERT_NE(w, nullptr);
    test::fill_cell(w->table(), 1, "777");
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_EQ(registry.find<vek_inputm>(), w) << "kept as the window loaded last";
    const std::string fresh = project();
    dialogs.expect_message(replaced_hold_message(Holder::LayerSurfaces));
    ASSERT_TRUE(press_continue(window_names::kLayerSurfaces));
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_FALSE(registry.loaded<vek_inputm>());
    EXPECT_EQ(project(), fresh);
    EXPECT_NE(st->material_names(1), "777");
}

// The grid search set-up and the single ellipsoid window both copy the tangent
// elevation and the aspect ratio: while one is open the other is not opened
// (the refusal names the one open), either way round, so neither Continue
// writes over what the other stored. Once the first is continued, the second
// opens on what it stored.
TEST_F(HoldsInTheProgram, TheEllipsoidsSetUpIsHeldByOneWindowAtATime) {
    struct Case {
        const char* first_item;
        const char* first;
        Holder holder;
        const char* second_item;
        const char* second;
    };
    for (const Case& c : {Case{cmd::kEllipsoidGridSearch, window_names::kGridSearchSetup, Holder::GridSearchSetup,
                               cmd::kSingleEllipsoid, window_names::kSingleEllipsoid},
                          Case{cmd::kSingleEllipsoid, window_names::kSingleEllipsoid, Holder::SingleEllipsoid,
                               cmd::kEllipsoidGridSearch, window_names::kGridSearchSetup},
                          Case{cmd::kEllipsoidAutoSearch, window_names::kAutoSearchSetup, Holder::AutoSearchSetup,
                               cmd::kEllipsoidGridSearch, window_names::kGridSearchSetup}}) {
        SCOPED_TRACE(c.first);
        ASSERT_NE(open_window(c.first_item, c.first), nullptr);
        const std::string before = project();
        dialogs.expect_message(refusal_message(c.holder, kEllipsoidSetup));
        ASSERT_TRUE(main->click(c.second_item));
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(registry.find(c.second), nullptr);
        EXPECT_EQ(project(), before);
        ASSERT_TRUE(press_continue(c.first));
        EXPECT_EQ(registry.find(c.first), nullptr);
        const float tangent = st->tangent_plane_elevation;
        EXPECT_NE(open_window(c.second_item, c.second), nullptr);
        EXPECT_EQ(dialogs.verify(), "");
        registry.unload(c.second);
        settle();
        EXPECT_EQ(st->tangent_plane_elevation, tangent);
    }
}

// A set-up item refused because another set-up window holds the ellipsoid's
// values touches nothing on its way: the open window's pending step (here the
// wedge planes after the composite grid search) and the picture's scale stay,
// so that window's Continue still goes on to the wedge planes.
TEST_F(HoldsInTheProgram, ARefusedSetUpLeavesThePendingStepOfTheOpenOne) {
    ASSERT_NE(open_window(cmd::kCompositeGridSearch, "vek_gridsearch"), nullptr);
    ASSERT_EQ(st->pending_action, kPendingCompositeGridSearch);
    const std::int16_t view = st->view_code;
    const auto keep_scale = st->keep_scale;
    const std::string before = project();
    for (const char* item : {cmd::kSingleEllipsoid, cmd::kSingleComposite, cmd::kEllipsoidAutoSearch}) {
        SCOPED_TRACE(item);
        dialogs.expect_message(refusal_message(Holder::GridSearchSetup, kEllipsoidSetup));
        ASSERT_TRUE(main->click(item));
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(st->pending_action, kPendingCompositeGridSearch);
        EXPECT_EQ(st->view_code, view);
        EXPECT_EQ(st->keep_scale, keep_scale);
        EXPECT_EQ(project(), before);
    }
    ASSERT_TRUE(press_continue("vek_gridsearch"));
    EXPECT_NE(registry.find("vek_wedg"), nullptr);
}

}  // namespace
}  // namespace vek
