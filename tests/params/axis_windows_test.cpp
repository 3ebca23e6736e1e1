// The interpolation method and tension crack windows' logic: options stored
// at once, greyed cells never committed, Continue's store and what follows.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/help_topics.h"
#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "params/axis_windows.h"
#include "platform/scripted_dialogs.h"
#include "render/view_port.h"

namespace vek {
namespace {

// Each test builds a default project wired to scripted dialogs, recorded views and a recorded main
// window, so a window's effects can be read back afterwards.
struct Fixture {
    std::unique_ptr<State> st = std::make_unique<State>();
    ScriptedDialogs dialogs;
    RecordedViews views;
    RecordedMainWindow main;
    int closed = 0;

    Fixture() {
        set_default_data(*st);
        st->services.dialogs = &dialogs;
        st->services.views = &views;
        st->services.main_window = &main;
        views.canvases_enabled = false;
        // The axis values differ from any greyed "0" caption, so a test can tell whether the
        // stored value or the caption was kept.
        st->axisymmetric_axis_x = -40;
        st->axisymmetric_axis_y = 25.5f;
    }
    // st is declared first and so is destroyed last; clearing services here leaves it with no
    // pointers to the members destroyed before it.
    ~Fixture() { st->services = Services{}; }
    template <class W>
    void attach(W& w) {
        // Closing the window only counts in closed, so a test can see whether Continue or Cancel
        // closed it.
        w.close_window = [this] { ++closed; };
    }
};

// The text only sits in the edit box until a move to another cell or Continue commits it.
void type(TwoCellWindow& w, int k, const std::string& text) {
    w.table().click_cell(k);
    w.table().edit_changed(text);
}

// With method 3 the edit box opens on cell 1 with the stored axis Y, and cell 2's caption shows
// the stored axis X.
TEST(InterpolationMethod, AxisymmetricOpensEditable) {
    Fixture f;
    f.st->interpolation_method = 3;
    InterpolationMethod w(*f.st);
    w.load();
    EXPECT_EQ(w.selected_option(), 3);
    EXPECT_FALSE(w.cells_greyed());
    EXPECT_TRUE(w.edit_box_visible());
    EXPECT_TRUE(w.edit_box_enabled());
    EXPECT_EQ(w.table().current_cell(), 1);
    EXPECT_EQ(w.table().edit_text(), "25.5");
    EXPECT_EQ(w.caption(2), "-40");
    // Up on cell 1 and Down on cell 2 stay.
    w.table().key_down(TableKey::Up);
    EXPECT_EQ(w.table().current_cell(), 1);
    w.table().key_down(TableKey::Down);
    w.table().key_down(TableKey::Enter);
    EXPECT_EQ(w.table().current_cell(), 2);
}

// The option click stores method 1 at once, before Continue, and greys both cells with "0"
// captions.
TEST(InterpolationMethod, OrthogonalGreysAndNeverCommitsTheStandIn) {
    Fixture f;
    f.st->interpolation_method = 3;
    f.st->pending_action = kPendingControlParameters;
    InterpolationMethod w(*f.st);
    f.attach(w);
    w.load();
    type(w, 2, "-60");  // typed and committed by the move to cell 1
    w.table().click_cell(1);
    w.option_clicked(1);
    EXPECT_EQ(f.st->interpolation_method, 1);
    EXPECT_TRUE(w.cells_greyed());
    EXPECT_FALSE(w.edit_box_visible());
    EXPECT_EQ(w.caption(1), "0");
    EXPECT_EQ(w.caption(2), "0");
    w.table().click_cell(2);  // a greyed cell takes no click
    EXPECT_EQ(w.table().current_cell(), 1);
    // Continue returns true and closes the window once; X gets the -60 committed before the
    // switch, while Y keeps its stored value.
    ASSERT_TRUE(w.continue_clicked());
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.st->axisymmetric_axis_y, 25.5f);  // not the greyed "0"
    EXPECT_EQ(f.st->axisymmetric_axis_x, -60.0f);
    // Outside the chain: rebuilt and the ground drawn.
    EXPECT_EQ(f.views.calls, (std::vector<std::string>{"draw_isometry 1"}));
    EXPECT_EQ(f.st->view_code, kViewIsometry);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// No cell is left after typing, so the "99" is dropped when option 2 greys the cells, and the
// caption shows the stored 25.5.
TEST(InterpolationMethod, ObliqueShowsTheStoredAxisGreyedAndKeepsIt) {
    Fixture f;
    f.st->interpolation_method = 3;
    f.st->grid_rows = 1;
    InterpolationMethod w(*f.st);
    f.attach(w);
    w.load();
    type(w, 1, "99");
    w.option_clicked(2);
    EXPECT_EQ(w.caption(1), "25.5");
    EXPECT_TRUE(w.cells_greyed());
    ASSERT_TRUE(w.continue_clicked());
    EXPECT_EQ(f.st->axisymmetric_axis_y, 25.5f);
    EXPECT_EQ(f.st->interpolation_method, 2);
    // With one grid row and the oblique method, the view drawn after Continue is the longitudinal
    // section, with its caption on the Pic window.
    EXPECT_EQ(f.views.calls, (std::vector<std::string>{"draw_longitudinal_section"}));
    EXPECT_EQ(f.views.window_caption(ViewWindow::Pic), "LONGITUDINAL SECTION");
}

TEST(InterpolationMethod, CancelKeepsTheMethodAndInTheChainContinueOpensTheMaterials) {
    Fixture f;
    f.st->interpolation_method = 1;
    {
        InterpolationMethod w(*f.st);
        f.attach(w);
        w.load();
        w.option_clicked(3);
        type(w, 1, "7");
        // Cancel drops the typed "7" but not method 3, which the option click has already stored;
        // nothing is drawn.
        w.cancel_clicked();
    }
    EXPECT_EQ(f.st->interpolation_method, 3);
    EXPECT_EQ(f.st->axisymmetric_axis_y, 25.5f);
    EXPECT_TRUE(f.views.calls.empty());
    f.st->pending_action = kPendingNewDataSet;
    InterpolationMethod w(*f.st);
    f.attach(w);
    w.load();
    // No number yet: refused where it is left, the window stays (a "-" used
    // to be stored as 0).
    type(w, 1, "-");
    // The refusal for a lone "-" is shown when Continue tries to commit the cell, and the window
    // stays open.
    f.dialogs.expect_message(text_refused_message(CharRule::Numeric, "-"));
    EXPECT_FALSE(w.continue_clicked());
    EXPECT_EQ(f.dialogs.verify(), "");
    EXPECT_EQ(f.st->axisymmetric_axis_y, 25.5f);
    EXPECT_TRUE(f.main.opened_windows.empty());
    type(w, 1, "0");
    // With kPendingNewDataSet, Continue opens the material editor instead of drawing, and
    // pending_action is left as it was.
    ASSERT_TRUE(w.continue_clicked());
    EXPECT_EQ(f.st->axisymmetric_axis_y, 0.0f);
    EXPECT_EQ(f.main.opened_windows, (std::vector<std::string>{window_names::kMaterialEditor}));
    EXPECT_TRUE(f.views.calls.empty());
    EXPECT_EQ(f.st->pending_action, kPendingNewDataSet);
}

TEST(InterpolationMethod, AnOutOfRangeAxisIsRefusedAndAnUnknownCodeSelectsNothing) {
    Fixture f;
    f.st->interpolation_method = 7;
    InterpolationMethod w(*f.st);
    f.attach(w);
    w.load();
    // Code 7 highlights option 1 but does not apply its greying, and the edit box stays disabled
    // until a known option is picked.
    EXPECT_EQ(w.selected_option(), 1);
    EXPECT_FALSE(w.cells_greyed());
    EXPECT_FALSE(w.edit_box_enabled());
    w.option_clicked(3);
    type(w, 2, "9999999999999999999999999999999999999999");
    // The overflowing number is refused under cell 2's label, so Continue fails, the window stays
    // open and X keeps -40.
    f.dialogs.expect(DialogExpectation{.text = "X-coordinate: the number is too large.", .exact = true});
    EXPECT_FALSE(w.continue_clicked());
    EXPECT_EQ(f.closed, 0);
    EXPECT_EQ(f.st->axisymmetric_axis_x, -40.0f);
    f.dialogs.expect_help(kTopicInterpolation);
    w.help_clicked();
    EXPECT_EQ(f.dialogs.verify(), "");
}

TEST(TensionCrack, AReplacedProjectIsNotWrittenOver) {
    Fixture f;
    f.st->tension_crack_mode = kCrackAtY;
    TensionCrack w(*f.st);
    f.attach(w);
    w.load();
    type(w, 1, "55");
    // Replacing the project between typing and Continue makes Continue close the window with a
    // notice and store nothing, so Y is 0 rather than 55.
    clear_data_set(*f.st);
    set_default_data(*f.st);
    f.dialogs.expect(DialogExpectation{
        .text = "The project was replaced while the Tension Crack window was open: its changes were not stored.",
        .exact = true});
    EXPECT_TRUE(w.continue_clicked());
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.st->tension_crack_y, 0.0f);
    EXPECT_EQ(f.dialogs.verify(), "");
}

// Option n stores mode n-1 at once; Continue writes only the fields of that mode, for example by Y
// stores 42.5 and 50 but keeps depth 3, and none zeroes all three.
TEST(TensionCrack, ModesStoreWhatTheyOwn) {
    struct Case {
        const char* what;
        int option;
        const char* first;
        const char* water;
        float y, depth, water_percent;
    };
    const Case cases[] = {
        {"none", 1, nullptr, nullptr, 0, 0, 0},
        {"by Y", 2, "42.5", "50", 42.5f, 3, 50},
        {"by depth", 3, "4", "0", 12, 4, 0},  // (an emptied cell is refused: cell_table_editor_test)
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Fixture f;
        f.st->tension_crack_mode = kCrackAtY;
        f.st->tension_crack_y = 12;
        f.st->tension_crack_depth = 3;
        f.st->tension_crack_water_percent = 80;
        TensionCrack w(*f.st);
        f.attach(w);
        w.load();
        // The mode is by Y, so the edit box opens on the stored Y of 12.
        EXPECT_EQ(w.table().edit_text(), "12");
        w.option_clicked(k.option);
        EXPECT_EQ(f.st->tension_crack_mode, k.option - 1);
        if (k.first) type(w, 1, k.first);
        if (k.water) type(w, 2, k.water);
        ASSERT_TRUE(w.continue_clicked());
        EXPECT_EQ(f.st->tension_crack_y, k.y);
        EXPECT_EQ(f.st->tension_crack_depth, k.depth);
        EXPECT_EQ(f.st->tension_crack_water_percent, k.water_percent);
        EXPECT_TRUE(f.views.calls.empty());
        EXPECT_EQ(f.dialogs.verify(), "");
    }
}

TEST(TensionCrack, DepthModeOpensWithItsHeadingAndNoneGreysTheCells) {
    Fixture f;
    f.st->tension_crack_mode = kCrackByDepth;
    f.st->tension_crack_depth = 6.5f;
    f.st->tension_crack_y = 30;
    f.st->tension_crack_water_percent = 25;
    TensionCrack w(*f.st);
    f.attach(w);
    w.load();
    EXPECT_EQ(w.selected_option(), 3);
    // Depth mode relabels the first cell and adds the centre-line note, with the stored depth 6.5
    // in the edit box.
    EXPECT_EQ(w.first_heading(), "Tension crack depth:");
    EXPECT_EQ(w.note(), "(Measured at centre-line of mesh)");
    EXPECT_EQ(w.table().edit_text(), "6.5");
    type(w, 1, "77");
    w.option_clicked(2);  // what was typed under the other mode is dropped
    EXPECT_EQ(w.first_heading(), "Y-coordinate of Tension Crack:");
    EXPECT_EQ(w.note(), "");
    // The stored Y of 30 is shown, not the 77 typed under depth mode.
    EXPECT_EQ(w.caption(1), "30");
    w.option_clicked(1);
    EXPECT_TRUE(w.cells_greyed());
    EXPECT_FALSE(w.edit_box_visible());
    // Mode none greys both cells with empty captions rather than "0".
    EXPECT_EQ(w.caption(1), "");
    EXPECT_EQ(w.caption(2), "");
    w.cancel_clicked();  // the mode stays 0, the values stay
    EXPECT_EQ(f.closed, 1);
    EXPECT_EQ(f.st->tension_crack_mode, kCrackNone);
    EXPECT_EQ(f.st->tension_crack_depth, 6.5f);
    EXPECT_EQ(f.st->tension_crack_water_percent, 25.0f);
    f.dialogs.expect_help(kTopicTensionCrack);
    w.help_clicked();
    EXPECT_EQ(f.dialogs.verify(), "");
}

}  // namespace
}  // namespace vek
