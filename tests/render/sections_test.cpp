// The longitudinal, search-window and lateral sections of a small layered project,
// as recorded primitives checked against coordinates worked out by hand.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layered_project.h"
#include "model/project_codes.h"
#include "model/view_codes.h"
#include "platform/recording_canvas.h"
#include "render/axes.h"
#include "render/fitting.h"
#include "render/force_arrows.h"
#include "render/isometry.h"
#include "render/plan_view.h"
#include "render/section_window.h"
#include "render/sections.h"
#include "render/xray.h"

namespace vek {
namespace {

using test::kLayer1;
using test::kLayer2;
using test::kPiezo1;
using test::kSliding;
using test::kWaterColour;

struct Box {
    double left, top, right, bottom;
};

// The pixel a world point falls on in a 1000 x 800 picture showing the box.
PixelPoint pixel_of(const Box& b, double x, double y) {
    return PixelPoint{static_cast<std::int32_t>(std::nearbyint((x - b.left) * 1000.0 / (b.right - b.left))),
                      static_cast<std::int32_t>(std::nearbyint((y - b.top) * 800.0 / (b.bottom - b.top)))};
}

struct Pt {
    double x, y;
};

void expect_polygon(const CanvasRecord& r, const Box& b, const std::vector<Pt>& world, Colour fill) {
    ASSERT_EQ(r.op, CanvasOp::Polygon);
    EXPECT_EQ(r.fill_colour, fill);
    EXPECT_EQ(r.fill_style, FillStyle::Solid);
    ASSERT_EQ(r.points.size(), world.size());
    for (std::size_t n = 0; n < world.size(); ++n) {
        const PixelPoint p = pixel_of(b, world[n].x, world[n].y);
        EXPECT_EQ(r.points[n].x, p.x) << "point " << n;
        EXPECT_EQ(r.points[n].y, p.y) << "point " << n;
    }
}

void expect_line(const CanvasRecord& r, double x1, double y1, double x2, double y2, Colour colour) {
    EXPECT_EQ(r.op, CanvasOp::Line);
    EXPECT_NEAR(r.x1, x1, 1e-3);
    EXPECT_NEAR(r.y1, y1, 1e-3);
    EXPECT_NEAR(r.x2, x2, 1e-3);
    EXPECT_NEAR(r.y2, y2, 1e-3);
    EXPECT_EQ(r.colour, colour);
}

void expect_point(const CanvasRecord& r, double x, double y) {
    EXPECT_EQ(r.op, CanvasOp::Point);
    EXPECT_NEAR(r.x1, x, 1e-3);
    EXPECT_NEAR(r.y1, y, 1e-3);
    EXPECT_EQ(r.colour, kBlack);
}

// A surface line: a point in the fore colour, then lines on to each node.
void expect_surface_line(const std::vector<CanvasRecord>& rec, std::size_t at, const std::vector<Pt>& nodes,
                         Colour colour) {
    ASSERT_GE(rec.size(), at + nodes.size());
    expect_point(rec[at], nodes[0].x, nodes[0].y);
    EXPECT_EQ(rec[at].width, 2);
    for (std::size_t n = 1; n < nodes.size(); ++n) {
        expect_line(rec[at + n], nodes[n - 1].x, nodes[n - 1].y, nodes[n].x, nodes[n].y, colour);
        EXPECT_EQ(rec[at + n].width, 2);
    }
}

// The records drawn before the axes (the first grey line).
std::vector<CanvasRecord> before_axes(const RecordingCanvas& c) {
    std::vector<CanvasRecord> out;
    for (const CanvasRecord& r : c.records()) {
        if (r.op == CanvasOp::Line && r.colour == kAxisGrey) break;
        out.push_back(r);
    }
    return out;
}

std::size_t count_colour(const std::vector<CanvasRecord>& rec, Colour colour) {
    std::size_t n = 0;
    for (const CanvasRecord& r : rec)
        if (r.op == CanvasOp::Line && r.colour == colour) ++n;
    return n;
}

class SectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = test::make_layered_project();
        w.attach(*st);
        w.views.calls.clear();
        for (ViewWindow v : {ViewWindow::Pic, ViewWindow::PicSer}) w.views.recording(v)->forget();
        st->current_section = 2;
        st->view_code = kViewLongitudinalSection;
    }
    // Forces and thrusts on row 2 (X = 10, band 5 < |X| <= 15), one force on row 1.
    void add_loads() {
        st->external_force_count = 3;
        auto force = [&](int k, float x, float y, float z, float h, float v) {
            st->external_force_point_x(k) = x;
            st->external_force_point_y(k) = y;
            st->external_force_point_z(k) = z;
            st->external_force_horizontal_component(k) = h;
            st->external_force_vertical_component(k) = v;
        };
        force(1, 10, 20, 11, -50, 100);
        force(2, -15, 10, 9, 30, 60);                // |X| on the band's upper bound: row 2
        st->external_force_vertical_skipped(2) = 1;  // drawn with its horizontal part only
        force(3, 5, 10, 9, 10, 10);                  // |X| on the band's lower bound: row 1
        st->row_toe_thrust(2) = 40;
        st->row_toe_thrust_y(2) = 5;
        st->row_toe_thrust_z(2) = 4;
        st->row_crack_thrust(2) = -20;
        st->row_crack_thrust_z(2) = 10;
        st->tension_crack_y = 25;
        st->moment_centre_y = 15;
        st->moment_centre_z = 20;
        compute_max_force(*st);
    }
    RecordingCanvas& pic() { return *w.views.recording(ViewWindow::Pic); }
    RecordingCanvas& picser() { return *w.views.recording(ViewWindow::PicSer); }
    std::unique_ptr<State> st;
    test::FakeWindows w;
};

// Row 2 in 1000 x 800: data Y 0..30, elevations 2..14. The width is fitted
// (12 / 30 < 800 / 1000): s = 30 / 0.8 / 1000 = 0.0375 world units a pixel, the
// box 37.5 x 30, left 0 - 0.1 * 37.5, bottom 2 - (30 - 12) / 2; the baseline lies
// a twelfth of 30 above the bottom: -7 + 2.5 = -4.5.
const Box kRow2Box{-3.75, 23, 33.75, -7};
constexpr double kBaseline = -4.5;

TEST_F(SectionTest, LongitudinalBoxAndBaseline) {
    draw_longitudinal_section(*st);
    EXPECT_NEAR(st->view_left, kRow2Box.left, 1e-5);
    EXPECT_NEAR(st->view_top, kRow2Box.top, 1e-5);
    EXPECT_NEAR(st->view_right, kRow2Box.right, 1e-5);
    EXPECT_NEAR(st->view_bottom, kRow2Box.bottom, 1e-5);
    EXPECT_NEAR(pic().scale_left(), kRow2Box.left, 1e-5);
    EXPECT_NEAR(pic().scale_top(), kRow2Box.top, 1e-5);
    EXPECT_NEAR(pic().scale_height(), -30, 1e-5);
    EXPECT_FLOAT_EQ(st->fit_margin, 0.1f);
    // The polygon of layer 2 (the last filled) has 2 NC + 2 points, the last the first.
    EXPECT_EQ(st->polygon_last_point, 9);
    EXPECT_FLOAT_EQ(st->polygon_x(9), st->polygon_x(0));
    EXPECT_FLOAT_EQ(st->polygon_y(9), st->polygon_y(0));
    EXPECT_EQ(pic().draw_width(), 1);
}

TEST_F(SectionTest, LongitudinalFullColourWithSurfacesMomentForcesAndThrusts) {
    add_loads();
    ASSERT_FLOAT_EQ(st->largest_force, 100.0f);
    draw_longitudinal_section(*st);
    const std::vector<CanvasRecord> rec = before_axes(pic());
    ASSERT_EQ(rec.size(), 1u + 2 + 4 + 4 + 1 + 8 + 5 + 5 + 5);
    EXPECT_EQ(rec[0].op, CanvasOp::Clear);

    // Layer 1 down to the baseline, layer 2 down to the top of layer 1; the closing
    // point repeating the first is not handed to the fill.
    const double b = kBaseline;
    expect_polygon(rec[1], kRow2Box, {{0, b}, {0, 2}, {10, 3}, {20, 4}, {30, 5}, {30, b}, {30, b}, {20, b}, {10, b}},
                   kLayer1);
    expect_polygon(rec[2], kRow2Box, {{0, 2}, {0, 7}, {10, 9}, {20, 11}, {30, 13}, {30, 5}, {30, 5}, {20, 4}, {10, 3}},
                   kLayer2);

    // Lines from the sliding surface down to the first piezometric surface.
    expect_surface_line(rec, 3, {{0, 7}, {10, 6}, {20, 8}, {30, 13}}, kSliding);
    expect_surface_line(rec, 7, {{0, 4}, {10, 5}, {20, 6}, {30, 7}}, kPiezo1);

    expect_point(rec[11], 15, 20);  // the moment axis

    // Force 1 at (20, 11): scale H / 4 / 100 = 0.075, so V 7.5 and H -3.75; heads
    // a = 37.5 / 190 across and b = 30 / 20 = 1.5 along.
    const double a = 37.5 / 190;
    expect_line(rec[12], 20, 11, 23.75, 11, 255);
    expect_line(rec[13], 20, 11, 20, 18.5, 255);
    expect_line(rec[14], 20, 11, 20 - a, 12.5, 255);
    expect_line(rec[15], 20, 11, 20 + a, 12.5, 255);
    expect_line(rec[16], 20 - a, 12.5, 20 + a, 12.5, 255);
    expect_line(rec[17], 20, 11, 21.5, 11 + a, 255);
    expect_line(rec[18], 20, 11, 21.5, 11 - a, 255);
    expect_line(rec[19], 21.5, 11 + a, 21.5, 11 - a, 255);
    // Force 2 at (10, 9), its vertical component skipped: H 30 * 0.075 = 2.25.
    expect_line(rec[20], 10, 9, 7.75, 9, 255);
    expect_line(rec[21], 10, 9, 10, 9, 255);
    expect_line(rec[22], 10, 9, 8.5, 9 + a, 255);
    expect_line(rec[23], 10, 9, 8.5, 9 - a, 255);
    // Toe thrust 40 at (5, 4): scale H / 6 / 100 = 0.05, horizontal -2 (toward -Y).
    expect_line(rec[25], 5, 4, 7, 4, 0xFF0000);
    expect_line(rec[27], 5, 4, 6.5, 4 + a, 0xFF0000);
    // Crack thrust -20 at (25, 10): horizontal +1.
    expect_line(rec[30], 25, 10, 24, 10, 0xFF0000);
    expect_line(rec[32], 25, 10, 23.5, 10 + a, 0xFF0000);
    for (std::size_t n = 12; n < rec.size(); ++n) EXPECT_EQ(rec[n].width, 1) << n;

    // The axes come last, and the main caption names the view.
    EXPECT_GT(pic().records().size(), rec.size());
    EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\SLOPE.VEK         LONGITUDINAL CROSS-SECTION");
}

TEST_F(SectionTest, ForceArrowsStandOnTheExaggeratedPicture) {
    add_loads();
    st->vertical_exaggeration = 2;
    draw_longitudinal_section(*st);
    const std::vector<CanvasRecord> rec = before_axes(pic());
    // Box: data 30 x 24 from 4 up; width fitted (24 / 30 = 0.8 is not above
    // 800 / 1000), so H = 30 again and the arrows keep their lengths.
    expect_point(rec[11], 15, 40);
    expect_line(rec[12], 20, 22, 23.75, 22, 255);
    expect_line(rec[13], 20, 22, 20, 29.5, 255);
    expect_line(rec[25], 5, 8, 7, 8, 0xFF0000);
    expect_line(rec[30], 25, 20, 24, 20, 0xFF0000);
}

TEST_F(SectionTest, FillStyles) {
    struct Case {
        const char* name;
        std::int16_t style;
    };
    const double b = kBaseline;
    for (const Case& c : {Case{"vertical hatching", 1}, Case{"lines only", 2}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        st->section_fill_style = c.style;
        draw_longitudinal_section(*st);
        const std::vector<CanvasRecord> rec = before_axes(pic());
        EXPECT_EQ(pic().count(CanvasOp::Polygon), 0u);
        std::size_t at = 1;
        if (c.style == 1) {
            // One line a column, from the layer's bottom to its top, width 2.
            const double top1[] = {2, 3, 4, 5}, top2[] = {7, 9, 11, 13};
            for (int j = 0; j < 4; ++j) {
                expect_line(rec[at + j], 10.0 * j, b, 10.0 * j, top1[j], kLayer1);
                EXPECT_EQ(rec[at + j].width, 2);
            }
            for (int j = 0; j < 4; ++j) expect_line(rec[at + 4 + j], 10.0 * j, top1[j], 10.0 * j, top2[j], kLayer2);
            at += 8;
        }
        // Every surface as a line, the sliding surface first.
        expect_surface_line(rec, at, {{0, 7}, {10, 6}, {20, 8}, {30, 13}}, kSliding);
        expect_surface_line(rec, at + 4, {{0, 4}, {10, 5}, {20, 6}, {30, 7}}, kPiezo1);
        expect_surface_line(rec, at + 8, {{0, 7}, {10, 9}, {20, 11}, {30, 13}}, kLayer2);
        expect_surface_line(rec, at + 12, {{0, 2}, {10, 3}, {20, 4}, {30, 5}}, kLayer1);
        EXPECT_EQ(rec.size(), at + 16 + 1);  // and the moment point
    }
}

TEST_F(SectionTest, WaterMaterialsTakePiezometricColour13) {
    // Layer 1 of the Water type is filled in it; the piezometric surface 3 is
    // drawn in it when discontinuity slot 3 is of the Water type.
    st->material_type(1) = kWater;
    st->material_type(3) = kWater;
    draw_longitudinal_section(*st);
    const std::vector<CanvasRecord> polys = pic().records_of(CanvasOp::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].fill_colour, kWaterColour);
    EXPECT_EQ(polys[1].fill_colour, kLayer2);
    const std::vector<CanvasRecord> rec = before_axes(pic());
    EXPECT_EQ(count_colour(rec, kWaterColour), 3u);
    EXPECT_EQ(count_colour(rec, kPiezo1), 0u);
    EXPECT_EQ(section_surface_colour(*st, 4), kSliding);  // the sliding surface keeps its own
}

TEST_F(SectionTest, WhenTheSlidingSurfaceIsDrawn) {
    enum Which { Longitudinal, Search, Lateral };
    struct Case {
        const char* name;
        Which which;
        std::int16_t view_code;
        Flag hide;
        Flag defined;
        bool drawn;
    };
    const Case cases[] = {
        {"longitudinal", Longitudinal, 1, kFalse, kTrue, true},
        {"longitudinal, hidden", Longitudinal, 1, kTrue, kTrue, false},
        {"longitudinal, none defined", Longitudinal, 1, kFalse, kFalse, false},
        {"search, ellipsoid set-up", Search, 3, kFalse, kTrue, false},
        {"search, grid-search set-up", Search, 7, kFalse, kTrue, false},
        {"search, auto-search set-up", Search, 8, kFalse, kTrue, false},
        {"search, grid search running", Search, 9, kFalse, kTrue, true},
        {"search, auto search, hidden", Search, 10, kTrue, kTrue, false},
        {"search, longitudinal view code", Search, 1, kFalse, kTrue, true},
        {"lateral, hide not consulted", Lateral, 2, kTrue, kTrue, true},
        {"lateral, none defined", Lateral, 2, kFalse, kFalse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        st->view_code = c.view_code;
        st->hide_sliding_surface = c.hide;
        st->sliding_surface_defined = c.defined;
        st->current_lateral_section = 2;
        RecordingCanvas* canvas = &pic();
        if (c.which == Longitudinal) draw_longitudinal_section(*st);
        if (c.which == Search) {
            draw_search_longitudinal_section(*st);
            canvas = &picser();
        }
        if (c.which == Lateral) draw_lateral_section(*st);
        EXPECT_EQ(count_colour(canvas->records(), kSliding) > 0, c.drawn);
        // The piezometric surface always: three segments along a row, two across.
        EXPECT_EQ(count_colour(canvas->records(), kPiezo1), c.which == Lateral ? 2u : 3u);
    }
}

TEST_F(SectionTest, RowOfTheLongitudinalSection) {
    struct Case {
        const char* name;
        int rows;
        std::int16_t current;
        const char* label;  // the X of the row drawn
        std::int16_t stored;
        float ground_at_first_column;
    };
    const Case cases[] = {
        {"row 2", 3, 2, "X=10.00", 2, 7},
        {"zero drawn as row 1", 3, 0, "X=0.00", 1, 6},
        {"negative drawn as row 1", 3, -3, "X=0.00", 1, 6},
        {"beyond the grid drawn as the last row", 3, 7, "X=20.00", 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        st->current_section = c.current;
        draw_longitudinal_section(*st);
        EXPECT_EQ(st->current_section, c.stored);
        EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicSectionLabel), c.label);
        const std::vector<CanvasRecord> polys = pic().records_of(CanvasOp::Polygon);
        ASSERT_EQ(polys.size(), 2u);
        const PixelPoint top = polys[1].points[1];  // layer 2's top at the first column
        EXPECT_NEAR(pic().to_world_y(top.y), c.ground_at_first_column, 0.05);
    }
}

TEST_F(SectionTest, ScrollBarAndLabels) {
    struct Case {
        const char* name;
        int rows;
        float xmin;
        std::int16_t view_code;
        bool scroll_shown;
        const char* label;
    };
    const Case cases[] = {
        {"three rows", 3, 0, 1, true, "X=10.00"},
        {"row at X 12.5", 3, 2.5f, 1, true, "X=12.50"},
        {"row at X -3", 3, -13, 1, true, "X=-3.00"},
        {"one row: hidden, label written", 1, 0, 1, false, "X=0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st = test::make_plan_project(c.rows, 4, c.xmin, c.xmin + 20, 0, 30, 1, 0);
        w.attach(*st);
        for (const char* ctl : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ})
            w.views.set_control_visible(ViewWindow::Pic, ctl, !c.scroll_shown);
        st->view_code = c.view_code;
        st->current_section = 2;
        draw_longitudinal_section(*st);
        EXPECT_EQ(w.views.control_visible(ViewWindow::Pic, kPicSectionScroll), c.scroll_shown);
        EXPECT_EQ(w.views.control_visible(ViewWindow::Pic, kPicSectionLabel), c.scroll_shown);
        EXPECT_TRUE(w.views.control_visible(ViewWindow::Pic, kPicReadoutAcross));
        EXPECT_TRUE(w.views.control_visible(ViewWindow::Pic, kPicReadoutZ));
        EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicSectionLabel), c.label);
        if (c.scroll_shown) {
            EXPECT_EQ(w.views.scroll(ViewWindow::Pic, kPicSectionScroll).min, 1);
            EXPECT_EQ(w.views.scroll(ViewWindow::Pic, kPicSectionScroll).max, c.rows);
        }
    }
}

TEST_F(SectionTest, OtherViewCodesLeaveTheControlsAndShowDependsOnTheFlag) {
    st->view_code = kViewIsometry;
    st->redraw_without_show = kTrue;
    draw_longitudinal_section(*st);
    for (const char* c : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ})
        EXPECT_FALSE(w.views.control_visible(ViewWindow::Pic, c));
    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicSectionLabel), "");
    for (const std::string& call : w.views.calls) EXPECT_NE(call, "show vek_pic");

    st->redraw_without_show = kFalse;
    draw_longitudinal_section(*st);
    ASSERT_FALSE(w.views.calls.empty());
    EXPECT_EQ(w.views.calls.back(), "show vek_pic");
}

// keep_scale: the box of the last longitudinal section is kept, a zoom of it is
// honoured, and a box that another kind of view fitted since is never used.
TEST_F(SectionTest, KeptScaleIsTheSectionsOwn) {
    struct Case {
        const char* name;
        void (*between)(State&);
    };
    const Case cases[] = {
        {"nothing between", [](State&) {}},
        {"plan view between", [](State& s) { draw_plan_view(s); }},
        {"lateral section between",
         [](State& s) {
             s.current_lateral_section = 1;
             draw_lateral_section(s);
         }},
        {"x-ray view between", [](State& s) { start_xray_view(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        draw_longitudinal_section(*st);
        c.between(*st);
        // The data change: a kept box must not follow them.
        for (int j = 1; j <= 4; ++j) st->surface_elevation(2, j, 2) += 50;
        st->keep_scale = kTrue;
        draw_longitudinal_section(*st);
        EXPECT_NEAR(pic().scale_left(), kRow2Box.left, 1e-5);
        EXPECT_NEAR(pic().scale_top(), kRow2Box.top, 1e-5);
        EXPECT_NEAR(pic().scale_width(), 37.5, 1e-5);
        EXPECT_NEAR(pic().scale_height(), -30, 1e-5);
        EXPECT_EQ(st->view_box_kind, kViewBoxLongitudinal);
    }
}

TEST_F(SectionTest, KeptScaleHonoursAZoomAndIsSharedWithTheSearchPicture) {
    draw_search_longitudinal_section(*st);
    // A zoom of the set-up windows sets the box itself and keeps it.
    st->view_left = 5;
    st->view_right = 15;
    st->view_top = 12;
    st->view_bottom = 4;
    st->keep_scale = kTrue;
    draw_search_longitudinal_section(*st);
    EXPECT_NEAR(picser().scale_left(), 5, 1e-6);
    EXPECT_NEAR(picser().scale_top(), 12, 1e-6);
    EXPECT_NEAR(picser().scale_width(), 10, 1e-6);
    // A section on vek_pic during the search takes the same box.
    draw_longitudinal_section(*st);
    EXPECT_NEAR(pic().scale_left(), 5, 1e-6);
    EXPECT_NEAR(pic().scale_height(), -8, 1e-6);
}

TEST_F(SectionTest, KeptScaleWithNoSectionBeforeIsFitted) {
    draw_plan_view(*st);
    st->keep_scale = kTrue;
    draw_longitudinal_section(*st);
    EXPECT_NEAR(pic().scale_left(), kRow2Box.left, 1e-5);
    EXPECT_NEAR(pic().scale_top(), kRow2Box.top, 1e-5);
}

TEST_F(SectionTest, SearchSectionDrawsNoLoadsNoCaptionAndRaisesTheSetupWindow) {
    add_loads();
    struct Case {
        std::int16_t view_code;
        const char* front;  // the window raised last
    };
    for (const Case& c : {Case{7, "front vek_gridsearch"}, Case{3, "front vek_ellipsoid"},
                          Case{8, "front vek_autosearch"}, Case{9, "front vek_picser"}, Case{5, "front vek_picser"}}) {
        SCOPED_TRACE(c.view_code);
        w.views.calls.clear();
        picser().forget();
        w.main.set_caption("unchanged");
        st->view_code = c.view_code;
        draw_search_longitudinal_section(*st);
        ASSERT_FALSE(w.views.calls.empty());
        EXPECT_EQ(w.views.calls.front(), "front vek_picser");
        EXPECT_EQ(w.views.calls.back(), c.front);
        EXPECT_EQ(w.main.caption(), "unchanged");
        EXPECT_EQ(count_colour(picser().records(), 255), 0u);
        EXPECT_EQ(count_colour(picser().records(), 0xFF0000), 0u);
        // The first points of the surface lines: the sliding surface's outside the set-up views.
        const bool setup = c.view_code == kViewEllipsoidSetup || c.view_code == kViewGridSearchSetup ||
                           c.view_code == kViewAutoSearchSetup;
        EXPECT_EQ(picser().count(CanvasOp::Point), setup ? 1u : 2u);
        EXPECT_EQ(picser().count(CanvasOp::Polygon), 2u);
        EXPECT_EQ(w.views.recording(ViewWindow::Pic)->records().size(), 0u);
    }
}

// Column 2 (Y = 10) across X 0..20, elevations 2..14: width fitted, s = 20 / 0.8 /
// 1000 = 0.025, box 25 x 20 from left -2.5 and bottom 2 - (20 - 12) / 2 = -2; the
// baseline at -2 + 20 / 12.
const Box kColumn2Box{-2.5, 18, 22.5, -2};

TEST_F(SectionTest, LateralSection) {
    add_loads();
    st->view_code = kViewLateralSection;
    st->current_lateral_section = 2;
    st->keep_scale = kTrue;  // not consulted: always fitted
    st->view_left = 100;
    draw_lateral_section(*st);
    EXPECT_NEAR(st->view_left, kColumn2Box.left, 1e-5);
    EXPECT_NEAR(st->view_top, kColumn2Box.top, 1e-5);
    EXPECT_NEAR(st->view_right, kColumn2Box.right, 1e-5);
    EXPECT_NEAR(st->view_bottom, kColumn2Box.bottom, 1e-5);

    const double b = -2 + 20.0 / 12;
    const std::vector<CanvasRecord> rec = before_axes(pic());
    ASSERT_EQ(rec.size(), 1u + 2 + 3 + 3);  // no moment point, forces or thrusts
    expect_polygon(rec[1], kColumn2Box, {{0, b}, {0, 3}, {10, 3}, {20, 3}, {20, b}, {20, b}, {10, b}}, kLayer1);
    expect_polygon(rec[2], kColumn2Box, {{0, 3}, {0, 8}, {10, 9}, {20, 10}, {20, 3}, {20, 3}, {10, 3}}, kLayer2);
    EXPECT_EQ(st->polygon_last_point, 7);
    expect_surface_line(rec, 3, {{0, 5}, {10, 6}, {20, 7}}, kSliding);
    expect_surface_line(rec, 6, {{0, 5}, {10, 5}, {20, 5}}, kPiezo1);

    EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicSectionLabel), "Y=10.00");
    EXPECT_TRUE(w.views.control_visible(ViewWindow::Pic, kPicSectionScroll));
    EXPECT_EQ(w.views.scroll(ViewWindow::Pic, kPicSectionScroll).max, 4);
    EXPECT_TRUE(w.views.control_visible(ViewWindow::Pic, kPicReadoutAcross));
    EXPECT_EQ(w.main.caption(), "BREVA_W          File C:\\SLOPE.VEK         LATERAL CROSS-SECTION");
    EXPECT_EQ(st->view_box_kind, kViewBoxLateral);
    EXPECT_EQ(pic().draw_width(), 1);
}

TEST_F(SectionTest, LateralSectionOfTwoRowsAndColumnsOutsideTheGrid) {
    st = test::make_plan_project(2, 3, 0, 10, 0, 20, 1, 0);
    w.attach(*st);
    st->view_code = kViewLateralSection;
    struct Case {
        std::int16_t column;
        const char* label;
    };
    for (const Case& c : {Case{1, "Y=0.00"}, Case{3, "Y=20.00"}, Case{9, "Y=20.00"}, Case{0, "Y=0.00"}}) {
        SCOPED_TRACE(c.column);
        st->current_lateral_section = c.column;
        draw_lateral_section(*st);
        EXPECT_EQ(st->current_lateral_section, c.column);  // left as the caller keeps it
        EXPECT_EQ(w.views.control_text(ViewWindow::Pic, kPicSectionLabel), c.label);
        // One layer of two rows: six polygon points, five handed to the fill.
        EXPECT_EQ(st->polygon_last_point, 5);
        EXPECT_EQ(pic().records_of(CanvasOp::Polygon).back().points.size(), 5u);
    }
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// Before any project is made (no grid arrays) every view draws what it can and
// sets its captions; none reads outside the arrays.
TEST(ViewsWithoutAProject, DrawNothingAndDoNotFail) {
    struct Case {
        const char* name;
        void (*draw)(State&);
    };
    const Case cases[] = {
        {"longitudinal", [](State& s) { draw_longitudinal_section(s); }},
        {"search", [](State& s) { draw_search_longitudinal_section(s); }},
        {"lateral", [](State& s) { draw_lateral_section(s); }},
        {"isometry", [](State& s) { draw_isometry(s, 1); }},
        {"critical isometry", [](State& s) { draw_critical_surface_isometry(s); }},
        {"x-ray",
         [](State& s) {
             start_xray_view(s);
             xray_tick(s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = std::make_unique<State>();
        test::FakeWindows w;
        w.attach(*st);
        st->view_code = kViewLongitudinalSection;
        c.draw(*st);
        for (ViewWindow v :
             {ViewWindow::Pic, ViewWindow::PicSer, ViewWindow::Pic3, ViewWindow::PicXray, ViewWindow::Plot})
            for (const CanvasRecord& r : w.views.recording(v)->records())
                EXPECT_TRUE(r.op == CanvasOp::Clear || r.op == CanvasOp::Point || r.colour == kAxisGrey ||
                            r.op == CanvasOp::Text);
        st->services = Services{};
    }
}

}  // namespace
}  // namespace vek
