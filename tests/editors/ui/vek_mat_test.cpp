// The material and discontinuity editor driven as a user drives it: opened from
// the Edit menu, values typed into the edit box, types chosen in the lists,
// discontinuities added and deleted, Continue, Cancel and the close box.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <memory>

#include <gtest/gtest.h>

#include "editors/material_editor.h"
#include "editors/ui/cell_table.h"
#include "editors/ui/vek_mat.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "params/ui/param_windows.h"
#include "platform/numtext.h"
#include "platform/scripted_dialogs.h"
#include "platform/ui/window_registry.h"
#include "render/ui/program_views.h"
#include "shell/ui/editor_windows.h"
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

// Five layers of the five strength types and `discs` discontinuities.
void fill_project(State& st, int layers, int discs) {
    st.layer_count = static_cast<std::int16_t>(layers);
    st.discontinuity_count = static_cast<std::int16_t>(discs);
    st.material_count = static_cast<std::int16_t>(layers + discs);
    st.piezo_surface_count = 2;
    st.max_materials = 50;
    st.water_unit_weight = 9.81f;
    const char* colours[] = {"8421504", "4210816", "32896", "12615808", "8454143"};
    for (int k = 1; k <= 50; ++k) st.layer_colours(k) = colours[(k - 1) % 5];
    st.piezo_colours(13) = "16711680";
    const char* names[] = {"Sandstone", "Clay", "Marl", "Bedrock", "Lake"};
    for (int m = 1; m <= layers + discs; ++m) {
        const bool layer = m <= layers;
        st.material_names(m) = layer && m <= 5 ? names[m - 1] : "Joint " + std::to_string(m);
        st.material_type(m) = static_cast<std::int16_t>(layer ? (m - 1) % 5 + 1 : 1);
        st.material_unit_weight(m) = 20;
        st.material_cohesion(m) = 10;
        st.material_cohesion_vertical(m) = 12;
        st.material_friction_angle(m) = 32;
        st.material_friction_angle_vertical(m) = 28;
        st.material_coefficient_a(m) = 0.5f;
        st.material_coefficient_b(m) = 0.7f;
        st.material_uniaxial_strength(m) = 1500;
        st.material_coefficient_d(m) = 1;
        st.material_bbar(m) = 0.2f;
    }
    st.material_pore_pressure(1) = -1;
    st.material_pore_pressure(2) = 0.3f;
    st.data_set_loaded = kTrue;
}

class VekMat : public test::ProgramFixture {
protected:
    void SetUp() override {
        st->title_shown = 1;
        fill_project(*st, 5, 2);
        start_program();
        install_editor_windows(*st, *main);
        main->set_data_menus_enabled(true);
        show_program(1024, 768);
    }

    VEK_MAT* open() {
        EXPECT_TRUE(main->click("Edit_material_properties"));
        settle();
        return registry.find<VEK_MAT>();
    }
    QLineEdit* ed() { return mat->table().edit_box(); }
    void type(const QString& text) {
        for (QChar c : text) key_click(ed(), 0, QString(c));
    }
    void press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) key_click(ed(), key);
    }
    // A click on the cell of visible column `column` and row `row`.
    void click_cell(int column, int row) { mouse_click(mat->table().cell(row, column), QPoint(4, 4)); }
    void choose(int column, int index) {
        QComboBox* c = mat->type_list(column);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    QString cell(int column, int row) { return mat->table().cell(row, column)->text(); }

    VEK_MAT* mat = nullptr;
};

TEST_F(VekMat, OpensFromTheEditMenuAtTheTopLeftWithItsLayout) {
    st->pending_action = kPendingNewDataSet;  // a chain left behind by a Cancel elsewhere
    mat = open();
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(st->pending_action, kPendingNone);
    EXPECT_EQ(mat->windowTitle().toStdString(), "Material / Discontinuity Editor");
    QWidget* frame = registry.frame_of(mat);
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(frame), nullptr);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // The grid: cell k of row i and column j at (L + (j - 1) W, T + (i - 1) H).
    CellTable& t = mat->table();
    const QRect c0 = t.cell_template()->geometry();
    for (int i : {1, 7, 13})
        for (int j : {1, 4})
            EXPECT_EQ(t.cell(i, j)->geometry(), QRect(c0.left() + (j - 1) * c0.width(),
                                                      c0.top() + (i - 1) * c0.height(), c0.width(), c0.height()));
    EXPECT_EQ(t.cell(2, 2)->objectName().toStdString(), "Label1(6)");
    EXPECT_EQ(t.row_heading(7)->text().toStdString(), "Piezo Surface Number:");
    EXPECT_EQ(t.column_heading(1)->text().toStdString(), "Material  1");
    // Headings, swatches and lists over their columns.
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(t.column_heading(j)->geometry().center().x(), t.cell(1, j)->geometry().center().x()) << j;
        EXPECT_EQ(mat->swatch(j)->geometry().center().x(), t.cell(1, j)->geometry().center().x()) << j;
        EXPECT_EQ(mat->type_list(j)->geometry().left(), t.cell(1, j)->geometry().left()) << j;
    }
    QScrollBar* bar = t.scroll_bar();
    EXPECT_EQ(bar->objectName().toStdString(), "HScroll1");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().top(), c0.top() + 13 * c0.height());
    EXPECT_EQ(bar->geometry().width(), 4 * c0.width());
    EXPECT_EQ(bar->maximum(), 47);
    // The edit box on cell 1 with its text selected.
    EXPECT_EQ(ed()->geometry(), t.cell(1)->geometry());
    EXPECT_EQ(ed()->selectedText().toStdString(), "Sandstone");
    for (const char* name : {VEK_MAT::kContinue, VEK_MAT::kAdd, VEK_MAT::kDelete, VEK_MAT::kCancel, VEK_MAT::kHelp})
        EXPECT_NE(mat->item(name), nullptr) << name;
    EXPECT_EQ(mat->item(VEK_MAT::kAdd)->text().toStdString(), "&Add Discontinuity");
    save_shot("vek_mat_five_types.png");
}

TEST_F(VekMat, TypesChosenGreyCellsAndValuesTypedAreStoredOnContinue) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    // Layer 1 Coulomb: its vertical rows are greyed.
    EXPECT_EQ(mat->table().cell_text_colour(4 * 3 + 1), kCellGreyedTextColour);  // row 4
    EXPECT_EQ(mat->table().cell_text_colour(4 * 2 + 1), kCellTextColour);        // row 3
    // Layer 4 is a hard layer: all but the name greyed, friction 90.
    EXPECT_EQ(cell(4, 1).toStdString(), "Hard Surf.");
    EXPECT_EQ(cell(4, 5).toStdString(), " 90");
    // Cohesion of layer 2 typed, moved with the arrow keys.
    click_cell(2, 3);
    type("15.5");
    EXPECT_EQ(cell(2, 3).toStdString(), "15.5");
    press(Qt::Key_Down);
    // Layer 1 made Water through its list.
    choose(1, 4);
    EXPECT_EQ(cell(1, 1).toStdString(), "Water");
    EXPECT_EQ(cell(1, 2).toStdString(), "9.81");
    EXPECT_EQ(mat->table().cell_text_colour(4 * 1 + 1), kCellGreyedTextColour);
    EXPECT_EQ(mat->swatch(1)->palette().color(QPalette::Window), QColor(0, 0, 255));
    // Typing into a greyed cell changes the edit box only.
    click_cell(1, 3);
    type("44");
    EXPECT_EQ(ed()->text().toStdString(), "44");
    EXPECT_EQ(cell(1, 3).toStdString(), "0");
    // The name row takes any text, the number rows are filtered: what would
    // make no number is refused, each character with a message naming it.
    click_cell(3, 1);
    type("Marl (wet) 2%");
    click_cell(2, 5);  // layer 2 is anisotropic: its friction angle applies
    for (const char* refused : {"\"a\" cannot be typed", "\".\" cannot be typed", "\"-\" cannot be typed"})
        dialogs.expect_message(refused);
    type("2a9.5.1-");
    EXPECT_EQ(dialogs.verify(), "");
    EXPECT_EQ(ed()->text().toStdString(), "29.51");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(st->material_cohesion(2), 15.5f);
    EXPECT_EQ(st->material_type(1), kWater);
    EXPECT_EQ(st->material_names(1), "Water");
    EXPECT_EQ(st->material_unit_weight(1), 9.81f);
    EXPECT_EQ(st->material_names(3), "Marl (wet) 2%");
    EXPECT_EQ(st->material_friction_angle(2), 29.51f);
    EXPECT_EQ(st->material_copy_held, kFalse);
}

TEST_F(VekMat, ContinueRefusedWithEachMessageStaysOpen) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    // A surface number beyond the two surfaces, typed and Continue at once.
    click_cell(3, 7);
    type("3");
    dialogs.expect_message("Only  2 Piezo surfaces exist");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_TRUE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(mat->editor().table().current_item(), 3);
    type("2");
    // A negative ratio.
    click_cell(2, 8);
    type("-.5");
    dialogs.expect_message(kNegativeRatioMessage);
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_TRUE(registry.loaded<VEK_MAT>());
    type(".5");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(st->material_pore_pressure(3), -2.0f);
    EXPECT_EQ(st->material_pore_pressure(2), 0.5f);
}

// A value no material can have is refused as it is typed, with a message
// naming the row and the material, and the cell keeps its value; a value on
// the bound is taken. At Continue such a value (typed and Continue at once)
// is refused the same way and nothing is stored.
TEST_F(VekMat, ValuesNoMaterialCanHaveAreRefusedWhereTyped) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    const struct {
        int column, row;
        const char* typed;
        const char* refused;  // nullptr: taken
    } cases[] = {
        {1, 5, "90.01", "The Friction Angle of Material  1 must be 0 to 90 degrees."},
        {1, 5, "-0.01", "The Friction Angle of Material  1 must be 0 to 90 degrees."},
        {1, 5, "89.99", nullptr},
        {1, 5, "0", nullptr},
        {2, 6, "135", "The Fi Angle, Vertical of Material  2 must be 0 to 90 degrees."},
        {2, 6, "0.5", nullptr},
        {2, 3, "-0.01", "The Cohesion of Material  2 must be 0 or more."},
        {2, 4, "-3", "The Cohesion, Vertical of Material  2 must be 0 or more."},
        {2, 4, "0", nullptr},
        {1, 2, "-0.01", "The Unit Weight of Material  1 must be 0 or more."},
        {1, 2, "0", nullptr},
        {2, 8, "1.01", "The Pore Pressure Ratio of Material  2 must be 0 to 1."},
        {2, 8, "1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in row " + std::to_string(c.row));
        click_cell(c.column, c.row);
        const QString before = cell(c.column, c.row);
        ed()->selectAll();
        type(c.typed);
        if (c.refused) dialogs.expect(DialogExpectation{.text = c.refused, .exact = true});
        press(Qt::Key_Down);
        settle();
        EXPECT_EQ(dialogs.verify(), "");
        EXPECT_EQ(cell(c.column, c.row), c.refused ? before : QString(c.typed));
    }
    // 225, a slip for 22.5, typed and Continue at once.
    click_cell(2, 5);
    ed()->selectAll();
    type("225");
    dialogs.expect(
        DialogExpectation{.text = "The Friction Angle of Material  2 must be 0 to 90 degrees.", .exact = true});
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_EQ(dialogs.verify(), "");
    ASSERT_TRUE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(st->material_friction_angle(2), 32.0f);
    EXPECT_EQ(st->material_friction_angle(1), 32.0f);
    ed()->selectAll();
    type("22.5");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_FALSE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(st->material_friction_angle(2), 22.5f);
    EXPECT_EQ(st->material_friction_angle(1), 0.0f);
    EXPECT_EQ(st->material_friction_angle_vertical(2), 0.5f);
    EXPECT_EQ(st->material_cohesion_vertical(2), 0.0f);
    EXPECT_EQ(st->material_unit_weight(1), 0.0f);
    EXPECT_EQ(st->material_pore_pressure(2), 1.0f);
}

TEST_F(VekMat, CancelAndTheCloseBoxLeaveTheProjectAsItWas) {
    const auto before = std::make_unique<State>(*st);
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Cancel");
        st->pending_action = kPendingNewDataSet;
        mat = open();
        ASSERT_NE(mat, nullptr);
        // Add at the empty column after the last item (through the question), delete one, change types.
        dialogs.expect_message(kAddDiscontinuityQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
        mat->table().scroll_bar()->setValue(5);  // items 5..8: the empty column is 8
        click_cell(4, 1);
        type("Fault");
        click_cell(2, 3);
        mat->item(VEK_MAT::kDelete)->trigger();
        choose(1, 1);
        type("1");
        st->pending_action = kPendingNewDataSet;
        if (close_box) registry.frame_of(mat)->close();
        else mat->item(VEK_MAT::kCancel)->trigger();
        settle();
        EXPECT_FALSE(registry.loaded<VEK_MAT>());
        EXPECT_EQ(st->pending_action, kPendingNone);
        EXPECT_EQ(st->material_count, before->material_count);
        EXPECT_EQ(st->discontinuity_count, before->discontinuity_count);
        for (int m = 1; m <= 10; ++m) {
            EXPECT_EQ(st->material_type(m), before->material_type(m)) << m;
            EXPECT_EQ(st->material_names(m), before->material_names(m)) << m;
            EXPECT_EQ(st->material_cohesion(m), before->material_cohesion(m)) << m;
        }
        EXPECT_EQ(st->material_copy_held, kFalse);
    }
}

TEST_F(VekMat, DiscontinuitiesAddedAndDeletedFromTheMenu) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    // On a layer column both items only tell why.
    dialogs.expect_message(kAddLayerRefused).expect_message(kDeleteLayerRefused);
    mat->item(VEK_MAT::kAdd)->trigger();
    mat->item(VEK_MAT::kDelete)->trigger();
    // To discontinuity 1 (item 6) with the arrow keys: the view scrolls.
    press(Qt::Key_Right, 5);
    EXPECT_EQ(mat->editor().table().current_item(), 6);
    EXPECT_EQ(mat->table().scroll_bar()->value(), 3);
    EXPECT_EQ(cell(3, 1).toStdString(), "Water");  // layer 5
    save_shot("vek_mat_water_and_discontinuity.png");
    mat->item(VEK_MAT::kAdd)->trigger();
    settle();
    EXPECT_EQ(mat->editor().material_count(), 8);
    EXPECT_EQ(ed()->text().toStdString(), "Discontinuity Name");
    EXPECT_EQ(mat->table().column_heading(4)->text().toStdString(), "Disc.  1");
    EXPECT_EQ(mat->type_list(4)->count(), 1);  // a discontinuity is Coulomb only
    type("Bedding");
    press(Qt::Key_Right);
    EXPECT_EQ(cell(4, 1).toStdString(), "Joint 6");
    mat->item(VEK_MAT::kDelete)->trigger();  // Joint 6 goes
    EXPECT_EQ(mat->editor().material_count(), 7);
    EXPECT_EQ(cell(4, 1).toStdString(), "Joint 7");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_EQ(st->discontinuity_count, 2);
    EXPECT_EQ(st->material_names(6), "Bedding");
    EXPECT_EQ(st->material_names(7), "Joint 7");
}

TEST_F(VekMat, FiftyMaterialsScrolledThrough) {
    fill_project(*st, 5, 45);
    mat = open();
    ASSERT_NE(mat, nullptr);
    QScrollBar* bar = mat->table().scroll_bar();
    // The thumb dragged to the far end: items 47..50.
    bar->setSliderDown(true);
    bar->setValue(47);
    bar->setSliderDown(false);
    settle();
    EXPECT_EQ(mat->editor().table().first_item(), 47);
    EXPECT_EQ(mat->table().column_heading(4)->text().toStdString(), "Disc.  45");
    click_cell(4, 3);
    type("3");
    press(Qt::Key_Right);  // no further than item 50, and no question
    EXPECT_EQ(mat->editor().table().current_item(), 50);
    // Back to the start with the arrow keys, one item at a time.
    press(Qt::Key_Left, 60);
    EXPECT_EQ(mat->editor().table().first_item(), 1);
    EXPECT_EQ(mat->table().column_heading(1)->text().toStdString(), "Material  1");
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_EQ(st->material_cohesion(50), 3.0f);
    EXPECT_EQ(st->material_count, 50);
}

TEST_F(VekMat, FileNewWhileOpenEndsNoChainAndWritesNothingBack) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    click_cell(1, 3);
    type("66");
    dialogs.expect_message("Do you want to save changes", MessageAnswer::No);
    ASSERT_TRUE(main->click("file_new"));
    settle();
    // The new project's chain starts with the control parameters.
    EXPECT_TRUE(registry.loaded<vek_control>());
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    const auto fresh = std::make_unique<State>(*st);
    if (registry.loaded<VEK_MAT>()) {
        // Kept open as the window loaded last: its Continue stores nothing.
        dialogs.expect_message(kProjectReplacedMessage);
        mat->item(VEK_MAT::kContinue)->trigger();
        settle();
    }
    EXPECT_FALSE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(st->material_count, fresh->material_count);
    EXPECT_EQ(st->material_cohesion(1), fresh->material_cohesion(1));
    EXPECT_EQ(st->material_names(1), fresh->material_names(1));
}

TEST_F(VekMat, ClosedByTheProgramKeepsTheChain) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    st->pending_action = kPendingNewDataSet;
    main->unload_other_windows(false);
    settle();
    EXPECT_FALSE(registry.loaded<VEK_MAT>());
    EXPECT_EQ(st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(st->material_copy_held, kFalse);
}

TEST_F(VekMat, OpenedTwiceIsOneWindowAndRenumberingElsewhereIsRefused) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(open(), mat);
    dialogs.expect_message(kMaterialCopyHeldMessage);
    EXPECT_FALSE(may_change(*st, kRenumberMaterials));
    dialogs.expect_help(kTopicMaterials);
    mat->item(VEK_MAT::kHelp)->trigger();
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// What a cell shows is what is stored: a cohesion typed with an exponent shows
// as the value kept, in the cohesion cell and in the greyed vertical cohesion
// of a Coulomb material, which stores it too.
TEST_F(VekMat, CellsShowWhatIsStored) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    ASSERT_EQ(st->material_type(1), kCoulomb);  // Coulomb
    EXPECT_EQ(cell(1, 4), cell(1, 3)) << "the greyed vertical cohesion shows what is stored";
    click_cell(1, 3);
    ed()->selectAll();
    type("2.5E-1");
    press(Qt::Key_Down);
    settle();
    const QString stored = QStringLiteral(" .25");  // 0.25 with its sign's place blank
    EXPECT_EQ(cell(1, 3), stored);
    EXPECT_EQ(cell(1, 4), stored);
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_EQ(st->material_cohesion(1), 0.25f);
    EXPECT_EQ(st->material_cohesion_vertical(1), 0.25f);
}

// A number beyond what a cell keeps, typed into a material's unit weight and
// left with Down, never reaches the project as another value: Continue is
// refused naming it, and the unit weight stays as it was until a number that
// can be kept is typed.
TEST_F(VekMat, AUnitWeightBeyondWhatIsKeptNeverReachesTheProject) {
    mat = open();
    ASSERT_NE(mat, nullptr);
    click_cell(2, kRowUnitWeight);
    type("1e39");
    dialogs.expect_message("too large");
    press(Qt::Key_Down);
    mat->item(VEK_MAT::kContinue)->trigger();
    settle();
    EXPECT_EQ(st->material_unit_weight(2), 20.0f);
    if (registry.loaded<VEK_MAT>()) {
        mat->item(VEK_MAT::kCancel)->trigger();
        settle();
    }
    EXPECT_EQ(st->material_unit_weight(2), 20.0f);
    EXPECT_EQ(dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
