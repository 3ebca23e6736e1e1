// What the program shows follows what it holds, met as a user meets it on the
// example projects: a window a command leaves open (or a refusal names) stays
// in front of the drawings; the main caption names the drawing on show; a
// failed solution's panel shows its whole text; a sliding surface withdrawn is
// neither drawn nor offered to the report; before a new project has its
// control parameters nothing that needs a data set is offered, and the save
// question names what it asks about; and asking about a window never makes it.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/project_holds.h"
#include "model/state.h"
#include "model/window_names.h"
#include "params/ui/param_windows.h"
#include "params/ui/surface_param_windows.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/ui/picture_widget.h"
#include "render/fitting.h"
#include "render/view_port.h"
#include "search/search_progress.h"
#include "shell/file_commands.h"
#include "shell/main_commands.h"
#include "shell/menu_commands.h"
#include "shell/report_commands.h"
#include "shell/result_windows_port.h"
#include "shell/solution_summary.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_picsol.h"
#include "shell/ui/vek_reportmess.h"
#include "shell/ui/vek_solprintout.h"
#include "support/solving_program_fixture.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::settle;

class ShownAsItIs : public test::ExamplesProgramFixture {
protected:
    void open_layers() { open_example("slope-3d-layers.VEK"); }
    // Surface > Ellipsoid > Single Ellipsoidal Surface and its Continue with
    // the values the project stores: the sliding surface, drawn.
    void continue_stored_ellipsoid() {
        ASSERT_TRUE(main->click(cmd::kSingleEllipsoid));
        settle();
        auto* e = registry.find<vek_ellipsoid>();
        ASSERT_TRUE(e);
        click_menu(e, vek_ellipsoid::kContinue);
        ASSERT_EQ(st->sliding_surface_defined, kTrue);
    }
    QMdiArea* area() const { return main->mdi_area(); }
    QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(registry.frame_of(w)); }
    // The window on top of every other child window on display.
    QMdiSubWindow* on_top() const {
        const auto stack = area()->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.crbegin(); it != stack.crend(); ++it)
            if ((*it)->isVisible()) return *it;
        return nullptr;
    }
    // Whether `w` stands over every drawing on display.
    bool over_every_drawing(QWidget* w) {
        const auto stack = area()->subWindowList(QMdiArea::StackingOrder);
        const int at = static_cast<int>(stack.indexOf(frame(w)));
        if (at < 0) return false;
        for (int i = at + 1; i < stack.size(); ++i)
            if (stack[i]->isVisible() && (stack[i]->windowFlags() & Qt::FramelessWindowHint)) return false;
        return true;
    }
    static void type_into_first_cell(QWidget* w, const QString& text) {
        CellTable* t = w->findChild<CellTable*>();
        ASSERT_NE(t, nullptr);
        QLineEdit* ed = t->edit_box();
        ed->setFocus();
        for (QChar c : text) key_click(ed, 0, QString(c));
    }
};

// ---- a window a command leaves open stays in front ---------------------------------

// Mirror with the material editor or the layer surfaces window open, something
// typed in it: Mirror goes ahead and redraws the model, and the window is still
// over the drawing, with the keyboard. It used to lie hidden behind the
// redrawn isometry, found only through the Window menu. So after a drawing
// made active by a click, and after Graphics > Plan.
TEST_F(ShownAsItIs, AWindowLeftOpenByACommandStaysInFrontOfTheDrawings) {
    struct Case {
        const char* item;
        const char* window;
        const char* command;
    };
    const std::vector<Case> cases = {
        {cmd::kMaterials, window_names::kMaterialEditor, cmd::kMirror},
        {cmd::kLayerSurfaces, window_names::kLayerSurfaces, cmd::kMirror},
        {cmd::kMaterials, window_names::kMaterialEditor, cmd::kPlan},
        {cmd::kExternalForces, window_names::kExternalForces, cmd::kLongitudinalSection},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " then " + c.command);
        if (!first) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        first = false;
        open_layers();
        ASSERT_TRUE(main->click(c.item));
        settle();
        QWidget* w = registry.find(c.window);
        ASSERT_NE(w, nullptr);
        type_into_first_cell(w, "7");
        const std::string before = saved_project_text();
        ASSERT_TRUE(main->click(c.command));
        settle();
        ASSERT_EQ(registry.find(c.window), w) << "the command closed the window";
        if (std::string(c.command) == cmd::kMirror) {
            EXPECT_NE(saved_project_text(), before) << "Mirror did not go ahead";
        }
        EXPECT_TRUE(over_every_drawing(w)) << "hidden behind a drawing";
        EXPECT_EQ(area()->activeSubWindow(), frame(w)) << "the keyboard went to the drawing";
        save_shot(QString("left_open_%1_%2.png").arg(c.window, c.command));
        // A click on the drawing makes it active, but not over the window.
        QMdiSubWindow* drawing = nullptr;
        for (QMdiSubWindow* s : area()->subWindowList())
            if (s->isVisible() && (s->windowFlags() & Qt::FramelessWindowHint)) drawing = s;
        ASSERT_NE(drawing, nullptr);
        test::mouse_click(drawing->widget(), QPoint(300, 300));
        area()->setActiveSubWindow(drawing);
        settle();
        EXPECT_TRUE(over_every_drawing(w)) << "hidden by a click on the drawing";
        registry.unload_all_except();
        settle();
    }
}

// A command refused naming a window brings that window to the front: Mirror
// with the forces window open behind the material editor is refused naming
// the forces window, which comes in front of the editor with the keyboard.
TEST_F(ShownAsItIs, AWindowARefusalNamesComesToTheFront) {
    open_layers();
    ASSERT_TRUE(main->click(cmd::kExternalForces));
    settle();
    QWidget* forces = registry.find(window_names::kExternalForces);
    ASSERT_NE(forces, nullptr);
    ASSERT_TRUE(main->click(cmd::kMaterials));
    settle();
    QWidget* materials = registry.find(window_names::kMaterialEditor);
    ASSERT_NE(materials, nullptr);
    ASSERT_EQ(on_top(), frame(materials));
    dialogs.expect_message(refusal_message(Holder::ExternalForces, menu_command_changes(cmd::kMirror)));
    EXPECT_TRUE(main->click(cmd::kMirror));
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(on_top(), frame(forces));
    EXPECT_EQ(area()->activeSubWindow(), frame(forces));
    save_shot("refusal_names_forces.png");
}

// ---- the main caption follows what is shown ---------------------------------------

// The plan of active columns closed by a change of method, or by File > New:
// the main caption no longer names it. A drawing File > New keeps shows
// nothing, and names nothing: the caption used to name the cleared isometry
// ("ISOMETRY, LAYER 2" over a new project). And a drawing closed while a data
// window stays the active one: the caption names the drawing now on show.
TEST_F(ShownAsItIs, TheMainCaptionNamesTheDrawingOnShowOrNothing) {
    for (const bool by_new : {false, true}) {
        SCOPED_TRACE(by_new ? "File > New" : "the method");
        if (by_new) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        open_layers();
        choose_method(kMethodBishop);
        continue_stored_ellipsoid();
        solve_from_menu();
        settle();
        ASSERT_NE(main->caption().find("PLAN OF ACTIVE COLUMNS"), std::string::npos) << main->caption();
        if (by_new) {
            dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
            ASSERT_TRUE(main->click(cmd::kFileNew));
        } else {
            choose_method(kMethodJanbu);
        }
        settle();
        EXPECT_EQ(main->caption().find("PLAN OF ACTIVE COLUMNS"), std::string::npos) << main->caption();
        registry.unload_all_except();
        settle();
        if (by_new) choose_method(kMethodBishop);
    }

    // A project opened (its isometry drawn), then File > New: the isometry
    // kept is cleared, and the caption names the new project alone. (After
    // File > New there is no data set to ask about.)
    open_layers();
    ASSERT_NE(main->caption().find("ISOMETRY"), std::string::npos) << main->caption();
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_NE(views->existing(ViewWindow::Pic3), nullptr) << "the drawing is kept";
    EXPECT_EQ(main->caption(), data_file_caption(*st)) << "a cleared drawing is named";
    registry.unload_all_except();
    settle();

    // A drawing closed by the program while a data window is the active one.
    open_layers();
    ASSERT_TRUE(main->click(cmd::kLongitudinalSection));
    settle();
    ASSERT_NE(main->caption().find("LONGITUDINAL"), std::string::npos) << main->caption();
    ASSERT_TRUE(main->click(cmd::kTensionCrack));
    settle();
    ASSERT_EQ(area()->activeSubWindow(), frame(registry.find(window_names::kTensionCrack)));
    views->unload_window(window_names::kSectionView);
    settle();
    EXPECT_NE(main->caption().find("ISOMETRY"), std::string::npos) << main->caption();
}

// ---- a failed solution's panel ------------------------------------------------------

// An ellipsoid above the ground solves to no factor of safety: the summary
// panel shows "No Factor of Safety: the solution failed" whole, broken over
// two lines, where it used to end at the panel's edge ("... the sol").
TEST_F(ShownAsItIs, AFailedSolutionsPanelShowsItsWholeText) {
    open_layers();
    choose_method(kMethodBishop);
    ASSERT_TRUE(main->click(cmd::kSingleEllipsoid));
    settle();
    auto* e = registry.find<vek_ellipsoid>();
    ASSERT_TRUE(e);
    // The tangent plane and the centre far above the ground.
    for (const auto& [cell, text] : std::vector<std::pair<int, QString>>{{4, "900"}, {3, "950"}}) {
        test::mouse_click(e->table().cell(cell), QPoint(5, 5));
        settle();
        QLineEdit* ed = e->table().edit_box();
        ed->selectAll();
        for (QChar ch : text) key_click(ed, 0, QString(ch));
        key_click(ed, Qt::Key_Tab);
        settle();
    }
    click_menu(e, vek_ellipsoid::kContinue);
    ASSERT_EQ(st->sliding_surface_defined, kTrue);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(50);
    ASSERT_TRUE(main->click(cmd::kSolveSingleTrial));
    settle();
    closer.stop();
    ASSERT_FALSE(st->factor_of_safety > 0.0f);
    auto* sol = registry.find<vek_picsol>();
    ASSERT_NE(sol, nullptr);
    const QImage panel = sol->summary_panel()->picture();
    ASSERT_FALSE(panel.isNull());
    // Nothing printed runs off the right edge: its strip stays white.
    int ink = 0;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = panel.width() - 3; x < panel.width(); ++x) ink += (panel.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(ink, 0) << "a line runs off the panel";
    save_shot(sol, "failed_solution_panel.png");
}

// ---- a withdrawn sliding surface ----------------------------------------------------

// Surface > General opened withdraws the ellipsoid (it is no general surface
// from a grid file), and Cancel leaves no sliding surface: its isometry is no
// longer on show, and Results > Preview Report no longer offers it as "3-d
// Sliding Surface".
TEST_F(ShownAsItIs, AWithdrawnSlidingSurfaceIsNeitherDrawnNorOfferedToTheReport) {
    open_layers();
    continue_stored_ellipsoid();
    settle();
    ASSERT_EQ(views->window_caption(ViewWindow::Pic3), kSlidingSurfaceIsometryCaption);
    ASSERT_TRUE(main->click(cmd::kGeneral));
    settle();
    QWidget* general = registry.find(window_names::kGeneralSurface);
    ASSERT_NE(general, nullptr);
    click_menu(general, SurfaceWindow::kCancel);
    settle();
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_NE(views->window_caption(ViewWindow::Pic3), kSlidingSurfaceIsometryCaption) << "its isometry stays drawn";
    ASSERT_TRUE(main->click(cmd::kPreviewReport));
    settle();
    auto* chooser = registry.find<vek_reportmess>();
    ASSERT_NE(chooser, nullptr);
    auto* option = chooser->findChild<QRadioButton*>("Option1");
    ASSERT_NE(option, nullptr);
    EXPECT_FALSE(option->isEnabled()) << "the withdrawn surface is offered";
    EXPECT_FALSE(find_report_graphic(*st, ReportGraphic::SlidingSurface).has_value());
}

// ---- a new project before its control parameters ---------------------------------

// File > New: while the new project's Control Parameters are open, nothing that
// needs a data set is offered (the ellipsoid used to open and draw over a
// placeholder ground), and leaving asks nothing (there is nothing to save);
// once they are continued, the items are offered, and leaving asks about the
// new project by a name ("Do you want to save changes to: ?" named nothing).
TEST_F(ShownAsItIs, ANewProjectOffersNothingThatNeedsADataSetUntilItHasOne) {
    open_layers();
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click(cmd::kFileNew));
    settle();
    ASSERT_NE(registry.find(window_names::kControlParameters), nullptr);
    int needing = 0;
    for (int i = 0; i < menu_bar_entry_count(); ++i) {
        const MenuCommand& c = menu_bar_entries()[i];
        if (!(c.needs & kNeedsDataSet)) continue;
        const QString name = c.array ? QString("%1(0)").arg(c.id) : QString(c.id);
        QAction* a = main->item(name);
        if (!a) continue;
        ++needing;
        EXPECT_FALSE(a->isEnabled()) << c.id << " offered before the project has a data set";
    }
    EXPECT_GE(needing, 15);
    // Leaving now asks nothing: there is no data set.
    EXPECT_EQ(ask_save_question(*st), MessageAnswer::No);

    // The control parameters continued: a data set.
    auto* control = registry.find<vek_control>();
    ASSERT_NE(control, nullptr);
    click_menu(control, vek_control::kContinue);
    settle();
    ASSERT_EQ(st->data_set_loaded, kTrue);
    EXPECT_TRUE(main->item(cmd::kEllipsoidMenu)->isEnabled());
    EXPECT_TRUE(main->item(cmd::kMaterials)->isEnabled());
    const std::string question = save_question(*st);
    EXPECT_EQ(question.find("to: ?"), std::string::npos) << question;
    EXPECT_NE(question.find("new project"), std::string::npos) << question;
    registry.unload_all_except();
    settle();
    dialogs.expect_message(question, MessageButtons::YesNoCancel, MessageAnswer::No);
    open_layers();
}

// ---- asking about a window never makes it ----------------------------------------

// A solution after the results were withdrawn (the method changed): Bishop's
// method shows no acceptability indices, and the solve command's bringing of
// the printout to the front makes none: it used to make the window anew,
// hidden and empty, only to ask whether it was on display.
TEST_F(ShownAsItIs, ASolutionAfterItsResultsWereWithdrawnMakesNoHiddenPrintout) {
    open_layers();
    choose_method(kMethodSpencer);
    continue_stored_ellipsoid();
    solve_from_menu();
    settle();
    ASSERT_NE(registry.find<vek_solprintout>(), nullptr);
    choose_method(kMethodBishop);  // withdraws the results: the printout closes
    settle();
    ASSERT_EQ(registry.find<vek_solprintout>(), nullptr);
    solve_from_menu();
    settle();
    EXPECT_EQ(registry.find<vek_solprintout>(), nullptr) << "a hidden printout was made";
}

// A set-up cancelled goes back to the isometry when there is one: after the
// sliding surface's isometry closed (Surface > General opened and cancelled),
// the single ellipsoid's Cancel and the grid search set-up's close box make no
// blank isometry window (it used to be made, captioned with its own name, to
// be brought to the front).
TEST_F(ShownAsItIs, ASetUpLeftMakesNoBlankIsometry) {
    open_layers();
    continue_stored_ellipsoid();
    ASSERT_TRUE(main->click(cmd::kGeneral));
    settle();
    click_menu(registry.find(window_names::kGeneralSurface), SurfaceWindow::kCancel);
    settle();
    ASSERT_EQ(views->existing(ViewWindow::Pic3), nullptr);
    for (const char* item : {cmd::kSingleEllipsoid, cmd::kEllipsoidGridSearch}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(main->click(item));
        settle();
        QWidget* w = registry.loaded_windows().back();
        ASSERT_TRUE(w->objectName() == window_names::kSingleEllipsoid ||
                    w->objectName() == window_names::kGridSearchSetup);
        if (w->objectName() == window_names::kSingleEllipsoid) click_menu(w, vek_ellipsoid::kCancel);
        else registry.unload(w);
        settle();
        EXPECT_EQ(views->existing(ViewWindow::Pic3), nullptr) << "a blank isometry was made";
    }
}

// Every question the core asks about a window, through each port the windows
// implement, with no window open: none of them makes a window.
TEST_F(ShownAsItIs, EveryQuestionAboutAWindowLeavesItUnmade) {
    registry.unload_all_except();
    settle();
    ASSERT_TRUE(registry.loaded_windows().isEmpty());
    ViewPort& v = *st->services.views;
    std::vector<std::pair<std::string, std::function<void()>>> questions;
    for (int i = 0; i <= static_cast<int>(ViewWindow::Plot); ++i) {
        const auto w = static_cast<ViewWindow>(i);
        const std::string n = view_window_name(w);
        questions.emplace_back(n + " loaded", [&v, w] { (void)v.window_loaded(w); });
        questions.emplace_back(n + " visible", [&v, w] { (void)v.window_visible(w); });
        questions.emplace_back(n + " caption", [&v, w] { (void)v.window_caption(w); });
        questions.emplace_back(n + " control visible", [&v, w] { (void)v.control_visible(w, "Label1"); });
        questions.emplace_back(n + " control text", [&v, w] { (void)v.control_text(w, "Label1"); });
        questions.emplace_back(n + " scroll value", [&v, w] { (void)v.scroll_value(w, "VScroll1"); });
        questions.emplace_back(n + " timer", [&v, w] { (void)v.timer_enabled(w, "Timer2"); });
    }
    for (const char* name : window_names::kAll) {
        questions.emplace_back(std::string(name) + " named loaded", [&v, name] { (void)v.named_window_loaded(name); });
        questions.emplace_back(std::string(name) + " to the front", [&v, name] { v.bring_window_to_front(name); });
    }
    ResultWindowsPort& results = *st->services.results;
    questions.emplace_back("printout to the front", [&results] { results.bring_solution_printout_to_front(); });
    questions.emplace_back("message list closed", [&results] { results.close_message_list(); });
    SearchInfoPort& info = search_info_or_silent(st->services.search_info);
    questions.emplace_back("progress loaded", [&info] { (void)info.loaded(); });
    questions.emplace_back("progress to the front", [&info] { info.bring_to_front(); });
    questions.emplace_back("progress controls changed", [&info] { info.controls_changed(); });
    for (const auto& [what, ask] : questions) {
        ask();
        settle();
        EXPECT_TRUE(registry.loaded_windows().isEmpty())
            << what << " made " << registry.loaded_names().join(" ").toStdString();
        registry.unload_all_except();
        settle();
    }
    EXPECT_GE(questions.size(), 100u);
}

}  // namespace
}  // namespace vek
