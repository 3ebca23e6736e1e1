// Polygon fill through the window's scale box, as recorded primitives. (The pixels
// of a real fill are checked on an image in the window tests.)
#include <gtest/gtest.h>

#include "platform/recording_canvas.h"
#include "render/polygon_fill.h"
#include "render_test_project.h"

namespace vek {
namespace {

// Fixture whose view box of 0..100 by 0..50 in a 200 by 100 picture makes the world-to-pixel
// mapping exact, so pixel values can be checked with EXPECT_EQ.
class PolygonFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = std::make_unique<State>();
        w.views.set_picture_size(200, 100);
        w.attach(*st);
        // View box 0..100 across, 0..50 up: pixel x = 2 x, pixel y = 2 (50 - y).
        st->view_left = 0;
        st->view_top = 50;
        st->view_right = 100;
        st->view_bottom = 0;
    }
    // Writes the points from index 0 and stores the last index, not the count: five points give
    // polygon_last_point 4.
    void set_points(std::initializer_list<std::pair<float, float>> pts) {
        int i = 0;
        for (const auto& [x, y] : pts) {
            st->polygon_x(i) = x;
            st->polygon_y(i) = y;
            ++i;
        }
        st->polygon_last_point = static_cast<std::int16_t>(i - 1);
    }
    RecordingCanvas& pic() { return *w.views.recording(ViewWindow::Pic); }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

// The square (10,10)..(30,30) maps to pixels (20,80), (60,80), (60,40), (20,40). The colour is
// read from the decimal string in current_colour.
TEST_F(PolygonFillTest, SquareOfFivePointsIsFilledWithFourInRed) {
    set_points({{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}});
    st->current_colour = "255";
    fill_polygon_section_view(*st);
    const auto polys = pic().records_of(CanvasOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    const CanvasRecord& p = polys[0];
    ASSERT_EQ(p.points.size(), 4u);  // the closing point is not passed on
    const PixelPoint want[] = {{20, 80}, {60, 80}, {60, 40}, {20, 40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.points[i].x, want[i].x) << i;
        EXPECT_EQ(p.points[i].y, want[i].y) << i;
    }
    EXPECT_EQ(p.fill_colour, 255u);  // red is the low byte
    EXPECT_EQ(p.fill_style, FillStyle::Solid);
}

// The point at x -50 lands at pixel -100 and is kept, not clipped. Its y of 10 becomes pixel 2 (50
// - 10) = 80.
TEST_F(PolygonFillTest, PixelsRoundHalvesToEvenAndOutsidePointsStayOutside) {
    // 10.25 -> 20.5 -> 20; 10.75 -> 21.5 -> 22; -50 -> -100; y 49.75 -> 0.5 -> 0; 49.25 -> 1.5 -> 2.
    set_points({{10.25f, 49.75f}, {10.75f, 49.25f}, {-50, 10}, {10.25f, 49.75f}});
    st->current_colour = "16711680";
    fill_polygon_section_view(*st);
    const auto polys = pic().records_of(CanvasOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0].points.size(), 3u);
    EXPECT_EQ(polys[0].points[0].x, 20);
    EXPECT_EQ(polys[0].points[0].y, 0);
    EXPECT_EQ(polys[0].points[1].x, 22);
    EXPECT_EQ(polys[0].points[1].y, 2);
    EXPECT_EQ(polys[0].points[2].x, -100);
    EXPECT_EQ(polys[0].points[2].y, 80);
    EXPECT_EQ(polys[0].fill_colour, 0xFF0000u);  // blue
}

// A line is recorded in world coordinates before and after the fill. Equal pixels and the same
// User scale box afterwards show that the fill puts back the scale it had.
TEST_F(PolygonFillTest, AfterTheFillTheWindowDrawsInWorldCoordinatesAgain) {
    pic().set_scale(0, 50, 100, 0);
    pic().line(10, 10, 30, 30);
    const CanvasRecord before = pic().records_of(CanvasOp::Line).back();
    set_points({{10, 10}, {30, 10}, {30, 30}, {10, 10}});
    st->current_colour = "65280";
    fill_polygon_section_view(*st);
    pic().line(10, 10, 30, 30);
    const CanvasRecord after = pic().records_of(CanvasOp::Line).back();
    EXPECT_EQ(after.px1, before.px1);
    EXPECT_EQ(after.py1, before.py1);
    EXPECT_EQ(after.px2, before.px2);
    EXPECT_EQ(after.py2, before.py2);
    EXPECT_EQ(pic().scale_mode(), ScaleMode::User);
    EXPECT_EQ(pic().scale_left(), 0);
    EXPECT_EQ(pic().scale_top(), 50);
}

// The search-view routine draws into PicSer and leaves the Pic window untouched.
TEST_F(PolygonFillTest, SearchWindowRoutineFillsTheSearchPicture) {
    set_points({{10, 10}, {30, 10}, {30, 30}, {10, 10}});
    st->current_colour = "255";
    fill_polygon_search_view(*st);
    EXPECT_EQ(w.views.recording(ViewWindow::PicSer)->count(CanvasOp::Polygon), 1u);
    EXPECT_EQ(pic().count(CanvasOp::Polygon), 0u);
}

// A last index of -1, or of anything above 10000, gives no polygon.
TEST_F(PolygonFillTest, PointCountOutsideTheBufferIsRefused) {
    for (int n : {-1, 10001, 32767}) {
        st->polygon_last_point = static_cast<std::int16_t>(n);
        fill_polygon_section_view(*st);
    }
    EXPECT_EQ(pic().count(CanvasOp::Polygon), 0u);
}

// Indices 0..10000 make 10001 points, the last repeating the first, so 10000 vertices are passed
// on. This is the largest last index that is accepted.
TEST_F(PolygonFillTest, LargestPolygonFitsTheBuffer) {
    for (int i = 0; i <= 10000; ++i) {
        st->polygon_x(i) = static_cast<float>(i % 100);
        st->polygon_y(i) = static_cast<float>(i % 2 ? 10 : 40);
    }
    st->polygon_x(10000) = st->polygon_x(0);
    st->polygon_y(10000) = st->polygon_y(0);
    st->polygon_last_point = 10000;
    st->current_colour = "255";
    fill_polygon_section_view(*st);
    const auto polys = pic().records_of(CanvasOp::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].points.size(), 10000u);
}

// The canvas is taken before the views are removed so that the test can check afterwards that it
// received nothing.
TEST_F(PolygonFillTest, NoWindowSystemDrawsNothing) {
    set_points({{10, 10}, {30, 10}, {30, 30}, {10, 10}});
    RecordingCanvas& picture = pic();  // the picture a window system would give
    st->services.views = nullptr;
    fill_polygon_section_view(*st);
    fill_polygon_search_view(*st);
    // Without a window system there is no picture to fill: the silent views give
    // none, and no picture receives anything.
    EXPECT_EQ(views_or_silent(nullptr).canvas(ViewWindow::Pic), nullptr);
    EXPECT_EQ(views_or_silent(nullptr).canvas(ViewWindow::PicSer), nullptr);
    EXPECT_TRUE(picture.records().empty());
    // The points are left as they were.
    EXPECT_EQ(st->polygon_last_point, 3);
    EXPECT_EQ(st->polygon_x(2), 30.0f);
    EXPECT_EQ(st->polygon_y(2), 30.0f);
}

}  // namespace
}  // namespace vek
