// The control parameters, interpolation method and tension crack windows
// driven as a user drives them, and the chain of a new project from File > New
// to the drawn ground; the project entered so is saved, opened again and
// solved with vek-solve, against the same project written by hand.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "editors/ui/vek_mat.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "params/axis_windows.h"
#include "params/control_parameters.h"
#include "params/ui/param_windows.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/ui/drawing_window.h"
#include "render/ui/program_views.h"
#include "shell/ui/editor_windows.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/vek_amain.h"
#include "support/program_fixture.h"
#include "support/table_input.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;
constexpr auto fill = test::fill_cell;

class ParamWindows : public test::ProgramFixture {
protected:
    void SetUp() override {
        st->title_shown = 1;
        set_default_data(*st);
        start_program();
        install_editor_windows(*st, *main);
        show_program(1100, 800);
    }

    // A project loaded from a file: the data menus are enabled.
    void loaded_project() {
        st->data_set_loaded = kTrue;
        main->set_data_menus_enabled(true);
        main->update_3d_menus();
    }
};

TEST_F(ParamWindows, ControlParametersFromTheEditMenuLockTheCounts) {
    loaded_project();
    st->water_unit_weight = 62.4f;
    vek_control* w = open<vek_control>("Edit_control_parameters");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->pending_action, kPendingControlParameters);
    EXPECT_EQ(w->windowTitle(), "Control Parameters");
    EXPECT_EQ(registry.frame_of(w)->pos(), QPoint(0, 0));
    EXPECT_EQ(w->unit_list()->currentText(), "62.4  (pcf)");
    EXPECT_EQ(w->heading(7)->text(), "No.  Piezo Surfaces:");
    QLineEdit* ed = w->table().edit_box();
    EXPECT_EQ(ed->geometry(), w->cell(1)->geometry());
    // Typing into the unit list changes nothing.
    key_click(w->unit_list(), 0, "9");
    EXPECT_EQ(w->unit_list()->currentIndex(), 1);
    save_shot("control_edit.png");
    // The counts cannot be typed here.
    mouse_click(w->cell(kCellLayers), QPoint(4, 4));
    dialogs.expect_message(kLayersLocked);
    key_click(ed, 0, "3");
    EXPECT_EQ(ed->text(), "1");
    mouse_click(w->cell(kCellDiscontinuities), QPoint(4, 4));
    dialogs.expect_message(kDiscontinuitiesLocked);
    key_click(ed, 0, "3");
    // Enter moves on; the 2-D note follows the committed row count.
    fill(w->table(), kCellRows, "1");
    key_click(ed, Qt::Key_Return);
    EXPECT_EQ(w->table().editor()->current_cell(), kCellYmin);
    EXPECT_TRUE(w->two_dimensional()->isVisible());
    EXPECT_EQ(w->cell(kCellRows)->text(), "1");
    // Change to 3D from a one-row grid: 50 x 50.
    mouse_click(w->switch_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->switch_button()->text(), "Change to 2D");
    EXPECT_EQ(w->cell(kCellRows)->text(), "50");
    EXPECT_EQ(w->cell(kCellColumns)->text(), "50");
    EXPECT_FALSE(w->two_dimensional()->isVisible());
    EXPECT_EQ(ed->geometry(), w->cell(kCellXmin)->geometry());
    mouse_click(w->switch_button(), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->cell(kCellColumns)->text(), "300");
    EXPECT_TRUE(w->two_dimensional()->isVisible());
    save_shot("control_2d.png");
    dialogs.expect_help(kTopicControlParameters);
    w->item(vek_control::kHelp)->trigger();
    w->item(vek_control::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_control>());
    EXPECT_EQ(st->grid_rows, 1);
    EXPECT_EQ(st->grid_cols, 300);
    EXPECT_EQ(st->water_unit_weight, 62.4f);
    EXPECT_EQ(st->layer_count, 1);
    EXPECT_FALSE(main->item("Graphics_Isometry")->isEnabled());
    EXPECT_FALSE(registry.loaded<vek_interp>());  // no chain
}

TEST_F(ParamWindows, FileNewWhileTheWindowIsOpenStartsItAgainForTheNewProject) {
    loaded_project();
    st->project_title = "Old";
    vek_control* w = open<vek_control>("Edit_control_parameters");
    ASSERT_NE(w, nullptr);
    fill(w->table(), kCellDataSet, "typed for the old one");
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click("file_new"));
    settle();
    // Kept as the window loaded last, and loaded again from the new project,
    // its counts open to typing.
    ASSERT_EQ(registry.find<vek_control>(), w);
    EXPECT_EQ(w->cell(kCellProject)->text(), "Project Title");
    EXPECT_EQ(w->cell(kCellDataSet)->text(), "Data Set Title");
    fill(w->table(), kCellLayers, "3");
    EXPECT_EQ(w->table().edit_box()->text(), "3");
    w->item(vek_control::kContinue)->trigger();
    settle();
    EXPECT_EQ(st->layer_count, 3);
    EXPECT_TRUE(registry.loaded<vek_interp>());
}

TEST_F(ParamWindows, TheStartWindowsCreateANewFileOpensTheControlParameters) {
    st->pending_action = kPendingNewDataSet;  // as the start window leaves it
    main->new_project();
    settle();
    vek_control* w = registry.find<vek_control>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->table().edit_box()->text(), "Project Title");
    // A new project: the counts take digits.
    fill(w->table(), kCellPiezos, "2");
    EXPECT_EQ(w->table().edit_box()->text(), "2");
}

TEST_F(ParamWindows, CancelAndTheCloseBoxStoreNothingAndKeepTheChainCode) {
    ASSERT_TRUE(main->click("file_new"));
    settle();
    vek_control* w = registry.find<vek_control>();
    ASSERT_NE(w, nullptr);
    fill(w->table(), kCellLayers, "4");
    w->item(vek_control::kCancel)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_control>());
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(st->layer_count, 1);
    // The close box of the title bar closes the window as Cancel does.
    w = &show_control_parameters(*st);
    fill(w->table(), kCellLayers, "4");
    registry.frame_of(w)->close();
    settle();
    EXPECT_FALSE(registry.loaded<vek_control>());
    EXPECT_EQ(st->layer_count, 1);
    vek_tencrack& t = show_tension_crack(*st);
    mouse_click(t.option(2), QPoint(5, 5));
    registry.frame_of(&t)->close();
    settle();
    EXPECT_FALSE(registry.loaded<vek_tencrack>());
    EXPECT_EQ(st->tension_crack_mode, kCrackAtY);  // the option was stored when clicked
}

TEST_F(ParamWindows, InterpolationWindowOptionsAndAxis) {
    loaded_project();
    st->interpolation_method = 3;
    st->axisymmetric_axis_x = -30;
    st->axisymmetric_axis_y = 45;
    vek_interp* w = open<vek_interp>("Edit_GeomOptions_Interp");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Interpolation Method");
    EXPECT_TRUE(w->option(3)->isChecked());
    QLineEdit* ed = w->table().edit_box();
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->text(), "45");
    EXPECT_EQ(ed->selectedText(), "45");
    save_shot("interp_axisymmetric.png");
    fill(w->table(), 2, "-35.5");
    key_click(ed, Qt::Key_Up);
    mouse_click(w->option(1), QPoint(5, 5));
    settle();
    EXPECT_EQ(st->interpolation_method, 1);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_FALSE(w->cell(1)->isEnabled());
    EXPECT_EQ(w->cell(1)->text(), "0");
    EXPECT_EQ(w->cell(2)->text(), "0");
    save_shot("interp_orthogonal.png");
    w->item(vek_interp::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_interp>());
    EXPECT_EQ(st->axisymmetric_axis_y, 45.0f);
    EXPECT_EQ(st->axisymmetric_axis_x, -35.5f);
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_NE(views->existing(ViewWindow::Pic3), nullptr);
}

// A window opened from the menu comes to the front and is the active one, also
// when the window in front holds the keyboard focus (the plan of active columns
// takes it, for Esc) and the new window shows no edit box (orthogonal
// interpolation; no tension crack).
TEST_F(ParamWindows, AWindowOpenedFromTheMenuComesInFrontOfTheWindowWithTheFocus) {
    loaded_project();
    st->interpolation_method = 1;
    st->tension_crack_mode = kCrackNone;
    // A drawing window with the focus (a result window would be closed by the
    // data window's opening, which may change what a solution reads).
    views->show_window(ViewWindow::Pic);
    settle();
    QWidget* sol = views->existing(ViewWindow::Pic);
    ASSERT_NE(sol, nullptr);
    sol->setFocus();
    settle();
    ASSERT_TRUE(sol->hasFocus());
    QMdiArea* area = main->mdi_area();
    for (const char* item : {"Edit_GeomOptions_Interp", "tension_crack"}) {
        SCOPED_TRACE(item);
        QWidget* w = item == std::string("Edit_GeomOptions_Interp") ? static_cast<QWidget*>(open<vek_interp>(item))
                                                                    : static_cast<QWidget*>(open<vek_tencrack>(item));
        ASSERT_NE(w, nullptr);
        settle();
        EXPECT_EQ(area->activeSubWindow(), registry.frame_of(w));
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), registry.frame_of(w)) << "in front";
        // The keyboard focus is in the new window: left elsewhere, the window
        // that holds it comes back in front (as the menu closes, in the program).
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && registry.frame_of(w)->isAncestorOf(focus))
            << (focus ? focus->objectName().toStdString() : std::string("no focus"));
        save_shot(QString("opened_in_front_%1.png").arg(item));
        registry.unload(w);
        settle();
        sol->setFocus();
        settle();
    }
}

// F1 typed where the keyboard is opens the help topic of that window, as its
// Help item does; in the bare main window, or in a drawing (which has no help
// of its own), the program's help.
TEST_F(ParamWindows, F1OpensTheHelpOfTheWindowInUse) {
    loaded_project();
    struct Case {
        const char* name;
        std::function<QWidget*()> open;  // the widget F1 is typed in
        int context;
    };
    const std::vector<Case> cases = {
        {"bare main window", [this]() -> QWidget* { return main.get(); }, 0},
        {"control parameters",
         [this]() -> QWidget* { return open<vek_control>("Edit_control_parameters")->table().edit_box(); }, 25},
        {"interpolation", [this]() -> QWidget* { return open<vek_interp>("Edit_GeomOptions_Interp"); }, 26},
        {"a drawing",
         [this]() -> QWidget* {
             views->show_window(ViewWindow::PicSol);
             return views->existing(ViewWindow::PicSol);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr);
        settle();
        dialogs.expect_help(c.context);
        key_click(w, Qt::Key_F1);
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        registry.unload_all_except();
        settle();
    }
}

TEST_F(ParamWindows, TensionCrackWindowModes) {
    loaded_project();
    st->tension_crack_mode = kCrackByDepth;
    st->tension_crack_depth = 3.5f;
    st->tension_crack_water_percent = 50;
    vek_tencrack* w = open<vek_tencrack>("tension_crack");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Tension Crack");
    EXPECT_TRUE(w->option(3)->isChecked());
    EXPECT_EQ(w->heading(1)->text(), "Tension crack depth:");
    EXPECT_EQ(w->note()->text(), "(Measured at centre-line of mesh)");
    QLineEdit* ed = w->table().edit_box();
    EXPECT_EQ(ed->text(), "3.5");
    save_shot("tencrack_depth.png");
    fill(w->table(), 1, "4.25");
    key_click(ed, Qt::Key_Tab);
    EXPECT_EQ(ed->geometry(), w->cell(2)->geometry());
    mouse_click(w->option(1), QPoint(5, 5));
    settle();
    EXPECT_EQ(st->tension_crack_mode, kCrackNone);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(w->cell(1)->text(), "");
    save_shot("tencrack_none.png");
    mouse_click(w->option(2), QPoint(5, 5));
    settle();
    EXPECT_EQ(w->heading(1)->text(), "Y-coordinate of Tension Crack:");
    fill(w->table(), 1, "62");
    w->item(vek_tencrack::kContinueItem)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_tencrack>());
    EXPECT_EQ(st->tension_crack_mode, kCrackAtY);
    EXPECT_EQ(st->tension_crack_y, 62.0f);
    EXPECT_EQ(st->tension_crack_depth, 3.5f);
}

// Values no slope can have are refused at Continue with a message naming the
// field; the window stays open and the project keeps its value. Values on the
// bounds are stored.
TEST_F(ParamWindows, ValuesNoSlopeCanHaveAreRefusedAtContinue) {
    loaded_project();
    st->earthquake_acceleration = 0.1f;
    const struct {
        const char* typed;
        const char* refused;  // nullptr: stored
        float stored;
    } quakes[] = {
        {"5.01", "Hor. Earthqake Acceleration: the number must be 0 to 5.", 0.1f},
        {"-0.01", "Hor. Earthqake Acceleration: the number must be 0 to 5.", 0.1f},
        {"5", nullptr, 5},
        {"0", nullptr, 0},
    };
    for (const auto& c : quakes) {
        SCOPED_TRACE(c.typed);
        vek_control* w = open<vek_control>("Edit_control_parameters");
        ASSERT_NE(w, nullptr);
        fill(w->table(), kCellEarthquake, c.typed);
        if (c.refused) dialogs.expect(DialogExpectation{.text = c.refused, .exact = true});
        w->item(vek_control::kContinue)->trigger();
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(registry.loaded<vek_control>(), c.refused != nullptr);
        EXPECT_EQ(st->earthquake_acceleration, c.stored);
        if (registry.loaded<vek_control>()) {
            w->item(vek_control::kCancel)->trigger();
            settle();
        }
    }

    st->tension_crack_mode = kCrackByDepth;
    st->tension_crack_depth = 3.5f;
    st->tension_crack_water_percent = 50;
    const struct {
        const char* depth;
        const char* water;
        const char* refused;
        float depth_stored, water_stored;
    } cracks[] = {
        {"-0.01", "50", "Tension crack depth: the number must be 0 or more.", 3.5f, 50},
        {"2", "100.01", "% Tension crack filled by water: the number must be 0 to 100 percent.", 3.5f, 50},
        {"2", "-0.01", "% Tension crack filled by water: the number must be 0 to 100 percent.", 3.5f, 50},
        {"0", "100", nullptr, 0, 100},
    };
    for (const auto& c : cracks) {
        SCOPED_TRACE(std::string(c.depth) + " " + c.water);
        vek_tencrack* w = open<vek_tencrack>("tension_crack");
        ASSERT_NE(w, nullptr);
        fill(w->table(), 1, c.depth);
        fill(w->table(), 2, c.water);
        if (c.refused) dialogs.expect(DialogExpectation{.text = c.refused, .exact = true});
        w->item(vek_tencrack::kContinueItem)->trigger();
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(registry.loaded<vek_tencrack>(), c.refused != nullptr);
        EXPECT_EQ(st->tension_crack_depth, c.depth_stored);
        EXPECT_EQ(st->tension_crack_water_percent, c.water_stored);
        if (registry.loaded<vek_tencrack>()) {
            w->item(vek_tencrack::kCancelItem)->trigger();
            settle();
        }
    }
}

// ---- the chain of a new project -------------------------------------------------------

// A Surfer grid of 21 rows (X 0..100) by 41 columns (Y 0..80).
template <class F>
void write_grid(const std::filesystem::path& path, F z) {
    std::ofstream o(path);
    double lo = 1e30, hi = -1e30;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 40; ++j) {
            lo = std::min(lo, z(2.0 * j));
            hi = std::max(hi, z(2.0 * j));
        }
    o << "DSAA\n41 21\n0 80\n0 100\n" << lo << " " << hi << "\n";
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 40; ++j) o << z(2.0 * j) << (j == 40 ? "\n" : " ");
        o << "\n";
    }
}

// The ground: a slope from 30 at the back (Y 80) down to 10 (Y 0).
double ground(double y) {
    const double from_back = 80 - y;
    return from_back <= 20 ? 30 : from_back >= 60 ? 10 : 30 - (from_back - 20) * 0.5;
}
double rock(double y) { return 4 + 0.05 * y; }
double water(double y) {
    const double from_back = 80 - y;
    return from_back <= 20 ? 22 : std::max(8.0, 22 - (from_back - 20) * 0.35);
}

// The factor of safety vek-solve prints for a project file.
std::string solved_fs(const std::filesystem::path& file) {
    std::array<char, 4096> self{};
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    EXPECT_GT(n, 0);
    const std::filesystem::path solver = std::filesystem::path(std::string(self.data())).parent_path() / "vek-solve";
    const std::string command = "\"" + solver.string() + "\" \"" + file.string() + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe) return {};
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), static_cast<int>(buf.size()), pipe)) out += buf.data();
    EXPECT_EQ(pclose(pipe), 0) << out;
    const auto at = out.find("factor_of_safety ");
    if (at == std::string::npos) return "no factor of safety in: " + out;
    return out.substr(at, out.find('\n', at) - at);
}

struct ChainProject {
    bool constant_depth_layer = false;  // (b): layer 1 at a constant depth, one piezometric surface
};

class NewProjectChain : public ParamWindows, public ::testing::WithParamInterface<ChainProject> {};

TEST_P(NewProjectChain, FromFileNewToTheDrawnGroundThenSavedReopenedAndSolved) {
    const bool b = GetParam().constant_depth_layer;
    const std::string tag = b ? "b" : "a";
    const auto ground_file = dir / "ground.grd", rock_file = dir / "rock.grd", water_file = dir / "water.grd";
    write_grid(ground_file, ground);
    write_grid(rock_file, rock);
    write_grid(water_file, water);

    // File > New: the control parameters of a new project.
    ASSERT_TRUE(main->click("file_new"));
    settle();
    vek_control* control = registry.find<vek_control>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    CellTable& ct = control->table();
    fill(ct, kCellProject, "Chain " + QString::fromStdString(tag));
    fill(ct, kCellDataSet, "Entered");
    fill(ct, kCellInputBy, "Tester");
    fill(ct, kCellLayers, "2");
    fill(ct, kCellPiezos, b ? "1" : "0");
    test::fill_chain_grid(ct);
    save_shot(QString::fromStdString("chain_" + tag + "_control.png"));
    control->item(vek_control::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_control>());
    EXPECT_EQ(st->grid_dx, 5.0f);
    EXPECT_EQ(st->grid_dy, 2.0f);

    // The interpolation method: as it is.
    vek_interp* interp = registry.find<vek_interp>();
    ASSERT_NE(interp, nullptr);
    EXPECT_TRUE(interp->option(1)->isChecked());
    save_shot(QString::fromStdString("chain_" + tag + "_interp.png"));
    interp->item(vek_interp::kContinue)->trigger();
    settle();

    // The materials: layer 1 (bottom) rock, layer 2 sand under water when
    // there is a piezometric surface.
    VEK_MAT* mat = registry.find<VEK_MAT>();
    ASSERT_NE(mat, nullptr);
    CellTable& mt = mat->table();
    test::fill_rock_and_sand(mt);
    if (b) fill(mt, test::material_cell(kRowPiezoSurface, 2), "1");
    save_shot(QString::fromStdString("chain_" + tag + "_materials.png"));
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    ASSERT_FALSE(registry.loaded<VEK_MAT>());

    // The layer surfaces: the ground from its grid file; layer 1 from its
    // grid file, or at a constant depth of 12 below the ground.
    vek_inputm* layers = registry.find<vek_inputm>();
    ASSERT_NE(layers, nullptr);
    dialogs.expect_open_file(ground_file.string());
    choose(layers->method_list(2), 1);
    if (b) {
        dialogs.expect_input("Enter value of constant depth beneath the next higher surface", "12");
        choose(layers->method_list(1), 2);
    } else {
        dialogs.expect_open_file(rock_file.string());
        choose(layers->method_list(1), 1);
    }
    save_shot(QString::fromStdString("chain_" + tag + "_layers.png"));
    layers->item(vek_inputm::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_inputm>());
    if (b) {
        vek_piezom* piezo = registry.find<vek_piezom>();
        ASSERT_NE(piezo, nullptr);
        EXPECT_EQ(st->pending_action, kPendingNewDataSet);
        dialogs.expect_open_file(water_file.string());
        choose(piezo->method_list(1), 1);
        save_shot("chain_b_piezo.png");
        piezo->item(vek_piezom::kContinue)->trigger();
        settle();
        EXPECT_FALSE(registry.loaded<vek_piezom>());
    }

    // The end of the chain: the ground drawn, the data menus on.
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_NE(views->existing(ViewWindow::Pic3), nullptr);
    EXPECT_TRUE(main->item("Edit_control_parameters")->isEnabled());
    EXPECT_TRUE(main->item("Graphics_Isometry")->isEnabled());
    // Grid nodes count from 1: column 1 is Y 0, column 21 Y 40, column 41 Y 80.
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 1, 2), 10.0f);
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 41, 2), 30.0f);
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 21, 1), b ? 8.0f : 6.0f);
    save_shot(QString::fromStdString("chain_" + tag + "_ground.png"));

    // The single ellipsoid (its window is not part of this program yet).
    test::set_chain_ellipsoid(*st);

    // Saved, opened again, solved; against the project written by hand.
    const auto saved = dir / ("entered_" + tag + ".VEK");
    ASSERT_NO_FATAL_FAILURE(save_as_and_open_again(saved));
    EXPECT_EQ(st->project_title, "Chain " + tag);
    EXPECT_EQ(st->layer_count, 2);
    EXPECT_EQ(st->piezo_surface_count, b ? 1 : 0);
    EXPECT_FLOAT_EQ(st->surface_elevation(11, 41, 2), 30.0f);

    const auto by_hand = dir / ("by_hand_" + tag + ".VEK");
    {
        std::ofstream o(by_hand, std::ios::binary);
        o << "Chain " << tag << "\r\nEntered\r\nTester\r\n";
        o << " 9.81 2 " << (b ? 1 : 0) << " 0\r\n";
        o << " 0 80 0 100\r\n 41 21 2\r\n 1 0 0\r\n";
        o << "Rock\r\n 20 1 10 0 30 0\r\n 0 0 0 0 0 0 0 0\r\n";
        o << "Sand\r\n 19 1 5 0 28 0\r\n 0 0 0 0 " << (b ? "-1" : "0") << " 0 " << (b ? "-1" : "0") << " 0\r\n";
        if (b) o << " 2 12 *.GRD\r\n";
        else o << " 1 0 " << rock_file.string() << "\r\n";
        o << " 1 0 " << ground_file.string() << "\r\n";
        if (b) o << " 1 0 " << water_file.string() << "\r\n";
        o << " 0 0 *.GRD\r\n";
        const int surfaces = b ? 4 : 3;
        for (double x : {0.0, 100.0}) {
            o << " " << x << "\r\n";
            for (int k = 0; k < surfaces; ++k) o << " 0\r\n";
        }
        o << " 0\r\n 50 40 50 12 1.5 38\r\n 0 0 0 0 0 0 0 0 0\r\n 0 0 0 0\r\n 0\r\n 0\r\n 0 0 0 0\r\n 0\r\n";
    }
    const std::string fs = solved_fs(saved);
    EXPECT_EQ(fs, solved_fs(by_hand));
    EXPECT_NE(fs.find("factor_of_safety 1."), std::string::npos) << fs;
}

INSTANTIATE_TEST_SUITE_P(TwoProjects, NewProjectChain, ::testing::Values(ChainProject{false}, ChainProject{true}),
                         [](const auto& info) {
                             return info.param.constant_depth_layer ? "ConstantDepthAndWater" : "GridFiles";
                         });

}  // namespace
}  // namespace vek
