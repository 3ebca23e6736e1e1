// The plan view and the frame of the plan of active columns, as recorded primitives
// of a small project.
#include <gtest/gtest.h>

#include "model/view_codes.h"
#include "platform/recording_canvas.h"
#include "render/fitting.h"
#include "render/plan_view.h"
#include "render/section_window.h"
#include "render_test_project.h"

namespace vek {
namespace {

// Compares one recorded primitive with an expected line: the operation must be Line, the world end
// points must match to within 1e-4, and colour and width must match exactly. Because every check
// is an EXPECT, one call reports every field that differs, not only the first.
void expect_line(const CanvasRecord& r, double x1, double y1, double x2, double y2, Colour colour, int width) {
    EXPECT_EQ(r.op, CanvasOp::Line);
    EXPECT_NEAR(r.x1, x1, 1e-4);
    EXPECT_NEAR(r.y1, y1, 1e-4);
    EXPECT_NEAR(r.x2, x2, 1e-4);
    EXPECT_NEAR(r.y2, y2, 1e-4);
    EXPECT_EQ(r.colour, colour);
    EXPECT_EQ(r.width, width);
}

// Fixture with a 3-by-4 grid and two sections, and with the four section controls of the Pic
// window shown beforehand so that the tests can see the plan view hide them.
class PlanViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 3 rows over X 0..20 (dx 10), 4 columns over Y 0..30 (dy 10); sections at X 0
        // and at X 37.5, beyond the grid.
        st = test::make_plan_project(3, 4, 0, 20, 0, 30);
        // The section at X 0 lies on the first row; the one at X 37.5 lies past the last row at X
        // 20, and it is still drawn there.
        st->section_count = 2;
        st->section_x(1) = 0;
        st->section_x(2) = 37.5f;
        st->data_file_path = "C:\\SLOPE.VEK";
        // Set before drawing so that a test can show that draw_plan_view leaves view_code as it
        // found it.
        st->view_code = kViewIsometry;
        w.attach(*st);
        for (const char* c : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ})
            w.views.set_control_visible(ViewWindow::Pic, c, true);
    }
    RecordingCanvas& pic() { return *w.views.recording(ViewWindow::Pic); }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

// The grid is 30 across (Y) by 20 up (X) in a 1000 by 800 picture. Width is the tighter side
// (30/1000 exceeds 20/800), so s = 0.04545 and the box is 45.45 wide. The left margin is 17%
// (-7.73), and the 36.36 height is centred on X 0..20 (bottom -8.18, top 28.18). The height is
// negative because up is positive. The pick tolerance is 10 pixels, 0.4545.
TEST_F(PlanViewTest, FitsTheGridWithMargin017) {
    draw_plan_view(*st);
    // 30 x 20 in 1000 x 800: width fitted, s = 30 / 0.66 / 1000, W = 1000 s, H = 800 s.
    const double s = 30.0 / 0.66 / 1000.0;
    const double left = -0.17 * 1000 * s, bottom = -(800 * s - 20) / 2;
    EXPECT_NEAR(pic().scale_left(), left, 1e-4);
    EXPECT_NEAR(pic().scale_top(), bottom + 800 * s, 1e-4);
    EXPECT_NEAR(pic().scale_width(), 1000 * s, 1e-4);
    EXPECT_NEAR(pic().scale_height(), -800 * s, 1e-4);
    EXPECT_NEAR(st->pick_tolerance, 10 * s, 1e-5);
}

// Twelve records in a fixed order: Clear, then a line and a label for each section (colour 255,
// width 5), then the 3 row lines, then the 4 column lines (black, width 1). Row i is the
// horizontal line at X = 10 i over Y 0..30, and column j is the vertical line at Y = 10 j over X
// 0..20.
TEST_F(PlanViewTest, SectionsThenRowsThenColumns) {
    draw_plan_view(*st);
    const auto& rec = pic().records();
    ASSERT_EQ(rec.size(), 1u + 2 * 2 + 3 + 4);
    EXPECT_EQ(rec[0].op, CanvasOp::Clear);
    expect_line(rec[1], 0, 0, 30, 0, 255, 5);
    EXPECT_EQ(rec[2].op, CanvasOp::Text);
    EXPECT_EQ(rec[2].text, "  Sctn. 1,   X= 0");
    EXPECT_NEAR(rec[2].x1, 30, 1e-4);  // from the right end of the line
    EXPECT_NEAR(rec[2].y1, 0, 1e-4);
    expect_line(rec[3], 0, 37.5, 30, 37.5, 255, 5);
    EXPECT_EQ(rec[4].text, "  Sctn. 2,   X= 37.5");
    EXPECT_NEAR(rec[4].y1, 37.5, 1e-4);
    for (int i = 0; i < 3; ++i) expect_line(rec[5 + i], 0, 10.0 * i, 30, 10.0 * i, kBlack, 1);
    for (int j = 0; j < 4; ++j) expect_line(rec[8 + j], 10.0 * j, 0, 10.0 * j, 20, kBlack, 1);
}

// The first view call shows vek_pic. The busy pointer is set once and restored once, so it is not
// left busy.
TEST_F(PlanViewTest, ShowsTheWindowHidesSectionControlsAndSetsCaptions) {
    draw_plan_view(*st);
    ASSERT_FALSE(w.views.calls.empty());
    EXPECT_EQ(w.views.calls.front(), "show vek_pic");
    for (const char* c : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ})
        EXPECT_FALSE(w.views.control_visible(ViewWindow::Pic, c)) << c;
    EXPECT_EQ(w.views.window_caption(ViewWindow::Pic), "PLAN VIEW");
    EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\SLOPE.VEK         PLAN, COLUMN ASSEMBLY");
    EXPECT_EQ(w.pointer.busy_calls, 1);
    EXPECT_EQ(w.pointer.restore_calls, 1);
    EXPECT_FALSE(w.pointer.is_busy());
    EXPECT_EQ(st->view_code, kViewIsometry);  // left to the caller
}

// A single row gives one row line at X 0. Both column lines still span the full X range 0..20,
// even though make_plan_project falls back to dx = 1 here.
TEST_F(PlanViewTest, OneRowGridHasOneRowLineAndFullColumnLines) {
    st = test::make_plan_project(1, 2, 0, 20, 0, 30);
    st->section_count = 0;
    w.attach(*st);
    draw_plan_view(*st);
    const auto lines = pic().records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 3u);
    expect_line(lines[0], 0, 0, 30, 0, kBlack, 1);
    expect_line(lines[1], 0, 0, 0, 20, kBlack, 1);
    expect_line(lines[2], 30, 0, 30, 20, kBlack, 1);
}

// With zero width to fit, no line is drawn, yet the caption is still set and the pointer is not
// left busy.
TEST_F(PlanViewTest, EmptyGridExtentDrawsNothingButStillCaptions) {
    st->grid_ymax = st->grid_ymin;  // no width to fit
    draw_plan_view(*st);
    EXPECT_EQ(pic().count(CanvasOp::Line), 0u);
    EXPECT_EQ(w.views.window_caption(ViewWindow::Pic), "PLAN VIEW");
    EXPECT_FALSE(w.pointer.is_busy());
}

// ---- plan of active columns ----

class ActiveColumnsFrameTest : public ::testing::Test {
protected:
    // Fixture with 6 rows over X 0..50 and 11 columns over Y 0..100, sections on the first and
    // last rows, and a 1000 by 500 picture.
    void SetUp() override {
        st = test::make_plan_project(6, 11, 0, 50, 0, 100);
        st->section_count = 2;
        st->section_x(1) = 0;
        st->section_x(2) = 50;
        st->data_file_path = "D.VEK";
        w.views.set_picture_size(1000, 500);
        w.attach(*st);
        // Marker values for the view box, checked as unchanged after the frame is drawn.
        st->view_left = -1;
        st->view_top = 2;
        st->view_right = 3;
        st->view_bottom = -4;
    }
    RecordingCanvas& sol() { return *w.views.recording(ViewWindow::PicSol); }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

// s = 100 / 0.78 / 770 = 0.1665. The grid takes 78% of the right-hand 770 pixels, with an 11%
// margin, so Y 0 falls at pixel 230 + 84.7 = 314.7. The left edge is then -314.7 s = -52.40 and
// the box is 1000 s = 166.5 wide. The 500 s = 83.25 height is centred on X 0..50.
TEST_F(ActiveColumnsFrameTest, GridFittedIntoTheRight77Percent) {
    draw_active_columns_frame(*st);
    // Worked: s = 100 / 0.78 / 770; box -52.40 .. 114.10 across, -16.63 .. 66.63 up.
    EXPECT_NEAR(sol().scale_left(), -52.40, 0.005);
    EXPECT_NEAR(sol().scale_left() + sol().scale_width(), 114.10, 0.005);
    EXPECT_NEAR(sol().scale_top(), 66.63, 0.005);
    EXPECT_NEAR(sol().scale_top() + sol().scale_height(), -16.63, 0.005);
    EXPECT_NEAR(sol().to_pixel_x(0), 314.7, 0.05);  // 230 + 0.11 x 770
}

// Nine records: Clear, the four outline lines (first row, last row, first column, last column),
// then for each section a line of colour 255 and width 1 and its label "  X= value", anchored at
// the right end, Y 100.
TEST_F(ActiveColumnsFrameTest, OutlineAndSectionsWithTheirX) {
    draw_active_columns_frame(*st);
    const auto& rec = sol().records();
    ASSERT_EQ(rec.size(), 1u + 4 + 2 * 2);
    EXPECT_EQ(rec[0].op, CanvasOp::Clear);
    expect_line(rec[1], 0, 0, 100, 0, kBlack, 1);
    expect_line(rec[2], 0, 50, 100, 50, kBlack, 1);
    expect_line(rec[3], 0, 0, 0, 50, kBlack, 1);
    expect_line(rec[4], 100, 0, 100, 50, kBlack, 1);
    expect_line(rec[5], 0, 0, 100, 0, 255, 1);
    EXPECT_EQ(rec[6].text, "  X= 0");
    expect_line(rec[7], 0, 50, 100, 50, 255, 1);
    EXPECT_EQ(rec[8].text, "  X= 50");
    EXPECT_NEAR(rec[8].x1, 100, 1e-4);
}

// The frame leaves the view box, window width and offset alone. Its pick tolerance is 166.5 / 100,
// which is 10 pixels of its own fit.
TEST_F(ActiveColumnsFrameTest, KeepsTheViewBoxOfTheOtherViews) {
    draw_active_columns_frame(*st);
    EXPECT_EQ(st->view_left, -1);
    EXPECT_EQ(st->view_top, 2);
    EXPECT_EQ(st->view_right, 3);
    EXPECT_EQ(st->view_bottom, -4);
    EXPECT_EQ(st->window_width, 1000);
    EXPECT_EQ(st->window_offset_x, 0);
    EXPECT_NEAR(st->pick_tolerance, (114.103 + 52.397) / 100, 1e-3);  // of this fit
    EXPECT_EQ(w.main.caption(), "BREVA_W          File D.VEK         PLAN OF ACTIVE COLUMNS");
    // rfind with position 0 only matches at the start, so this checks that no recorded call begins
    // with "show".
    for (const auto& c : w.views.calls) EXPECT_NE(c.rfind("show", 0), 0u) << "the frame does not show its window";
}

// With one row, the first and last row lines are the same line at X 0, but the column lines still
// run over the full X range 0..50.
TEST_F(ActiveColumnsFrameTest, OneRowGridLeavesTheOutlineOpen) {
    st = test::make_plan_project(1, 11, 0, 50, 0, 100);
    w.attach(*st);
    draw_active_columns_frame(*st);
    const auto lines = sol().records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    expect_line(lines[0], 0, 0, 100, 0, kBlack, 1);
    expect_line(lines[1], 0, 0, 100, 0, kBlack, 1);  // last row = first row
    expect_line(lines[2], 0, 0, 0, 50, kBlack, 1);
}

}  // namespace
}  // namespace vek
