// The grid-search and automatic-search set-up without windows: records loaded,
// committed and stored, defaults, Continue and Cancel; and the drags on the
// search picture: hit tests, move limits, press order and release.
#include <cmath>

#include <gtest/gtest.h>

#include "model/project_codes.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/recording_canvas.h"
#include "render/render_state.h"
#include "render/render_test_project.h"
#include "search/search_records.h"
#include "search/search_setup.h"
#include "search/setup_drag.h"
#include "search/setup_drawings.h"

namespace vek {
namespace {

class SearchSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = test::make_plan_project(3, 11, 0, 20, 0, 100);
        fake.attach(*st);
        st->vertical_exaggeration = 1;
        // 1000 x 800 pixels showing Y -5..105 and a height of 88 down to -8.
        fake.views.recording(ViewWindow::PicSer)->set_scale(-5, 80, 105, -8);
        marks = fake.views.setup_marks();
    }
    // Looks up the text last shown in label i of the named window, using the key form
    // "<window>.Label1(<i>)" that the fake windows record under.
    std::string cell(const char* window, int i) {
        return fake.views.window_texts[std::string(window) + ".Label1(" + std::to_string(i) + ")"];
    }
    // Fills grid record cells 1 to 10 in this order: upper-left Y and Z go to 2 and 3, the tangent
    // elevation to 4, lower-right Y and Z to 6 and 7, and the point counts to 9 and 10. Cell 1 is
    // set to 10, cell 5 to 1 and cell 8 to 0. Cells 11 and 12, the common point, are left as they
    // were, so tests set them separately.
    void set_grid(float yul, float zul, float t, float ylr, float zlr, float ny, float nz) {
        auto& r = st->grid_search_record;
        r(1) = 10;
        r(2) = yul;
        r(3) = zul;
        r(4) = t;
        r(5) = 1;
        r(6) = ylr;
        r(7) = zlr;
        r(8) = 0;
        r(9) = ny;
        r(10) = nz;
    }
    std::unique_ptr<State> st;
    test::FakeWindows fake;
    // Null until SetUp; it is taken after the picture's scale is set, and the drag tests press on
    // the marks drawn into it.
    SetupMarks* marks = nullptr;
};

// Each row gives a window cell and the record cell it maps to, first without and then with a
// common point. On the grid window only cells 4 and 8 change, going to 11 and 12. On the automatic
// window only cells 5 and 6 change, going to 8 and 9.
TEST(SearchSetupCells, RecordCellOfEachWindowCell) {
    struct Row {
        int cell;
        int tangent;
        int common;
    };
    const Row grid[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3},  {4, 4, 11}, {5, 5, 5},
                        {6, 6, 6}, {7, 7, 7}, {8, 8, 12}, {9, 9, 9},  {10, 10, 10}};
    for (const Row& r : grid) {
        EXPECT_EQ(grid_setup_record_cell(r.cell, false), r.tangent) << r.cell;
        EXPECT_EQ(grid_setup_record_cell(r.cell, true), r.common) << r.cell;
    }
    const Row autos[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 8}, {6, 6, 9}, {7, 7, 7}};
    for (const Row& r : autos) {
        EXPECT_EQ(auto_setup_record_cell(r.cell, false), r.tangent) << r.cell;
        EXPECT_EQ(auto_setup_record_cell(r.cell, true), r.common) << r.cell;
    }
}

// A lower-right Z of 25 lies below the tangent plane at 30, and the loaded record shows it as 30.
// A Y point count of 0 is shown as 5, while the Z count of 3 is kept. The stored common point is
// copied into cells 11 and 12.
TEST_F(SearchSetupTest, GridLoadRaisesTheLowestCentresAndShowsFivePoints) {
    st->ellipsoid_centre_x = 10;
    st->grid_search_upper_left_y = 20;
    st->grid_search_upper_left_z = 60;
    st->tangent_plane_elevation = 30;
    st->grid_search_lower_right_y = 40;
    st->grid_search_lower_right_z = 25;
    st->grid_search_points_y = 0;
    st->grid_search_points_z = 3;
    st->common_point_y = 7;
    st->common_point_z = 8;
    load_grid_search_setup(*st);
    const auto& r = st->grid_search_record;
    EXPECT_EQ(r(7), 30.0f);
    EXPECT_EQ(r(9), 5.0f);
    EXPECT_EQ(r(10), 3.0f);
    EXPECT_EQ(r(11), 7.0f);
    EXPECT_EQ(r(12), 8.0f);
}

// Each case gives a window cell, the common-point flag, the typed text, the record cell it should
// reach and the value expected there. Point counts in cells 9 and 10 become whole numbers of at
// least 1: "0" and "-4" give 1, "2.5" gives 2 and "3.6" gives 4. Empty text gives 0, and "7abc"
// keeps its leading 7.
TEST_F(SearchSetupTest, CommitsNumbersAndWholePointCounts) {
    struct Case {
        int cell;
        int common;
        const char* text;
        int record_cell;
        float value;
    };
    const Case cases[] = {
        {2, 0, "12.345", 2, 12.345f}, {4, 0, "31.5", 4, 31.5f}, {4, 1, "31.5", 11, 31.5f}, {8, 1, "-2", 12, -2.0f},
        {8, 0, "0.5", 8, 0.5f},       {9, 0, "0", 9, 1.0f},     {9, 0, "-4", 9, 1.0f},     {10, 0, "2.5", 10, 2.0f},
        {10, 0, "3.6", 10, 4.0f},     {3, 0, "", 3, 0.0f},      {3, 0, "7abc", 3, 7.0f},
    };
    for (const Case& c : cases) {
        st->grid_search_common_point = static_cast<std::int16_t>(c.common);
        // The target cell is seeded with 99 first, so a commit that wrote nothing would fail the
        // check.
        st->grid_search_record(c.record_cell) = 99;
        commit_grid_search_cell(*st, c.cell, c.text);
        EXPECT_EQ(st->grid_search_record(c.record_cell), c.value) << c.cell << " '" << c.text << "'";
    }
    st->auto_search_common_point = 1;
    commit_auto_search_cell(*st, 5, "4.25");
    commit_auto_search_cell(*st, 6, "9");
    EXPECT_EQ(st->auto_search_record(8), 4.25f);
    EXPECT_EQ(st->auto_search_record(9), 9.0f);
    // Without the common point, automatic cell 5 commits to record cell 5, and the common-point
    // cell 8 keeps its earlier 4.25.
    st->auto_search_common_point = 0;
    commit_auto_search_cell(*st, 5, "1");
    EXPECT_EQ(st->auto_search_record(5), 1.0f);
    EXPECT_EQ(st->auto_search_record(8), 4.25f);
}

// A never-set record is filled from the fitted view, where h is the view's height. The tangent
// plane sits 7/25 of h above the bottom and the upper-left Z at 5/6 of h. The lower-right Z is an
// eighth of h below that, and the box is square. The counts default to 6 by 5, so 30 centres give
// a last index of 29.
TEST_F(SearchSetupTest, GridDefaultsFromTheFittedView) {
    load_grid_search_setup(*st);
    redraw_grid_search_setup(*st, "10.00");
    const float h = st->view_top - st->view_bottom;
    const auto& r = st->grid_search_record;
    EXPECT_FLOAT_EQ(r(4), st->view_bottom + 7 * h / 25);
    EXPECT_FLOAT_EQ(r(3), st->view_bottom + 5 * h / 6);
    EXPECT_FLOAT_EQ(r(7), r(3) - h / 8);
    EXPECT_FLOAT_EQ(r(2), 20.0f);               // a fifth of 0..100
    EXPECT_FLOAT_EQ(r(6) - r(2), r(3) - r(7));  // square box
    EXPECT_EQ(r(9), 6.0f);
    EXPECT_EQ(r(10), 5.0f);
    EXPECT_EQ(r(11), r(2));
    EXPECT_EQ(r(12), r(4));
    EXPECT_EQ(st->search_centre_last, 29);  // 6 x 5 centres laid out
    EXPECT_EQ(cell(kGridSearchWindow, 9), "6.00");
}

// The automatic spacing in cell 4 is the view's width divided by 70. Cell 6 defaults to 0, and the
// common point in cells 8 and 9 starts at the start Y and the tangent elevation.
TEST_F(SearchSetupTest, AutoDefaultsFromTheFittedView) {
    load_auto_search_setup(*st);
    redraw_auto_search_setup(*st, "10.00");
    const float h = st->view_top - st->view_bottom;
    const auto& r = st->auto_search_record;
    EXPECT_FLOAT_EQ(r(5), st->view_bottom + 7 * h / 25);
    EXPECT_FLOAT_EQ(r(3), st->view_bottom + 5 * h / 6);
    EXPECT_FLOAT_EQ(r(2), 20.0f);
    EXPECT_FLOAT_EQ(r(4), std::fabs(st->view_right - st->view_left) / 70);
    EXPECT_EQ(r(6), 0.0f);
    EXPECT_EQ(r(8), r(2));
    EXPECT_EQ(r(9), r(5));
}

// The defaults of a record never set, worked out by hand at a vertical
// exaggeration of 2 on a kept view of Y -5..105 and exaggerated elevations
// -8..80 (height 88): elevations are the view's divided by 2.
//   tangent plane (-8 + 7 x 88 / 25) / 2 = (-8 + 24.64) / 2 = 8.32
//   upper-left Z  (-8 + 5 x 88 / 6) / 2 = (-8 + 73.333) / 2 = 32.6667
//   lower-right Z 32.6667 - (88 / 8) / 2 = 27.1667; Y 20 (a fifth of 0..100),
//   lower-right Y 20 + 5.5 = 25.5; automatic spacing 110 / 70 = 1.5714
TEST_F(SearchSetupTest, DefaultsByHandAtAnExaggerationOfTwo) {
    // Keeping the scale with a longitudinal view box makes the redraw use this exact view instead
    // of refitting it. The lambda is applied again before the automatic half so that half starts
    // from the same view.
    const auto keep_view = [this] {
        st->vertical_exaggeration = 2;
        st->keep_scale = kTrue;
        st->view_box_kind = kViewBoxLongitudinal;
        st->view_left = -5;
        st->view_right = 105;
        st->view_top = 80;
        st->view_bottom = -8;
    };
    keep_view();
    load_grid_search_setup(*st);
    redraw_grid_search_setup(*st, "10.00");
    // If the view had been refitted, none of the hand-worked numbers below would apply.
    ASSERT_EQ(st->view_top, 80.0f) << "the view was kept";
    const auto& g = st->grid_search_record;
    EXPECT_NEAR(g(4), 8.32, 1e-4);
    EXPECT_NEAR(g(3), 32.66667, 1e-4);
    EXPECT_NEAR(g(7), 27.16667, 1e-4);
    EXPECT_NEAR(g(2), 20.0, 1e-5);
    EXPECT_NEAR(g(6), 25.5, 1e-4);
    EXPECT_NEAR(g(12), 8.32, 1e-4);

    keep_view();
    load_auto_search_setup(*st);
    redraw_auto_search_setup(*st, "10.00");
    const auto& a = st->auto_search_record;
    EXPECT_NEAR(a(5), 8.32, 1e-4);
    EXPECT_NEAR(a(3), 32.66667, 1e-4);
    EXPECT_NEAR(a(2), 20.0, 1e-5);
    EXPECT_NEAR(a(4), 1.571429, 1e-5);
    EXPECT_NEAR(a(9), 8.32, 1e-4);
}

// Continue copies the record into the stored set-up. The radius reaches from the upper-left Z down
// to the tangent plane, and the trial centre is placed at the upper-left corner. A 3 by 2 grid
// gives 6 centres, so the last index is 5. Only the grid-search solve item is enabled.
TEST_F(SearchSetupTest, GridContinueStoresAndEnablesTheGridSearch) {
    set_grid(20, 60, 30, 40, 40, 3, 2);
    st->grid_search_record(11) = 17;
    st->grid_search_record(12) = 56;
    st->pending_action = kPendingNone;
    std::string why;
    ASSERT_TRUE(continue_grid_search_setup(*st, &why)) << why;
    EXPECT_EQ(st->grid_search_upper_left_y, 20.0f);
    EXPECT_EQ(st->grid_search_lower_right_z, 40.0f);
    EXPECT_EQ(st->ellipsoid_radius, 30.0f);  // 60 - 30
    EXPECT_EQ(st->trial_centre_y, 20.0f);
    EXPECT_EQ(st->trial_centre_z, 60.0f);
    EXPECT_EQ(st->trial_radius, 30.0f);
    EXPECT_EQ(st->surface_type, kSurfaceEllipsoid);
    EXPECT_EQ(st->view_code, kViewIsometry);
    EXPECT_EQ(st->search_centre_last, 5);
    EXPECT_TRUE(fake.main.solve_menu_enabled);
    EXPECT_TRUE(fake.main.menu_items["gridsearchsolv"]);
    EXPECT_FALSE(fake.main.menu_items["autosearchsolv"]);
    EXPECT_FALSE(fake.main.menu_items["Rotation_angle"]);
    EXPECT_FALSE(fake.main.solve_single_trial_enabled);

    // With the common point the radius reaches it: a 3-4-5 triangle.
    st->grid_search_common_point = 1;
    // From the upper-left (20, 60) to the common point (17, 56) is 3 across and 4 down, giving a
    // radius of 5.
    ASSERT_TRUE(continue_grid_search_setup(*st));
    EXPECT_FLOAT_EQ(st->ellipsoid_radius, 5.0f);
}

// A pending composite action opens the Wedge Planes window instead of enabling Solve. The surface
// stays composite and is still not marked as defined.
TEST_F(SearchSetupTest, CompositeChainsHandOverToTheWedgePlanes) {
    set_grid(20, 60, 30, 40, 40, 3, 2);
    st->pending_action = kPendingCompositeGridSearch;
    st->surface_type = kSurfaceCompositeEllipsoid;
    st->sliding_surface_defined = kFalse;
    ASSERT_TRUE(continue_grid_search_setup(*st));
    ASSERT_EQ(fake.main.opened_windows.size(), 1u);
    EXPECT_EQ(fake.main.opened_windows[0], window_names::kWedgePlanes);
    EXPECT_EQ(st->view_code, kViewGridSearch);
    EXPECT_EQ(st->surface_type, kSurfaceCompositeEllipsoid);
    EXPECT_EQ(st->sliding_surface_defined, kFalse);
    EXPECT_FALSE(fake.main.solve_menu_enabled);

    st->pending_action = kPendingCompositeAutoSearch;
    st->auto_search_record(2) = 20;
    st->auto_search_record(3) = 60;
    st->auto_search_record(5) = 45;
    st->auto_search_record(7) = 1;  // an aspect ratio of 0 builds no ellipsoid
    ASSERT_TRUE(continue_auto_search_setup(*st));
    EXPECT_EQ(fake.main.opened_windows.back(), window_names::kWedgePlanes);
    // The radius is the start Z 60 minus the tangent elevation 45, which is 15.
    EXPECT_EQ(st->ellipsoid_radius, 15.0f);

    // Without the window the chain stops with a message.
    fake.main.missing_windows.insert(window_names::kWedgePlanes);
    std::string why;
    EXPECT_FALSE(continue_auto_search_setup(*st, &why));
    EXPECT_NE(why.find("Wedge Planes"), std::string::npos);
}

// 200 by 200 is 40000 centres, and the refusal message names that count. The stored upper-left Y
// is preset to 1 to show that a refusal writes nothing.
TEST_F(SearchSetupTest, GridContinueRefusesTooManyCentres) {
    st->grid_search_upper_left_y = 1;
    set_grid(20, 60, 30, 40, 40, 200, 200);
    std::string why;
    EXPECT_FALSE(continue_grid_search_setup(*st, &why));
    EXPECT_NE(why.find("40000"), std::string::npos);
    EXPECT_EQ(st->grid_search_upper_left_y, 1.0f);  // nothing stored
}

// The radius is the start Z 60 minus the tangent plane 35, which is 25. With the common point (23,
// 56), the distance from the start centre (20, 60) is 3 across and 4 down, giving 5.
TEST_F(SearchSetupTest, AutoContinueRadius) {
    auto& r = st->auto_search_record;
    r(1) = 10;
    r(2) = 20;
    r(3) = 60;
    r(4) = 2;
    r(5) = 35;
    r(6) = 1;
    r(7) = 1;
    r(8) = 23;
    r(9) = 56;
    ASSERT_TRUE(continue_auto_search_setup(*st));
    EXPECT_EQ(st->ellipsoid_radius, 25.0f);
    EXPECT_EQ(st->auto_search_start_z, 60.0f);
    EXPECT_EQ(st->trial_radius, 25.0f);
    EXPECT_TRUE(fake.main.menu_items["autosearchsolv"]);
    EXPECT_FALSE(fake.main.menu_items["gridsearchsolv"]);
    st->auto_search_common_point = 1;
    ASSERT_TRUE(continue_auto_search_setup(*st));
    EXPECT_FLOAT_EQ(st->ellipsoid_radius, 5.0f);  // (3, 4) from the start centre
}

// The first Continue stores a 3 by 2 grid. The later edits and the 5 by 5 redraw, with last index
// 24, are then undone by Cancel from that stored copy.
TEST_F(SearchSetupTest, CancelPutsBackTheStoredSetUpAndItsCentres) {
    set_grid(20, 60, 30, 40, 40, 3, 2);
    ASSERT_TRUE(continue_grid_search_setup(*st));
    // Edits and a larger layout that are then cancelled.
    set_grid(0, 90, 30, 80, 50, 5, 5);
    redraw_grid_search_setup(*st, "10");
    EXPECT_EQ(st->search_centre_last, 24);
    cancel_grid_search_setup(*st);
    EXPECT_EQ(st->grid_search_record(2), 20.0f);
    EXPECT_EQ(st->grid_search_record(3), 60.0f);
    EXPECT_EQ(st->search_centre_last, 5);
    // Centres run along Y first: Y goes 20, 30, 40 within a row, so index 3 starts the second row
    // at Z 40.
    EXPECT_EQ(st->search_centre_y(1), 30.0f);
    EXPECT_EQ(st->search_centre_z(3), 40.0f);

    st->auto_search_start_y = 11;
    st->auto_search_record(2) = 50;
    cancel_auto_search_setup(*st);
    // Cancelling the automatic set-up puts the stored start Y back into record cell 2.
    EXPECT_EQ(st->auto_search_record(2), 11.0f);
}

// ---- dragging ----

TEST(SetupDragHits, PointsHandlesAndLines) {
    struct Case {
        double x, y;
        bool hit;
    };
    // Point (10, 5) with exaggeration 2 (world y 10), tolerance 1.
    // The vertical tolerance is in elevation: 0.5 of it, a world height of 1.
    const Case points[] = {{10, 10, true},     {10.99, 10, true}, {11, 10, false}, {9.01, 10.99, true},
                           {10, 11.01, false}, {10, 9.01, true},  {10, 9, false}};
    for (const Case& c : points) EXPECT_EQ(point_hit(c.x, c.y, 10, 5, 1, 2), c.hit) << c.x << " " << c.y;
    // A handle 2 x 2 with its top-left at (4, 8): centre (5, 7).
    const ShapeMark h{4, 8, 2, 2, true};
    // The handle covers X 4 to 6 and height 6 to 8. Its right and top edges are not counted: (6,
    // 7) and (5, 8) miss, while (5.9, 7.9) hits.
    const Case handles[] = {{5, 7, true}, {5.9, 7.9, true}, {6, 7, false}, {5, 8, false}};
    for (const Case& c : handles) EXPECT_EQ(handle_hit(h, c.x, c.y, 1, 1), c.hit) << c.x << " " << c.y;
    // A line at world height 20, grip from 3 to 5.
    const ShapeMark grip{3, 21, 2, 2, true};
    // The grip's X range of 3 to 5 is inclusive at both ends. Above the line, 20.9 still hits, but
    // 21, exactly the tolerance away, misses.
    const Case lines[] = {{3, 20, true}, {5, 20.9, true}, {5.01, 20, false}, {2.99, 20, false}, {4, 21, false}};
    for (const Case& c : lines) EXPECT_EQ(tangent_line_hit(c.x, c.y, 20, grip, 1, 1), c.hit) << c.x << " " << c.y;
}

// Starting from the box (20, 60) to (40, 40), an edge cannot be dragged past the opposite edge.
// The left edge pulled to 55 stops at 40, and the bottom edge pulled up to 70 stops at 60. A
// corner is limited the same way on both axes.
TEST(SetupDragMoves, EdgesAndCornersKeepTheBoxUpright) {
    struct Case {
        DragItem item;
        float y, z;
        float yul, zul, ylr, zlr;
    };
    // Box from (20, 60) to (40, 40).
    const Case cases[] = {
        {DragItem::LeftEdge, 25, 0, 25, 60, 40, 40},    {DragItem::LeftEdge, 55, 0, 40, 60, 40, 40},
        {DragItem::RightEdge, 10, 0, 20, 60, 20, 40},   {DragItem::TopEdge, 0, 30, 20, 40, 40, 40},
        {DragItem::BottomEdge, 0, 70, 20, 60, 40, 60},  {DragItem::BottomEdge, 0, 35, 20, 60, 40, 35},
        {DragItem::UpperLeft, 50, 30, 40, 40, 40, 40},  {DragItem::UpperLeft, 15, 65, 15, 65, 40, 40},
        {DragItem::UpperRight, 10, 30, 20, 40, 20, 40}, {DragItem::LowerRight, 45, 70, 20, 60, 45, 60},
        {DragItem::LowerLeft, 45, 30, 40, 60, 40, 30},  {DragItem::WholeBox, 35, 55, 25, 65, 45, 45},
        {DragItem::GridTangent, 0, 99, 20, 60, 40, 40},
    };
    for (const Case& c : cases) {
        Fixed1<float, 12> r{};
        r(2) = 20;
        r(3) = 60;
        r(6) = 40;
        r(7) = 40;
        // The whole box moves by the pointer minus this anchor: (35, 55) - (30, 50) shifts every
        // corner by +5 in Y and Z.
        DragAnchor anchor{30, 50};
        move_grid_record(r, c.item, c.y, c.z, anchor);
        EXPECT_EQ(r(2), c.yul) << static_cast<int>(c.item);
        EXPECT_EQ(r(3), c.zul) << static_cast<int>(c.item);
        EXPECT_EQ(r(6), c.ylr) << static_cast<int>(c.item);
        EXPECT_EQ(r(7), c.zlr) << static_cast<int>(c.item);
    }
}

// Sets up the grid set-up view with a pick tolerance of 1.1 and a 3 by 3 box from (20, 60) to (40,
// 40) with its tangent at 30. It then draws the upper marks, so the box, handles and tangent line
// exist before any press.
class SetupDragTest : public SearchSetupTest {
protected:
    void SetUp() override {
        SearchSetupTest::SetUp();
        st->view_code = kViewGridSearchSetup;
        st->pick_tolerance = 1.1f;
        set_grid(20, 60, 30, 40, 40, 3, 3);
        draw_grid_search_setup_upper(*st, st->grid_search_record(6), st->grid_search_record(3));
    }
    SetupDrag drag;
};

TEST_F(SetupDragTest, CornerDragRebuildsTheCentresOnRelease) {
    // The lower-right handle sits outside the corner: its centre half a handle
    // to the right and below.
    const ShapeMark& h10 = marks->shape(kShapeLowerRightHandle);
    // The handle's centre is found from its top-left corner: half a width to the right and half a
    // height down. The last argument says whether the set-up window is open.
    ASSERT_TRUE(drag.press(*st, *marks, h10.left + h10.width / 2, h10.top - h10.height / 2, true));
    EXPECT_TRUE(drag.dragging(DragItem::LowerRight));
    // A move reports the pointer shape and whether marks moved. It writes the pointer's position
    // straight into lower-right cells 6 and 7 and redraws the box edge to match.
    const auto m = drag.move(*st, *marks, 50, 30);
    EXPECT_EQ(m.pointer, DragPointer::NorthWestSouthEast);
    EXPECT_TRUE(m.marks_moved);
    EXPECT_EQ(st->grid_search_record(6), 50.0f);
    EXPECT_EQ(st->grid_search_record(7), 30.0f);
    EXPECT_DOUBLE_EQ(marks->box_edge(2).x2, 50.0);
    // The centres wait for the release.
    EXPECT_EQ(st->search_centre_y(2), 0.0f);
    EXPECT_TRUE(drag.release(*st));
    EXPECT_FALSE(drag.any());
    // Releasing rebuilds 3 by 3 centres, so the last index is 8. Index 2 ends the first row at Y
    // 50, and index 8 ends the last row at Z 30.
    EXPECT_EQ(st->search_centre_last, 8);
    EXPECT_EQ(st->search_centre_y(2), 50.0f);  // 20, 35, 50
    EXPECT_EQ(st->search_centre_z(8), 30.0f);  // 60, 45, 30
    EXPECT_EQ(cell(kGridSearchWindow, 6), "50.00");
}

TEST_F(SetupDragTest, TangentLineDraggedAboveTheCentresComesBackOnRelease) {
    const ShapeMark& grip = marks->shape(kShapeTangentHandle);
    // The grip is pressed at the tangent's own height of 30, just inside its X range, so the
    // tangent line takes the press instead of the box.
    ASSERT_TRUE(drag.press(*st, *marks, grip.left + 0.1, 30, true));
    EXPECT_TRUE(drag.dragging(DragItem::GridTangent));
    EXPECT_FALSE(drag.dragging(DragItem::WholeBox));
    drag.move(*st, *marks, grip.left, 70);
    EXPECT_EQ(st->grid_search_record(4), 70.0f);
    EXPECT_DOUBLE_EQ(marks->line(kLineTangent).y1, 70.0);
    drag.release(*st);
    // Down to the upper-left centre, then the drawing takes it to the lowest.
    EXPECT_EQ(st->grid_search_record(4), 40.0f);
}

TEST_F(SetupDragTest, PressesThatCatchNothing) {
    // Nowhere near a mark: no drag, the release redraws nothing.
    EXPECT_FALSE(drag.press(*st, *marks, 90, 10, true));
    // With no drag caught, a move keeps the default pointer.
    EXPECT_EQ(drag.move(*st, *marks, 91, 11).pointer, DragPointer::Default);
    EXPECT_FALSE(drag.release(*st));
    // The set-up window closed: its hidden marks are not draggable.
    const ShapeMark& h10 = marks->shape(kShapeLowerRightHandle);
    EXPECT_FALSE(drag.press(*st, *marks, h10.left + h10.width / 2, h10.top - h10.height / 2, false));
    // Views 9 and 10 take no press.
    st->view_code = kViewGridSearch;
    EXPECT_FALSE(drag.press(*st, *marks, h10.left + h10.width / 2, h10.top - h10.height / 2, true));
}

// The press at (30, 50) falls inside the box but on no edge or handle. The final pointer (35, 45)
// minus the press point gives a shift of +5 in Y and -5 in Z.
TEST_F(SetupDragTest, InsideTheBoxMovesItWhole) {
    ASSERT_TRUE(drag.press(*st, *marks, 30, 50, true));
    EXPECT_TRUE(drag.dragging(DragItem::WholeBox));
    drag.move(*st, *marks, 32, 49);
    drag.move(*st, *marks, 35, 45);
    const auto& r = st->grid_search_record;
    EXPECT_EQ(r(2), 25.0f);
    EXPECT_EQ(r(3), 55.0f);
    EXPECT_EQ(r(6), 45.0f);
    EXPECT_EQ(r(7), 35.0f);
    drag.release(*st);
    // After release the first centre starts at the new upper-left Y of 25.
    EXPECT_EQ(st->search_centre_y(0), 25.0f);
}

// The common point is placed on the lower-right corner so that both could catch the same press.
// The common point wins, and the line drawn down from it follows the move.
TEST_F(SetupDragTest, CommonPointTakesThePressFirst) {
    st->grid_search_common_point = 1;
    st->grid_search_record(11) = 40;
    st->grid_search_record(12) = 40;  // on the lower-right corner
    draw_grid_search_setup_common_upper(*st, st->grid_search_record(6), st->grid_search_record(3));
    ASSERT_TRUE(drag.press(*st, *marks, 40, 40, true));
    EXPECT_TRUE(drag.dragging(DragItem::GridCommonPoint));
    drag.move(*st, *marks, 45, 20);
    EXPECT_EQ(st->grid_search_record(11), 45.0f);
    EXPECT_EQ(st->grid_search_record(12), 20.0f);
    EXPECT_DOUBLE_EQ(marks->line(kLineCommonPointDown).x1, 45.0);
}

// The automatic marks are a start centre at (50, 60) and a tangent line at 30. Moving the centre
// updates cells 2 and 3 and the window text, shown to two decimals. Unlike the grid corner drag,
// release here returns false.
TEST_F(SetupDragTest, AutomaticSearchMarks) {
    st->view_code = kViewAutoSearchSetup;
    auto& r = st->auto_search_record;
    r(1) = 10;
    r(2) = 50;
    r(3) = 60;
    r(4) = 2;
    r(5) = 30;
    r(7) = 1;
    draw_auto_search_setup(*st);
    ASSERT_TRUE(drag.press(*st, *marks, 50, 60, true));
    EXPECT_TRUE(drag.dragging(DragItem::StartCentre));
    drag.move(*st, *marks, 52, 63);
    EXPECT_EQ(r(2), 52.0f);
    EXPECT_EQ(r(3), 63.0f);
    EXPECT_EQ(cell(kAutoSearchWindow, 3), "63.00");
    EXPECT_FALSE(drag.release(*st));
    const ShapeMark& grip = marks->shape(kShapeTangentHandle);
    // The press is 0.5 above the line, within the tolerance. The later move to X 0 changes only
    // the elevation, which lands in cell 5.
    ASSERT_TRUE(drag.press(*st, *marks, grip.left + 0.1, 30.5, true));
    EXPECT_TRUE(drag.dragging(DragItem::AutoTangent));
    drag.move(*st, *marks, 0, 25);
    EXPECT_EQ(r(5), 25.0f);
}

}  // namespace
}  // namespace vek
