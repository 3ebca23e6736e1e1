// The section, isometry, plot and x-ray windows in the running program's frame,
// driven headless: the drawings reach them through the program's views port, and
// their pictures are checked in pixels (screenshots kept when VEK_SCREENSHOT_DIR
// names a folder).
#include <QAbstractSlider>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/pointer.h"
#include "platform/ui/painter_backend.h"
#include "render/force_arrows.h"
#include "render/isometry.h"
#include "render/layered_project.h"
#include "render/sections.h"
#include "render/ui/program_views.h"
#include "render/ui/vek_pic.h"
#include "render/ui/vek_pic3.h"
#include "render/ui/vek_picxray.h"
#include "render/ui/vek_plot.h"
#include "render/ui/window_fixtures.h"
#include "render/xray.h"
#include "shell/ui/vek_amain.h"
#include "support/ui_events.h"

namespace vek {
namespace {

using test::kLayer1;
using test::kLayer2;
using test::kSliding;
using test::settle;

Colour pixel_at(const QImage& img, const Canvas& c, double x, double y) {
    return from_qcolor(QColor(img.pixel(static_cast<int>(c.to_pixel_x(x)), static_cast<int>(c.to_pixel_y(y)))));
}

// Pixels of a colour in a picture.
int count_pixels(const QImage& img, Colour colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (from_qcolor(QColor(img.pixel(x, y))) == colour) ++n;
    return n;
}

class ViewsWindowsTest : public test::ProgramWindowsTest {
protected:
    void SetUp() override {
        st = test::make_layered_project();
        st->services = Services{};
        // Loads on row 2 to see the arrows.
        st->external_force_count = 1;
        st->external_force_point_x(1) = 10;
        st->external_force_point_y(1) = 20;
        st->external_force_point_z(1) = 11;
        st->external_force_horizontal_component(1) = -50;
        st->external_force_vertical_component(1) = 100;
        st->row_toe_thrust(2) = 40;
        st->row_toe_thrust_y(2) = 5;
        st->row_toe_thrust_z(2) = 4;
        st->moment_centre_y = 15;
        st->moment_centre_z = 20;
        compute_max_force(*st);
        open_windows();
    }
    void TearDown() override {
        close_windows();
        settle();
    }
    QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    QImage picture(ViewWindow w) { return views->existing(w)->picture()->picture(); }
};

TEST_F(ViewsWindowsTest, LongitudinalSectionThroughThePortAndItsScrollBar) {
    st->view_code = kViewLongitudinalSection;
    st->current_section = 2;
    views->set_window_caption(ViewWindow::Pic, "LONGITUDINAL SECTION");
    views->draw_longitudinal_section();
    settle();
    vek_pic* pic = views->pic();
    const QImage img = picture(ViewWindow::Pic);
    test::keep_screenshot(img, "vek_longitudinal_section");
    test::keep_screenshot(main->grab(), "vek_main_with_longitudinal_section");
    const Canvas& c = pic->canvas();
    // Inside layer 1 (below its top at 2..5, above the baseline) and inside layer 2.
    EXPECT_EQ(pixel_at(img, c, 15, 0), kLayer1);
    EXPECT_EQ(pixel_at(img, c, 15, 6), kLayer2);
    EXPECT_EQ(pixel_at(img, c, 15, 12), kWhite);  // above the ground
    EXPECT_GT(count_pixels(img, kSliding), 50);
    EXPECT_GT(count_pixels(img, 255), 20);       // the force arrow
    EXPECT_GT(count_pixels(img, 0xFF0000), 10);  // the toe thrust
    EXPECT_TRUE(pic->hscroll1()->isVisible());
    EXPECT_EQ(pic->hscroll1()->minimum(), 1);
    EXPECT_EQ(pic->hscroll1()->maximum(), 3);
    EXPECT_EQ(pic->label1()->text(), "X=10.00");
    EXPECT_TRUE(pic->label3()->isVisible());
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPE.VEK         LONGITUDINAL CROSS-SECTION");

    // The user steps the bar: row 3 is drawn.
    pic->hscroll1()->setValue(2);
    pic->hscroll1()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
    EXPECT_EQ(st->current_section, 3);
    EXPECT_EQ(pic->label1()->text(), "X=20.00");
}

TEST_F(ViewsWindowsTest, HatchedAndLinesOnlySections) {
    struct Case {
        std::int16_t style;
        const char* file;
    };
    for (const Case& k : {Case{1, "vek_section_hatched"}, Case{2, "vek_section_lines_only"}}) {
        SCOPED_TRACE(k.style);
        st->section_fill_style = k.style;
        st->view_code = kViewLongitudinalSection;
        st->current_section = 2;
        draw_longitudinal_section(*st);
        settle();
        const QImage img = picture(ViewWindow::Pic);
        test::keep_screenshot(img, k.file);
        const Canvas& c = views->existing(ViewWindow::Pic)->canvas();
        // Between the columns the layers are not filled.
        EXPECT_EQ(pixel_at(img, c, 15, 0), kWhite);
        EXPECT_EQ(pixel_at(img, c, 15, 6), kWhite);
        // The hatching stands on the columns (Y = 10) two pixels wide; lines only
        // leaves the inside of the layers white there too.
        const Colour at_column = pixel_at(img, c, 10, 0);
        EXPECT_EQ(at_column, k.style == 1 ? kLayer1 : kWhite);
        EXPECT_GT(count_pixels(img, kLayer1), 20);  // layer 1's top line at least
    }
}

TEST_F(ViewsWindowsTest, LateralSection) {
    st->view_code = kViewLateralSection;
    st->current_lateral_section = 2;
    views->draw_lateral_section();
    settle();
    const QImage img = picture(ViewWindow::Pic);
    test::keep_screenshot(img, "vek_lateral_section");
    const Canvas& c = views->existing(ViewWindow::Pic)->canvas();
    EXPECT_EQ(pixel_at(img, c, 5, 1), kLayer1);  // below layer 1's top at 3
    EXPECT_EQ(pixel_at(img, c, 5, 6), kLayer2);  // between 3 and the ground at 8..10
    EXPECT_EQ(views->pic()->label1()->text(), "Y=10.00");
    EXPECT_EQ(views->pic()->hscroll1()->maximum(), 4);
    EXPECT_EQ(count_pixels(img, 255), 0);  // no arrows across the slope
}

TEST_F(ViewsWindowsTest, IsometryWindow) {
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3), "");  // not open: reading does not open it
    EXPECT_FALSE(views->window_loaded(ViewWindow::Pic3));
    ASSERT_NE(views->canvas(ViewWindow::Pic3), nullptr);                          // its first use makes it
    EXPECT_EQ(views->window_caption(ViewWindow::Pic3), window_names::kIsometry);  // as made, before any drawing
    views->draw_isometry(4);
    settle();
    DrawingWindow* pic3 = views->existing(ViewWindow::Pic3);
    ASSERT_NE(pic3, nullptr);
    EXPECT_EQ(pic3->objectName(), window_names::kIsometry);
    QMdiSubWindow* sub = frame(pic3);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(sub->size(), main->mdi_area()->viewport()->size());
    EXPECT_EQ(main->mdi_area()->activeSubWindow(), sub);
    EXPECT_EQ(pic3->caption(), "SLIDING SURFACE");
    const QImage img = pic3->picture()->picture();
    test::keep_screenshot(img, "vek_isometry_sliding_surface");
    test::keep_screenshot(main->grab(), "vek_main_with_isometry");
    EXPECT_GT(count_pixels(img, kSliding), 50);
    EXPECT_GT(count_pixels(img, kLayer2), 50);
    EXPECT_FALSE(pointer.is_busy());

    // Another view comes to the front; raising the isometry again puts its caption
    // back on the main window.
    st->view_code = kViewLongitudinalSection;
    draw_longitudinal_section(*st);
    settle();
    EXPECT_NE(main->windowTitle().toStdString().find("LONGITUDINAL"), std::string::npos);
    views->bring_to_front(ViewWindow::Pic3);
    settle();
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPE.VEK         ISOMETRY, LAYER  4");

    draw_isometry(*st, 2);
    settle();
    test::keep_screenshot(pic3->picture()->picture(), "vek_isometry_ground");
}

TEST_F(ViewsWindowsTest, PlotWindowOfTheCriticalSurface) {
    st->best_trial_fs = 1.2f;
    st->factor_of_safety = 1.2f;
    draw_critical_surface_isometry(*st);
    settle();
    QPointer<DrawingWindow> plot = views->existing(ViewWindow::Plot);
    ASSERT_FALSE(plot.isNull());
    EXPECT_TRUE(plot->isWindow());  // a window of its own, not a child of the main area
    EXPECT_EQ(frame(plot), nullptr);
    EXPECT_EQ(plot->size(), QSize(vek_plot::kClientWidth, vek_plot::kClientHeight));
    EXPECT_EQ(plot->windowTitle(), "SLIDING SURFACE, FS= 1.2");
    EXPECT_TRUE(plot->isVisible());
    const QImage img = plot->picture()->picture();
    test::keep_screenshot(img, "vek_plot_critical_surface");
    EXPECT_EQ(img.size(), plot->size());
    EXPECT_GT(count_pixels(img, kSliding), 30);
    // The isometry window was brought up to date without coming to the front.
    ASSERT_NE(views->existing(ViewWindow::Pic3), nullptr);
    EXPECT_EQ(views->existing(ViewWindow::Pic3)->caption(), "SLIDING SURFACE");

    // A click anywhere closes it; the next drawing makes it again.
    QWidget* target = plot->picture();
    const QPointF at(20, 20);
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    settle();
    EXPECT_TRUE(plot.isNull());
    draw_critical_surface_isometry(*st);
    settle();
    ASSERT_NE(views->existing(ViewWindow::Plot), nullptr);
    EXPECT_TRUE(views->existing(ViewWindow::Plot)->isVisible());
}

TEST_F(ViewsWindowsTest, XrayWindowRunsStopsContinuesAndFinishes) {
    views->show_window(ViewWindow::PicXray);
    views->set_window_caption(ViewWindow::PicXray, "X-RAY");
    start_xray_view(*st);
    settle();
    auto* xray = static_cast<vek_picxray*>(views->existing(ViewWindow::PicXray));
    ASSERT_NE(xray, nullptr);
    EXPECT_EQ(xray->timer2()->interval(), 100);
    EXPECT_TRUE(xray->timer2()->isActive());
    EXPECT_EQ(xray->command1()->text(), "Stop");
    EXPECT_EQ(xray->command2()->text(), "Continue");
    EXPECT_TRUE(xray->command1()->isVisible());
    EXPECT_FALSE(xray->command2()->isVisible());
    EXPECT_EQ(xray->command1()->geometry(), xray->command2()->geometry());
    EXPECT_EQ(main->windowTitle(), "BREVA_W          File C:\\SLOPE.VEK         X-RAY VIEW");

    xray->command1()->click();
    EXPECT_FALSE(xray->timer2()->isActive());
    EXPECT_TRUE(xray->command2()->isVisible());
    EXPECT_FALSE(xray->command1()->isVisible());
    xray->command2()->click();
    EXPECT_TRUE(xray->timer2()->isActive());
    EXPECT_TRUE(xray->command1()->isVisible());

    // The ticks, as the timer gives them: three rows, then finished.
    xray_tick(*st);
    settle();
    test::keep_screenshot(main->grab(), "vek_main_with_xray_running");
    for (int n = 0; n < 2; ++n) xray_tick(*st);
    settle();
    EXPECT_FALSE(xray->timer2()->isActive());
    EXPECT_FALSE(xray->command1()->isVisible());
    EXPECT_FALSE(xray->command2()->isVisible());
    const QImage img = xray->picture()->picture();
    test::keep_screenshot(img, "vek_xray_view");
    test::keep_screenshot(main->grab(), "vek_main_with_xray");
    EXPECT_GT(count_pixels(img, kSliding), 50);
    EXPECT_GT(count_pixels(img, 255), 10);  // the force on row 2
}

TEST_F(ViewsWindowsTest, ClosingTheXrayWindowStopsTheAnimation) {
    views->show_window(ViewWindow::PicXray);
    start_xray_view(*st);
    auto* xray = static_cast<vek_picxray*>(views->existing(ViewWindow::PicXray));
    ASSERT_NE(xray, nullptr);
    QPointer<QTimer> timer = xray->timer2();
    ASSERT_TRUE(timer->isActive());
    views->unload_window(window_names::kXray);
    // Stopped at once, before the window is gone.
    if (!timer.isNull()) {
        EXPECT_FALSE(timer->isActive());
    }
    settle();
    EXPECT_TRUE(timer.isNull());
    EXPECT_EQ(views->existing(ViewWindow::PicXray), nullptr);
    EXPECT_FALSE(views->timer_enabled(ViewWindow::PicXray, kXrayTimer));
    EXPECT_EQ(views->existing(ViewWindow::PicXray), nullptr);  // asking did not make it again
}

}  // namespace
}  // namespace vek
