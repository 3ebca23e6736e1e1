// The external forces, wedge planes, discontinuity field and rotation angle
// windows driven as a user drives them: opened from their menu items, values
// typed into the edit box with the keys, the menu items, Continue and OK.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/surface_test_project.h"
#include "model/window_names.h"
#include "params/discontinuity_field.h"
#include "params/rotation_angle.h"
#include "params/row_tables.h"
#include "params/ui/surface_param_windows.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/ui/vek_amain.h"
#include "support/program_fixture.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;

// Drives the external forces, wedge, discontinuity field and rotation angle windows the way a user
// would. The fixture sets up a small loaded project: one layer, two surfaces, and a 3 by 11 grid
// over X 0..20 and Y 0..100 with surface 1 flat at 30. It then installs the windows and enables
// the data menus, so each test can open its window from a menu item. Each test types into the
// moving edit box, triggers Continue or OK, and checks what reached the project state.
class SurfaceParamWindows : public test::ProgramFixture {
protected:
    void SetUp() override {
        st->title_shown = 1;
        set_default_data(*st);
        st->layer_count = 1;
        st->discontinuity_count = 1;
        st->material_count = 2;
        st->layer_piezo_count = 1;
        st->surface_count = 2;
        // 3 rows over X 0..20 and 11 columns over Y 0..100, so nodes are 10 apart both ways.
        test::set_grid(*st, test::GridSpec{3, 11, 0, 20, 0, 100});
        // Grid indices start at 1; every node of surface 1 is set to 30.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 11; ++j) st->surface_elevation(i, j, 1) = 30;
        st->data_set_loaded = kTrue;
        start_program(false);
        // The windows are installed before the data menus are enabled, so the menu items the tests
        // click are enabled.
        install_surface_param_windows(*st, *main);
        main->set_data_menus_enabled(true);
        show_program(1024, 768);
    }

    // Fails the test if the item is disabled and returns nullptr when clicking loaded no window of
    // type W.
    template <class W>
    W* open(const char* item) {
        EXPECT_TRUE(main->item(item)->isEnabled()) << item;
        EXPECT_TRUE(main->click(item));
        settle();
        return registry.find<W>();
    }
    // Types each value and Tab after it.
    static void type_row(QLineEdit* ed, std::initializer_list<const char*> values) {
        for (const char* v : values) {
            type(ed, v);
            key_click(ed, Qt::Key_Tab);
        }
    }
};

TEST_F(SurfaceParamWindows, ExternalForcesAreTypedAddedAndStored) {
    vek_ext* w = open<vek_ext>("extforces");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "List of external forces");
    CellTable& t = w->table();
    EXPECT_EQ(t.column_heading(1)->text().toStdString(), "Horiz. Comp.: *");
    EXPECT_EQ(t.row_heading(1)->text().toStdString(), "Force  1");
    EXPECT_EQ(t.cell(1)->text().toStdString(), " 0");
    QLineEdit* ed = t.edit_box();
    EXPECT_EQ(ed->geometry(), t.cell(1)->geometry());
    // Five cells per force; the Tab after the fifth appends force 2.
    type_row(ed, {"100", "-50", "5", "60", "32"});
    EXPECT_EQ(t.row_heading(2)->text().toStdString(), "Force  2");
    type_row(ed, {"7", "8", "1", "2", "3"});
    // Up goes from force 3's first cell back to force 2's, and the 9 replaces the 7 typed there.
    key_click(ed, Qt::Key_Up);
    type(ed, "9");
    // Add puts the blank force in at row 2, so the typed row moves to row 3 and cell 2*5+1 = 11
    // holds the 9.
    w->item(vek_ext::kAdd)->trigger();  // commits the 9 first, a blank force 2
    settle();
    EXPECT_EQ(t.cell(2 * 5 + 1)->text().toStdString(), " 9");
    EXPECT_EQ(t.cell(5 + 1)->text().toStdString(), " 0");
    save_shot(main.get(), "forces.png");
    w->item(vek_ext::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_ext>());
    // The blank force Add put in and the one the last Tab appended were never
    // typed into: no forces.
    EXPECT_EQ(st->external_force_count, 2);
    EXPECT_EQ(st->external_force_horizontal_component(1), 100.0f);
    EXPECT_EQ(st->external_force_horizontal_component(2), 9.0f);
    EXPECT_EQ(st->external_force_vertical_component(2), 8.0f);
    EXPECT_EQ(st->external_force_point_z(1), 32.0f);
    EXPECT_EQ(st->largest_force, 100.0f);
}

TEST_F(SurfaceParamWindows, AWedgeTypedInTheWindowIsBuiltAndTheSolveMenuOffersIt) {
    // Turned off first so the check below shows that building the wedge is what enables Single
    // Trial.
    main->set_solve_menu_enabled(false);
    vek_wedg* w = open<vek_wedg>("Edit_Sliding_surface_wedge");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Multi-Planar Wedge Surface");
    EXPECT_EQ(w->table().column_heading(6)->text().toStdString(), "Disc. Code:");
    QLineEdit* ed = w->table().edit_box();
    // Six cells per plane; the third row appended by the last Tab is removed by Delete.
    type_row(ed, {"0", "50", "10", "45", "0", "1"});
    type_row(ed, {"0", "0", "5", "0", "0", "0"});
    EXPECT_EQ(w->table().row_heading(3)->text().toStdString(), "Plane  3");
    w->item(vek_wedg::kDelete)->trigger();
    settle();
    EXPECT_EQ(w->table().row_heading(3)->text().toStdString(), "");
    save_shot(main.get(), "wedge.png");
    w->item(vek_wedg::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_wedg>());
    EXPECT_EQ(st->plane_count, 2);
    EXPECT_EQ(st->surface_type, kSurfaceWedge);
    // The wedge is written into the last surface; node (2,6) lies at X 10, Y 50.
    EXPECT_NEAR(st->surface_elevation(2, 6, st->surface_count), 10.0f, 0.002);
    EXPECT_EQ(st->surface_elevation(2, 5, st->surface_count), 5.0f);
    EXPECT_TRUE(main->item("Solve_single_trial")->isEnabled());
    EXPECT_TRUE(main->item("Rotation_angle")->isEnabled());
    EXPECT_FALSE(main->item("gridsearchsolv")->isEnabled());
    save_shot(main.get(), "wedge_built.png");
}

TEST_F(SurfaceParamWindows, TheDiscontinuityFieldIsSetFromItsFourCells) {
    // Opened by window name, not from a menu item.
    ASSERT_TRUE(main->show_data_window(window_names::kDiscontinuityField));
    settle();
    vek_Field* w = registry.find<vek_Field>();
    ASSERT_NE(w, nullptr);
    QLineEdit* ed = w->table().edit_box();
    // Down moves through the field's four cells one by one and leaves the edit box on cell 4.
    for (const char* v : {"0", "20", "0", "60"}) {
        type(ed, v);
        key_click(ed, Qt::Key_Down);
    }
    EXPECT_EQ(ed->geometry(), w->table().cell(4)->geometry());
    save_shot(main.get(), "field.png");
    dialogs.expect_message(kFieldDefinedMessage);
    w->item(vek_Field::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_Field>());
    // Rows at X 10 and 20, columns at Y 10..50: ten nodes.
    int in = 0;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 11; ++j) in += st->col_discontinuity(i, j);
    EXPECT_EQ(in, 10);
}

TEST_F(SurfaceParamWindows, TheRotationAngleIsLimitedSpunAndStored) {
    vek_rotation* w = open<vek_rotation>("Rotation_angle");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Rotation Angle");
    QLineEdit* text = w->text_box();
    EXPECT_EQ(text->text().toStdString(), " 0");
    text->setFocus();
    text->selectAll();
    // 25 is above the limit; Return clamps it to 20, and the spin value holds ten times the angle
    // (200).
    type(text, "25");
    key_click(text, Qt::Key_Return);
    settle();
    EXPECT_EQ(text->text().toStdString(), "20");
    EXPECT_EQ(w->controller().spin_value(), 200);
    EXPECT_EQ(w->controller().shown_angle(), 20);
    QScrollBar* spin = w->spin();
    // Sub-line is the upper arrow; at the limit of 20 it changes nothing, while the add-line arrow
    // below lowers the angle by one to 19.
    mouse_click(spin, test::scroll_bar_part(spin, QStyle::SC_ScrollBarSubLine).center());
    EXPECT_EQ(text->text().toStdString(), "20") << "at 20 the upper arrow changes nothing";
    mouse_click(spin, test::scroll_bar_part(spin, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(text->text().toStdString(), "19");
    save_shot(w, "rotation.png");
    // OK is found by its object name; clicking it closes the window and stores the angle shown.
    mouse_click(registry.find<vek_rotation>()->findChild<QWidget*>(vek_rotation::kOk), QPoint(5, 5));
    settle();
    EXPECT_FALSE(registry.loaded<vek_rotation>());
    EXPECT_EQ(st->rotation_angle, 19.0f);
}

}  // namespace
}  // namespace vek
