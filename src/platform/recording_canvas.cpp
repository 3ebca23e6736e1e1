/*
 * Implements a backend that draws nothing but appends one CanvasRecord per primitive, plus the
 * canvas queries over that list. Every primitive goes through add, which stores the pixel
 * coordinates and, once a canvas is attached, converts them to world coordinates through it; each
 * drawing method then fills in colour, width, fill or text on the returned record. Text size comes
 * from a fixed formula per character, and snapshot yields only a picture filled with the last
 * clear colour.
 */
#include "platform/recording_canvas.h"

namespace vek {

namespace {

// Characters of a UTF-8 text (continuation bytes are not counted).
std::size_t character_count(const std::string& text) {
    std::size_t n = 0;
    // A byte counts unless its top two bits are 10, the pattern of a UTF-8 continuation byte.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

CanvasRecord& RecordingBackend::add(CanvasOp op, double px1, double py1, double px2, double py2) {
    // The reference points into records and stays valid only until the next add, which may move
    // the vector's storage; each caller finishes with it before drawing again.
    CanvasRecord& r = records.emplace_back();
    r.op = op;
    r.px1 = px1;
    r.py1 = py1;
    r.px2 = px2;
    r.py2 = py2;
    if (canvas_) {
        r.x1 = canvas_->to_world_x(px1);
        r.y1 = canvas_->to_world_y(py1);
        r.x2 = canvas_->to_world_x(px2);
        r.y2 = canvas_->to_world_y(py2);
    }
    return r;
}

void RecordingBackend::clear(Colour background) {
    background_ = background;
    add(CanvasOp::Clear, 0, 0, width_, height_).colour = background;
}

void RecordingBackend::point(double px, double py, Colour colour, int width) {
    CanvasRecord& r = add(CanvasOp::Point, px, py, px, py);
    r.colour = colour;
    r.width = width;
}

void RecordingBackend::line(double px1, double py1, double px2, double py2, Colour colour, int width) {
    CanvasRecord& r = add(CanvasOp::Line, px1, py1, px2, py2);
    r.colour = colour;
    r.width = width;
}

void RecordingBackend::box(double px1, double py1, double px2, double py2, Colour outline, int width,
                           Colour fill_colour, FillStyle fill_style) {
    CanvasRecord& r = add(CanvasOp::Box, px1, py1, px2, py2);
    r.colour = outline;
    r.width = width;
    r.fill_colour = fill_colour;
    r.fill_style = fill_style;
}

void RecordingBackend::ellipse(double cx, double cy, double rx, double ry, Colour outline, int width,
                               Colour fill_colour, FillStyle fill_style) {
    // The end point passed here serves only the world coordinates, so x2 is the centre plus the
    // radius in world units; the pixel end is then replaced by the radii themselves.
    CanvasRecord& r = add(CanvasOp::Ellipse, cx, cy, cx + rx, cy + ry);
    r.px2 = rx;
    r.py2 = ry;
    r.colour = outline;
    r.width = width;
    r.fill_colour = fill_colour;
    r.fill_style = fill_style;
}

void RecordingBackend::polygon(const PixelPoint* points, int count, Colour outline, int width, Colour fill_colour,
                               FillStyle fill_style) {
    // An empty polygon leaves no record.
    if (count < 1) return;
    CanvasRecord& r = add(CanvasOp::Polygon, points[0].x, points[0].y, points[count - 1].x, points[count - 1].y);
    r.colour = outline;
    r.width = width;
    r.fill_colour = fill_colour;
    r.fill_style = fill_style;
    r.points.assign(points, points + count);
}

void RecordingBackend::text(double px, double py, const std::string& text, const FontSpec& font, Colour colour) {
    const TextExtent e = text_extent(text, font);
    CanvasRecord& r = add(CanvasOp::Text, px, py, px + e.width, py + e.height);
    r.colour = colour;
    r.text = text;
    r.font = font;
}

TextExtent RecordingBackend::text_extent(const std::string& text, const FontSpec& font) const {
    // Example: 9 points at 96 ppi gives 12 pixels an em, so a three-character text measures 18 by
    // 15.
    const double em = font.size * ppi_ / 72.0;
    return TextExtent{0.5 * em * static_cast<double>(character_count(text)), 1.25 * em};
}

void RecordingBackend::image(const RasterImage& image, double px, double py, double pw, double ph) {
    CanvasRecord& r = add(CanvasOp::Image, px, py, px + pw, py + ph);
    // Only the image's size is kept, its width in width and both sides in text; no pixels are
    // stored.
    r.width = image.width;
    r.text = std::to_string(image.width);
    r.text += 'x';
    r.text += std::to_string(image.height);
}

bool RecordingBackend::new_page() {
    // On an unpaged canvas this fails and records nothing.
    if (!paged_) return false;
    ++pages;
    add(CanvasOp::NewPage, 0, 0, 0, 0);
    return true;
}

bool RecordingBackend::end_document() {
    if (!paged_) return false;
    ended = true;
    add(CanvasOp::EndDocument, 0, 0, 0, 0);
    return true;
}

RasterImage RecordingBackend::snapshot() const {
    RasterImage img;
    if (width_ <= 0 || height_ <= 0) return img;
    img.width = width_;
    img.height = height_;
    img.pixels.assign(static_cast<std::size_t>(width_) * height_, background_);
    return img;
}

// The records are copies, so the result survives later drawing or forget.
std::vector<CanvasRecord> RecordingCanvas::records_of(CanvasOp op) const {
    std::vector<CanvasRecord> out;
    for (const CanvasRecord& r : backend_.records)
        if (r.op == op) out.push_back(r);
    return out;
}

std::size_t RecordingCanvas::count(CanvasOp op) const {
    std::size_t n = 0;
    for (const CanvasRecord& r : backend_.records)
        if (r.op == op) ++n;
    return n;
}

}  // namespace vek
