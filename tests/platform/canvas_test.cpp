// The picture semantics of a canvas, checked on the recording canvas: mapping and
// units, where each primitive leaves the current position, refused scale boxes.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/recording_canvas.h"

namespace vek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- mapping and units ----

struct MappingCase {
    const char* name;
    int pixel_width, pixel_height;
    std::function<void(Canvas&)> setup;
    double x, y;    // world
    double px, py;  // expected pixels, worked by hand
};

TEST(CanvasMapping, WorldToPixelAndBack) {
    const std::vector<MappingCase> cases = {
        // Box (-12.5, 75)-(112.5, -25) on 1000 x 800: 8 pixels a unit across,
        // -8 down; world (0, 0) lies 12.5 units from the left and 75 below the top.
        {"fitted box, origin", 1000, 800, [](Canvas& c) { c.set_scale(-12.5, 75, 112.5, -25); }, 0, 0, 100, 600},
        {"fitted box, far corner", 1000, 800, [](Canvas& c) { c.set_scale(-12.5, 75, 112.5, -25); }, 100, 50, 900, 200},
        {"fitted box, top right", 1000, 800, [](Canvas& c) { c.set_scale(-12.5, 75, 112.5, -25); }, 112.5, 75, 1000, 0},
        {"pixels", 640, 480, [](Canvas& c) { c.set_scale_mode(ScaleMode::Pixel); }, 37, 41, 37, 41},
        // 15 twips a pixel at 96 dpi.
        {"twips", 640, 480, [](Canvas& c) { c.set_scale_mode(ScaleMode::Twip); }, 1500, 300, 100, 20},
        {"inches", 640, 480, [](Canvas& c) { c.set_scale_mode(ScaleMode::Inch); }, 1, 0.5, 96, 48},
        {"points", 640, 480, [](Canvas& c) { c.set_scale_mode(ScaleMode::Point); }, 72, 36, 96, 48},
        // A letter page as the report lays it out: 8.5 x 11 inches, y downward,
        // on a page of 816 x 1056 pixels.
        {"page in inches", 816, 1056, [](Canvas& c) { c.set_scale(0, 0, 8.5, 11); }, 4.25, 5.5, 408, 528},
        // Right to left and top to bottom both mirrored.
        {"mirrored box", 200, 100, [](Canvas& c) { c.set_scale(10, -5, 0, 5); }, 2.5, 0, 150, 50},
    };
    for (const MappingCase& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingCanvas c(k.pixel_width, k.pixel_height);
        k.setup(c);
        EXPECT_NEAR(c.to_pixel_x(k.x), k.px, 1e-9);
        EXPECT_NEAR(c.to_pixel_y(k.y), k.py, 1e-9);
        EXPECT_NEAR(c.to_world_x(k.px), k.x, 1e-9);
        EXPECT_NEAR(c.to_world_y(k.py), k.y, 1e-9);
    }
}

TEST(CanvasMapping, ScaleValuesReadBack) {
    RecordingCanvas c(1000, 800);
    // A new canvas counts in pixels.
    EXPECT_EQ(c.scale_mode(), ScaleMode::Pixel);
    EXPECT_DOUBLE_EQ(c.scale_width(), 1000);
    EXPECT_DOUBLE_EQ(c.scale_height(), 800);

    ASSERT_TRUE(c.set_scale(-12.5, 75, 112.5, -25));
    EXPECT_EQ(c.scale_mode(), ScaleMode::User);
    EXPECT_DOUBLE_EQ(c.scale_left(), -12.5);
    EXPECT_DOUBLE_EQ(c.scale_top(), 75);
    EXPECT_DOUBLE_EQ(c.scale_width(), 125);
    EXPECT_DOUBLE_EQ(c.scale_height(), -100);  // y grows upward

    c.set_scale_mode(ScaleMode::Twip);
    EXPECT_DOUBLE_EQ(c.scale_left(), 0);
    EXPECT_DOUBLE_EQ(c.scale_top(), 0);
    EXPECT_DOUBLE_EQ(c.scale_width(), 15000);
    EXPECT_DOUBLE_EQ(c.scale_height(), 12000);

    c.set_scale_mode(ScaleMode::Inch);
    EXPECT_DOUBLE_EQ(c.scale_width(), 1000.0 / 96.0);

    // Switching to User keeps the box now in force.
    c.set_scale_mode(ScaleMode::User);
    EXPECT_DOUBLE_EQ(c.scale_width(), 1000.0 / 96.0);
    EXPECT_NEAR(c.to_pixel_x(1.0), 96.0, 1e-9);
}

TEST(CanvasMapping, ScaleSettersKeepTheOtherValues) {
    // The axes divide the vertical scale by the exaggeration and multiply it back.
    RecordingCanvas c(400, 200);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    const double before = c.to_pixel_y(50);  // (50 - 100) * 200 / -100 = 100
    EXPECT_DOUBLE_EQ(before, 100);

    ASSERT_TRUE(c.set_scale_top(c.scale_top() / 2));
    ASSERT_TRUE(c.set_scale_height(c.scale_height() / 2));
    EXPECT_DOUBLE_EQ(c.scale_top(), 50);
    EXPECT_DOUBLE_EQ(c.scale_height(), -50);
    EXPECT_DOUBLE_EQ(c.scale_left(), 0);
    EXPECT_DOUBLE_EQ(c.scale_width(), 200);
    EXPECT_DOUBLE_EQ(c.to_pixel_y(25), 100);  // a true elevation of 25 lands where 50 did

    ASSERT_TRUE(c.set_scale_top(c.scale_top() * 2));
    ASSERT_TRUE(c.set_scale_height(c.scale_height() * 2));
    EXPECT_DOUBLE_EQ(c.to_pixel_y(50), before);

    ASSERT_TRUE(c.set_scale_left(-20));
    ASSERT_TRUE(c.set_scale_width(400));
    EXPECT_DOUBLE_EQ(c.to_pixel_x(180), 200);  // (180 + 20) * 400 / 400
}

TEST(CanvasMapping, RefusedBoxesKeepTheOldBox) {
    struct Refused {
        const char* name;
        std::function<bool(Canvas&)> attempt;
    };
    const std::vector<Refused> cases = {
        {"zero width", [](Canvas& c) { return c.set_scale(5, 10, 5, 0); }},
        {"zero height", [](Canvas& c) { return c.set_scale(0, 3, 10, 3); }},
        {"NaN left", [](Canvas& c) { return c.set_scale(kNaN, 10, 5, 0); }},
        {"infinite right", [](Canvas& c) { return c.set_scale(0, 10, kInf, 0); }},
        {"infinite bottom", [](Canvas& c) { return c.set_scale(0, 10, 5, -kInf); }},
        {"width overflows", [](Canvas& c) { return c.set_scale(-1.7e308, 10, 1.7e308, 0); }},
        {"zero width setter", [](Canvas& c) { return c.set_scale_width(0); }},
        {"NaN height setter", [](Canvas& c) { return c.set_scale_height(kNaN); }},
        {"infinite left setter", [](Canvas& c) { return c.set_scale_left(kInf); }},
        {"NaN top setter", [](Canvas& c) { return c.set_scale_top(kNaN); }},
    };
    for (const Refused& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingCanvas c(400, 200);
        ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
        EXPECT_FALSE(k.attempt(c));
        EXPECT_EQ(c.scale_mode(), ScaleMode::User);
        EXPECT_DOUBLE_EQ(c.scale_left(), 0);
        EXPECT_DOUBLE_EQ(c.scale_top(), 100);
        EXPECT_DOUBLE_EQ(c.scale_width(), 200);
        EXPECT_DOUBLE_EQ(c.scale_height(), -100);
        EXPECT_DOUBLE_EQ(c.to_pixel_x(100), 200);
    }
}

TEST(CanvasMapping, DeviceOfZeroSizeNeverDividesByZero) {
    RecordingCanvas c(0, 0);
    EXPECT_DOUBLE_EQ(c.scale_width(), 0);
    EXPECT_TRUE(std::isfinite(c.to_pixel_x(5)));
    EXPECT_TRUE(std::isfinite(c.to_world_x(5)));
    // With a zero pixel width there is no box to keep the other values of.
    EXPECT_FALSE(c.set_scale_left(3));
    ASSERT_TRUE(c.set_scale(-1, 1, 1, -1));
    EXPECT_DOUBLE_EQ(c.to_pixel_x(0.5), 0);
    EXPECT_DOUBLE_EQ(c.to_world_x(7), -1);  // the box's left edge
    EXPECT_DOUBLE_EQ(c.text_height("x"), 0);
    c.point(0.5, 0.5);
    EXPECT_TRUE(std::isfinite(c.current_x()));
}

// ---- current position ----

// Box (0, 100)-(200, 0) on 400 x 200 pixels: 2 pixels a unit, y upward. A 9-point
// font at 96 dpi is 6 pixels (3 units) a character and 15 pixels (-7.5 units) a line.
struct PositionCase {
    const char* name;
    std::function<void(Canvas&)> act;
    double x, y;  // current position afterwards
};

TEST(CanvasPosition, WhereEachPrimitiveLeavesIt) {
    const RasterImage image{2, 2, {kWhite, kBlack, kBlack, kWhite}};
    const PixelPoint square[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const std::vector<PositionCase> cases = {
        {"point", [](Canvas& c) { c.point(10, 20); }, 10, 20},
        {"coloured point", [](Canvas& c) { c.point(11, 21, 255); }, 11, 21},
        {"line", [](Canvas& c) { c.line(1, 2, 30, 40); }, 30, 40},
        {"line from current",
         [](Canvas& c) {
             c.set_current(5, 5);
             c.line_to(50, 60, 255);
         },
         50, 60},
        {"box", [](Canvas& c) { c.box(10, 10, 20, 30); }, 20, 30},
        {"filled box", [](Canvas& c) { c.filled_box(40, 30, 10, 10, 0xFF0000); }, 10, 10},
        {"circle", [](Canvas& c) { c.circle(70, 80, 5); }, 70, 80},
        {"text",
         [](Canvas& c) {
             c.set_current(10, 90);
             c.print_text("abcd");
         },
         22, 90},
        {"two texts",
         [](Canvas& c) {
             c.set_current(10, 90);
             c.print_text("ab");
             c.print_text("c");
         },
         19, 90},
        {"text line",
         [](Canvas& c) {
             c.set_current(10, 90);
             c.print_line("abcd");
         },
         0, 82.5},
        {"empty line",
         [](Canvas& c) {
             c.set_current(10, 90);
             c.print_line();
         },
         0, 82.5},
        {"clear",
         [](Canvas& c) {
             c.set_current(10, 90);
             c.clear();
         },
         0, 0},
        {"polygon in pixels",
         [&](Canvas& c) {
             c.set_current(33, 44);
             c.fill_polygon_pixels(square, 4);
         },
         33, 44},
        {"picture",
         [&](Canvas& c) {
             c.set_current(33, 44);
             c.paint_picture(image, 0, 100, 50, -50);
         },
         33, 44},
    };
    for (const PositionCase& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingCanvas c(400, 200);
        ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
        c.set_font_size(9);
        k.act(c);
        EXPECT_NEAR(c.current_x(), k.x, 1e-9);
        EXPECT_NEAR(c.current_y(), k.y, 1e-9);
    }
}

TEST(CanvasPosition, TextLinesOnAPageInInches) {
    // 8.5 x 11 inch page, y downward, 96 dpi: a 12-point line is 1.25 * 16 = 20
    // pixels, 20/96 inch.
    RecordingCanvas c(816, 1056, 96, true);
    ASSERT_TRUE(c.set_scale(0, 0, 8.5, 11));
    c.set_font_size(12);
    c.set_current(1.25, 4.9);
    c.print_text("PROJECT:");
    c.set_current_x(2.25);
    c.print_line("Dam");
    EXPECT_NEAR(c.current_x(), 0, 1e-12);
    EXPECT_NEAR(c.current_y(), 4.9 + 20.0 / 96.0, 1e-12);
    const auto texts = c.records_of(CanvasOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].px1, 120, 1e-9);  // 1.25 in
    EXPECT_NEAR(texts[1].px1, 216, 1e-9);  // 2.25 in
    EXPECT_NEAR(texts[1].py1, 470.4, 1e-9);
    EXPECT_NEAR(c.text_width("ab"), 16.0 / 96.0, 1e-12);
    EXPECT_NEAR(c.text_height(), 20.0 / 96.0, 1e-12);  // positive: y downward
}

TEST(CanvasPosition, SurvivesAChangeOfScale) {
    // The polygon fill converts a world point by setting it and reading the
    // current position back in pixels.
    RecordingCanvas c(400, 200);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    c.point(25, 50);
    c.set_scale_mode(ScaleMode::Pixel);
    EXPECT_DOUBLE_EQ(c.current_x(), 50);
    EXPECT_DOUBLE_EQ(c.current_y(), 100);
    c.set_scale_mode(ScaleMode::Twip);
    EXPECT_DOUBLE_EQ(c.current_x(), 750);
    EXPECT_DOUBLE_EQ(c.current_y(), 1500);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    EXPECT_DOUBLE_EQ(c.current_x(), 25);
    EXPECT_DOUBLE_EQ(c.current_y(), 50);
    // A line drawn afterwards lands where it would have before.
    c.line(0, 0, 200, 100);
    const auto lines = c.records_of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].py1, 200);
    EXPECT_DOUBLE_EQ(lines[0].px2, 400);
    EXPECT_DOUBLE_EQ(lines[0].py2, 0);
}

TEST(CanvasText, WidthAndHeightInWorldUnits) {
    RecordingCanvas c(400, 200);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    c.set_font_size(9);
    EXPECT_DOUBLE_EQ(c.text_width("abc"), 9);  // 18 px at 2 px a unit
    EXPECT_DOUBLE_EQ(c.text_width(""), 0);
    EXPECT_DOUBLE_EQ(c.text_height("abc"), -7.5);  // negative: y grows upward
    // Multi-byte characters count once.
    EXPECT_DOUBLE_EQ(c.text_width("\xC3\xA9t\xC3\xA9"), 9);
}

// ---- what reaches the device ----

TEST(CanvasRecords, ColoursWidthsAndFills) {
    RecordingCanvas c(400, 200);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    c.set_fore_colour(rgb_colour(0, 128, 0));
    c.set_draw_width(5);
    c.line(0, 50, 200, 50, 255);
    c.line_to(100, 0);
    c.set_draw_width(0);  // widths below one become one
    c.set_fill_colour(0xFF0000);
    c.set_fill_style(FillStyle::Solid);
    c.box(10, 10, 20, 20);
    c.set_fill_style(FillStyle::Cross);
    c.filled_box(10, 10, 20, 20, 0x00FFFF);
    c.set_fill_style(FillStyle::Transparent);
    c.circle(100, 50, 5, 255);

    const auto& r = c.records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].op, CanvasOp::Line);
    EXPECT_EQ(r[0].colour, 255u);
    EXPECT_EQ(r[0].width, 5);
    EXPECT_DOUBLE_EQ(r[0].py1, 100);
    EXPECT_DOUBLE_EQ(r[0].x2, 200);
    EXPECT_EQ(r[1].colour, 0x008000u);  // the fore colour
    EXPECT_DOUBLE_EQ(r[1].px1, 400);    // from the end of the previous line
    EXPECT_EQ(r[2].op, CanvasOp::Box);
    EXPECT_EQ(r[2].width, 1);
    EXPECT_EQ(r[2].colour, 0x008000u);
    EXPECT_EQ(r[2].fill_colour, 0xFF0000u);
    EXPECT_EQ(r[2].fill_style, FillStyle::Solid);
    // A filled box is filled in its own colour whatever the fill style.
    EXPECT_EQ(r[3].colour, 0x00FFFFu);
    EXPECT_EQ(r[3].fill_colour, 0x00FFFFu);
    EXPECT_EQ(r[3].fill_style, FillStyle::Solid);
    EXPECT_EQ(r[4].op, CanvasOp::Ellipse);
    EXPECT_DOUBLE_EQ(r[4].px1, 200);
    EXPECT_DOUBLE_EQ(r[4].px2, 10);  // radius 5 units, 2 px a unit
    EXPECT_EQ(r[4].fill_style, FillStyle::Transparent);
}

TEST(CanvasRecords, CircleIsRoundInPixelsOnAStretchedBox) {
    // 2 px a unit across, 20 px a unit down: the radius is measured across.
    RecordingCanvas c(200, 200);
    ASSERT_TRUE(c.set_scale(0, 10, 100, 0));
    c.circle(50, 5, 5);
    const auto e = c.records_of(CanvasOp::Ellipse);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_DOUBLE_EQ(e[0].px2, 10);
    EXPECT_DOUBLE_EQ(e[0].py2, 10);
    EXPECT_DOUBLE_EQ(e[0].py1, 100);
}

TEST(CanvasRecords, PolygonInPixels) {
    RecordingCanvas c(100, 100);
    c.set_fill_colour(255);
    c.set_fill_style(FillStyle::Solid);
    const PixelPoint ring[5] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
    c.fill_polygon_pixels(ring, 1);  // too few points: nothing
    c.fill_polygon_pixels(nullptr, 4);
    EXPECT_EQ(c.count(CanvasOp::Polygon), 0u);
    c.fill_polygon_pixels(ring, 4);  // the closing point is not passed
    const auto p = c.records_of(CanvasOp::Polygon);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].points.size(), 4u);
    EXPECT_EQ(p[0].points[2].x, 50);
    EXPECT_EQ(p[0].points[3].y, 50);
    EXPECT_EQ(p[0].fill_colour, 255u);
    EXPECT_EQ(p[0].colour, kBlack);  // outlined in the fore colour
}

TEST(CanvasRecords, PictureBoxIsNormalised) {
    RecordingCanvas c(400, 200);
    ASSERT_TRUE(c.set_scale(0, 100, 200, 0));
    const RasterImage image{2, 1, {kWhite, kBlack}};
    c.paint_picture(image, 10, 90, 20, 20);          // y upward: the box runs from 90 up to 110
    c.paint_picture(RasterImage{}, 10, 90, 20, 20);  // an empty picture: nothing
    c.paint_picture(image, 10, 90, 0, 20);           // no width: nothing
    const auto im = c.records_of(CanvasOp::Image);
    ASSERT_EQ(im.size(), 1u);
    EXPECT_DOUBLE_EQ(im[0].px1, 20);
    EXPECT_DOUBLE_EQ(im[0].py1, -20);
    EXPECT_DOUBLE_EQ(im[0].px2, 60);
    EXPECT_DOUBLE_EQ(im[0].py2, 20);
}

TEST(CanvasRecords, PagesOnlyOnAPagedDevice) {
    RecordingCanvas screen(100, 100);
    EXPECT_FALSE(screen.new_page());
    EXPECT_FALSE(screen.end_document());

    RecordingCanvas printer(816, 1056, 96, true);
    ASSERT_TRUE(printer.set_scale(0, 0, 8.5, 11));
    printer.set_current(1.25, 7);
    EXPECT_TRUE(printer.new_page());
    EXPECT_EQ(printer.page(), 2);
    EXPECT_DOUBLE_EQ(printer.current_x(), 0);
    EXPECT_DOUBLE_EQ(printer.current_y(), 0);
    EXPECT_TRUE(printer.end_document());
    EXPECT_TRUE(printer.ended());
}

TEST(CanvasColours, RedIsTheLowByte) {
    struct ColourCase {
        int r, g, b;
        Colour number;
    };
    const ColourCase cases[] = {
        {255, 0, 0, 255},         {0, 255, 0, 65280},      {0, 0, 255, 16711680},
        {128, 128, 128, 8421504}, {255, 0, 255, 16711935}, {255, 255, 192, 0xC0FFFF},
    };
    for (const ColourCase& k : cases) {
        EXPECT_EQ(rgb_colour(k.r, k.g, k.b), k.number);
        EXPECT_EQ(colour_red(k.number), k.r);
        EXPECT_EQ(colour_green(k.number), k.g);
        EXPECT_EQ(colour_blue(k.number), k.b);
    }
    // Only 24 bits of a colour are kept.
    RecordingCanvas c(10, 10);
    c.set_fore_colour(0xFF00FF00u);
    EXPECT_EQ(c.fore_colour(), 0x00FF00u);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// A text wider than the device is printed whole over as many lines as it
// needs, each within the width: broken at the last blank that fits, each
// further line indented as the text is; a word alone too wide for a line is
// broken within it. A text that fits is one line, as print_line prints it.
// (The recording device gives every character half the font's height in
// pixels: 12 points at 96 pixels an inch, 8 pixels a character.)
TEST(Canvas, AWrappedTextIsPrintedWholeWithinTheWidth) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"  No Factor of Safety: the solution failed", 225, {"  No Factor of Safety: the", "  solution failed"}},
        {"  Factor of Safety: 1.63", 225, {"  Factor of Safety: 1.63"}},
        {"  one two three four five six seven eight nine",
         120,
         {"  one two three", "  four five six", "  seven eight", "  nine"}},
        {"   Discontinuity: Averyveryverylongjointname",
         160,
         {"   Discontinuity:", "   Averyveryverylong", "   jointname"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingCanvas canvas(c.width, 400);
        canvas.set_font_size(12);
        canvas.set_current(0, 0);
        canvas.print_wrapped(c.text);
        std::vector<std::string> printed;
        double y = -1;
        for (const CanvasRecord& r : canvas.records_of(CanvasOp::Text)) {
            printed.push_back(r.text);
            EXPECT_LE(r.px2, static_cast<double>(c.width)) << r.text;
            EXPECT_GT(r.py1, y) << "each line below the one before";
            y = r.py1;
        }
        if (std::string(c.text).empty()) printed.push_back("");
        EXPECT_EQ(printed, c.lines);
        // The next print starts below the last line, at the left.
        EXPECT_EQ(canvas.current_x(), 0.0);
    }
}

}  // namespace
}  // namespace vek
