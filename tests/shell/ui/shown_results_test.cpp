// What the program shows is what it solves: the example projects opened as a
// user opens them, their single ellipsoid continued and solved from the Solve
// menu, then a window that rebuilds the surfaces opened and closed, a cell
// typed, a result window left open; the factor of safety shown before and after
// is the one the README lists for the example (vek-solve's, checked in
// tests/shell against Bishop's and Janbu's methods worked out apart and against
// the published values of the two-dimensional slope).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "model/help_topics.h"
#include "model/window_names.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "shell/main_commands.h"
#include "shell/solution_printout.h"
#include "shell/solution_summary.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/result_windows.h"
#include "shell/ui/vek_errors.h"
#include "shell/ui/vek_solprintout.h"
#include "support/solving_program_fixture.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::settle;

// The README's factors of safety of the examples' stored ellipsoids.
constexpr float kLayersBishop = 1.632f, kLayersSpencer = 1.628f;
constexpr float kSlope2dBishop = 2.076f, kSlope2dJanbu = 1.878f, kSlope2dSpencer = 2.074f, kSlope2dMP = 2.072f;
// Printed with three decimals, as the README lists them.
constexpr float kHalfThousandth = 0.0005f;

class ShownResults : public test::ExamplesProgramFixture {
protected:
    // Ctrl+F4 typed in `w`, as the keyboard gives it.
    static void ctrl_f4(QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::ControlModifier);
        QApplication::sendEvent(w, &release);
    }
    vek_ellipsoid* open_ellipsoid() {
        EXPECT_TRUE(main->click("Edit_Sliding_surface_ellipsoid"));
        settle();
        return registry.find<vek_ellipsoid>();
    }
    void type_into(vek_ellipsoid* e, int cell, const QString& text) {
        test::mouse_click(e->table().cell(cell), QPoint(5, 5));
        settle();
        QLineEdit* ed = e->table().edit_box();
        ed->selectAll();
        for (QChar c : text) test::key_click(ed, 0, QString(c));
    }
    // Surface > Ellipsoid > Single Ellipsoidal Surface and its Continue with
    // the values the project stores.
    void continue_stored_ellipsoid() {
        vek_ellipsoid* e = open_ellipsoid();
        ASSERT_TRUE(e);
        click_menu(e, vek_ellipsoid::kContinue);
        ASSERT_EQ(st->surface_type, 1);
        ASSERT_EQ(st->sliding_surface_defined, kTrue);
    }
};

// ---- a window that rebuilds the surfaces, closed ----------------------------------

struct SurfaceWindowCase {
    const char* file;
    const char* method;
    float factor;       // the README's
    const char* item;   // the Edit menu's item
    const char* close;  // the window's menu item, or "" for its close box
};

TEST_F(ShownResults, ClosingASurfaceWindowLeavesTheSlidingSurfaceOnShow) {
    const std::vector<SurfaceWindowCase> cases = {
        {"slope-3d-layers.VEK", kMethodBishop, kLayersBishop, "layersurfaces", SurfaceWindow::kCancel},
        {"slope-3d-layers.VEK", kMethodBishop, kLayersBishop, "layersurfaces", SurfaceWindow::kContinue},
        {"slope-3d-layers.VEK", kMethodSpencer, kLayersSpencer, "piezometric_surfaces", SurfaceWindow::kCancel},
        {"slope-3d-layers.VEK", kMethodBishop, kLayersBishop, "piezometric_surfaces", ""},
        {"slope-3d-layers.VEK", kMethodBishop, kLayersBishop, "Edit_crosssection_positions", vek_sections::kCancel},
        {"slope-3d-layers.VEK", kMethodBishop, kLayersBishop, "Edit_crosssection_positions", vek_sections::kContinue},
        {"slope-2d.VEK", kMethodBishop, kSlope2dBishop, "layersurfaces", SurfaceWindow::kContinue},
        {"slope-2d.VEK", kMethodSpencer, kSlope2dSpencer, "layersurfaces", SurfaceWindow::kCancel},
        {"slope-2d.VEK", kMethodBishop, kSlope2dBishop, "piezometric_surfaces", SurfaceWindow::kCancel},
    };
    bool first = true;
    for (const SurfaceWindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.item << " " << c.close << " " << c.method);
        // The ellipsoid continued in the case before is a change not saved.
        if (!first) dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
        first = false;
        open_example(c.file);
        choose_method(c.method);
        continue_stored_ellipsoid();
        const float before = solve_from_menu();
        EXPECT_NEAR(before, c.factor, kHalfThousandth);
        const float columns = st->active_column_count;
        const float centre_y = st->trial_centre_y;

        ASSERT_TRUE(main->click(c.item));
        settle();
        QWidget* w = registry.find(c.item == std::string("layersurfaces")          ? window_names::kLayerSurfaces
                                   : c.item == std::string("piezometric_surfaces") ? window_names::kPiezoSurfaces
                                                                                   : window_names::kSectionPositions);
        ASSERT_TRUE(w);
        const QString name = w->objectName();
        if (*c.close) click_menu(w, c.close);
        else registry.frame_of(w)->close();
        settle();
        ASSERT_FALSE(registry.find(name)) << "the window closed";

        EXPECT_EQ(st->sliding_surface_defined, kTrue);
        const float after = solve_from_menu();
        EXPECT_NEAR(after, c.factor, kHalfThousandth);
        EXPECT_EQ(after, before);
        EXPECT_EQ(st->active_column_count, columns);
        EXPECT_EQ(st->trial_centre_y, centre_y);
        EXPECT_EQ(st->solution_message_count, 0);
    }
}

// ---- the piezometric surfaces window on a project without any ---------------------

TEST_F(ShownResults, PiezometricWindowCancelledLeavesNoSurfaceInTheProject) {
    open_example("slope-2d.VEK");
    ASSERT_EQ(st->piezo_surface_count, 0);
    const int surfaces = st->surface_count;
    for (const char* close : {SurfaceWindow::kCancel, ""}) {
        SCOPED_TRACE(*close ? "Cancel" : "close box");
        ASSERT_TRUE(main->click("piezometric_surfaces"));
        settle();
        auto* w = registry.find<vek_piezom>();
        ASSERT_TRUE(w);
        // The window shows its row to fill.
        EXPECT_EQ(w->row_heading(1)->text().toStdString(), "Piezometric Surface " + number_text(1));
        if (*close) click_menu(w, close);
        else registry.frame_of(w)->close();
        settle();
        EXPECT_EQ(st->piezo_surface_count, 0);
        EXPECT_EQ(st->surface_count, surfaces);
    }
    // Saved and opened again, the project has no piezometric surface and its
    // ellipsoid solves as before, without a message.
    save_as_and_open_again(dir / "dry.VEK");
    EXPECT_EQ(st->piezo_surface_count, 0);
    continue_stored_ellipsoid();
    EXPECT_NEAR(solve_from_menu(), kSlope2dBishop, kHalfThousandth);
    EXPECT_EQ(st->solution_message_count, 0);

    // A surface the user continues with stays.
    ASSERT_TRUE(main->click("piezometric_surfaces"));
    settle();
    auto* w = registry.find<vek_piezom>();
    ASSERT_TRUE(w);
    click_menu(w, SurfaceWindow::kContinue);
    EXPECT_EQ(st->piezo_surface_count, 1);
}

// Saved while the window still shows the row it added, the project is written as
// it was before the window opened: File > Save and Save As write the same bytes
// as a save made before it; once the user continues with the surface, a save
// writes it.
TEST_F(ShownResults, SaveWithThePiezometricWindowOpenWritesNoUnusedSurface) {
    open_example("slope-2d.VEK");
    ASSERT_EQ(st->piezo_surface_count, 0);
    const fs::path before = dir / "before.VEK";
    dialogs.expect_save_file(before.string());
    ASSERT_TRUE(main->click("File_save_as"));
    settle();
    const std::string before_text = test::read_file(before);
    ASSERT_FALSE(before_text.empty());

    ASSERT_TRUE(main->click("piezometric_surfaces"));
    settle();
    auto* w = registry.find<vek_piezom>();
    ASSERT_TRUE(w);
    ASSERT_EQ(st->piezo_surface_count, 1);

    // File > Save over the project's own file, then Save As to another one.
    ASSERT_TRUE(main->click("File_save"));
    settle();
    EXPECT_EQ(test::read_file(before), before_text);
    const fs::path other = dir / "other.VEK";
    dialogs.expect_save_file(other.string());
    ASSERT_TRUE(main->click("File_save_as"));
    settle();
    EXPECT_EQ(test::read_file(other), before_text);
    // The window still shows its row, over the surface it added.
    ASSERT_EQ(registry.find<vek_piezom>(), w);
    EXPECT_EQ(st->piezo_surface_count, 1);
    EXPECT_EQ(w->row_heading(1)->text().toStdString(), "Piezometric Surface " + number_text(1));

    // Continued with, the surface is the user's and is saved.
    click_menu(w, SurfaceWindow::kContinue);
    ASSERT_EQ(st->piezo_surface_count, 1);
    save_as_and_open_again(dir / "wet.VEK");
    EXPECT_EQ(st->piezo_surface_count, 1);
}

// ---- the ellipsoid's aspect ratio, and a failed solution's summary ------------------

TEST_F(ShownResults, AspectRatioOfZeroOrBelowIsRefusedAtContinue) {
    open_example("slope-3d-layers.VEK");
    continue_stored_ellipsoid();
    EXPECT_NEAR(solve_from_menu(), kLayersBishop, kHalfThousandth);
    const float stored = st->ellipsoid_aspect_ratio;
    for (const char* ratio : {"0", "-1.5"}) {
        SCOPED_TRACE(ratio);
        vek_ellipsoid* e = open_ellipsoid();
        ASSERT_TRUE(e);
        type_into(e, 5, ratio);
        dialogs.expect_message("Ellipsoid Aspect Ratio: the aspect ratio must be greater than 0");
        click_menu(e, vek_ellipsoid::kContinue);
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_TRUE(registry.find<vek_ellipsoid>()) << "the window stays open for the value";
        EXPECT_EQ(st->ellipsoid_aspect_ratio, stored);
        click_menu(e, vek_ellipsoid::kCancel);
        // The surface on show is still the ellipsoid continued before.
        EXPECT_NEAR(solve_from_menu(), kLayersBishop, kHalfThousandth);
    }
}

TEST_F(ShownResults, AFailedSolutionShowsNoFactorOfSafety) {
    open_example("slope-2d.VEK");
    choose_method(kMethodMorgensternPrice);
    // An ellipsoid wholly above the ground: no column is active.
    vek_ellipsoid* e = open_ellipsoid();
    ASSERT_TRUE(e);
    type_into(e, 3, "1000");
    test::key_click(e->table().edit_box(), Qt::Key_Return);
    type_into(e, 4, "900");
    test::key_click(e->table().edit_box(), Qt::Key_Return);
    click_menu(e, vek_ellipsoid::kContinue);
    ASSERT_EQ(st->sliding_surface_defined, kTrue);
    EXPECT_EQ(solve_from_menu(), 0.0f);
    const std::vector<PanelLine> lines = solution_summary_lines(*st);
    bool none_said = false;
    for (const PanelLine& l : lines) {
        EXPECT_NE(l.text.rfind("  Factor of Safety:", 0), 0u) << l.text;
        EXPECT_EQ(l.text.find("Lambda"), std::string::npos) << l.text;
        none_said = none_said || l.text == kNoFactorOfSafetyLine;
    }
    EXPECT_TRUE(none_said);
}

// F1 typed in the warning list, shown modally after a solution, opens the
// program's help as in the other windows.
TEST_F(ShownResults, F1InTheWarningListOpensTheHelp) {
    open_example("slope-2d.VEK");
    // An ellipsoid wholly above the ground: the solution ends with a message.
    vek_ellipsoid* e = open_ellipsoid();
    ASSERT_TRUE(e);
    type_into(e, 3, "1000");
    test::key_click(e->table().edit_box(), Qt::Key_Return);
    type_into(e, 4, "900");
    test::key_click(e->table().edit_box(), Qt::Key_Return);
    click_menu(e, vek_ellipsoid::kContinue);
    ASSERT_EQ(st->sliding_surface_defined, kTrue);

    bool list_shown = false;
    std::string verified = "not asked";
    QTimer at_list;
    QObject::connect(&at_list, &QTimer::timeout, [&] {
        auto* list = qobject_cast<vek_errors*>(QApplication::activeModalWidget());
        if (!list) return;
        at_list.stop();
        list_shown = true;
        dialogs.expect_help(kTopicContents);
        test::key_click(list->focusWidget() ? list->focusWidget() : list, Qt::Key_F1);
        verified = dialogs.verify();
        list->close();
    });
    at_list.start(0);
    ASSERT_TRUE(main->click("Solve_single_trial"));
    settle();
    EXPECT_TRUE(list_shown);
    EXPECT_EQ(verified, "");
}

// ---- the window in front after a close -------------------------------------------

// A window closed hands the front back to the window active before it, never to
// the drawing behind them while other windows are open.
TEST_F(ShownResults, AWindowClosedHandsTheFrontToTheOneActiveBefore) {
    open_example("slope-2d.VEK");
    continue_stored_ellipsoid();
    EXPECT_NEAR(solve_from_menu(), kSlope2dBishop, kHalfThousandth);
    QMdiArea* area = main->mdi_area();
    auto front = [area]() -> QMdiSubWindow* {
        const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
        for (int k = static_cast<int>(order.size()) - 1; k >= 0; --k)
            if (order[k]->isVisible()) return order[k];
        return nullptr;
    };
    ASSERT_TRUE(main->click("Edit_material_properties"));
    settle();
    QWidget* materials = registry.find(window_names::kMaterialEditor);
    ASSERT_TRUE(materials);
    QWidget* materials_frame = registry.frame_of(materials);
    for (const char* close : {SurfaceWindow::kContinue, SurfaceWindow::kCancel, ""}) {
        SCOPED_TRACE(*close ? close : "close box");
        ASSERT_TRUE(main->click("layersurfaces"));
        settle();
        QWidget* layers = registry.find(window_names::kLayerSurfaces);
        ASSERT_TRUE(layers);
        ASSERT_EQ(area->activeSubWindow(), registry.frame_of(layers));
        if (*close) click_menu(layers, close);
        else registry.frame_of(layers)->close();
        settle();
        ASSERT_FALSE(registry.find(window_names::kLayerSurfaces));
        EXPECT_EQ(area->activeSubWindow(), materials_frame);
        EXPECT_EQ(front(), materials_frame);
    }
}

// ---- numbers typed whole ----------------------------------------------------------

TEST_F(ShownResults, NumbersWithAnExponentAreReadWhole) {
    open_example("slope-3d-layers.VEK");
    struct Typed {
        const char* text;
        const char* message;  // "" when taken
        float ratio;          // the aspect ratio continued
    };
    const float stored = st->ellipsoid_aspect_ratio;
    ASSERT_EQ(stored, 1.5f);
    const std::vector<Typed> cases = {
        {"15e-1", "", 1.5f},
        {"0.15E+1", "", 1.5f},
        {"1E39", "too large to be kept", 1.5f},
        {"1,5", "\",\" cannot be typed there", 15.0f},
    };
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.text);
        vek_ellipsoid* e = open_ellipsoid();
        ASSERT_TRUE(e);
        if (*t.message) dialogs.expect_message(t.message);
        type_into(e, 5, t.text);
        test::key_click(e->table().edit_box(), Qt::Key_Return);
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        click_menu(e, vek_ellipsoid::kContinue);
        EXPECT_EQ(st->ellipsoid_aspect_ratio, t.ratio);
    }
    // Back to the stored ratio: the README's factor.
    vek_ellipsoid* e = open_ellipsoid();
    ASSERT_TRUE(e);
    type_into(e, 5, "1.5e0");
    click_menu(e, vek_ellipsoid::kContinue);
    EXPECT_NEAR(solve_from_menu(), kLayersBishop, kHalfThousandth);
}

// ---- the set-up window closed otherwise ---------------------------------------------

TEST_F(ShownResults, SetUpWindowClosedByItsBoxEscapeOrCtrlF4IsCancel) {
    open_example("slope-3d-layers.VEK");
    continue_stored_ellipsoid();
    const float before = solve_from_menu();
    EXPECT_NEAR(before, kLayersBishop, kHalfThousandth);
    enum class Close { Box, Escape, CtrlF4 };
    for (const Close how : {Close::Box, Close::Escape, Close::CtrlF4}) {
        SCOPED_TRACE(static_cast<int>(how));
        vek_ellipsoid* e = open_ellipsoid();
        ASSERT_TRUE(e);
        QWidget* frame = registry.frame_of(e);
        ASSERT_TRUE(frame);
        // The title bar draws the close box.
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowSystemMenuHint));
        type_into(e, 5, "3");  // typed, not continued
        if (how == Close::Box) frame->close();
        else if (how == Close::Escape) test::key_click(e->table().edit_box(), Qt::Key_Escape);
        else ctrl_f4(e->table().edit_box());
        settle();
        EXPECT_FALSE(registry.find<vek_ellipsoid>());
        // Nothing of it reached the project: the same surface solves alike.
        EXPECT_EQ(st->ellipsoid_aspect_ratio, 1.5f);
        EXPECT_EQ(solve_from_menu(), before);
    }
    // The general surface's window the same: its close box drawn, Escape closes it.
    ASSERT_TRUE(main->click("Edit_Sliding_surface_general"));
    settle();
    auto* g = registry.find<vek_general>();
    ASSERT_TRUE(g);
    QWidget* frame = registry.frame_of(g);
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    test::key_click(g->table().edit_box(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(registry.find<vek_general>());
}

// ---- result windows left open ------------------------------------------------------

TEST_F(ShownResults, SolutionPrintoutFollowsTheSolutionOnShow) {
    open_example("slope-2d.VEK");
    continue_stored_ellipsoid();
    struct Step {
        const char* method;
        float factor;
        bool printout;  // the acceptability indices belong to the solution
    };
    const std::vector<Step> steps = {
        {kMethodMorgensternPrice, kSlope2dMP, true},
        {kMethodJanbu, kSlope2dJanbu, false},
        {kMethodSpencer, kSlope2dSpencer, true},
        {kMethodBishop, kSlope2dBishop, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.method);
        choose_method(s.method);
        EXPECT_NEAR(solve_from_menu(), s.factor, kHalfThousandth);
        vek_solprintout* p = registry.find<vek_solprintout>();
        const bool shown = p != nullptr && p->isVisible();
        EXPECT_EQ(shown, s.printout);
        // The Window menu, opened, lists the printout while it is on screen.
        QMenu* window_menu = main->menu("window");
        ASSERT_TRUE(window_menu);
        window_menu->popup(QPoint(0, 0));
        settle();
        bool listed = false;
        for (QAction* a : window_menu->actions()) listed = listed || a->text().endsWith(kAcceptabilityCaption);
        window_menu->hide();
        settle();
        EXPECT_EQ(listed, s.printout);
    }
}

}  // namespace
}  // namespace vek
