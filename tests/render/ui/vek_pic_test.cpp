// The section and plan window in the running program's frame: a frameless child
// of the main window with one instance, its activation captions, the pointer
// read-out and the scroll bar, driven as a user would; the plan drawn on it and a
// polygon filled on an offscreen picture, checked in pixels.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include "model/main_window_port.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "platform/pointer.h"
#include "platform/ui/image_canvas.h"
#include "platform/ui/painter_backend.h"
#include "render/plan_view.h"
#include "render/polygon_fill.h"
#include "render/section_window.h"
#include "render/ui/program_views.h"
#include "render/ui/vek_pic.h"
#include "render/ui/window_fixtures.h"
#include "shell/ui/vek_amain.h"
#include "shell/ui/vek_picsol.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::settle;

Colour pixel_of(const QImage& img, int x, int y) { return from_qcolor(QColor(img.pixel(x, y))); }

class VekPicTest : public test::ProgramWindowsTest {
protected:
    void SetUp() override {
        st = std::make_unique<State>();
        // 5 rows over X 0..40 (dx 10), 7 columns over Y 0..60 (dy 10); sections at X 0,
        // 25 and 40.
        st->grid_rows = 5;
        st->grid_cols = 7;
        st->grid_xmin = 0;
        st->grid_xmax = 40;
        st->grid_ymin = 0;
        st->grid_ymax = 60;
        st->grid_dx = 10;
        st->grid_dy = 10;
        st->layer_count = 1;
        st->layer_piezo_count = 1;
        st->material_count = 1;
        st->surface_count = 2;
        st->section_count = 3;
        st->section_x(1) = 0;
        st->section_x(2) = 25;
        st->section_x(3) = 40;
        st->colour_selected_layer = "255";
        st->vertical_exaggeration = 1;
        st->data_file_path = "C:\\SLOPES\\DAM.VEK";
        allocate_grid_arrays(*st);
        open_windows();
    }
    void TearDown() override { close_windows(); }
    QMdiSubWindow* frame(DrawingWindow* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
};

TEST_F(VekPicTest, MainWindowStartsWithItsShortCaption) {
    EXPECT_EQ(main->windowTitle(), "BREVA-W");
    EXPECT_EQ(main->objectName(), "vek_AMain");
    EXPECT_TRUE(main->grid_checked());
}

TEST_F(VekPicTest, PlanAppearsInAFramelessChildFillingTheMainArea) {
    draw_plan_view(*st);
    settle();
    DrawingWindow* pic = views->existing(ViewWindow::Pic);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->objectName(), window_names::kSectionView);
    QMdiSubWindow* sub = frame(pic);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(sub->mdiArea(), main->mdi_area());
    EXPECT_EQ(sub->size(), main->mdi_area()->viewport()->size());
    EXPECT_EQ(pic->size(), sub->size());  // no border
    EXPECT_EQ(pic->canvas().pixel_width(), pic->width());
    EXPECT_TRUE(pic->isVisible());
    EXPECT_EQ(main->mdi_area()->activeSubWindow(), sub);
    EXPECT_EQ(pic->caption(), "PLAN VIEW");
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPES\\DAM.VEK         PLAN, COLUMN ASSEMBLY");
    for (const char* c : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ}) {
        QWidget* w = pic->findChild<QWidget*>(c);
        ASSERT_NE(w, nullptr) << c;
        EXPECT_FALSE(w->isVisible()) << c;
    }
    EXPECT_FALSE(pointer.is_busy());

    // The picture in pixels: the plan fitted with margin 0.17 (60 x 40 in the area:
    // width fitted when 40/60 is not above the area's ratio).
    const QImage img = static_cast<vek_pic*>(pic)->picture()->picture();
    test::keep_screenshot(img, "vek_plan_view");
    test::keep_screenshot(main->grab(), "vek_main_with_plan");
    const Canvas& c = pic->canvas();
    // A grid row line (X = 10) in black half-way between two column lines.
    const int px = static_cast<int>(c.to_pixel_x(15)), py = static_cast<int>(c.to_pixel_y(10));
    EXPECT_TRUE(pixel_of(img, px, py - 1) == kBlack || pixel_of(img, px, py) == kBlack ||
                pixel_of(img, px, py + 1) == kBlack);
    EXPECT_EQ(pixel_of(img, px, py - 3), kWhite);  // one pixel wide
    EXPECT_EQ(pixel_of(img, px, py + 3), kWhite);
    // The thick section line at X = 25 in red, between grid lines.
    const int sy = static_cast<int>(c.to_pixel_y(25));
    EXPECT_EQ(pixel_of(img, px, sy), 255u);
    EXPECT_EQ(pixel_of(img, px, sy + 2), 255u);  // 5 pixels wide
    // White inside a cell, and white in the margin outside the grid.
    EXPECT_EQ(pixel_of(img, static_cast<int>(c.to_pixel_x(5)), static_cast<int>(c.to_pixel_y(5))), kWhite);
    EXPECT_EQ(pixel_of(img, static_cast<int>(c.to_pixel_x(-3)), static_cast<int>(c.to_pixel_y(20))), kWhite);
    // The grid's left edge lies 0.17 of the drawing width in from the left, or the
    // grid is centred across when the height is fitted.
    const double area_w = img.width(), area_h = img.height();
    if (40.0 / 60.0 <= area_h / area_w) EXPECT_NEAR(c.to_pixel_x(0), 0.17 * area_w, 1.0);
    else EXPECT_NEAR(c.to_pixel_x(30), area_w / 2, 1.0);
}

TEST_F(VekPicTest, OneInstanceMadeOnFirstUseAndAgainAfterClosing) {
    Canvas* first = views->canvas(ViewWindow::Pic);
    EXPECT_EQ(views->canvas(ViewWindow::Pic), first);
    EXPECT_EQ(main->mdi_area()->subWindowList().size(), 1);
    views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    views->set_control_visible(ViewWindow::Pic, kPicSectionScroll, true);
    QPointer<DrawingWindow> old = views->existing(ViewWindow::Pic);

    views->unload_window(window_names::kSectionView);
    settle();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(views->existing(ViewWindow::Pic), nullptr);
    // A caption read of the closed window gives an empty caption and leaves it closed.
    EXPECT_EQ(views->window_caption(ViewWindow::Pic), "");
    EXPECT_EQ(views->existing(ViewWindow::Pic), nullptr);
    // The next use makes it again from its layout: controls hidden, no caption.
    ASSERT_NE(views->canvas(ViewWindow::Pic), nullptr);
    EXPECT_EQ(views->window_caption(ViewWindow::Pic), "");
    EXPECT_FALSE(views->control_visible(ViewWindow::Pic, kPicSectionScroll));
    EXPECT_EQ(main->mdi_area()->subWindowList().size(), 1);
}

TEST_F(VekPicTest, ActivationPutsTheViewBackIntoTheMainCaption) {
    draw_plan_view(*st);
    // The plan of active columns captioned as a solution captions it.
    views->set_window_caption(ViewWindow::PicSol, "PLAN OF ACTIVE COLUMNS");
    draw_active_columns_frame(*st);
    views->show_window(ViewWindow::PicSol);
    settle();
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPES\\DAM.VEK         PLAN OF ACTIVE COLUMNS");
    test::keep_screenshot(views->existing(ViewWindow::PicSol)->picture()->picture(), "vek_active_columns_frame");

    // Back to the plan, after an isometry (view code 5): the plan's caption, code kept.
    st->view_code = kViewIsometry;
    views->bring_to_front(ViewWindow::Pic);
    settle();
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPES\\DAM.VEK         PLAN, COLUMN ASSEMBLY");
    EXPECT_EQ(st->view_code, kViewIsometry);

    // A longitudinal section with its scroll bar: code 1 and its caption.
    views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    views->set_control_visible(ViewWindow::Pic, kPicSectionScroll, true);
    views->bring_to_front(ViewWindow::PicSol);
    settle();
    views->bring_to_front(ViewWindow::Pic);
    settle();
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPES\\DAM.VEK         LONGITUDINAL CROSS-SECTION");
    EXPECT_EQ(st->view_code, kViewLongitudinalSection);

    // Without its scroll bar (a one-row grid) the section changes nothing.
    views->set_control_visible(ViewWindow::Pic, kPicSectionScroll, false);
    views->bring_to_front(ViewWindow::PicSol);
    settle();
    st->view_code = kViewSolutionPlot;
    views->bring_to_front(ViewWindow::Pic);
    settle();
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPES\\DAM.VEK         PLAN OF ACTIVE COLUMNS");
    EXPECT_EQ(st->view_code, kViewSolutionPlot);
}

class ScrollTest : public VekPicTest {
protected:
    void SetUp() override {
        VekPicTest::SetUp();
        views->longitudinal_section = [this] { rows_drawn.push_back(st->current_section); };
        views->lateral_section = [this] { columns_drawn.push_back(st->current_lateral_section); };
        // As the menu command and the section drawing leave the window.
        st->view_code = kViewLongitudinalSection;
        st->current_section = 1;
        views->show_window(ViewWindow::Pic);
        views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
        views->set_scroll_range(ViewWindow::Pic, kPicSectionScroll, 1, st->grid_rows);
        views->set_control_visible(ViewWindow::Pic, kPicSectionScroll, true);
        settle();
        bar = views->pic()->hscroll1();
    }
    // The user clicks a part of the scroll bar: an arrow or the trough beside the thumb.
    void click(QStyle::SubControl part) {
        const QRect r = test::scroll_bar_part(bar, part);
        ASSERT_TRUE(r.isValid());
        test::mouse_click(bar, r.center());
        settle();
    }
    QScrollBar* bar = nullptr;
    std::vector<int> rows_drawn, columns_drawn;
};

TEST_F(ScrollTest, UserStepsTheRowAfterTheMenuSetTheBarToWhereItWas) {
    // The menu command: skip the change its own move of the bar raises; here the bar
    // is already at 1, so the move raises none.
    views->set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 1);
    st->skip_scroll_change = kTrue;
    set_section_scroll_value(*st, 1);
    EXPECT_EQ(st->skip_scroll_change, kFalse);
    EXPECT_TRUE(rows_drawn.empty());

    click(QStyle::SC_ScrollBarAddLine);  // the user's first scroll is not swallowed
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(st->current_section, 2);
    EXPECT_EQ(rows_drawn, std::vector<int>{2});
    click(QStyle::SC_ScrollBarAddPage);  // large change 5, held to the last row
    EXPECT_EQ(st->current_section, 5);
    EXPECT_EQ(rows_drawn, (std::vector<int>{2, 5}));
}

TEST_F(ScrollTest, ProgramMovesOfTheBarRedrawNothing) {
    views->set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 4);
    views->set_scroll_range(ViewWindow::Pic, kPicSectionScroll, 1, 2);  // value held to 2 by the bar
    settle();
    EXPECT_TRUE(rows_drawn.empty());
    EXPECT_EQ(st->current_section, 1);
    EXPECT_EQ(bar->value(), 2);
}

TEST_F(ScrollTest, LateralSectionStepsTheColumn) {
    st->view_code = kViewLateralSection;
    views->set_window_caption(ViewWindow::Pic, "LATERAL SECTION");
    views->set_scroll_range(ViewWindow::Pic, kPicSectionScroll, 1, st->grid_cols);
    views->set_scroll_value(ViewWindow::Pic, kPicSectionScroll, 3);
    click(QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(st->current_lateral_section, 2);
    EXPECT_EQ(columns_drawn, std::vector<int>{2});
    EXPECT_TRUE(rows_drawn.empty());
}

TEST_F(ScrollTest, PointerReadoutInTrueElevation) {
    vek_pic* pic = views->pic();
    views->set_control_visible(ViewWindow::Pic, kPicReadoutAcross, true);
    views->set_control_visible(ViewWindow::Pic, kPicReadoutZ, true);
    // Ten pixels a world unit; world y = 100 - pixel row / 10.
    Canvas& c = pic->canvas();
    ASSERT_TRUE(c.set_scale(0, 100, c.pixel_width() / 10.0, 100 - c.pixel_height() / 10.0));
    st->vertical_exaggeration = 2;
    QMouseEvent move(QEvent::MouseMove, QPointF(123, 600), pic->picture()->mapToGlobal(QPointF(123, 600)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pic->picture(), &move);
    // x = 12.3 shows 12.4; y = 40 is elevation 20 and shows 20.1.
    EXPECT_EQ(pic->label3()->text(), " Y =  12.4");
    EXPECT_EQ(pic->label4()->text(), " Z =  20.1");

    // Over the plan the read-outs stay.
    st->view_code = kViewPlan;
    QMouseEvent other(QEvent::MouseMove, QPointF(300, 300), pic->picture()->mapToGlobal(QPointF(300, 300)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pic->picture(), &other);
    EXPECT_EQ(pic->label3()->text(), " Y =  12.4");
}

TEST_F(ScrollTest, SectionControlsOverThePicture) {
    // The layout of the controls, as a section shows them, over a drawing.
    draw_plan_view(*st);
    views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    for (const char* c : {kPicSectionScroll, kPicSectionLabel, kPicReadoutAcross, kPicReadoutZ})
        views->set_control_visible(ViewWindow::Pic, c, true);
    views->set_control_text(ViewWindow::Pic, kPicSectionLabel, "X=10.00");
    views->set_control_text(ViewWindow::Pic, kPicReadoutAcross, " Y =  12.4");
    views->set_control_text(ViewWindow::Pic, kPicReadoutZ, " Z =  20.1");
    settle();
    vek_pic* pic = views->pic();
    test::keep_screenshot(pic->grab(), "vek_pic_section_controls");
    EXPECT_EQ(pic->label1()->geometry(), QRect(8, 8, 97, 25));
    EXPECT_EQ(pic->hscroll1()->geometry(), QRect(8, 32, 97, 17));
    EXPECT_EQ(pic->label3()->geometry(), QRect(528, 0, 121, 17));
    EXPECT_EQ(pic->label4()->geometry(), QRect(648, 0, 121, 17));
    EXPECT_EQ(pic->hscroll1()->pageStep(), 5);
    // Visible over the picture, not under it.
    const QImage shot = pic->grab().toImage();
    EXPECT_NE(pixel_of(shot, 50, 20), kWhite);  // Label1's pale yellow
}

// ---- polygon fill in pixels ----

TEST(PolygonFillPixels, TriangleFilledInItsColourWithRedInTheLowByte) {
    struct Case {
        const char* colour_text;
        int red, green, blue;
    };
    const Case cases[] = {
        {"255", 255, 0, 0}, {"16711680", 0, 0, 255}, {"65280", 0, 255, 0}, {"12648447", 255, 255, 192}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.colour_text);
        auto st = std::make_unique<State>();
        ImageCanvas canvas(200, 100);
        // View box 0..100 across, 0..50 up: pixel x = 2 x, pixel y = 2 (50 - y).
        st->view_left = 0;
        st->view_top = 50;
        st->view_right = 100;
        st->view_bottom = 0;
        const float xs[] = {10, 90, 50, 10}, ys[] = {10, 10, 45, 10};
        for (int i = 0; i < 4; ++i) {
            st->polygon_x(i) = xs[i];
            st->polygon_y(i) = ys[i];
        }
        st->polygon_last_point = 3;
        st->current_colour = k.colour_text;
        fill_polygon_on(canvas, *st);
        const QImage& img = canvas.image();
        // Triangle (20,80) (180,80) (100,10) in pixels.
        const QColor inside(img.pixel(100, 60));
        EXPECT_EQ(inside.red(), k.red);
        EXPECT_EQ(inside.green(), k.green);
        EXPECT_EQ(inside.blue(), k.blue);
        EXPECT_EQ(QColor(img.pixel(100, 15)).red(), k.red);  // near the apex, inside
        EXPECT_EQ(pixel_of(img, 30, 20), kWhite);            // beside the apex, outside
        EXPECT_EQ(pixel_of(img, 100, 90), kWhite);           // below the base
        EXPECT_EQ(pixel_of(img, 10, 80), kWhite);            // left of the base
        // A world line drawn after the fill meets it: the base drawn again in black
        // lands on pixel row 80.
        canvas.line(10, 10, 90, 10, kBlack);
        EXPECT_EQ(pixel_of(canvas.image(), 100, 80), kBlack);
        EXPECT_EQ(QColor(canvas.image().pixel(100, 78)).red(), k.red);
        if (std::string(k.colour_text) == "255") test::keep_screenshot(canvas.image(), "vek_polygon_fill");
    }
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// ---- polylines: one call, the pixels of the lines between consecutive points ----

TEST(PolylinePixels, SameAsTheLinesOneByOneAlsoWhenPointsLieFarOutside) {
    struct Case {
        const char* name;
        std::vector<double> xs, ys;
    };
    const Case cases[] = {
        {"inside", {1, 20, 40, 41, 90}, {10, 30, 5, 5, 45}},
        {"far outside in the middle", {1, 20, 1e9, -3e9, 60, 90}, {10, 30, 20, 1e12, 25, 45}},
        {"starts and ends outside", {-1e7, 30, 70, 1e8}, {25, 10, 40, 25}},
        {"repeated points", {10, 10, 10, 50, 50}, {10, 10, 40, 40, 40}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ImageCanvas one(200, 100), many(200, 100);
        for (Canvas* c : {static_cast<Canvas*>(&one), static_cast<Canvas*>(&many)}) {
            c->set_scale(0, 50, 100, 0);
            c->set_draw_width(2);
        }
        one.polyline(k.xs.data(), k.ys.data(), static_cast<int>(k.xs.size()), 0xFF0000);
        for (std::size_t i = 1; i < k.xs.size(); ++i) many.line(k.xs[i - 1], k.ys[i - 1], k.xs[i], k.ys[i], 0xFF0000);
        const QImage& a = one.image();
        const QImage& b = many.image();
        int differ = 0, blue = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) ++differ;
                if (pixel_of(a, x, y) == 0xFF0000u) ++blue;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(blue, 0);
        EXPECT_NEAR(one.current_x(), k.xs.back(), 1e-6 * std::max(1.0, std::fabs(k.xs.back())));
    }
}

}  // namespace
}  // namespace vek

#include "model/window_names.h"
#include "render/axes.h"
#include "render/fitting.h"

namespace vek {
namespace {

TEST(AxesPixels, GreyTicksAndTrueElevationLabelsOverASection) {
    auto st = std::make_unique<State>();
    st->vertical_exaggeration = 2;
    ImageCanvas canvas(800, 500);
    // A section 0..100 across, elevations 10..45 drawn twice as high, fitted with 0.1.
    st->data_left = 0;
    st->data_width = 100;
    st->data_bottom = 20;
    st->data_height = 70;
    st->window_width = 800;
    st->window_height = 500;
    st->fit_margin = 0.1f;
    fit_scale_box(*st);
    ASSERT_TRUE(apply_view_box(canvas, *st));
    const float ys[] = {0, 30, 60, 100}, zs[] = {90, 90, 40, 40};
    canvas.polyline(ys, zs, 4, 0x008000);
    draw_axes(*st, canvas, kFalse);
    test::keep_screenshot(canvas.image(), "vek_axes");

    // The axis line along the bottom: grey, a thirty-eighth of the height up.
    const double H = (st->view_top - st->view_bottom) / 2.0;  // true elevations
    const double yA = (st->view_bottom / 2.0 + H / 38) * 2;   // drawn height
    const int row = static_cast<int>(std::lround(canvas.to_pixel_y(yA)));
    const int col = static_cast<int>(std::lround(canvas.to_pixel_x(50)));
    bool grey = false;
    for (int dy = -1; dy <= 1; ++dy) grey = grey || pixel_of(canvas.image(), col, row + dy) == kAxisGrey;
    EXPECT_TRUE(grey);
    // The scale box is the fitted one again: the surface line drawn again lands on itself.
    EXPECT_NEAR(canvas.scale_top(), st->view_top, 1e-4);
    EXPECT_EQ(pixel_of(canvas.image(), static_cast<int>(canvas.to_pixel_x(15)),
                       static_cast<int>(std::lround(canvas.to_pixel_y(90)))),
              0x008000u);
}

}  // namespace
}  // namespace vek
