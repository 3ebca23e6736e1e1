// The image back end of a drawing window and the widget that shows it.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/ui/image_canvas.h"
#include "platform/ui/picture_widget.h"
#include "support/test_support.h"
#include "support/ui_events.h"

namespace vek {
namespace {

Colour pixel(ImageCanvas& c, int x, int y) { return from_qcolor(QColor(c.image().pixel(x, y))); }

TEST(ImageCanvas, PolygonFillInPixelsWithColourByteOrder) {
    struct Case {
        const char* name;
        Colour colour;
        int red, green, blue;
    };
    // Red is the low byte of a colour number.
    const Case cases[] = {
        {"255 is red", 255, 255, 0, 0},
        {"&HFF0000 is blue", 0xFF0000, 0, 0, 255},
        {"&H00FF00 is green", 0x00FF00, 0, 255, 0},
        {"pale yellow &HC0FFFF", 0xC0FFFF, 255, 255, 192},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ImageCanvas c(100, 60);
        c.set_fill_colour(k.colour);
        c.set_fill_style(FillStyle::Solid);
        // A square given as five points, the fifth repeating the first, filled with
        // the count four.
        const PixelPoint square[5] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}, {10, 10}};
        c.fill_polygon_pixels(square, 4);
        const QColor inside(c.image().pixel(30, 25));
        EXPECT_EQ(inside.red(), k.red);
        EXPECT_EQ(inside.green(), k.green);
        EXPECT_EQ(inside.blue(), k.blue);
        EXPECT_EQ(pixel(c, 10, 25), kBlack);  // outlined in the fore colour
        EXPECT_EQ(pixel(c, 70, 25), kWhite);  // outside: untouched
        EXPECT_EQ(pixel(c, 30, 5), kWhite);
    }
}

TEST(ImageCanvas, PolygonFarOutsideIsClippedNotLost) {
    ImageCanvas c(80, 50);
    c.set_fill_colour(0x00FF00);
    c.set_fill_style(FillStyle::Solid);
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    const PixelPoint all[4] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    c.fill_polygon_pixels(all, 4);
    for (int x : {0, 40, 79})
        for (int y : {0, 25, 49}) EXPECT_EQ(pixel(c, x, y), 0x00FF00u) << x << "," << y;
    // A triangle whose apex lies far out still fills its visible part.
    ImageCanvas t(80, 50);
    t.set_fill_colour(255);
    t.set_fill_style(FillStyle::Solid);
    // Its edges from (79, 10) and (79, 40) run almost level to the apex, so the
    // visible part is the band between rows 10 and 40.
    const PixelPoint tri[3] = {{79, 10}, {79, 40}, {-2000000000, 25}};
    t.fill_polygon_pixels(tri, 3);
    EXPECT_EQ(pixel(t, 40, 25), 255u);
    EXPECT_EQ(pixel(t, 2, 25), 255u);
    EXPECT_EQ(pixel(t, 40, 5), kWhite);
    EXPECT_EQ(pixel(t, 40, 45), kWhite);
}

TEST(ImageCanvas, WorldLinesMeetPixelFills) {
    // Box (0, 100)-(200, 0) on 400 x 200: 2 pixels a unit, y upward.
    ImageCanvas c(400, 200);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    c.filled_box(10, 90, 20, 85, 0xFF0000);  // pixels (20, 20)-(40, 30), corners included
    EXPECT_EQ(pixel(c, 20, 20), 0xFF0000u);
    EXPECT_EQ(pixel(c, 40, 30), 0xFF0000u);
    EXPECT_EQ(pixel(c, 41, 30), kWhite);
    EXPECT_EQ(pixel(c, 40, 31), kWhite);

    c.line(50, 50, 150, 50, 255);  // pixel row 100, columns 100..300
    EXPECT_EQ(pixel(c, 100, 100), 255u);
    EXPECT_EQ(pixel(c, 200, 100), 255u);
    EXPECT_EQ(pixel(c, 200, 99), kWhite);

    c.set_draw_width(5);
    c.line(50, 25, 150, 25, 0x00FF00);  // row 150, five pixels thick
    EXPECT_EQ(pixel(c, 200, 148), 0x00FF00u);
    EXPECT_EQ(pixel(c, 200, 152), 0x00FF00u);
    EXPECT_EQ(pixel(c, 200, 155), kWhite);
    c.set_draw_width(1);

    c.point(190, 10, 0x0000FF);  // pixel (380, 180)
    EXPECT_EQ(pixel(c, 380, 180), 0x0000FFu);

    // Extreme world values do no harm.
    c.line(-1e300, 1e300, 1e300, -1e300);
    c.line(0, std::numeric_limits<double>::quiet_NaN(), 10, 10);
    c.circle(100, 50, 1e30);
    EXPECT_EQ(pixel(c, 380, 180), 0x0000FFu);
}

TEST(ImageCanvas, TextPicturesAndClear) {
    ImageCanvas c(200, 100);
    c.set_font_size(12);
    c.set_current(10, 10);
    const double w = c.text_width("Hello");
    EXPECT_GT(w, 10);
    EXPECT_GT(c.text_height(), 8);
    c.print_text("Hello");
    EXPECT_NEAR(c.current_x(), 10 + w, 1e-9);
    bool inked = false;
    for (int x = 10; x < 10 + static_cast<int>(w); ++x)
        for (int y = 10; y < 10 + static_cast<int>(c.text_height()); ++y)
            if (pixel(c, x, y) != kWhite) inked = true;
    EXPECT_TRUE(inked);

    const RasterImage two{2, 1, {255, 0xFF0000}};
    c.paint_picture(two, 100, 50, 20, 10);
    EXPECT_EQ(pixel(c, 105, 55), 255u);
    EXPECT_EQ(pixel(c, 115, 55), 0xFF0000u);
    const RasterImage snap = c.snapshot();
    ASSERT_EQ(snap.width, 200);
    EXPECT_EQ(snap.at(105, 55), 255u);

    c.set_back_colour(0xC0FFFF);
    c.clear();
    EXPECT_EQ(pixel(c, 105, 55), 0xC0FFFFu);
    EXPECT_DOUBLE_EQ(c.current_x(), 0);
}

// A drawing shrunk onto a page preview keeps its one-pixel lines whole: every
// column of the shrunk picture still shows the line, and a picture enlarged
// for a printer keeps its pixels sharp (no blended colour between them).
TEST(ImageCanvas, ShrunkPictureKeepsThinLinesWhole) {
    RasterImage lines{300, 300, std::vector<std::uint32_t>(300 * 300, kWhite)};
    for (int x = 0; x < 300; ++x) lines.pixels[static_cast<std::size_t>(150) * 300 + x] = 0;  // row 150
    ImageCanvas c(100, 100);
    c.paint_picture(lines, 0, 0, 100, 100);
    int columns_with_line = 0;
    for (int x = 0; x < 100; ++x) {
        bool inked = false;
        for (int y = 48; y <= 52; ++y)
            if (pixel(c, x, y) != kWhite) inked = true;
        if (inked) ++columns_with_line;
    }
    EXPECT_EQ(columns_with_line, 100);

    const RasterImage two{2, 1, {0, 0xFFFFFF}};
    ImageCanvas big(40, 10);
    big.paint_picture(two, 0, 0, 40, 10);
    for (int x = 0; x < 40; ++x) {
        const std::uint32_t p = pixel(big, x, 5);
        EXPECT_TRUE(p == 0u || p == 0xFFFFFFu) << "column " << x;
    }
}

TEST(ImageCanvas, ResizeKeepsWhatFits) {
    ImageCanvas c(50, 50);
    c.filled_box(5, 5, 10, 10, 255);
    c.resize(80, 30);
    EXPECT_EQ(c.pixel_width(), 80);
    EXPECT_EQ(c.pixel_height(), 30);
    EXPECT_EQ(pixel(c, 7, 7), 255u);
    EXPECT_EQ(pixel(c, 70, 20), kWhite);
    c.resize(0, 0);  // a window of no size: drawing is harmless
    c.line(0, 0, 10, 10);
    EXPECT_TRUE(c.image().isNull());
}

TEST(PictureWidget, ShowsItsPersistentPicture) {
    PictureWidget w;
    w.resize(200, 100);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.canvas().pixel_width(), 200);
    EXPECT_EQ(w.canvas().pixel_height(), 100);
    ASSERT_TRUE(w.canvas().set_scale(0, 10, 20, 0));
    w.canvas().filled_box(5, 5, 15, 0, 0xFF0000);  // lower middle: pixels (50, 50)-(150, 100)
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(100, 75)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(100, 25)), QColor(255, 255, 255));
    const QPointF world = w.world_at(QPointF(100, 75));
    EXPECT_DOUBLE_EQ(world.x(), 10);
    EXPECT_DOUBLE_EQ(world.y(), 2.5);
    EXPECT_EQ(QColor(w.picture().pixel(100, 75)), QColor(0, 0, 255));
}

// A picture to look at: the primitives of a section drawing.
TEST(ImageCanvas, SamplePicture) {
    ImageCanvas c(400, 260);
    ASSERT_TRUE(c.set_scale(-10, 60, 110, -18));
    c.set_fill_colour(0x80C0FF);
    c.set_fill_style(FillStyle::Solid);
    PixelPoint ground[6];
    const double gx[6] = {0, 30, 60, 100, 100, 0};
    const double gy[6] = {40, 40, 20, 20, 0, 0};
    for (int i = 0; i < 6; ++i)
        ground[i] = PixelPoint{static_cast<std::int32_t>(std::lround(c.to_pixel_x(gx[i]))),
                               static_cast<std::int32_t>(std::lround(c.to_pixel_y(gy[i])))};
    c.fill_polygon_pixels(ground, 6);
    c.set_draw_width(2);
    c.point(0, 40);
    for (int i = 1; i < 4; ++i) c.line_to(gx[i], gy[i], 0x0000C0);
    c.set_draw_width(1);
    c.set_fill_style(FillStyle::DownwardDiagonal);
    c.set_fill_colour(0x808080);
    c.box(70, 15, 90, 5, 0x008000);
    c.set_fill_style(FillStyle::Transparent);
    c.circle(45, 50, 25, 255);
    c.filled_box(-5, -5, 5, -15, 0xFF0000);
    c.set_font_size(10);
    c.set_current(30, 55);
    c.print_line("  Sctn. 1,   X= 37.5");
    c.print_text("next line");
    const test::TempDir dir;
    EXPECT_TRUE(c.image().save(QString::fromStdString((dir / "vek_image_canvas_sample.png").string())));
    test::keep_screenshot(c.image(), "vek_image_canvas_sample");
}

}  // namespace
}  // namespace vek
