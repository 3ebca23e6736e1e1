// The windows that keep a copy of the project, over every window the menus
// open: a window open under Mirror, File > New, Open or a recent file never
// undoes the command; every window the program opens is named in one place;
// the sliding surface editor left by its close box, and set-ups and wedge
// planes that go on with their own chain whatever another window opened
// meanwhile; the cell tables and positions of a window kept over File > New;
// two windows open at once, both ways round; and a window opened again from
// its menu showing the project as it is now.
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

using test::HoldsInTheProgram;
using test::item_of;
using test::MenuWindows;
using test::ProjectCommand;
using test::settle;

// ---- the property, over what the menus open --------------------------------------

class HoldsProperty : public MenuWindows, public ::testing::WithParamInterface<ProjectCommand> {};

// For each window the menus open (whatever it states it holds), on the slope: a marker
// typed in it, then the command; then the window used on (its Continue). The
// project is what the command alone makes of it (for Mirror: what the
// window's Continue and then Mirror make, in that order), or the command was
// refused with a message naming the window and the project is unchanged.
TEST_P(HoldsProperty, AWindowOpenUnderACommandNeverUndoesIt) {
    const ProjectCommand command = GetParam();
    const auto found = windows_the_menus_open();
    EXPECT_GE(found.size(), 12u);
    if (command == ProjectCommand::Recent) {
        fresh();
        if (!main->item("FileName(0)")->isEnabled()) GTEST_SKIP() << "no recent file";
    }
    // What the command alone makes (File > New and Open do not depend on the
    // window).
    fresh();
    ASSERT_TRUE(main->click(item_of(command)));
    settle();
    const std::string alone = project();

    for (const auto& [item, window] : found) {
        SCOPED_TRACE(item + " -> " + window);
        std::string expected = alone;
        if (command == ProjectCommand::Mirror) {
            fresh();
            const QPointer<QWidget> w = open_with_marker(item, window);
            go_on_with(w, window);
            registry.unload_all_except();
            settle();
            ASSERT_TRUE(main->click(item_of(command)));
            settle();
            expected = project();
        }
        fresh();
        const QPointer<QWidget> w = open_with_marker(item, window);
        const std::string before = project();
        going_on.texts.clear();
        ASSERT_TRUE(main->click(item_of(command)));
        settle();
        if (refusal_named(window)) {
            EXPECT_EQ(project(), before) << "refused, yet changed";
            if (command != ProjectCommand::Mirror) continue;
            // The user goes on with the window, then mirrors.
            go_on_with(w, window);
            registry.unload_all_except();
            settle();
            ASSERT_TRUE(main->click(item_of(command)));
            settle();
            EXPECT_EQ(project(), expected);
            continue;
        }
        go_on_with(w, window);
        EXPECT_EQ(project(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, HoldsProperty,
                         ::testing::Values(ProjectCommand::Mirror, ProjectCommand::New, ProjectCommand::Open,
                                           ProjectCommand::Recent),
                         [](const ::testing::TestParamInfo<ProjectCommand>& i) {
                             switch (i.param) {
                             case ProjectCommand::Mirror: return std::string("Mirror");
                             case ProjectCommand::New: return std::string("New");
                             case ProjectCommand::Open: return std::string("Open");
                             case ProjectCommand::Recent: return std::string("RecentFile");
                             }
                             return std::string();
                         });

// ---- names: every window the program opens is named in one place ---------------------

// Every window the menus open, the drawings and results the menus show, and
// every window a new project's chain opens as the user goes on: each is named
// in model/window_names.h, and what it states it holds agrees with the
// inventory the refusals use (a window the inventory lists holds something; one
// it does not, holds nothing).
TEST_F(MenuWindows, EveryWindowTheProgramOpensIsNamedInOnePlace) {
    std::set<std::string> seen;
    const auto check_open = [&] {
        for (QWidget* w : registry.loaded_windows()) {
            const std::string name = w->objectName().toStdString();
            if (!seen.insert(name).second) continue;
            SCOPED_TRACE(name);
            EXPECT_TRUE(window_names::is_window_name(name));
            const WindowHolds* holds = registry.holds_of(w);
            ASSERT_NE(holds, nullptr);
            EXPECT_EQ(holder_of_window(name) != nullptr, holds->holds_something());
            EXPECT_NE(holder_of_window(name) != nullptr, window_holds_nothing(name));
        }
    };
    for (const auto& [item, window] : windows_the_menus_open()) {
        (void)item;
        seen.insert(window);
        EXPECT_TRUE(window_names::is_window_name(window)) << window;
    }
    // The drawings, a solution and its report.
    fresh();
    for (const char* item :
         {cmd::kPlan, cmd::kLongitudinalSection, cmd::kLateralSection, cmd::kXray, "Graphics_Isometry_Layer(0)",
          cmd::kGraphicsOptions, cmd::kSolveSingleTrial, cmd::kPreviewReport}) {
        SCOPED_TRACE(item);
        if (!main->click(item)) continue;
        settle();
        check_open();
    }
    // A new project, each window of its chain continued as it comes.
    close_every_window();
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    for (int step = 0; step < 12; ++step) {
        check_open();
        const QList<QWidget*> open = registry.loaded_windows();
        if (open.isEmpty() || !press_continue(open.back()->objectName().toLatin1().constData())) break;
    }
    EXPECT_GE(seen.size(), 20u);
}

// The general sliding surface window continued on to the cross-section editor
// on the sliding surface alone, and that editor left, by Cancel or by its
// close box, with no line drawn: either way there is no sliding surface, and
// Edit > Cross-sections opens the editor on the layers, whose Continue stores
// what is typed. Closed by its close box, the editor used to stay on the
// sliding surface alone: Edit > Cross-sections opened it on the sliding
// surface line, and its Continue refused for want of a line on every section.
TEST_F(MenuWindows, TheSlidingSurfaceEditorLeftByItsCloseBoxEndsAsCancelDoes) {
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Cancel");
        fresh();
        ASSERT_NE(open_window(cmd::kGeneral, window_names::kGeneralSurface), nullptr);
        ASSERT_TRUE(press_continue(window_names::kGeneralSurface));
        auto* sliding = registry.find<vek_graphic>();
        ASSERT_NE(sliding, nullptr);
        ASSERT_NE(st->edit_sliding_surface_only, kFalse);
        if (close_box) registry.unload(sliding);
        else ASSERT_TRUE(sliding->click(xs::kCancel));
        settle();
        ASSERT_EQ(registry.find<vek_graphic>(), nullptr);
        EXPECT_EQ(st->sliding_surface_defined, kFalse);

        going_on.texts.clear();
        auto* editor = static_cast<vek_graphic*>(open_window(cmd::kCrossSections, window_names::kSectionEditor));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(st->edit_sliding_surface_only, kFalse);
        const test::LinePoints raised = raise_first_line(*st, *editor);
        ASSERT_TRUE(editor->click("continue"));
        settle();
        EXPECT_EQ(registry.find<vek_graphic>(), nullptr);
        EXPECT_TRUE(going_on.texts.empty()) << going_on.texts.front();
        ASSERT_EQ(st->section_point_count(1, 1), static_cast<int>(raised.size()));
        for (std::size_t i = 0; i < raised.size(); ++i)
            EXPECT_EQ(st->section_point_z(1, static_cast<int>(i) + 1, 1), raised[i].second) << i;
    }
}

// A set-up window opened by a composite item (ellipsoid, grid search or
// automatic search, each then the wedge planes), then another window opened
// from its menu item and continued (the control parameters, the material
// editor): the set-up's Continue goes on to the wedge planes window as its
// item asked. The other item's chain code used to replace the set-up's: its
// Continue built a single ellipsoid instead, without a word.
TEST_F(MenuWindows, ASetUpGoesOnWithItsOwnChainWhateverAnotherWindowOpenedMeanwhile) {
    for (const auto& [item, window] : {std::pair{cmd::kSingleComposite, window_names::kSingleEllipsoid},
                                       std::pair{cmd::kCompositeGridSearch, window_names::kGridSearchSetup},
                                       std::pair{cmd::kCompositeAutoSearch, window_names::kAutoSearchSetup}})
        for (const auto& [other_item, other] : {std::pair{cmd::kControlParameters, window_names::kControlParameters},
                                                std::pair{cmd::kMaterials, window_names::kMaterialEditor}}) {
            SCOPED_TRACE(std::string(item) + ", then " + other_item);
            fresh();
            ASSERT_NE(open_window(item, window), nullptr);
            ASSERT_NE(open_window(other_item, other), nullptr);
            ASSERT_TRUE(press_continue(other));
            ASSERT_EQ(registry.find(QString::fromLatin1(other)), nullptr);
            ASSERT_TRUE(press_continue(window));
            EXPECT_EQ(registry.find(QString::fromLatin1(window)), nullptr);
            EXPECT_NE(registry.find(QString::fromLatin1(window_names::kWedgePlanes)), nullptr);
            EXPECT_TRUE(is_composite_chain(st->pending_action)) << st->pending_action;
        }
}

// The wedge planes window reached by a composite chain (the ellipsoid and
// both search set-ups continued on to it), then another window opened from
// its menu item and continued: the wedge planes' Continue ends the composite
// chain it was opened in, building the composite surface on the ellipsoid
// the set-up made.
TEST_F(MenuWindows, TheWedgePlanesEndTheirOwnChainWhateverAnotherWindowOpenedMeanwhile) {
    for (const auto& [item, window] : {std::pair{cmd::kSingleComposite, window_names::kSingleEllipsoid},
                                       std::pair{cmd::kCompositeGridSearch, window_names::kGridSearchSetup},
                                       std::pair{cmd::kCompositeAutoSearch, window_names::kAutoSearchSetup}})
        for (const auto& [other_item, other] : {std::pair{cmd::kControlParameters, window_names::kControlParameters},
                                                std::pair{cmd::kMaterials, window_names::kMaterialEditor}}) {
            SCOPED_TRACE(std::string(item) + ", then " + other_item);
            fresh();
            ASSERT_NE(open_window(item, window), nullptr);
            ASSERT_TRUE(press_continue(window));
            ASSERT_NE(registry.find(QString::fromLatin1(window_names::kWedgePlanes)), nullptr);
            ASSERT_NE(open_window(other_item, other), nullptr);
            ASSERT_TRUE(press_continue(other));
            ASSERT_EQ(registry.find(QString::fromLatin1(other)), nullptr);
            ASSERT_TRUE(press_continue(window_names::kWedgePlanes));
            EXPECT_EQ(registry.find(QString::fromLatin1(window_names::kWedgePlanes)), nullptr);
            EXPECT_EQ(st->surface_type, kSurfaceCompositeEllipsoid);
            EXPECT_EQ(st->sliding_surface_defined, kTrue);
        }
}

// ---- cell tables of a replaced project ----------------------------------------------

// A window with a cell table kept by File > New (as the window loaded last)
// belongs to the old project: the first key typed into its edit box, click on
// a cell or option chosen closes it with the replaced-project message, and
// nothing of it reaches the new project. An option of the interpolation
// window used to store its code into the new project at once.
enum class CellAct { Key, Click, Option };
struct CellCase {
    const char* item;
    const char* window;
    CellAct act;
    std::string message;
};
const std::vector<CellCase>& cell_cases() {
    static const std::vector<CellCase> kCases = {
        {cmd::kInterpolation, window_names::kInterpolation, CellAct::Key,
         project_replaced_message(kInterpolationCaption)},
        {cmd::kInterpolation, window_names::kInterpolation, CellAct::Option,
         project_replaced_message(kInterpolationCaption)},
        {cmd::kTensionCrack, window_names::kTensionCrack, CellAct::Click,
         project_replaced_message(kTensionCrackCaption)},
        {cmd::kTensionCrack, window_names::kTensionCrack, CellAct::Option,
         project_replaced_message(kTensionCrackCaption)},
        {cmd::kLayerSurfaces, window_names::kLayerSurfaces, CellAct::Key, replaced_hold_message(Holder::LayerSurfaces)},
        {cmd::kPiezoSurfaces, window_names::kPiezoSurfaces, CellAct::Click,
         replaced_hold_message(Holder::PiezoSurfaces)},
        {cmd::kMaterials, window_names::kMaterialEditor, CellAct::Key, kProjectReplacedMessage},
        {cmd::kExternalForces, window_names::kExternalForces, CellAct::Key,
         replaced_hold_message(Holder::ExternalForces)},
    };
    return kCases;
}

class CellsOfAReplacedProject : public HoldsInTheProgram, public ::testing::WithParamInterface<int> {};

TEST_P(CellsOfAReplacedProject, AWindowKeptOverFileNewClosesAtItsFirstKeyOrClick) {
    const CellCase& c = cell_cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.window);
    QWidget* w = open_window(c.item, c.window);
    ASSERT_NE(w, nullptr);
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_EQ(registry.find(c.window), w) << "kept as the window loaded last";
    ASSERT_EQ(dialogs.verify(), "");
    const std::string fresh = project();
    const int interpolation = st->interpolation_method;
    const int crack = st->tension_crack_mode;
    dialogs.expect_message(c.message);
    CellTable* table = w->findChild<CellTable*>();
    ASSERT_NE(table, nullptr);
    switch (c.act) {
    case CellAct::Key:
        table->edit_box()->setFocus();
        test::key_click(table->edit_box(), 0, "7");
        break;
    case CellAct::Click: test::mouse_click(table->cell(2), QPoint(4, 4)); break;
    case CellAct::Option: {
        auto* options = static_cast<OptionWindow*>(w);
        const int chosen = options->option(2)->isChecked() ? 3 : 2;
        options->option(chosen)->click();
        break;
    }
    }
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(registry.find(c.window), nullptr);
    EXPECT_EQ(project(), fresh);
    EXPECT_EQ(st->interpolation_method, interpolation);
    EXPECT_EQ(st->tension_crack_mode, crack);
    registry.unload_all_except();
    settle();
}

std::string cell_case_name(const ::testing::TestParamInfo<int>& i) {
    const CellCase& c = cell_cases()[static_cast<std::size_t>(i.param)];
    const char* act = c.act == CellAct::Key ? "Key" : c.act == CellAct::Click ? "Click" : "Option";
    return std::string(c.window) + "_" + act;
}

INSTANTIATE_TEST_SUITE_P(Windows, CellsOfAReplacedProject, ::testing::Range(0, static_cast<int>(cell_cases().size())),
                         cell_case_name);

// The cross-section positions window kept by File > New (as the window loaded
// last): its Continue or Delete Section is refused and the window closed with
// the replaced-project message; the new project keeps its own sections. Its
// Continue used to check the old positions against the new project's grid
// (and store them when they fit), its Delete to take a section out of the new
// project.
TEST_F(HoldsInTheProgram, ThePositionsWindowKeptOverFileNewStoresNothingInTheNewProject) {
    for (const char* command : {vek_sections::kContinue, vek_sections::kDelete}) {
        SCOPED_TRACE(command);
        QWidget* w = open_window(cmd::kSectionPositions, window_names::kSectionPositions);
        ASSERT_NE(w, nullptr);
        dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        ASSERT_TRUE(main->click(cmd::kFileNew));
        settle();
        ASSERT_EQ(registry.find(window_names::kSectionPositions), w) << "kept as the window loaded last";
        ASSERT_EQ(dialogs.verify(), "");
        const std::string fresh = project();
        const int sections = st->section_count;
        dialogs.expect_message(replaced_hold_message(Holder::SectionPositions));
        static_cast<vek_sections*>(w)->item(command)->trigger();
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(registry.find(window_names::kSectionPositions), nullptr);
        EXPECT_EQ(st->section_count, sections);
        EXPECT_EQ(project(), fresh);
        registry.unload_all_except();
        settle();
        open_slope();
    }
}

// ---- pairs of windows open at once --------------------------------------------------

// Two windows the menus open, W1 and W2, open at once, both ways round (each
// parameter is one W1, against every other window as W2): W1 opened and a
// marker typed in every field, then W2 opened, a marker of its own typed and
// its Continue pressed; then W1 used on, its Continue pressed. The project is
// then what a careful user gets doing one after the other (W2 continued, then
// W1 opened on what W2 stored and continued), or W2's change alone with W1
// refused or closed naming it: never W1 writing back what it read before W2's
// change. A W2 that is not opened while W1 is open is refused naming W1.
//
constexpr std::size_t kPairEntries = 24;

class HoldsPairs : public MenuWindows, public ::testing::WithParamInterface<int> {
public:
    // Some message shown since the texts were cleared names the window.
    bool message_named(const std::string& window) const { return refusal_named(window); }
};

// For each window W1 the menus open (the entry's number), and every other
// window W2 they open: W1 opened with a marker typed in every field, then W2
// opened, a marker typed in it and its Continue gone on along its chain to the
// end; then W1's Continue (and its chain). The project is what W2 and then W1
// opened afresh make, one after the other (W2's change, and what W1 stores of
// its own typing), or W2's chain going on through W1's very window with what
// the user typed in it, or W2 was not opened and a message named W1, or W1
// stored nothing and a message named one of the two. Both orders of every
// pair are covered across the entries.
TEST_P(HoldsPairs, TheWindowContinuedLastNeverUndoesTheOther) {
    const auto found = windows_the_menus_open();
    // One entry per window: a window the menus open beyond the entries would
    // escape the test.
    ASSERT_LE(found.size(), kPairEntries) << "the menus open more windows than the test has entries";
    const std::size_t first = static_cast<std::size_t>(GetParam());
    if (first >= found.size()) GTEST_SKIP() << "the menus open " << found.size() << " windows";
    const auto& [item1, window1] = found[first];
    int pairs = 0;
    for (const auto& [item2, window2] : found) {
        if (window2 == window1) continue;
        SCOPED_TRACE(item1 + " -> " + window1 + ", then " + item2 + " -> " + window2);
        // One after the other.
        fresh();
        use_alone(item2, window2, "772");
        close_every_window();
        const std::string second_alone = project();
        // W1's item may not be offered on what W2 made (the rotation angle
        // after a search set-up): then W1 has nothing of its own to store.
        std::string one_after_other = second_alone;
        if (main->item(QString::fromStdString(item1))->isEnabled()) {
            use_alone(item1, window1, "771");
            close_every_window();
            one_after_other = project();
        }

        // W2's Continue may go on to W1's very window (a composite set-up on
        // to the wedge planes): then that window is the chain's next step,
        // and what the user typed in it is what its Continue ends the chain
        // with.
        std::string through_w1;
        fresh();
        if (const QPointer<QWidget> alone = open_with_marker(item2, window2, "772")) {
            go_on_with(alone, window2);
            if (const QPointer<QWidget> next = registry.find(QString::fromStdString(window1))) {
                type_marker(next, "771");
                go_on_to_the_end(next, window1);
                close_every_window();
                through_w1 = project();
            }
        }

        // Both at once.
        fresh();
        const QPointer<QWidget> w1 = open_with_marker(item1, window1, "771");
        ASSERT_FALSE(w1.isNull());
        const std::string before = project();
        going_on.texts.clear();
        ASSERT_TRUE(main->click(QString::fromStdString(item2)));
        settle();
        const QPointer<QWidget> w2 = registry.find(QString::fromStdString(window2));
        if (!w2) {
            EXPECT_TRUE(message_named(window1)) << "W2 not opened, and no message named W1";
            EXPECT_EQ(project(), before);
            continue;
        }
        ++pairs;
        type_marker(w2, "772");
        go_on_to_the_end(w2, window2);
        const bool w1_open = w1 && registry.find(QString::fromStdString(window1)) == w1;
        going_on.texts.clear();
        go_on_to_the_end(w1, window1);
        close_every_window();
        const std::string both = project();
        if (both == one_after_other || both == through_w1) continue;
        // W1 stored nothing: the project is W2's change alone, and W1 was
        // refused naming one of the two, or was closed before the user came
        // back to it.
        EXPECT_EQ(both, second_alone) << "W1 wrote back what it read before W2's change";
        if (w1_open) {
            EXPECT_TRUE(message_named(window1) || message_named(window2))
                << "W1 stored nothing, and no message named it or W2: " << messages();
        }
    }
    RecordProperty("pairs", pairs);
}

INSTANTIATE_TEST_SUITE_P(FirstWindow, HoldsPairs, ::testing::Range(0, static_cast<int>(kPairEntries)));

// ---- a window opened again from its menu --------------------------------------------

// For each window the menus open: opened with a marker typed in every field,
// then the command (File > New, Open, a recent file); then its menu item
// again. The window shown shows the project as it is now: as the same item
// shows it on what the command alone made.
class HoldsReopen : public MenuWindows, public ::testing::WithParamInterface<ProjectCommand> {};

TEST_P(HoldsReopen, AWindowOpenedAgainFromItsMenuShowsTheProjectAsItIsNow) {
    const ProjectCommand command = GetParam();
    const auto found = windows_the_menus_open();
    EXPECT_GE(found.size(), 12u);
    if (command == ProjectCommand::Recent) {
        fresh();
        if (!main->item("FileName(0)")->isEnabled()) GTEST_SKIP() << "no recent file";
    }
    int reopened = 0;
    for (const auto& [item, window] : found) {
        SCOPED_TRACE(item + " -> " + window);
        fresh();
        ASSERT_TRUE(main->click(item_of(command)));
        settle();
        if (!main->click(QString::fromStdString(item))) continue;  // not offered on what the command made
        settle();
        QWidget* alone = registry.find(QString::fromStdString(window));
        if (!alone) continue;
        // A window that holds nothing of the project shows the user's own
        // settings (how the drawings look), which no command replaces.
        if (!registry.holds_of(alone) || !registry.holds_of(alone)->holds_something()) continue;
        const std::vector<std::string> expected = shown(alone);

        fresh();
        const QPointer<QWidget> w = open_with_marker(item, window);
        ASSERT_TRUE(main->click(item_of(command)));
        settle();
        ASSERT_TRUE(main->click(QString::fromStdString(item)));
        settle();
        QWidget* again = registry.find(QString::fromStdString(window));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(shown(again), expected);
        ++reopened;
    }
    // File > New offers none of the items that need a data set until the new
    // project's control parameters are continued: fewer windows open again.
    EXPECT_GE(reopened, command == ProjectCommand::New ? 7 : 8);
}

INSTANTIATE_TEST_SUITE_P(Commands, HoldsReopen,
                         ::testing::Values(ProjectCommand::New, ProjectCommand::Open, ProjectCommand::Recent),
                         [](const ::testing::TestParamInfo<ProjectCommand>& i) {
                             switch (i.param) {
                             case ProjectCommand::New: return std::string("New");
                             case ProjectCommand::Open: return std::string("Open");
                             case ProjectCommand::Recent: return std::string("RecentFile");
                             default: return std::string("Mirror");
                             }
                         });

}  // namespace
}  // namespace vek
