// The geometry of the set-up marks of the search picture and the set-up drawings
// that place them, worked out by hand from the placing rules.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/recording_canvas.h"
#include "render/render_test_project.h"
#include "render/setup_marks.h"
#include "search/setup_drawings.h"

namespace vek {
namespace {

constexpr double kTol = 1e-9;

void expect_box(const ShapeMark& m, double left, double top, double width, double height) {
    EXPECT_NEAR(m.left, left, 1e-4);
    EXPECT_NEAR(m.top, top, 1e-4);
    EXPECT_NEAR(m.width, width, 1e-4);
    EXPECT_NEAR(m.height, height, 1e-4);
}

void expect_line(const LineMark& l, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(l.x1, x1, 1e-4);
    EXPECT_NEAR(l.y1, y1, 1e-4);
    EXPECT_NEAR(l.x2, x2, 1e-4);
    EXPECT_NEAR(l.y2, y2, 1e-4);
}

// ---- pure geometry ----

struct EllipseCase {
    double y, z, r, v;
    double left, top, width, height;
};

TEST(SetupMarkGeometry, TrialEllipseBoxes) {
    const EllipseCase cases[] = {
        // centre (50, 30), radius 20, exaggeration 2: Y 30..70, vertical 20..100
        {50, 30, 20, 2, 30, 100, 40, 80},
        {50, 30, 20, 1, 30, 50, 40, 40},
        // radius 0: a box of zero size at (Y, v Z)
        {12, 20, 0, 2, 12, 40, 0, 0},
        // a negative radius (two broken rules at once) is drawn at zero size
        {50, 8, -4, 2, 50, 16, 0, 0},
        {50, 8, std::nan(""), 1, 50, 8, 0, 0},
    };
    for (const EllipseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "r=" << c.r << " v=" << c.v);
        expect_box(trial_ellipse(c.y, c.z, c.r, c.v), c.left, c.top, c.width, c.height);
    }
}

TEST(SetupMarkGeometry, TangentLineSpansTheWholeWidth) {
    expect_line(tangent_plane_line(-5, 110, 10, 2), -5, 20, 105, 20);
}

TEST(SetupMarkGeometry, CrossesKeepTheirScreenSize) {
    // D = |SW| / 55: at a width of 110 the arms are 2 long each way.
    const Cross c = centre_cross(50, 30, 2, 110);
    expect_line(c.horizontal, 48, 60, 52, 60);
    expect_line(c.vertical, 50, 58, 50, 62);
    // Zoomed in: the width halves, so do the arms in world units.
    const Cross z = centre_cross(50, 30, 2, 55);
    EXPECT_NEAR(z.horizontal.x2 - z.horizontal.x1, 2.0, kTol);
    EXPECT_NEAR(cross_arm(-110), 2.0, kTol);
    // The common-point cross draws its vertical arm downward.
    const Cross p = common_point_cross(20, 10, 1, 110);
    expect_line(p.horizontal, 18, 10, 22, 10);
    expect_line(p.vertical, 20, 12, 20, 8);
}

TEST(SetupMarkGeometry, HandlesCentredOnPointsAndLines) {
    expect_box(handle_centred_on(50, 60, 2, 4), 49, 62, 2, 4);
    expect_box(handle_on_line(7, 20, 2, 4), 7, 22, 2, 4);
}

TEST(SetupMarkGeometry, BoxOfCentresAndItsHandles) {
    // Upper-left (40, 30), lower-right (60, 20), v = 2, handles 2 x 4 world units.
    const auto e = centre_box_edges(40, 30, 60, 20, 2);
    expect_line(e[0], 40, 60, 60, 60);
    expect_line(e[1], 60, 60, 60, 40);
    expect_line(e[2], 40, 40, 60, 40);
    expect_line(e[3], 40, 60, 40, 40);
    const auto h = centre_box_handles(40, 30, 60, 20, 2, 2, 4);
    // Ym = 50, zm = 50.
    const double expected[8][2] = {
        {38, 64}, {49, 62}, {60, 64}, {59, 52}, {60, 40}, {49, 42}, {38, 40}, {39, 52},
    };
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k + 6);
        expect_box(h[static_cast<std::size_t>(k)], expected[k][0], expected[k][1], 2, 4);
    }
    // The corner handles touch their corners from outside.
    EXPECT_NEAR(h[0].left + h[0].width, 40, kTol);  // upper-left: right edge at the corner
    EXPECT_NEAR(h[0].top - h[0].height, 60, kTol);  // and its bottom on the top edge
    EXPECT_NEAR(h[4].left, 60, kTol);               // lower-right: left edge at the corner
    EXPECT_NEAR(h[4].top, 40, kTol);                // and its top on the bottom edge
}

TEST(SetupMarkGeometry, NamesAndSpareMarks) {
    EXPECT_EQ(shape_mark_name(14), "Shape14");
    EXPECT_EQ(line_mark_name(8), "Line8");
    EXPECT_EQ(box_edge_name(2), "Line10(2)");
    SetupMarks m;
    m.shape(2).visible = true;  // no such shape: a spare that no drawing shows
    m.line(5).visible = true;
    EXPECT_FALSE(m.any_visible());
    m.shape(kShapeCentreHandle).visible = true;
    EXPECT_TRUE(m.any_visible());
    m.hide_all();
    EXPECT_FALSE(m.any_visible());
}

// ---- the drawings on a recorded search picture ----

class SetupDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = test::make_plan_project(3, 11, 0, 20, 0, 100);
        fake.attach(*st);
        // 1000 x 800 pixels showing Y -5..105 and a height of 88 down to -8.
        canvas()->set_scale(-5, 80, 105, -8);
        marks = fake.views.setup_marks();
    }
    Canvas* canvas() { return fake.views.canvas(ViewWindow::PicSer); }
    std::string cell(const char* window, int i) {
        return fake.views.window_texts[std::string(window) + ".Label1(" + std::to_string(i) + ")"];
    }
    // A handle is 9 pixels: 9 x 110 / 1000 wide, 9 x 88 / 800 high.
    static constexpr double kW = 0.99, kH = 0.99;

    std::unique_ptr<State> st;
    test::FakeWindows fake;
    SetupMarks* marks = nullptr;
};

TEST_F(SetupDrawingTest, EllipsoidWithExaggerationTwo) {
    st->vertical_exaggeration = 2;
    st->ellipsoid_record(1) = 7.126f;
    st->ellipsoid_record(2) = 50;
    st->ellipsoid_record(3) = 30;
    st->ellipsoid_record(4) = 10;
    st->ellipsoid_record(5) = 1;
    draw_ellipsoid_setup(*st);
    expect_box(marks->shape(kShapeTrialEllipse), 30, 100, 40, 80);
    expect_line(marks->line(kLineTangent), -5, 20, 105, 20);
    EXPECT_NEAR(marks->shape(kShapeTangentHandle).top, 20 + kH / 2, 1e-4);
    // centre cross: D = 110 / 55 = 2
    expect_line(marks->line(kLineCentreAcross), 48, 60, 52, 60);
    expect_line(marks->line(kLineCentreUp), 50, 58, 50, 62);
    expect_box(marks->shape(kShapeCentreHandle), 50 - kW / 2, 60 + kH / 2, kW, kH);
    for (int n : {1, 14, 15}) EXPECT_TRUE(marks->shape(n).visible) << n;
    for (int n : {2, 3, 8}) EXPECT_TRUE(marks->line(n).visible) << n;
    EXPECT_EQ(cell(kEllipsoidWindow, 1), "7.13");
    EXPECT_EQ(cell(kEllipsoidWindow, 2), "50.00");
    EXPECT_EQ(cell(kEllipsoidWindow, 5), "1.00");
    // nothing reached the picture itself
    EXPECT_TRUE(fake.views.recording(ViewWindow::PicSer)->records().empty());
}

TEST_F(SetupDrawingTest, EllipsoidCentreRaisedToTheTangentPlane) {
    st->vertical_exaggeration = 2;
    st->ellipsoid_record(2) = 40;
    st->ellipsoid_record(3) = 12.5f;
    st->ellipsoid_record(4) = 20;
    st->ellipsoid_record(5) = -3.2f;
    draw_ellipsoid_setup(*st);
    EXPECT_EQ(st->ellipsoid_record(3), 20.0f);
    EXPECT_EQ(cell(kEllipsoidWindow, 3), "20.00");
    EXPECT_EQ(cell(kEllipsoidWindow, 5), "-3.20");
    EXPECT_EQ(cell(kEllipsoidWindow, 1), "0.00");
    expect_box(marks->shape(kShapeTrialEllipse), 40, 40, 0, 0);
}

TEST_F(SetupDrawingTest, EllipsoidLeavesTheGridSearchMarksAlone) {
    marks->shape(kShapeFirstSample).visible = true;
    marks->box_edge(1).visible = true;
    draw_ellipsoid_setup(*st);
    EXPECT_TRUE(marks->shape(kShapeFirstSample).visible);
    EXPECT_TRUE(marks->box_edge(1).visible);
    hide_search_annotations(*st);
    EXPECT_FALSE(marks->any_visible());
}

TEST_F(SetupDrawingTest, TangentHandleKeepsItsLeftEdge) {
    marks->shape(kShapeTangentHandle).left = 70;
    st->ellipsoid_record(3) = 30;
    draw_ellipsoid_setup(*st);
    EXPECT_NEAR(marks->shape(kShapeTangentHandle).left, 70, kTol);
    // one outside the view starts near the left edge of the picture
    marks->shape(kShapeTangentHandle).left = 1000;
    draw_ellipsoid_setup(*st);
    EXPECT_NEAR(marks->shape(kShapeTangentHandle).left, -5 + 110.0 / 20, 1e-9);
}

TEST_F(SetupDrawingTest, ZoomedViewHalvesTheCrossInWorldUnits) {
    st->ellipsoid_record(2) = 50;
    st->ellipsoid_record(3) = 30;
    draw_ellipsoid_setup(*st);
    const double wide = marks->line(kLineCentreAcross).x2 - marks->line(kLineCentreAcross).x1;
    const double handle_wide = marks->shape(kShapeCentreHandle).width;
    canvas()->set_scale(22.5, 60, 77.5, 16);  // half the width
    draw_ellipsoid_setup(*st);
    EXPECT_NEAR(marks->line(kLineCentreAcross).x2 - marks->line(kLineCentreAcross).x1, wide / 2, 1e-9);
    EXPECT_NEAR(marks->shape(kShapeCentreHandle).width, handle_wide / 2, 1e-9);
}

void set_grid_record(State& st, float yul, float zul, float t, float ylr, float zlr) {
    auto& r = st.grid_search_record;
    r(1) = 10;
    r(2) = yul;
    r(3) = zul;
    r(4) = t;
    r(5) = 1;
    r(6) = ylr;
    r(7) = zlr;
    r(8) = 1;
    r(9) = 6;
    r(10) = 4;
    r(11) = 20;
    r(12) = 10;
}

TEST_F(SetupDrawingTest, GridSearchUpperWithCommonTangentPlanes) {
    st->vertical_exaggeration = 2;
    set_grid_record(*st, 40, 30, 10, 60, 20);
    auto& r = st->grid_search_record;
    draw_grid_search_setup_upper(*st, r(6), r(3));
    // both samples at the upper corners with radius 30 - 10 = 20
    expect_box(marks->shape(kShapeFirstSample), 20, 100, 40, 80);
    expect_box(marks->shape(kShapeSecondSample), 40, 100, 40, 80);
    expect_line(marks->line(kLineTangent), -5, 20, 105, 20);
    expect_line(marks->box_edge(0), 40, 60, 60, 60);
    expect_box(marks->shape(kShapeFirstBoxHandle), 40 - kW, 60 + kH, kW, kH);
    expect_box(marks->shape(kShapeLowerRightHandle), 60, 40, kW, kH);
    for (int n = 4; n <= 14; ++n) EXPECT_TRUE(marks->shape(n).visible) << n;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(marks->box_edge(k).visible) << k;
    EXPECT_FALSE(marks->line(kLineCommonPointDown).visible);
    EXPECT_FALSE(marks->shape(kShapeTrialEllipse).visible);
    EXPECT_EQ(cell(kGridSearchWindow, 9), "6.00");
    EXPECT_EQ(cell(kGridSearchWindow, 4), "10.00");
    EXPECT_EQ(cell(kGridSearchWindow, 8), "1.00");
}

TEST_F(SetupDrawingTest, GridSearchLowerSamplesAtTheLowerCorners) {
    set_grid_record(*st, 40, 30, 10, 60, 20);
    auto& r = st->grid_search_record;
    draw_grid_search_setup_lower(*st, r(6), r(7));
    // radius 20 - 10 = 10 at (40, 20) and (60, 20)
    expect_box(marks->shape(kShapeFirstSample), 30, 30, 20, 20);
    expect_box(marks->shape(kShapeSecondSample), 50, 30, 20, 20);
}

TEST_F(SetupDrawingTest, GridSearchRecordPutInOrderOneRuleADrawing) {
    // Upper-left Y 60 beyond lower-right Y 40 and the tangent plane above the
    // lowest centres: the first drawing mends Y only, the next the plane.
    set_grid_record(*st, 60, 30, 25, 40, 20);
    auto& r = st->grid_search_record;
    draw_grid_search_setup_upper(*st, r(6), r(3));
    EXPECT_EQ(r(2), 40.0f);
    EXPECT_EQ(r(4), 25.0f);
    expect_line(marks->box_edge(0), 40, 30, 40, 30);  // collapsed to a vertical line
    // lowest centres below the plane: sample radius 20 - 25 < 0 drawn at zero size
    draw_grid_search_setup_lower(*st, r(6), r(7));
    EXPECT_EQ(r(4), 20.0f);
    EXPECT_EQ(cell(kGridSearchWindow, 4), "20.00");
    // Zul below Zlr is raised
    set_grid_record(*st, 40, 10, 0, 60, 20);
    draw_grid_search_setup_upper(*st, r(6), r(3));
    EXPECT_EQ(r(3), 20.0f);
}

TEST_F(SetupDrawingTest, GridSearchNegativeSampleRadiusDrawnAtZeroSize) {
    // Two broken rules at once: Y out of order and the plane above the centres.
    set_grid_record(*st, 60, 30, 35, 40, 20);
    auto& r = st->grid_search_record;
    draw_grid_search_setup_upper(*st, r(6), r(3));
    EXPECT_EQ(r(4), 35.0f);  // only Y mended in this drawing
    expect_box(marks->shape(kShapeFirstSample), 40, 30, 0, 0);
    expect_box(marks->shape(kShapeSecondSample), 40, 30, 0, 0);
    EXPECT_TRUE(marks->shape(kShapeFirstSample).visible);
}

TEST_F(SetupDrawingTest, GridSearchTangentPlaneLoweredToTheLowestCentres) {
    set_grid_record(*st, 40, 30, 15, 60, 10);
    auto& r = st->grid_search_record;
    draw_grid_search_setup_lower(*st, r(6), r(7));
    EXPECT_EQ(r(4), 10.0f);
    EXPECT_EQ(cell(kGridSearchWindow, 4), "10.00");
    expect_box(marks->shape(kShapeFirstSample), 40, 10, 0, 0);
    expect_box(marks->shape(kShapeSecondSample), 60, 10, 0, 0);
}

TEST_F(SetupDrawingTest, GridSearchCommonPoint) {
    set_grid_record(*st, 50, 30, 99, 70, 20);
    auto& r = st->grid_search_record;
    draw_grid_search_setup_common_upper(*st, r(6), r(3));
    EXPECT_EQ(r(4), 99.0f);  // the plane is neither mended nor shown
    EXPECT_EQ(cell(kGridSearchWindow, 4), "20.00");
    EXPECT_EQ(cell(kGridSearchWindow, 8), "10.00");
    const double r1 = std::sqrt(1300.0);
    expect_box(marks->shape(kShapeFirstSample), 50 - r1, 30 + r1, 2 * r1, 2 * r1);
    // the first sample's circle passes through the common point
    const double cy = marks->shape(kShapeFirstSample).left + r1, cz = marks->shape(kShapeFirstSample).top - r1;
    EXPECT_NEAR(std::hypot(20 - cy, 10 - cz), r1, 1e-4);
    expect_line(marks->line(kLineTangent), 18, 10, 22, 10);
    expect_line(marks->line(kLineCommonPointDown), 20, 12, 20, 8);
    expect_box(marks->shape(kShapeTangentHandle), 20 - kW / 2, 10 + kH / 2, kW, kH);
    EXPECT_TRUE(marks->line(kLineCommonPointDown).visible);
    // the second sample: (70, 30) from the record, distance to (20, 10)
    EXPECT_NEAR(marks->shape(kShapeSecondSample).width, 2 * std::hypot(50.0, 20.0), 1e-3);
}

TEST_F(SetupDrawingTest, AutoSearchCommonTangentPlanes) {
    auto& r = st->auto_search_record;
    r(1) = 10;
    r(2) = 40;
    r(3) = 5;
    r(4) = 2;
    r(5) = 8;
    r(6) = 1;
    r(7) = 1;
    r(8) = 0;
    r(9) = 0;
    draw_auto_search_setup(*st);
    EXPECT_EQ(r(3), 8.0f);
    EXPECT_EQ(cell(kAutoSearchWindow, 3), "8.00");
    expect_box(marks->shape(kShapeTrialEllipse), 40, 8, 0, 0);
    // the centre cross lies on the tangent line
    EXPECT_NEAR(marks->line(kLineCentreAcross).y1, marks->line(kLineTangent).y1, kTol);
    // spacings only reach the cells
    r(4) = 3;
    r(6) = 7;
    const ShapeMark before = marks->shape(kShapeTrialEllipse);
    draw_auto_search_setup(*st);
    EXPECT_EQ(cell(kAutoSearchWindow, 4), "3.00");
    EXPECT_EQ(cell(kAutoSearchWindow, 6), "7.00");
    expect_box(marks->shape(kShapeTrialEllipse), before.left, before.top, before.width, before.height);
}

TEST_F(SetupDrawingTest, AutoSearchCommonPoint) {
    auto& r = st->auto_search_record;
    r(1) = 10;
    r(2) = 40;
    r(3) = 5;
    r(4) = 2;
    r(5) = 8;
    r(6) = 1;
    r(7) = 1.5f;
    r(8) = 40;
    r(9) = 8;
    draw_auto_search_setup_common(*st);
    EXPECT_EQ(r(3), 8.0f);  // raised to the plane also in this mode
    EXPECT_EQ(cell(kAutoSearchWindow, 5), "40.00");
    EXPECT_EQ(cell(kAutoSearchWindow, 6), "8.00");
    EXPECT_EQ(cell(kAutoSearchWindow, 7), "1.50");
    // the common point is the centre: R = 0 and the crosses coincide
    expect_box(marks->shape(kShapeTrialEllipse), 40, 8, 0, 0);
    expect_line(marks->line(kLineTangent), marks->line(kLineCentreAcross).x1, marks->line(kLineCentreAcross).y1,
                marks->line(kLineCentreAcross).x2, marks->line(kLineCentreAcross).y2);
    EXPECT_NEAR(marks->shape(kShapeTangentHandle).left, marks->shape(kShapeCentreHandle).left, kTol);
    EXPECT_NEAR(marks->shape(kShapeTangentHandle).top, marks->shape(kShapeCentreHandle).top, kTol);
}

}  // namespace
}  // namespace vek
