// The material and discontinuity editor without its window: the working copy,
// the strength types and greying, the piezometric surface number and pore
// pressure ratio, adding and deleting discontinuities, Continue and Cancel.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "editors/material_editor.h"
#include "model/help_topics.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/scripted_dialogs.h"
#include "shell/main_commands.h"

namespace vek {
namespace {

// Three layers and `discs` discontinuities, two piezometric surfaces.
std::unique_ptr<State> project(int layers = 3, int discs = 2) {
    auto st = std::make_unique<State>();
    st->layer_count = static_cast<std::int16_t>(layers);
    st->discontinuity_count = static_cast<std::int16_t>(discs);
    st->material_count = static_cast<std::int16_t>(layers + discs);
    st->piezo_surface_count = 2;
    st->max_materials = 50;
    st->water_unit_weight = 9.81f;
    for (int k = 1; k <= 50; ++k) st->layer_colours(k) = std::to_string(1000 + k);
    st->piezo_colours(13) = "16711680";
    for (int m = 1; m <= layers + discs; ++m) {
        st->material_names(m) = "M" + std::to_string(m);
        st->material_type(m) = kCoulomb;
        st->material_unit_weight(m) = 18.0f + static_cast<float>(m);
        st->material_cohesion(m) = 5.0f * static_cast<float>(m);
        st->material_cohesion_vertical(m) = 1.0f;
        st->material_friction_angle(m) = 30.0f;
        st->material_friction_angle_vertical(m) = 2.0f;
        st->material_bbar(m) = 0.5f;
    }
    return st;
}

struct MaterialEditorTest : ::testing::Test {
    std::unique_ptr<State> st = project();
    ScriptedDialogs dialogs;
    std::unique_ptr<MaterialEditor> ed;

    void open() {
        st->services.dialogs = &dialogs;
        ed = std::make_unique<MaterialEditor>(*st);
        ed->load();
    }
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }

    CellTableEditor& table() { return ed->table(); }
    // Types into the cell of `item`, `row` (scrolling it into view) and moves on by Tab.
    void type_into(int item, int row, const std::string& text) {
        table().go_to(item, row);
        table().edit_changed(text);
        table().key_down(TableKey::Tab);
    }
    // The cell of a visible column and row.
    std::string shown(int column, int row) { return table().cell_text((row - 1) * kMaterialColumns + column); }
};

TEST_F(MaterialEditorTest, LoadShowsTheRecordsInTheirForms) {
    st->material_pore_pressure(1) = -2;
    st->material_pore_pressure(2) = 0.25f;
    st->material_type(3) = kMaterialNotChosen;
    open();
    EXPECT_EQ(ed->text(1, kRowUnitWeight), " 19");
    EXPECT_EQ(ed->text(1, kRowPiezoSurface), " 2");
    EXPECT_EQ(ed->text(1, kRowPoreRatio), "0");
    EXPECT_EQ(ed->text(2, kRowPiezoSurface), "0");
    EXPECT_EQ(ed->text(2, kRowPoreRatio), " .25");
    EXPECT_EQ(ed->text(1, kRowBbar), " .5");
    EXPECT_EQ(ed->type(3), kCoulomb);
    EXPECT_EQ(st->material_type(3), kMaterialNotChosen);  // the project keeps it until Continue
    EXPECT_EQ(ed->heading(1), "Material  1");
    EXPECT_EQ(ed->heading(4), "Disc.  1");
    const MaterialColumnLook col1 = ed->column(1);
    EXPECT_EQ(col1.types.size(), 5u);
    EXPECT_EQ(*col1.colour, "1001");
    EXPECT_EQ(table().current_cell(), 1);
    EXPECT_EQ(table().edit_text(), "M1");
    EXPECT_TRUE(table().scroll_bar_visible());  // five materials do not fit in four columns
}

TEST_F(MaterialEditorTest, WaterAndHardLayerRules) {
    open();
    ed->choose_type(2, 4);  // Water
    EXPECT_EQ(ed->text(2, kRowName), "Water");
    EXPECT_EQ(ed->text(2, kRowUnitWeight), "9.81");
    for (int r = kRowCohesion; r <= kMaterialRows; ++r) EXPECT_EQ(ed->text(2, r), "0") << r;
    for (int r = kRowUnitWeight; r <= kMaterialRows; ++r) EXPECT_TRUE(ed->greyed(2, r)) << r;
    EXPECT_FALSE(ed->greyed(2, kRowName));
    EXPECT_EQ(*ed->column(2).colour, "16711680");
    EXPECT_EQ(ed->column(2).type_index, 4);

    ed->choose_type(3, 3);  // Hard Layer
    EXPECT_EQ(ed->text(3, kRowName), "Hard Surf.");
    EXPECT_EQ(ed->text(3, kRowFriction), " 90");
    EXPECT_EQ(ed->text(3, kRowUnitWeight), " 0");
    EXPECT_EQ(ed->text(3, kRowCoefficientD), " 0");
    ed->choose_type(3, 0);  // back to Coulomb
    EXPECT_EQ(ed->text(3, kRowFriction), " 0");
    EXPECT_EQ(ed->type(3), kCoulomb);
}

TEST_F(MaterialEditorTest, GreyingFollowsTheType) {
    open();
    struct Row {
        int type_index;
        std::vector<int> greyed;
    };
    const std::vector<Row> rows = {
        {0, {4, 6, 10, 11, 12, 13}},  // Coulomb
        {1, {10, 11, 12, 13}},        // Anisotropic
        {2, {3, 4, 5, 6}},            // Non-linear
    };
    for (const Row& r : rows) {
        ed->choose_type(1, r.type_index);
        for (int row = 1; row <= kMaterialRows; ++row) {
            const bool expected = std::find(r.greyed.begin(), r.greyed.end(), row) != r.greyed.end();
            EXPECT_EQ(ed->greyed(1, row), expected) << "type " << r.type_index << " row " << row;
        }
    }
    // A discontinuity: its unit weight is greyed, its ratio always 0 after a refresh.
    EXPECT_TRUE(ed->greyed(4, kRowUnitWeight));
    table().scroll_changed(2);
    type_into(4, kRowPoreRatio, "0.4");
    EXPECT_EQ(ed->text(4, kRowPoreRatio), "0");
    EXPECT_EQ(ed->column(3).types, std::vector<std::string>{"Coulomb"});
}

// A friction angle of 90 is a Hard Layer's: typed for another type it is reset
// by the refresh its commit brings, so that the cell shows at once what
// Continue stores (it used to show 90 until some later refresh).
TEST_F(MaterialEditorTest, FrictionAngleOfNinetyIsResetAsItIsCommitted) {
    open();
    type_into(1, kRowFriction, "90");
    EXPECT_EQ(ed->text(1, kRowFriction), " 0");
    EXPECT_EQ(shown(1, kRowFriction), " 0");
    table().refresh();
    EXPECT_EQ(ed->text(1, kRowFriction), " 0");
}

// A Coulomb material's greyed vertical cells show its cohesion and friction
// angle as soon as they are typed: what Continue stores for them. The
// vertical friction angle used to show the old value until a refresh.
TEST_F(MaterialEditorTest, ACoulombMaterialsVerticalCellsFollowAsTheyAreTyped) {
    open();
    EXPECT_EQ(shown(1, kRowFrictionVertical), shown(1, kRowFriction));
    type_into(1, kRowFriction, "25");
    EXPECT_EQ(shown(1, kRowFrictionVertical), "25");
    type_into(1, kRowCohesion, "12");
    EXPECT_EQ(shown(1, kRowCohesionVertical), "12");
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_friction_angle_vertical(1), 25.0f);
    EXPECT_EQ(st->material_cohesion_vertical(1), 12.0f);
}

TEST_F(MaterialEditorTest, PiezoSurfaceNumberAndPoreRatio) {
    st->material_pore_pressure(1) = 0.3f;
    open();
    dialogs.expect_message("Only  2 Piezo surfaces exist");
    type_into(1, kRowPiezoSurface, "3");
    EXPECT_EQ(ed->text(1, kRowPiezoSurface), "0");
    EXPECT_EQ(table().edit_text(), "0");  // the cell shows its previous value
    type_into(1, kRowPiezoSurface, "1");
    EXPECT_EQ(ed->text(1, kRowPoreRatio), "0");
    type_into(1, kRowPoreRatio, "0.25");
    EXPECT_EQ(ed->text(1, kRowPiezoSurface), "0");
    // A surface number typed and Continue at once wins over the ratio.
    table().go_to(1, kRowPiezoSurface);
    table().edit_changed("2");
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_pore_pressure(1), -2.0f);
}

TEST_F(MaterialEditorTest, ContinueStoresTheRatioAndCoulombVerticals) {
    open();
    type_into(2, kRowPoreRatio, "0.25");
    type_into(2, kRowCohesion, "12.5");
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_pore_pressure(2), 0.25f);
    EXPECT_EQ(st->material_cohesion(2), 12.5f);
    // Coulomb: the vertical values are the horizontal ones, whatever the greyed cells hold.
    EXPECT_EQ(st->material_cohesion_vertical(2), 12.5f);
    EXPECT_EQ(st->material_friction_angle_vertical(2), 30.0f);
    EXPECT_EQ(st->material_names(2), "M2");
    EXPECT_FALSE(ed->continues_chain());
}

// Values that need eight digits (12.345678, a pore pressure ratio of
// 0.123456791) show whole, and a Continue with another cell typed keeps them:
// the cells are what Continue stores.
TEST_F(MaterialEditorTest, ValuesOfEightDigitsShowWholeAndContinueKeepsThem) {
    st->material_cohesion(1) = 12.345678f;
    st->material_pore_pressure(1) = 0.123456789f;
    st->material_unit_weight(3) = 19.87654321f;
    open();
    EXPECT_EQ(shown(1, kRowCohesion), " 12.345678");
    type_into(2, kRowCohesion, "12.5");
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_cohesion(2), 12.5f);
    EXPECT_EQ(st->material_cohesion(1), 12.345678f);
    EXPECT_EQ(st->material_pore_pressure(1), 0.123456789f);
    EXPECT_EQ(st->material_unit_weight(3), 19.87654321f);
}

TEST_F(MaterialEditorTest, ContinueChecksEverySurfaceNumberAndRefusesNegativeRatios) {
    st->piezo_surface_count = 1;
    st->material_pore_pressure(4) = -2;  // a surface that no longer exists
    open();
    const float before = st->material_cohesion(1);
    type_into(1, kRowCohesion, "99");
    dialogs.expect_message("Only  1 Piezo surfaces exist");
    EXPECT_FALSE(ed->continue_clicked());
    EXPECT_EQ(st->material_cohesion(1), before);  // nothing stored
    EXPECT_EQ(table().current_item(), 4);
    EXPECT_EQ(table().cursor_field(), kRowPiezoSurface);
    table().edit_changed("1");
    table().key_down(TableKey::Tab);
    // A negative ratio: refused at the move, and at Continue when typed and not moved.
    dialogs.expect_message(kNegativeRatioMessage);
    type_into(2, kRowPoreRatio, "-0.3");
    EXPECT_EQ(ed->text(2, kRowPoreRatio), "0");
    table().go_to(2, kRowPoreRatio);
    table().edit_changed("-0.3");
    dialogs.expect_message(kNegativeRatioMessage);
    EXPECT_FALSE(ed->continue_clicked());
    table().edit_changed("0.1");
    EXPECT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_pore_pressure(4), -1.0f);
    EXPECT_EQ(st->material_pore_pressure(2), 0.1f);
    EXPECT_EQ(st->material_cohesion(1), 99.0f);
}

TEST_F(MaterialEditorTest, AddDiscontinuityInsertsAtTheCursor) {
    st = project(3, 3);
    open();
    table().go_to(5, 1);  // discontinuity 2
    ed->add_discontinuity();
    EXPECT_EQ(ed->discontinuity_count(), 4);
    EXPECT_EQ(ed->material_count(), 7);
    EXPECT_EQ(ed->text(5, kRowName), "Discontinuity Name");
    EXPECT_EQ(ed->text(5, kRowCohesion), "0");
    EXPECT_EQ(ed->text(6, kRowName), "M5");
    EXPECT_EQ(ed->text(7, kRowName), "M6");
    EXPECT_EQ(table().edit_text(), "Discontinuity Name");
    // The project has not changed yet.
    EXPECT_EQ(st->discontinuity_count, 3);
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->discontinuity_count, 4);
    EXPECT_EQ(st->material_count, 7);
    EXPECT_EQ(st->material_names(5), "Discontinuity Name");
    EXPECT_EQ(st->material_names(7), "M6");
    EXPECT_EQ(st->material_cohesion(7), 30.0f);
}

TEST_F(MaterialEditorTest, AddFromTheQuestionAtTheEmptyColumn) {
    open();
    dialogs.expect_message(kAddDiscontinuityQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    table().go_to(6, 1);
    EXPECT_EQ(ed->material_count(), 6);
    EXPECT_EQ(ed->heading(6), "Disc.  3");
    EXPECT_EQ(table().edit_text(), "Discontinuity Name");
}

TEST_F(MaterialEditorTest, AddAndDeleteOnALayerColumnOnlyTellWhy) {
    open();
    dialogs.expect_message(kAddLayerRefused).expect_message(kDeleteLayerRefused);
    table().go_to(2, 3);
    ed->add_discontinuity();
    ed->delete_discontinuity();
    EXPECT_EQ(ed->material_count(), 5);
    EXPECT_EQ(ed->discontinuity_count(), 2);
}

TEST_F(MaterialEditorTest, AddBeyondTheLimitIsRefused) {
    st = project(3, 47);
    open();
    dialogs.expect_message("Combined number of materials and discontinuities must not exceed  50.");
    table().go_to(20, 1);
    ed->add_discontinuity();
    EXPECT_EQ(ed->material_count(), 50);
    EXPECT_EQ(ed->text(20, kRowName), "M20");
}

TEST_F(MaterialEditorTest, DeleteDiscontinuities) {
    st = project(3, 3);
    open();
    table().go_to(5, 3);
    ed->delete_discontinuity();
    EXPECT_EQ(ed->material_count(), 5);
    EXPECT_EQ(ed->text(5, kRowName), "M6");
    EXPECT_EQ(table().current_item(), 5);
    // The last one: the cursor steps left onto the new last item.
    ed->delete_discontinuity();
    EXPECT_EQ(ed->material_count(), 4);
    EXPECT_EQ(table().current_item(), 4);
    // The empty column: nothing changes (no question either).
    table().suppress_question();
    table().go_to(5, 1);
    EXPECT_EQ(table().current_item(), 5);
    ed->delete_discontinuity();
    EXPECT_EQ(ed->material_count(), 4);
    EXPECT_EQ(ed->discontinuity_count(), 1);
}

TEST_F(MaterialEditorTest, CancelLeavesTheProjectAsItWas) {
    st->material_type(2) = kMaterialNotChosen;
    st->pending_action = kPendingNewDataSet;
    const auto before = std::make_unique<State>(*st);
    open();
    dialogs.expect_message(kAddDiscontinuityQuestion, MessageButtons::YesNo, MessageAnswer::Yes);
    table().go_to(6, 1);  // a discontinuity added
    table().go_to(4, 1);
    ed->delete_discontinuity();  // one deleted
    ed->choose_type(1, 4);       // layer 1 made water
    type_into(2, kRowCohesion, "77");
    ed->cancel_clicked();
    ed.reset();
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

TEST_F(MaterialEditorTest, EveryMaterialOfALargeProjectIsKeptAndReachable) {
    st = project(3, 57);  // 60 records, beyond the 50 a new project may have
    open();
    EXPECT_EQ(ed->material_count(), 60);
    table().go_to(60, kRowCohesion);
    EXPECT_EQ(table().current_item(), 60);
    table().edit_changed("7");
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_count, 60);
    EXPECT_EQ(st->material_cohesion(60), 7.0f);
    EXPECT_EQ(st->material_names(59), "M59");
}

TEST_F(MaterialEditorTest, RenumberingElsewhereIsRefusedWhileTheCopyIsHeld) {
    EXPECT_TRUE(may_change(*st, kRenumberMaterials));
    open();
    dialogs.expect_message(kMaterialCopyHeldMessage);
    EXPECT_FALSE(may_change(*st, kRenumberMaterials));
    st->pending_action = kPendingNewDataSet;
    ASSERT_TRUE(ed->continue_clicked());
    EXPECT_TRUE(ed->continues_chain());
    EXPECT_TRUE(may_change(*st, kRenumberMaterials));
}

TEST_F(MaterialEditorTest, ACopyOfAReplacedProjectIsNotWrittenBack) {
    open();
    type_into(1, kRowCohesion, "55");
    clear_data_set(*st);  // File > New (or Open) while the editor is open
    const auto fresh = std::make_unique<State>(*st);
    dialogs.expect_message(kProjectReplacedMessage);
    EXPECT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_count, fresh->material_count);
    EXPECT_EQ(st->discontinuity_count, fresh->discontinuity_count);
    for (int m = 1; m <= 5; ++m) {
        EXPECT_EQ(st->material_cohesion(m), fresh->material_cohesion(m));
        EXPECT_EQ(st->material_names(m), fresh->material_names(m));
    }
    EXPECT_FALSE(ed->continues_chain());
    EXPECT_EQ(st->material_copy_held, kFalse);
}

TEST_F(MaterialEditorTest, ContinueWaitsForARunningSolution) {
    open();
    type_into(1, kRowCohesion, "42");
    st->solution_running = kTrue;
    dialogs.expect_message(kRefusedWhileRunning);
    EXPECT_FALSE(ed->continue_clicked());
    EXPECT_EQ(st->material_cohesion(1), 5.0f);
    st->solution_running = kFalse;
    EXPECT_TRUE(ed->continue_clicked());
    EXPECT_EQ(st->material_cohesion(1), 42.0f);
}

TEST_F(MaterialEditorTest, HelpOpensTheEditorsTopic) {
    open();
    dialogs.expect_help(kTopicMaterials);
    ed->help_clicked();
}

}  // namespace
}  // namespace vek

#include "model/main_window_port.h"
#include "model/window_names.h"

namespace vek {
namespace {

// Where Continue leads is the editor's to say: in the new-project chain on to
// the layer surfaces, which ends the chain when the program has no such window.
TEST_F(MaterialEditorTest, AfterContinueTheChainGoesOnToTheLayersOrEnds) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "no layer window" : "layer window");
        RecordedMainWindow main;
        if (missing) main.missing_windows.insert(window_names::kLayerSurfaces);
        st->services.main_window = &main;
        st->pending_action = kPendingNewDataSet;
        open();
        ASSERT_TRUE(ed->continue_clicked());
        ed->go_on();
        EXPECT_EQ(main.opened_windows, std::vector<std::string>{window_names::kLayerSurfaces});
        EXPECT_EQ(st->pending_action, missing ? 0 : 2);
        st->services.main_window = nullptr;
    }
    // Outside the chain nothing follows.
    RecordedMainWindow main;
    st->services.main_window = &main;
    st->pending_action = kPendingNone;
    open();
    ASSERT_TRUE(ed->continue_clicked());
    ed->go_on();
    EXPECT_TRUE(main.opened_windows.empty());
    st->services.main_window = nullptr;
}

}  // namespace
}  // namespace vek
