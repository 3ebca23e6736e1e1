// The control parameters, driven as their window drives them: cells typed,
// the 2-D / 3-D switch, Continue's checks in order, what is stored.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/project_revision.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/control_parameters.h"
#include "platform/clock.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"
#include "shell/report_text.h"

namespace vek {
namespace {

struct Fixture {
    std::unique_ptr<State> st = std::make_unique<State>();
    ScriptedDialogs dialogs;
    RecordedViews views;
    RecordedMainWindow main;
    FixedClock clock{Date{2026, 12, 14}};

    explicit Fixture(std::int16_t pending = 2) {
        set_default_data(*st);
        st->pending_action = pending;
        st->services.dialogs = &dialogs;
        st->services.views = &views;
        st->services.main_window = &main;
        st->services.clock = &clock;
        views.canvases_enabled = false;
    }
    ~Fixture() { st->services = Services{}; }
};

// Types `text` into cell k as a user does: a click on the cell, the text.
void type(ControlParameters& c, int k, const std::string& text) {
    c.table().click_cell(k);
    c.table().edit_changed(text);
}

TEST(ControlParameters, LoadsTheProjectIntoTheCells) {
    Fixture f;
    f.st->project_title = "Dam";
    f.st->water_unit_weight = 62.4f;
    f.st->earthquake_acceleration = 0.15f;
    ControlParameters c(*f.st);
    c.load();
    EXPECT_EQ(c.text(kCellProject), "Dam");
    EXPECT_EQ(c.text(kCellDate), "12/14/2026");
    EXPECT_EQ(c.text(kCellEarthquake), "0.15");
    EXPECT_EQ(c.text(kCellRows), "50");
    EXPECT_EQ(c.text(kCellXmax), "100");
    EXPECT_EQ(c.unit_index(), 1);
    EXPECT_EQ(c.switch_caption(), "Change to 2D");
    EXPECT_FALSE(c.two_dimensional_note());
    EXPECT_EQ(c.table().current_cell(), 1);
    EXPECT_EQ(c.table().edit_text(), "Dam");
    // Continue with item 0 chosen stores 9.81.
    c.choose_unit(0);
    EXPECT_TRUE(c.continue_clicked());
    EXPECT_EQ(f.st->water_unit_weight, 9.81f);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// Each check with the values that make it fail (or pass), in the order the
// checks run: the first failing check's message is shown and nothing is stored.
TEST(ControlParameters, ContinueChecksInOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> cells;
        const char* message;  // nullptr: stored
    };
    // A number cell emptied, or its number left unfinished, is refused where
    // it is left (here at Continue), and nothing is stored: the cell keeps its
    // value (it used to be read as 0).
    static const std::string emptied_rows = std::string(kEmptyNumberRefused) + "50";
    static const std::string emptied_acceleration = std::string(kEmptyNumberRefused) + "0";
    static const std::string minus_alone = text_refused_message(CharRule::Numeric, "-");
    static const std::string point_alone = text_refused_message(CharRule::Numeric, ".");
    const std::vector<Case> cases = {
        {"rows > 1, xmax = xmin", {{kCellXmax, "0"}}, "Min. X must be smaller than Max. X."},
        {"one row, xmax = xmin", {{kCellRows, "1"}, {kCellXmax, "0"}}, nullptr},
        {"ymax < ymin", {{kCellYmax, "-5"}}, "Min. Y must be smaller than Max. Y."},
        {"0 rows", {{kCellRows, "0"}}, "Can't have less than 1 row."},
        {"empty rows", {{kCellRows, ""}}, emptied_rows.c_str()},
        {"rows rounding to 0", {{kCellRows, "0.4"}}, "Can't have less than 1 row."},
        // (a grid of 3000 x 3000 is accepted too, but would take a gigabyte here)
        {"3000 rows", {{kCellRows, "3000"}, {kCellColumns, "1"}}, nullptr},
        {"3000 columns", {{kCellRows, "1"}, {kCellColumns, "3000"}}, nullptr},
        {"3001 rows", {{kCellRows, "3001"}}, "Can't have more than 3000 rows."},
        {"3001 columns", {{kCellColumns, "3001"}}, "Can't have more than 3000 columns."},
        {"30 layers, 21 piezos",
         {{kCellLayers, "30"}, {kCellPiezos, "21"}},
         "Combined number of materials and piezo surfaces must not exceed  50."},
        {"30 layers, 21 discontinuities",
         {{kCellLayers, "30"}, {kCellDiscontinuities, "21"}},
         "Combined number of materials and discontinuities must not exceed  50."},
        {"51 layers, -1 piezos",
         {{kCellLayers, "51"}, {kCellPiezos, "-1"}, {kCellDiscontinuities, "-1"}},
         "Can't have more than  50 material layers."},
        {"0 layers", {{kCellLayers, "0"}}, "Must have at least one material layer."},
        {"0 columns", {{kCellColumns, "0"}}, "Can't have less than 1 column."},
        {"negative columns", {{kCellColumns, "-7"}}, "Can't have less than 1 column."},
        {"columns rounding to 0", {{kCellColumns, "0.5"}}, "Can't have less than 1 column."},
        {"columns beyond 2 bytes", {{kCellColumns, "-99999"}}, "Can't have less than 1 column."},
        {"negative piezos", {{kCellPiezos, "-1"}}, "Can't have less than 0 piezo surfaces."},
        {"negative discontinuities", {{kCellDiscontinuities, "-2"}}, "Can't have less than 0 discontinuities."},
        {"piezos rounding to 0", {{kCellPiezos, "-0.4"}}, nullptr},
        {"acceleration beyond a float",
         {{kCellEarthquake, "1000000000000000000000000000000000000000"}},
         "Hor. Earthqake Acceleration: the number is too large."},
        {"base beyond a float",
         {{kCellBaseZ, "-9999999999999999999999999999999999999999"}},
         "Base of Z-coordinates (optional): the number is too large."},
        {"an emptied acceleration", {{kCellEarthquake, ""}}, emptied_acceleration.c_str()},
        {"a minus sign alone", {{kCellXmin, "-"}}, minus_alone.c_str()},
        {"a point alone", {{kCellBaseZ, "."}}, point_alone.c_str()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Fixture f;
        f.st->project_title = "kept";
        ControlParameters c(*f.st);
        int closed = 0;
        c.close_window = [&] { ++closed; };
        c.load();
        type(c, kCellProject, "changed");
        for (const auto& [cell, text] : k.cells) type(c, cell, text);
        if (k.message) f.dialogs.expect(DialogExpectation{.text = k.message, .exact = true});
        EXPECT_EQ(c.continue_clicked(), k.message == nullptr);
        EXPECT_EQ(closed, k.message == nullptr ? 1 : 0);
        EXPECT_EQ(f.st->project_title, k.message ? "kept" : "changed");
        EXPECT_EQ(f.dialogs.verify(), "");
    }
}

TEST(ControlParameters, OneRowStoresXmaxXminPlusOne) {
    Fixture f;
    ControlParameters c(*f.st);
    c.load();
    type(c, kCellXmin, "12.5");
    type(c, kCellXmax, "12.5");
    type(c, kCellRows, "1");
    type(c, kCellYmin, "10");
    type(c, kCellYmax, "70");
    type(c, kCellColumns, "61");
    ASSERT_TRUE(c.continue_clicked());
    EXPECT_EQ(f.st->grid_rows, 1);
    EXPECT_EQ(f.st->grid_xmin, 12.5f);
    EXPECT_EQ(f.st->grid_xmax, 13.5f);
    EXPECT_EQ(f.st->grid_dx, 1.0f);
    EXPECT_EQ(f.st->grid_dy, 1.0f);
    EXPECT_EQ(f.st->grid_cols, 61);
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(ControlParameters, CountsRoundHalfToEvenAndDeriveTheOtherCounts) {
    struct Case {
        const char* rows;
        std::int16_t stored;
    };
    for (const Case& k : {Case{"2.5", 2}, Case{"3.5", 4}, Case{"1.5", 2}, Case{"4.49", 4}}) {
        SCOPED_TRACE(k.rows);
        Fixture f;
        ControlParameters c(*f.st);
        c.load();
        type(c, kCellRows, k.rows);
        type(c, kCellXmin, "0");
        type(c, kCellXmax, "30");
        type(c, kCellLayers, "2.5");
        type(c, kCellPiezos, "1");
        type(c, kCellDiscontinuities, "0.5");
        type(c, kCellColumns, "5");
        type(c, kCellYmin, "0");
        type(c, kCellYmax, "40");
        ASSERT_TRUE(c.continue_clicked());
        EXPECT_EQ(f.st->grid_rows, k.stored);
        EXPECT_FLOAT_EQ(f.st->grid_dx, 30.0f / static_cast<float>(k.stored - 1));
        EXPECT_EQ(f.st->grid_dy, 10.0f);
        EXPECT_EQ(f.st->layer_count, 2);
        EXPECT_EQ(f.st->discontinuity_count, 0);
        EXPECT_EQ(f.st->layer_piezo_count, 3);
        EXPECT_EQ(f.st->surface_count, 4);
        EXPECT_EQ(f.st->material_count, 2);
        EXPECT_EQ(f.st->material_names(2), "Material Name");
        EXPECT_EQ(f.st->surface_elevation.surfaces(), 5);
        EXPECT_EQ(f.dialogs.verify(), "");
    }
}

TEST(ControlParameters, ContinueStoresRebuildsDrawsAndGoesOnInTheChain) {
    Fixture f;
    ControlParameters c(*f.st);
    c.load();
    type(c, kCellProject, "Slope A");
    type(c, kCellLayers, "2");
    type(c, kCellDiscontinuities, "1");
    ASSERT_TRUE(c.continue_clicked());
    EXPECT_EQ(f.st->project_title, "Slope A");
    EXPECT_EQ(f.st->material_names(3), "Discontinuity Name");
    EXPECT_EQ(f.views.calls, (std::vector<std::string>{"draw_plan_view"}));
    EXPECT_EQ(f.main.opened_windows, (std::vector<std::string>{window_names::kInterpolation}));
    EXPECT_TRUE(f.main.data_menus_enabled);
    EXPECT_FALSE(f.main.solve_menu_enabled);
    EXPECT_EQ(f.main.update_3d_menus_calls, 1);
    EXPECT_EQ(f.st->data_set_loaded, kTrue);
    EXPECT_EQ(f.st->pending_action, kPendingNewDataSet);
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(ControlParameters, AnUnchangedGridKeepsItsElevations) {
    Fixture f(1);
    f.st->surface_input_method(1) = kInputGridFile;  // a grid-file ground
    f.st->surface_input_method(2) = kInputGridFile;  // and sliding surface
    f.st->surface_elevation(3, 4, 1) = 17.5f;
    f.st->surface_elevation(3, 4, 2) = 12.25f;  // the sliding surface
    {
        ControlParameters c(*f.st);
        c.load();
        type(c, kCellYmax, "120");  // the extent changes, not the grid
        ASSERT_TRUE(c.continue_clicked());
    }
    EXPECT_EQ(f.st->surface_elevation(3, 4, 1), 17.5f);
    EXPECT_EQ(f.st->surface_elevation(3, 4, 2), 12.25f);
    ControlParameters c(*f.st);
    c.load();
    type(c, kCellColumns, "40");  // a new grid: the arrays start again
    ASSERT_TRUE(c.continue_clicked());
    EXPECT_EQ(f.st->surface_elevation.cols(), 40);
    EXPECT_EQ(f.st->surface_elevation(3, 4, 2), 0.0f);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// A solution on show reads its per-column results from the grid arrays: a new
// grid (made anew, its results gone) closes the plan of active columns and the
// printout, so that no single-column output or report result block reads the
// emptied grids; a change of extent alone keeps the grid, its results and the
// windows that show them.
TEST(ControlParameters, ANewGridClosesTheSolutionOnShow) {
    Fixture f(1);
    f.views.show_window(ViewWindow::PicSol);  // a solution on show
    stamp_solution(*f.st);                    // of the project as it stands
    f.views.set_window_caption(ViewWindow::Pic3, "SLIDING SURFACE");
    f.views.set_window_caption(ViewWindow::Plot, "SLIDING SURFACE, FS= 1.009");
    f.st->col_local_fs(3, 4) = 1.5f;
    {
        ControlParameters c(*f.st);
        c.load();
        type(c, kCellYmax, "120");  // the extent changes, not the grid
        ASSERT_TRUE(c.continue_clicked());
    }
    for (const ViewWindow w : {ViewWindow::PicSol, ViewWindow::Pic3, ViewWindow::Plot})
        EXPECT_TRUE(f.views.window_loaded(w)) << view_window_name(w);
    EXPECT_TRUE(report_solution_shown(*f.st));
    EXPECT_EQ(f.st->col_local_fs(3, 4), 1.5f);

    ControlParameters c(*f.st);
    c.load();
    type(c, kCellRows, "30");  // a new grid: its arrays start again
    ASSERT_TRUE(c.continue_clicked());
    EXPECT_EQ(f.st->col_local_fs(3, 4), 0.0f);
    EXPECT_FALSE(f.views.window_loaded(ViewWindow::PicSol));
    EXPECT_FALSE(report_solution_shown(*f.st)) << "the report has no result block of the old grid";
    EXPECT_FALSE(f.views.window_loaded(ViewWindow::Pic3)) << "the isometry of the sliding surface";
    EXPECT_FALSE(f.views.window_loaded(ViewWindow::Plot)) << "the critical surface and its factor of safety";
    const auto& calls = f.views.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "unload vek_solprintout"), calls.end());

    // An isometry of a layer surface is redrawn by the user as before: it stays.
    f.views.set_window_caption(ViewWindow::Pic3, "ISOMETRY, LAYER  1");
    ControlParameters again(*f.st);
    again.load();
    type(again, kCellColumns, "12");
    ASSERT_TRUE(again.continue_clicked());
    EXPECT_TRUE(f.views.window_loaded(ViewWindow::Pic3));
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(ControlParameters, TheSwitchGoesTo2dAndBack) {
    Fixture f;
    ControlParameters c(*f.st);
    c.load();
    c.switch_clicked();
    EXPECT_EQ(c.text(kCellRows), "1");
    EXPECT_EQ(c.text(kCellColumns), "300");
    EXPECT_EQ(c.switch_caption(), "Change to 3D");
    EXPECT_TRUE(c.two_dimensional_note());
    EXPECT_EQ(c.table().current_cell(), kCellXmin);
    c.switch_clicked();
    EXPECT_EQ(c.text(kCellRows), "50");
    EXPECT_EQ(c.text(kCellColumns), "50");
    EXPECT_EQ(c.switch_caption(), "Change to 2D");
    EXPECT_FALSE(c.two_dimensional_note());
    // A row count typed but not yet committed counts too: the cell under the
    // edit box is committed first.
    type(c, kCellRows, "1");
    c.switch_clicked();
    EXPECT_EQ(c.text(kCellRows), "50");
    EXPECT_EQ(c.switch_caption(), "Change to 2D");
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(ControlParameters, CountsAreLockedOutsideANewProject) {
    struct Case {
        int cell;
        const char* message;
    };
    for (const Case& k : {Case{kCellLayers, kLayersLocked}, Case{kCellPiezos, kPiezosLocked},
                          Case{kCellDiscontinuities, kDiscontinuitiesLocked}}) {
        Fixture f(1);
        ControlParameters c(*f.st);
        c.load();
        c.table().click_cell(k.cell);
        f.dialogs.expect(DialogExpectation{.text = k.message, .exact = true});
        EXPECT_FALSE(c.table().key_press(U'5', U"0", 0, 1));
        EXPECT_EQ(f.dialogs.verify(), "");
        // A text that reached the edit box otherwise (Delete, a paste) is not
        // committed, and Continue keeps the stored count.
        c.table().edit_changed("7");
        c.table().click_cell(kCellXmin);
        EXPECT_EQ(c.text(k.cell), k.cell == kCellLayers ? "1" : "0");
        ASSERT_TRUE(c.continue_clicked());
        EXPECT_EQ(f.st->layer_count, 1);
        EXPECT_EQ(f.st->piezo_surface_count, 0);
        EXPECT_EQ(f.st->discontinuity_count, 0);
        EXPECT_TRUE(f.main.opened_windows.empty());
        EXPECT_EQ(f.dialogs.verify(), "");
    }
    // In a new project the counts take digits; the date never.
    Fixture f(2);
    ControlParameters c(*f.st);
    c.load();
    c.table().click_cell(kCellLayers);
    EXPECT_TRUE(c.table().key_press(U'5', U"1", 0, 1));
    c.table().click_cell(kCellDate);
    EXPECT_FALSE(c.table().key_press(U'5', U"", 0, 0));
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(ControlParameters, AReplacedProjectIsNotWrittenOver) {
    Fixture f(1);
    ControlParameters c(*f.st);
    int closed = 0;
    c.close_window = [&] { ++closed; };
    c.load();
    type(c, kCellProject, "old project's window");
    // Another project is opened while the window stays open.
    clear_data_set(*f.st);
    set_default_data(*f.st);
    f.st->project_title = "opened";
    f.dialogs.expect(DialogExpectation{
        .text = "The project was replaced while the Control Parameters window was open: its changes were not stored.",
        .exact = true});
    EXPECT_TRUE(c.continue_clicked());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.st->project_title, "opened");
    EXPECT_TRUE(f.views.calls.empty());
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(ControlParameters, HelpAndKeys) {
    Fixture f;
    ControlParameters c(*f.st);
    c.load();
    EXPECT_TRUE(c.table().key_down(TableKey::Up));
    EXPECT_EQ(c.table().current_cell(), 1);
    for (int i = 0; i < 20; ++i) c.table().key_down(TableKey::Enter);
    EXPECT_EQ(c.table().current_cell(), 15);
    f.dialogs.expect_help(kTopicControlParameters);
    c.help_clicked();
    EXPECT_EQ(f.dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
