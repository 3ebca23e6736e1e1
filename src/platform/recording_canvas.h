#pragma once
// A canvas that draws nothing and remembers every primitive, for tests of drawing
// routines: each record carries world and pixel coordinates, colours, draw width,
// fill and text. Text metrics are fixed so that positions are deterministic:
//   em = font size (points) * pixels_per_inch / 72
//   a text is 0.5 em wide per character and one line is 1.25 em high
// (a 9-point font at 96 dpi: 6 pixels a character, 15 pixels a line).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vek {

enum class CanvasOp { Clear, Point, Line, Box, Ellipse, Polygon, Text, Image, NewPage, EndDocument };

struct CanvasRecord {
    CanvasOp op = CanvasOp::Clear;
    // World coordinates through the box in force at the call: the two points of a
    // line or box, the point, the centre of an ellipse (x2 = x1 + radius along x),
    // the position of a text, the top-left and bottom-right corners of an image.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The same in device pixels (for an ellipse px2, py2 are the radii).
    double px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    Colour colour = 0;       // line, point, outline, text or clear colour
    Colour fill_colour = 0;  // boxes, ellipses, polygons
    FillStyle fill_style = FillStyle::Transparent;
    int width = 1;  // draw width in pixels
    std::string text;
    FontSpec font;
    std::vector<PixelPoint> points;  // polygon
};

class RecordingBackend final : public CanvasBackend {
public:
    RecordingBackend(int pixel_width, int pixel_height, double pixels_per_inch, bool paged)
        : width_(pixel_width), height_(pixel_height), ppi_(pixels_per_inch), paged_(paged) {}

    void attach(const Canvas* canvas) { canvas_ = canvas; }
    void resize(int pixel_width, int pixel_height) {
        width_ = pixel_width;
        height_ = pixel_height;
    }

    int pixel_width() const override { return width_; }
    int pixel_height() const override { return height_; }
    double pixels_per_inch() const override { return ppi_; }

    void clear(Colour background) override;
    void point(double px, double py, Colour colour, int width) override;
    void line(double px1, double py1, double px2, double py2, Colour colour, int width) override;
    void box(double px1, double py1, double px2, double py2, Colour outline, int width, Colour fill_colour,
             FillStyle fill_style) override;
    void ellipse(double cx, double cy, double rx, double ry, Colour outline, int width, Colour fill_colour,
                 FillStyle fill_style) override;
    void polygon(const PixelPoint* points, int count, Colour outline, int width, Colour fill_colour,
                 FillStyle fill_style) override;
    void text(double px, double py, const std::string& text, const FontSpec& font, Colour colour) override;
    TextExtent text_extent(const std::string& text, const FontSpec& font) const override;
    void image(const RasterImage& image, double px, double py, double pw, double ph) override;
    bool new_page() override;
    bool end_document() override;
    RasterImage snapshot() const override;

    std::vector<CanvasRecord> records;
    int pages = 1;  // paged devices: the page being drawn
    bool ended = false;

private:
    CanvasRecord& add(CanvasOp op, double px1, double py1, double px2, double py2);

    int width_;
    int height_;
    double ppi_;
    bool paged_;
    Colour background_ = kWhite;
    const Canvas* canvas_ = nullptr;
};

class RecordingCanvas final : public Canvas {
public:
    // A drawing area of the given pixel size; `paged` makes it act as a printer
    // (new_page and end_document succeed and are recorded).
    RecordingCanvas(int pixel_width, int pixel_height, double pixels_per_inch = 96.0, bool paged = false)
        : Canvas(&backend_), backend_(pixel_width, pixel_height, pixels_per_inch, paged) {
        backend_.attach(this);
    }

    const std::vector<CanvasRecord>& records() const { return backend_.records; }
    void forget() { backend_.records.clear(); }
    // Records of one kind, in order.
    std::vector<CanvasRecord> records_of(CanvasOp op) const;
    std::size_t count(CanvasOp op) const;
    void resize(int pixel_width, int pixel_height) { backend_.resize(pixel_width, pixel_height); }
    int page() const { return backend_.pages; }
    bool ended() const { return backend_.ended; }

private:
    RecordingBackend backend_;
};

}  // namespace vek
