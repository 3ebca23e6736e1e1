// Mouse editing in the cross-section editor without windows: press, move and
// release sequences at points of the section (Y across, true elevation Z; the
// helpers put Z x vertical_exaggeration into the drawing's vertical unit).
//
// The project's first view is 125 wide (Y -12.5 .. 112.5): markers of 1.25, a
// pick tolerance of 0.625 either way and a snap tolerance of 1.25. On section 1
// line k holds (10, 10k + 1), (50, 10k + 1), (90, 10k + 1); line 1 is current.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "xsedit/commands.h"
#include "xsedit/editor.h"
#include "xsedit/graphic_port.h"
#include "xsedit/point_table.h"
#include "xsedit_project.h"

namespace vek {
namespace {

using Points = test::LinePoints;

struct Mouse : ::testing::Test {
    test::EditorProject p;
    State& st = *p;
    RecordedGraphic w;
    ScriptedDialogs dialogs;

    void SetUp() override {
        st.services.dialogs = &dialogs;
        xsedit_form_load(st, w);
    }
    void TearDown() override { EXPECT_EQ(dialogs.verify(), ""); }

    double vex() const { return st.vertical_exaggeration; }
    void press(double y, double z, int button = kLeftButton, int shift = 0) {
        xsedit_mouse_press(st, w, button, shift, y, z * vex());
    }
    void move(double y, double z, int buttons = kLeftButton, int shift = 0) {
        xsedit_mouse_move(st, w, buttons, shift, y, z * vex());
    }
    void release(double y, double z, int button = kLeftButton, int shift = 0) {
        xsedit_mouse_release(st, w, button, shift, y, z * vex());
    }
    void click(double y, double z) {
        press(y, z);
        release(y, z);
    }
    void drag(double y0, double z0, double y1, double z1) {
        press(y0, z0);
        move((y0 + y1) / 2, (z0 + z1) / 2);
        move(y1, z1);
        release(y1, z1);
    }
    Points line(int k = 1) const { return test::line_points(st, k); }
    void set_line(const Points& pts, int k = 1) {
        test::set_line_points(st, k, pts);
        xsedit_table_fill(st);
    }
};

TEST_F(Mouse, TheFirstViewGivesTheTolerances) {
    EXPECT_FLOAT_EQ(st.marker_size, 1.25f);
    EXPECT_FLOAT_EQ(st.snap_tolerance, 1.25f);
}

// ---- append, insert, pick, delete ---------------------------------------------------

struct ClickCase {
    const char* name;
    int mode;  // 0 plain, 1 insert armed, 2 delete armed
    double y, z;
    Points after;
    int current_point;
};

class MouseClicks : public Mouse, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MouseClicks, OneClickOnLineOne) {
    const ClickCase& c = GetParam();
    if (c.mode == 1) xsedit_arm_insert(st, w);
    if (c.mode == 2) xsedit_arm_delete(st, w);
    click(c.y, c.z);
    EXPECT_EQ(line(), c.after);
    EXPECT_EQ(st.current_point, c.current_point);
    EXPECT_EQ(xsedit_table(st).current_item(), c.current_point);
    // Every editing release ends both modes and hides the prompt bar.
    EXPECT_EQ(st.insert_mode, 0);
    EXPECT_EQ(st.delete_mode, 0);
    EXPECT_EQ(st.point_picked, 0);
    EXPECT_FALSE(w.control_visible(xs::kPromptBar));
    EXPECT_EQ(w.pointer, 2);
    // Line 2 never changes (clusters move only picked points on other lines'
    // exact positions, and none lies on line 1).
    EXPECT_EQ(line(2), (Points{{10, 21}, {50, 21}, {90, 21}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MouseClicks,
    ::testing::Values(ClickCase{"AppendRightOfTheLast", 0, 95, 15, {{10, 11}, {50, 11}, {90, 11}, {95, 15}}, 4},
                      ClickCase{"AppendExactlyAtTheLastY", 0, 90, 16, {{10, 11}, {50, 11}, {90, 11}, {90, 16}}, 4},
                      // Off every point and left of the last: nothing, and the point table
                      // stays on its point.
                      ClickCase{"LeftOfTheLastDoesNothing", 0, 60, 16, {{10, 11}, {50, 11}, {90, 11}}, 1},
                      // Within half a marker (0.625) of point 2 both ways: picked, and put
                      // back where the release is.
                      ClickCase{"PickAndPutBack", 0, 50.5, 11.5, {{10, 11}, {50.5, 11.5}, {90, 11}}, 2},
                      // 0.7 off in Z: not picked; left of the last: nothing.
                      ClickCase{"JustOutsideThePickTolerance", 0, 50, 11.7, {{10, 11}, {50, 11}, {90, 11}}, 1},
                      ClickCase{"InsertBetween", 1, 30, 5, {{10, 11}, {30, 5}, {50, 11}, {90, 11}}, 2},
                      ClickCase{"InsertBeforeTheFirst", 1, 2, 12, {{2, 12}, {10, 11}, {50, 11}, {90, 11}}, 1},
                      ClickCase{
                          "InsertRightOfEveryPointAppends", 1, 99, 12, {{10, 11}, {50, 11}, {90, 11}, {99, 12}}, 4},
                      // On an existing point: nothing inserted, the point does not move.
                      ClickCase{"InsertOnAPointDoesNothing", 1, 50.3, 11.3, {{10, 11}, {50, 11}, {90, 11}}, 2},
                      ClickCase{"DeleteAPoint", 2, 50.2, 10.8, {{10, 11}, {90, 11}}, 2},
                      // A delete press that misses adds nothing (and ends delete mode).
                      ClickCase{"DeleteMissAddsNothing", 2, 95, 15, {{10, 11}, {50, 11}, {90, 11}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mouse, APointPlacedByTheMouseKeepsItsPrecisionThroughTheTable) {
    // The table shows the new point rounded to two decimals; leaving the
    // section, Continue or another mouse edit stores nothing from it.
    click(95.123, 15.456);
    ASSERT_EQ(xsedit_table(st).current_item(), 4);
    click(99.987, 15.5);
    xsedit_goto_section(st, w, 2);
    EXPECT_EQ(st.section_point_y(1, 4, 1), 95.123f);
    EXPECT_EQ(st.section_point_z(1, 4, 1), 15.456f);
    EXPECT_EQ(st.section_point_y(1, 5, 1), 99.987f);
}

TEST_F(Mouse, AnEmptyLineTakesItsFirstPointAnywhere) {
    set_line({});
    click(40, 3);
    EXPECT_EQ(line(), (Points{{40, 3}}));
    click(20, 3);  // left of it: nothing
    EXPECT_EQ(line(), (Points{{40, 3}}));
}

TEST_F(Mouse, TheFirstOfTwoPointsWithinHalfAMarkerIsPicked) {
    set_line({{10, 11}, {50, 11}, {50.4, 11}, {90, 11}});
    drag(50.2, 11, 50.2, 14);
    // Point 2 picked (not 3); kept left of point 3 (50.4): Y stays 50.2.
    EXPECT_EQ(line(), (Points{{10, 11}, {50.2f, 14}, {50.4f, 11}, {90, 11}}));
}

TEST_F(Mouse, ADraggedPointStaysBetweenItsNeighbours) {
    drag(50, 11, 120, 15);  // beyond the right neighbour
    EXPECT_EQ(line(), (Points{{10, 11}, {90, 15}, {90, 11}}));
    drag(90, 15, 0, 16);  // point 2 again, now beyond the left neighbour
    EXPECT_EQ(line(), (Points{{10, 11}, {10, 16}, {90, 11}}));
    // The first and last points are held on one side only.
    drag(10, 11, -5, 9);
    drag(90, 11, 200, 9);
    EXPECT_EQ(line(), (Points{{-5, 9}, {10, 16}, {200, 9}}));
}

TEST_F(Mouse, TheLimitOfPointsHoldsForAppendAndInsert) {
    Points full;
    for (int i = 1; i <= 50; ++i) full.emplace_back(static_cast<float>(2 * i), 11.0f);
    set_line(full);
    dialogs.expect_message("Only  50 points allowed.").expect_message("Only  50 points allowed.");
    click(101, 11);
    xsedit_arm_insert(st, w);
    click(3, 20);
    EXPECT_EQ(line(), full);
    EXPECT_EQ(st.insert_mode, 0);
}

// ---- snapping and clusters ------------------------------------------------------------

TEST_F(Mouse, ReleaseSnapsToTheLineAboveThenTheLineBelowHasTheLastWord) {
    // Line 2 current. Line 3 (above) has (40, 25); line 1 (below) (41, 25.5):
    // 1.0 from (40, 25) but 1.5 from the release at (39.5, 24.5).
    xsedit_next_line(st, w);
    ASSERT_EQ(st.current_line, 2);
    set_line({{10, 21}, {30, 21}, {90, 21}}, 2);
    set_line({{10, 31}, {40, 25}, {90, 31}}, 3);
    set_line({{10, 11}, {41, 25.5f}, {90, 11}}, 1);
    xsedit_table_fill(st);
    drag(30, 21, 39.5, 24.5);
    EXPECT_EQ(line(2), (Points{{10, 21}, {41, 25.5f}, {90, 21}}));

    // Only the line above within reach: its point.
    set_line({{10, 11}, {60, 11}, {90, 11}}, 1);
    drag(41, 25.5, 39.5, 24.5);
    EXPECT_EQ(line(2)[1], (std::pair<float, float>{40, 25}));

    // 1.3 off in Y: outside the tolerance (1.25), no snap.
    drag(40, 25, 38.7, 25);
    EXPECT_EQ(line(2)[1], (std::pair<float, float>{38.7f, 25}));

    // Snapping off: the release stays where it is.
    st.snapping_off = true;
    drag(38.7, 25, 39.5, 24.5);
    EXPECT_EQ(line(2)[1], (std::pair<float, float>{39.5f, 24.5f}));
}

TEST_F(Mouse, ClustersMoveTheCoincidentPointOfEveryOtherLayerLine) {
    // Line 1's point 2 lies exactly on line 2's point 2 and on line 3's point
    // 3; line 3's point 2 is 0.001 off; the piezometric line (4) has one too.
    set_line({{10, 11}, {50, 20}, {90, 11}}, 1);
    set_line({{10, 21}, {50, 20}, {90, 21}}, 2);
    set_line({{10, 31}, {50.001f, 20}, {50, 20}, {90, 31}}, 3);
    set_line({{10, 41}, {50, 20}, {90, 41}}, 4);
    xsedit_table_fill(st);
    drag(50, 20, 55, 18);
    EXPECT_EQ(line(1)[1], (std::pair<float, float>{55, 18}));
    EXPECT_EQ(line(2)[1], (std::pair<float, float>{55, 18}));
    EXPECT_EQ(line(3), (Points{{10, 31}, {50.001f, 20}, {55, 18}, {90, 31}}));
    EXPECT_EQ(line(4)[1], (std::pair<float, float>{50, 20}));  // piezometric: never

    // A moved piezometric point never moves layer points.
    xsedit_goto_line(st, w, 4);
    ASSERT_EQ(st.current_line, 4);
    set_line({{10, 41}, {55, 18}, {90, 41}}, 4);
    xsedit_table_fill(st);
    drag(55, 18, 60, 19);
    EXPECT_EQ(line(4)[1], (std::pair<float, float>{60, 19}));
    EXPECT_EQ(line(1)[1], (std::pair<float, float>{55, 18}));

    // Clusters off: only the point itself moves.
    xsedit_goto_line(st, w, 1);
    st.clusters_on = false;
    drag(55, 18, 57, 17);
    EXPECT_EQ(line(1)[1], (std::pair<float, float>{57, 17}));
    EXPECT_EQ(line(2)[1], (std::pair<float, float>{55, 18}));
}

// ---- slope label, read-out -------------------------------------------------------------

TEST_F(Mouse, SlopeLabelReadsTheRunPerUnitOfHeightFromThePreviousPoint) {
    w.sizes[xs::kSlope] = DrawingRect{0, 0, 6, 2};
    struct Case {
        double y, z;
        const char* text;  // "" hidden
    };
    // Point 3 (90, 11) held; its previous point is (50, 11).
    press(90, 11);
    ASSERT_EQ(st.point_picked, 1);
    EXPECT_EQ(w.pointer, 5);
    EXPECT_FALSE(w.control_visible(xs::kSlope));  // horizontal at the press
    // Flatter than 1 : 99 hides it: 49 / 0.5 = 98 shows, 49.5 / 0.5 = 99 does not.
    for (const Case& c : {Case{60, 15, "1 : 2.50"}, Case{40, 7, "1 : 2.50"}, Case{51, 12, "1 : 1.00"}, Case{90, 11, ""},
                          Case{99, 11.5, "1 : 98.00"}, Case{99.5, 11.5, ""}, Case{100, 11.5, ""}, Case{60, 11, ""}}) {
        SCOPED_TRACE(c.y);
        move(c.y, c.z);
        if (*c.text) {
            EXPECT_TRUE(w.control_visible(xs::kSlope));
            EXPECT_EQ(w.text(xs::kSlope), c.text);
            // Left of and above the cursor: its right edge a marker left of it,
            // its top a label height and a marker above.
            EXPECT_DOUBLE_EQ(w.places[xs::kSlope].left, c.y - 6 - 1.25);
            EXPECT_DOUBLE_EQ(w.places[xs::kSlope].top, c.z + 2 + 1.25);
        } else {
            EXPECT_FALSE(w.control_visible(xs::kSlope));
        }
        // The held point itself does not move until the release.
        EXPECT_EQ(line()[2], (std::pair<float, float>{90, 11}));
    }
    release(60, 15);
    EXPECT_FALSE(w.control_visible(xs::kSlope));
    // The first point of a line has no slope.
    press(10, 11);
    move(20, 20);
    EXPECT_FALSE(w.control_visible(xs::kSlope));
    release(10, 11);
}

TEST_F(Mouse, VerticalExaggerationIsUndoneInTheReadOutAndTheSlope) {
    st.vertical_exaggeration = 2;
    move(12.34, 20.5);  // the cursor at drawing height 41
    EXPECT_EQ(w.text(xs::kReadoutY), " Y = 12.3");
    EXPECT_EQ(w.text(xs::kReadoutZ), " Z = 20.5");
    // Point 3 (90, 11) held at drawing height 22; the cursor at true Z 15.
    press(90, 11);
    ASSERT_EQ(st.point_picked, 1);
    move(60, 15);
    EXPECT_EQ(w.text(xs::kSlope), "1 : 2.50");
    release(60, 15);
    EXPECT_EQ(line()[2], (std::pair<float, float>{60, 15}));  // stored with its true Z
}

// ---- right button, no editable line, pan -----------------------------------------------

TEST_F(Mouse, RightButtonTogglesThePanelAndTheReleaseOnlyRedraws) {
    ASSERT_TRUE(w.control_visible(xs::kFrame));
    press(50, 11, kRightButton);
    EXPECT_FALSE(w.control_visible(xs::kFrame));
    release(70, 15, kRightButton);
    press(50, 11, kRightButton);
    EXPECT_TRUE(w.control_visible(xs::kFrame));
    release(70, 15, kRightButton);
    EXPECT_EQ(line(), (Points{{10, 11}, {50, 11}, {90, 11}}));
}

TEST_F(Mouse, WithoutAnEditableLinePressesAndReleasesDoNothing) {
    for (int k = 1; k <= 5; ++k) st.surface_input_method(k) = kInputGridFile;
    RecordedGraphic again;
    xsedit_form_load(st, again);
    ASSERT_EQ(st.current_line, 0);
    xsedit_arm_insert(st, again);
    xsedit_mouse_press(st, again, kLeftButton, 0, 95, 15);
    xsedit_mouse_release(st, again, kLeftButton, 0, 95, 15);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(st.line_point_count(k), 3) << k;
    EXPECT_EQ(st.section_point_count(1, 1), 3);
}

TEST_F(Mouse, ShiftDragPansTheViewUntilTheRelease) {
    Canvas& c = *w.canvas();
    const double left = c.scale_left(), top = c.scale_top(), width = c.scale_width(), height = c.scale_height();
    const float marker = st.marker_size;
    const double zoom_left = st.zoom_left(3);
    // SHIFT held without a pan: no read-out.
    w.set_control_text(xs::kReadoutY, "");
    move(30, 20, 0, kShiftOnly);
    EXPECT_EQ(w.text(xs::kReadoutY), "");

    press(50, 20, kLeftButton, kShiftOnly);
    EXPECT_TRUE(st.pan_active);
    EXPECT_EQ(w.pointer, 99);
    // The point grabbed stays under the cursor: the view moves by the opposite.
    move(60, 25, kLeftButton, 0);  // SHIFT let go: the pan goes on
    EXPECT_DOUBLE_EQ(c.scale_left(), left - 10);
    EXPECT_DOUBLE_EQ(c.scale_top(), top - 5);
    EXPECT_DOUBLE_EQ(c.scale_width(), width);
    EXPECT_DOUBLE_EQ(c.scale_height(), height);
    release(60, 25);
    EXPECT_FALSE(st.pan_active);
    EXPECT_EQ(w.pointer, 2);
    EXPECT_EQ(st.marker_size, marker);
    EXPECT_EQ(st.zoom_left(3), zoom_left);
    EXPECT_EQ(line(), (Points{{10, 11}, {50, 11}, {90, 11}}));
    // The next Fit to Screen shows the first view again.
    xsedit_fit_to_screen(st, w);
    EXPECT_DOUBLE_EQ(c.scale_left(), left);
}

}  // namespace
}  // namespace vek
