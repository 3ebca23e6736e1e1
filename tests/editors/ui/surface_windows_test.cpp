// The layer surfaces, piezometric surfaces and cross-section positions windows
// driven as a user drives them: opened from the Edit menu and by the chain of a
// new project, names and positions typed into the edit box, methods chosen in
// the lists, Change, the menu items, Continue, Cancel and the close box.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "editors/section_positions.h"
#include "editors/surface_tables.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/surface_windows.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/surface_records.h"
#include "model/surface_test_project.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/ui/program_windows.h"
#include "shell/ui/vek_amain.h"
#include "support/program_fixture.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::key_click;
using test::mouse_click;
using test::settle;

class SurfaceWindows : public test::ProgramFixture {
protected:
    void SetUp() override {
        st->title_shown = 1;
        set_default_data(*st);
        st->layer_count = 3;
        st->piezo_surface_count = 0;
        st->discontinuity_count = 1;
        st->material_count = 4;
        st->layer_piezo_count = 3;
        st->surface_count = 4;
        test::set_grid(*st, test::GridSpec{3, 4, 0, 100, 0, 30});
        st->section_count = 3;
        const float xs[] = {0, 50, 100};
        const char* names[] = {"Bedrock", "Clay", "Sand", "Joint"};
        for (int s = 1; s <= 3; ++s) {
            st->section_x(s) = xs[s - 1];
            test::set_line(*st, s, 1, {{0, 2}, {30, 4}});
            test::set_line(*st, s, 2, {{0, 6}, {30, 10}});
            test::set_line(*st, s, 3, {{0, 12}, {30, 20}});
        }
        for (int m = 1; m <= 4; ++m) st->material_names(m) = names[m - 1];
        st->data_set_loaded = kTrue;
        start_program();
        install_surface_windows(*st, *main);
        main->set_data_menus_enabled(true);
        show_program(1024, 768);
    }
};

TEST_F(SurfaceWindows, LayerWindowShowsTheLayersBottomUpAndStoresWhatIsTyped) {
    vek_inputm* w = open<vek_inputm>("layersurfaces");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Assignment of Stratigraphic Layer Name and Top Surface Input Method");
    EXPECT_EQ(w->row_heading(1)->text().toStdString(), "Layer  1");
    EXPECT_EQ(w->row_heading(3)->text().toStdString(), "Ground");
    EXPECT_EQ(w->row_heading(4)->text().toStdString(), "");
    EXPECT_EQ(w->row_heading(1)->objectName().toStdString(), "Label1(1)");
    EXPECT_EQ(w->table().cell(2)->objectName().toStdString(), "Label2(2)");
    EXPECT_EQ(w->table().cell(2)->text().toStdString(), "Clay");
    // Row 1 lies lowest on the screen.
    EXPECT_GT(w->table().cell(1)->y(), w->table().cell(2)->y());
    EXPECT_EQ(w->method_list(3)->currentText().toStdString(), "Cross-section based ");
    EXPECT_EQ(w->method_list(4)->currentIndex(), -1);
    EXPECT_FALSE(w->method_list(4)->isEnabled());
    EXPECT_FALSE(w->change_button(1)->isVisible());

    QLineEdit* ed = w->table().edit_box();
    EXPECT_EQ(ed->geometry(), w->table().cell(1)->geometry());
    type(ed, "Granite (weathered)");
    key_click(ed, Qt::Key_Up);
    EXPECT_EQ(st->material_names(1), "Granite (weathered)");
    EXPECT_EQ(ed->geometry(), w->table().cell(2)->geometry());
    // Up on the ground asks to add a layer; No stays on the ground.
    mouse_click(w->table().cell(3), QPoint(4, 4));
    dialogs.expect_message("Do you wish to add a material layer?", MessageButtons::YesNo, MessageAnswer::No);
    key_click(ed, Qt::Key_Up);
    EXPECT_EQ(ed->geometry(), w->table().cell(3)->geometry());
    EXPECT_EQ(st->layer_count, 3);
    EXPECT_EQ(st->material_names(4), "Joint");
    save_shot("layers.png");
}

TEST_F(SurfaceWindows, LayerWindowMethodsChangeAndTheMenuItems) {
    vek_inputm* w = open<vek_inputm>("layersurfaces");
    ASSERT_NE(w, nullptr);
    // Constant depth on the ground is refused.
    dialogs.expect_message("Thickness cannot be specified for this surface");
    choose(w->method_list(3), 2);
    EXPECT_EQ(w->method_list(3)->currentIndex(), 0);
    // Constant depth for layer 2: the depth is asked at once and shown.
    dialogs.expect_input("Enter value of constant depth beneath the next higher surface", "2.5");
    choose(w->method_list(2), 2);
    EXPECT_EQ(st->surface_input_method(2), kInputConstantDepth);
    EXPECT_EQ(w->depth_cell(2)->text().toStdString(), " 2.5");
    EXPECT_TRUE(w->change_button(2)->isVisible());
    dialogs.expect_input("Enter value of constant depth beneath the next higher surface", "4");
    mouse_click(w->change_button(2), QPoint(5, 5));
    settle();
    EXPECT_EQ(st->surface_depth(2), 4.0f);
    EXPECT_EQ(w->depth_cell(2)->text().toStdString(), " 4");
    // A grid file chosen for layer 1: the dialog, then the file read (here a missing one).
    dialogs.expect_open_file(std::nullopt);
    choose(w->method_list(1), 1);
    EXPECT_EQ(w->file_cell(1)->text().toStdString(), "");
    choose(w->method_list(1), 0);
    // Add Layer: a new ground named "Material Name".
    w->item(vek_inputm::kAdd)->trigger();
    settle();
    EXPECT_EQ(st->layer_count, 4);
    EXPECT_EQ(w->row_heading(4)->text().toStdString(), "Ground");
    EXPECT_EQ(w->table().cell(4)->text().toStdString(), "Material Name");
    EXPECT_EQ(st->material_names(5), "Joint");
    save_shot("layers_added.png");
    // Delete it again.
    dialogs.expect_message("Are you sure you wish to delete Layer  4?", MessageButtons::YesNo, MessageAnswer::Yes);
    w->item(vek_inputm::kDelete)->trigger();
    settle();
    EXPECT_EQ(st->layer_count, 3);
    EXPECT_EQ(w->row_heading(3)->text().toStdString(), "Ground");
    dialogs.expect_help(kTopicLayerSurfaces);
    w->item(vek_inputm::kHelp)->trigger();
}

TEST_F(SurfaceWindows, TheLayersBarRunsUpwardLikeItsRows) {
    // Twelve layers: the bar shows, its top end the highest layers.
    for (int n = 4; n <= 12; ++n) ASSERT_TRUE(insert_layer(*st, n));
    vek_inputm* w = open<vek_inputm>("layersurfaces");
    ASSERT_NE(w, nullptr);
    QScrollBar* bar = w->table().scroll_bar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 12);
    EXPECT_EQ(bar->value(), 12);  // layer 1 in the lowest row: the thumb at the bottom
    EXPECT_EQ(w->row_heading(10)->text().toStdString(), "Layer  10");
    // The arrow at the top brings the next layer into the top row.
    const QRect add = test::scroll_bar_part(bar, QStyle::SC_ScrollBarAddLine);
    const QRect sub = test::scroll_bar_part(bar, QStyle::SC_ScrollBarSubLine);
    mouse_click(bar, (add.top() < sub.top() ? add : sub).center());
    settle();
    EXPECT_EQ(w->controller().first_shown(), 2);
    EXPECT_EQ(w->row_heading(10)->text().toStdString(), "Layer  11");
    EXPECT_EQ(w->row_heading(1)->text().toStdString(), "Layer  2");
    // Up from the top row scrolls on to the ground, and then stops there.
    QLineEdit* ed = w->table().edit_box();
    mouse_click(w->table().cell(10), QPoint(4, 4));
    key_click(ed, Qt::Key_Up);
    EXPECT_EQ(w->row_heading(10)->text().toStdString(), "Ground");
    EXPECT_EQ(ed->geometry(), w->table().cell(10)->geometry());
    save_shot("layers_scrolled.png");
    // Closing rebuilds: the nine layers added above have no lines yet, so the
    // three layers with lines rise above them and are lowered, each reported.
    for (const char* k : {"3", "2", "1"})
        dialogs.expect_message(std::string("Line crossing conflict has been corrected by adjusting surface  ") + k);
    registry.unload<vek_inputm>();
    settle();
}

TEST_F(SurfaceWindows, TheCloseBoxIsCancelAndRebuilds) {
    st->pending_action = kPendingNewDataSet;
    vek_inputm* w = open<vek_inputm>("layersurfaces");
    ASSERT_NE(w, nullptr);
    type(w->table().edit_box(), "Rock");
    registry.frame_of(w)->close();
    settle();
    EXPECT_FALSE(registry.loaded<vek_inputm>());
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->material_names(1), "Rock");
    EXPECT_FLOAT_EQ(st->surface_elevation(1, 4, 3), 20.0f);             // the ground rebuilt from its lines
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3).empty(), false);  // the ground's isometry drawn
}

TEST_F(SurfaceWindows, AGridFileAskedByTheFirstRefreshWaitsUntilTheWindowIsShown) {
    st->surface_input_method(2) = kInputGridFile;  // a grid file without a name
    st->surface_grd_file(2) = "";
    EXPECT_TRUE(main->click("layersurfaces"));
    // The window is on screen before anything is asked.
    ASSERT_TRUE(registry.loaded<vek_inputm>());
    EXPECT_TRUE(registry.frame_of(registry.find<vek_inputm>())->isVisible());
    EXPECT_EQ(dialogs.verify(), "");
    dialogs.expect_open_file(std::nullopt);
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_TRUE(registry.loaded<vek_inputm>());
    // Closing rebuilds: layer 2, a grid-file surface still without values, lies
    // under layer 1's line and is lowered with it.
    dialogs.expect_message("Line crossing conflict has been corrected by adjusting surface  1");
    registry.unload<vek_inputm>();
    settle();
}

// A project saved with a surface that has no grid file gives it the name
// "*.GRD": choosing the grid-file method for it asks for the file, in both windows.
TEST_F(SurfaceWindows, TheNameOfASurfaceSavedWithoutAFileIsNoFile) {
    st->surface_grd_file(1) = "*.GRD";
    vek_inputm* layers = open<vek_inputm>("layersurfaces");
    ASSERT_NE(layers, nullptr);
    dialogs.expect_open_file(std::nullopt);
    choose(layers->method_list(1), 1);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(layers->file_cell(1)->text().toStdString(), "*.GRD");
    save_shot("layer_without_file.png");
    choose(layers->method_list(1), 0);
    layers->item(vek_inputm::kCancel)->trigger();
    settle();

    vek_piezom* piezo = open<vek_piezom>("piezometric_surfaces");
    ASSERT_NE(piezo, nullptr);
    ASSERT_EQ(st->piezo_surface_count, 1);
    st->surface_grd_file(4) = "*.GRD";
    dialogs.expect_open_file(std::nullopt);
    choose(piezo->method_list(1), 1);
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(piezo->file_cell(1)->text().toStdString(), "*.GRD");
    choose(piezo->method_list(1), 0);
    piezo->item(vek_piezom::kCancel)->trigger();
    settle();
}

TEST_F(SurfaceWindows, PiezometricWindowMakesTheFirstSurfaceAndAsksToAddMore) {
    vek_piezom* w = open<vek_piezom>("piezometric_surfaces");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st->piezo_surface_count, 1);
    EXPECT_EQ(st->surface_count, 5);
    EXPECT_EQ(w->row_heading(1)->text().toStdString(), "Piezometric Surface  1");
    QLineEdit* ed = w->table().edit_box();
    EXPECT_EQ(ed->text().toStdString(), "Piezometric Surface  1");
    type(ed, "abc");  // nothing can be typed
    EXPECT_EQ(ed->text().toStdString(), "Piezometric Surface  1");
    dialogs.expect_message("Do you wish to add a piezo surface?", MessageButtons::YesNo, MessageAnswer::Yes);
    key_click(ed, Qt::Key_Return);
    EXPECT_EQ(st->piezo_surface_count, 2);
    EXPECT_EQ(w->row_heading(2)->text().toStdString(), "Piezometric Surface  2");
    dialogs.expect(DialogExpectation{.kind = DialogKind::Input,
                                     .text = "Enter value of constant depth beneath the next higher piezo surface",
                                     .exact = true,
                                     .title = "Piezo  2",
                                     .reply = "1.5"});
    choose(w->method_list(2), 2);
    EXPECT_EQ(w->depth_cell(2)->text().toStdString(), " 1.5");
    save_shot("piezometric.png");
    dialogs.expect_message("Are you sure you wish to delete Piezo  2?", MessageButtons::YesNo, MessageAnswer::Yes);
    w->item(vek_piezom::kDelete)->trigger();
    settle();
    EXPECT_EQ(st->piezo_surface_count, 1);
    EXPECT_TRUE(w->table().cell(2)->text().isEmpty());
    w->item(vek_piezom::kCancel)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_piezom>());
}

TEST_F(SurfaceWindows, SectionWindowAppendsInsertsAndChecksOnContinue) {
    vek_sections* w = open<vek_sections>("Edit_crosssection_positions");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Input cross-section locations");
    EXPECT_EQ(w->client()->findChild<QLabel*>(vek_sections::kExtent)->text().toStdString(),
              "Mesh extent, X:  0  to  100");
    EXPECT_EQ(w->table().row_heading(2)->text().toStdString(), "Section  2");
    EXPECT_EQ(w->table().cell(2)->text().toStdString(), " 50");
    QLineEdit* ed = w->table().edit_box();
    // Down to the row after the last: a blank section is appended.
    for (int i = 0; i < 3; ++i) key_click(ed, Qt::Key_Down);
    EXPECT_EQ(w->controller().count(), 4);
    EXPECT_EQ(st->section_count, 4);
    EXPECT_EQ(st->section_point_count(4, 1), 0);
    type(ed, "120");
    // A click two rows below the last section is ignored.
    mouse_click(w->table().cell(6), QPoint(4, 4));
    EXPECT_EQ(ed->geometry(), w->table().cell(4)->geometry());
    // Insert before section 2: the lines move with their sections.
    mouse_click(w->table().cell(2), QPoint(4, 4));
    w->item(vek_sections::kInsert)->trigger();
    settle();
    EXPECT_EQ(w->controller().x(5), 120.0f);
    EXPECT_EQ(st->section_point_count(2, 2), 0);
    EXPECT_EQ(st->section_point_z(3, 1, 2), 6.0f);
    save_shot("sections.png");
    type(ed, "60");
    dialogs.expect_message("Sections must increase in order.");
    w->item(vek_sections::kContinue)->trigger();
    settle();
    ed->selectAll();
    type(ed, "25");
    w->item(vek_sections::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_sections>());
    EXPECT_EQ(st->section_count, 5);
    EXPECT_EQ(st->section_x(2), 25.0f);
    EXPECT_EQ(st->section_x(5), 120.0f);
}

TEST_F(SurfaceWindows, TheChainOfANewProjectGoesFromLayersToPiezometricSurfacesToSections) {
    st->piezo_surface_count = 1;
    st->layer_piezo_count = 4;
    st->surface_count = 5;
    allocate_grid_arrays(*st);
    st->pending_action = kPendingNewDataSet;
    EXPECT_TRUE(main->show_data_window(window_names::kLayerSurfaces));
    settle();
    registry.find<vek_inputm>()->item(vek_inputm::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_inputm>());
    ASSERT_TRUE(registry.loaded<vek_piezom>());
    registry.find<vek_piezom>()->item(vek_piezom::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_piezom>());
    ASSERT_TRUE(registry.loaded<vek_sections>());
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    save_shot("chain_sections.png");
    // No cross-section editor in this program yet: Continue ends the chain with the model drawn.
    registry.find<vek_sections>()->item(vek_sections::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<vek_sections>());
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(st->view_code, kViewIsometry);
}

}  // namespace
}  // namespace vek
